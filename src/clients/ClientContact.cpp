/*
 * Supplies the shared contact entry window with a title and the contact to edit.
 */
#include "clients/ClientContact.h"

namespace clients {

TClientContactForm::TClientContactForm(QWidget* owner)
    : ContactEntry(owner, QStringLiteral("ContactForm")) {}

void TClientContactForm::takeFromClientWindow(const QString& clientFullName,
                                              data::Bookmark contact) {
  clientFullName_ = clientFullName;
  contact_ = contact;
}

QString TClientContactForm::title() const {
  return QStringLiteral("Contacts maintenance for : ") + clientFullName_;
}

// Adding wins if both flags are set; the empty bookmark then means no existing contact is named.
data::Bookmark TClientContactForm::rowToEdit() const {
  return bEditing && !bAppending ? contact_ : data::Bookmark{};
}

}  // namespace clients
