/*
 * Takes one credit or debit note for a supplier's invoice and passes it to the note rules for
 * storing. The window opens its own connection on activation, works out there whether GST applies
 * and at what rate, and resets the fields; after that a changed amount brings a new tax proposal.
 * Saving reads the fields, calls addEntryNote and accepts once the note is in, while a refusal or
 * database error leaves the entry on screen. The caller's values must be set before showing, since
 * activation uses the company, the supplier and the charge.
 */
#include "suppliers/CBSpCrDr.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/format.h"
#include "common/gst.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBNotes.h"
#include "data/tables/CBSupp.h"
#include "suppliers/NoteRules.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"

namespace suppliers {

namespace CBNotes = data::tables::CBNotes;
namespace CBSupp = data::tables::CBSupp;

namespace {

const QString kNotSaved = QStringLiteral("Unable to save entry!");
const QString kNoAmount = QStringLiteral("There must be a credit/debit amount greater than zero!");

}  // namespace

TSuppCrDrForm::TSuppCrDrForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TSuppCrDrForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppCrDrForm"));
  resize(460, 290);
  ui::makeLabel(this, QStringLiteral("Supplier Charge: "), {16, 16, 110, 22});
  SuppChargeEdit_ = ui::makeEdit(this, "SuppChargeEdit", {130, 16, 100, 22});
  SuppChargeEdit_->setReadOnly(true);
  SuppChargeEdit_->setFocusPolicy(Qt::NoFocus);

  // Both radio buttons have the group as parent, so Qt keeps them exclusive and saveClicked need
  // look at just one of them.
  auto* kind = ui::makeGroup(this, "CrDrRadioGroup", QStringLiteral(" Type "), {16, 48, 214, 50});
  CreditRadio_ = ui::makeRadio(kind, "CreditRadio", QStringLiteral("Credit"), {10, 22, 90, 20});
  DebitRadio_ = ui::makeRadio(kind, "DebitRadio", QStringLiteral("Debit"), {110, 22, 90, 20});

  ui::makeLabel(this, QStringLiteral("Date :"), {16, 112, 100, 22});
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(130, 112, 100, 22);
  ui::makeLabel(this, QStringLiteral("Amount :"), {16, 142, 100, 22});
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {130, 142, 100, 22}, 14);
  ui::makeLabel(this, QStringLiteral("Tax :"), {250, 142, 40, 22});
  TaxEdit_ = ui::makeEdit(this, "TaxEdit", {292, 142, 100, 22}, 14);
  ui::makeLabel(this, QStringLiteral("Description :"), {16, 172, 100, 22});
  DescEdit_ = ui::makeEdit(this, "DescEdit", {130, 172, 314, 22}, CBNotes::DESC.width);

  auto* save = ui::makeButton(this, "SaveBitBtn", QStringLiteral("Save "), {260, 240, 88, 28});
  auto* cancel = ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {356, 240, 88, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::chainTabOrder(
      {CreditRadio_, DebitRadio_, DateTimePicker1_, AmountEdit_, TaxEdit_, DescEdit_, save});

  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::onClicked(save, this, [this] { saveClicked(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TSuppCrDrForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  data::Query supplier(conn_);
  supplier.setSql({QStringLiteral("SELECT GSTREG FROM CBSUPP WHERE SUPPCOY = :sSuppCoy")});
  supplier.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
  supplier.open();
  // An unregistered supplier charges no GST, so none is proposed.
  taxable_ = company && company->gstEnabled && !supplier.isEmpty() &&
             supplier.asInteger(CBSupp::GSTREG) != 0;
  // Without a company record the rate is 0 and taxable_ is false, so the proposal stays at zero.
  rate_ = company ? company->gstPercent : 0.0;

  sTranType = QStringLiteral("CR");
  dCreditAmt = 0.0;
  CreditRadio_->setChecked(true);
  DateTimePicker1_->setDate(QDate::currentDate());
  AmountEdit_->setText(ui::moneyText(0));
  // Written after the amount, so the zero stands whatever the amount's change has just proposed.
  TaxEdit_->setText(ui::moneyText(0));
  DescEdit_->clear();
  SuppChargeEdit_->setText(common::formatFloat(u"0.00", dSuppCharge));
  CreditRadio_->setFocus();
}

// Proposes the GST contained in the amount, not added to it: at 10 percent, 110.00 gives 10.00. A
// zero or negative amount, or a note without GST, gives 0.
std::optional<QString> TSuppCrDrForm::proposedTax(double amount) const {
  return ui::taxText(taxable_ && amount > 0 ? common::gstFromInclusive(amount, rate_) : 0.0);
}

void TSuppCrDrForm::saveClicked() {
  const QString amountText = AmountEdit_->text().trimmed();
  const auto typed = common::readNumber(amountText);
  // An empty field, 0 or -5 is refused here with the message about the amount. Text that yields no
  // number passes on to readNumberField, and its empty result ends the save.
  if (amountText.isEmpty() || (typed && *typed <= 0)) {
    ui::refuse(this, kNoAmount);
    return;
  }
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"));
  if (!amount) return;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return;
  NoteValues v;
  v.kind = DebitRadio_->isChecked() ? NoteKind::kDebit : NoteKind::kCredit;
  v.amount = *amount;
  v.tax = *tax;
  v.date = DateTimePicker1_->date();
  v.desc = DescEdit_->text();
  NoteOutcome out;
  try {
    out = addEntryNote(conn_, iCoyCode, sInvSupCoy, sLinkCode, v);
  } catch (const data::Error& e) {
    // Neither the note nor the invoice's total was written; the user may try again.
    ui::refuse(this, kNotSaved + QStringLiteral("\n\n") + e.message());
    return;
  }
  // The rules judge the amount again: 0.004, for instance, is above zero and so gets past the
  // check at the top.
  if (out.refusal == NoteRefusal::kNoAmount || out.refusal == NoteRefusal::kNotPositive) {
    ui::refuse(this, kNoAmount);
    return;
  }
  if (out.refusal != NoteRefusal::kNone) {  // the invoice went meanwhile
    ui::refuse(this, kNotSaved);
    return;
  }
  // The results are set just before accept, so a refused save leaves them as activation set them.
  sTranType = v.kind == NoteKind::kDebit ? QStringLiteral("DR") : QStringLiteral("CR");
  dCreditAmt = common::roundCents(v.amount);
  accept();
}

// Pairs with the connect in onActivate; a window shown again connects and resets anew.
void TSuppCrDrForm::onClose() { conn_.disconnect(); }

}  // namespace suppliers
