/*
 * Takes a temporary or delivery address for one invoice. onActivate fills the four fields from the
 * address stored for that invoice, if there is one, and Accept writes them back under the same
 * trimmed number. The caller sets iCoyCode and sInvNo before showing the window; after a cancel,
 * bAccepted is still false.
 */
#include "invoicing/CBTempAddr.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/folders.h"
#include "invoicing/InvoiceTexts.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

TTempAddressForm::TTempAddressForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("TempAddressForm"));
  setWindowTitle(QStringLiteral("Enter temporary/delivery address"));
  resize(420, 200);
  const char* names[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
  const QString captions[] = {QStringLiteral("Street :"), QStringLiteral("Suburb/location :"),
                              QStringLiteral("City/town :"), QStringLiteral("Post zone :")};
  // Holds the addresses of the member pointers, so the loop can create each field and store it in
  // its member.
  QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
  for (int i = 0; i < 4; ++i) {
    ui::makeLabel(this, captions[i], {12, 16 + 30 * i, 110, 22});
    *edits[i] = ui::makeEdit(this, names[i], {126, 16 + 30 * i, 280, 22});
    (*edits[i])->setStyleSheet(QStringLiteral("background: yellow"));
  }
  QPushButton* accept =
      ui::makeButton(this, "AcceptBtn", QStringLiteral("Accept"), {230, 150, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {322, 150, 84, 28});
  setCancelButton(cancel);
  ui::chainTabOrder({Edit1, Edit2, Edit3, Edit4, accept, cancel});
  ui::onClicked(accept, this, [this] { acceptClicked(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

void TTempAddressForm::onActivate() {
  invoice_ = sInvNo.trimmed();
  bAccepted = false;
  const TempAddress a = InvoiceTexts(common::dataFolder(), iCoyCode).address(invoice_);
  // acceptClicked refuses a blank street, so a blank one here means that no address was stored,
  // and the fields are left untouched.
  if (!a.street.isEmpty()) {
    Edit1->setText(a.street);
    Edit2->setText(a.suburb);
    Edit3->setText(a.city);
    Edit4->setText(a.postZone);
  }
  Edit1->setFocus();
}

void TTempAddressForm::acceptClicked() {
  if (Edit1->text().trimmed().isEmpty()) {
    ui::refuse(this, QStringLiteral("You need to enter at least a street address to accept!"));
    return;
  }
  bAccepted = true;
  // Kept as a named object because its error text is read after a failed write.
  InvoiceTexts texts(common::dataFolder(), iCoyCode);
  if (!texts.writeAddress(invoice_, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()}))
    ui::error(this, texts.error());
  accept();
}

}  // namespace invoicing
