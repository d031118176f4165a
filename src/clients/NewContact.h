#pragma once
// TNewContactForm: adds a contact to a client, from the contact picker's "New"
// (ContactEntry.h has the layout and rules).
//
// Calling contract: set iCoyCode, sCliCode and bAppending true; ui::showModal it; destroy it. The
// caller reads its contacts again afterwards.

#include "clients/ContactEntry.h"

namespace clients {

class TNewContactForm : public ContactEntry {
  Q_OBJECT

 public:
  explicit TNewContactForm(QWidget* owner);

 protected:
  [[nodiscard]] QString title() const override { return QStringLiteral("New contact."); }
};

}  // namespace clients
