/*
 * Builds the contact form by handing ContactEntry its owner and name.
 */
#include "clients/NewContact.h"

namespace clients {

TNewContactForm::TNewContactForm(QWidget* owner)
    : ContactEntry(owner, QStringLiteral("NewContactForm")) {}

}  // namespace clients
