/*
 * Runs the entry window for one line of a payment. onShow copies the caller's values into the
 * boxes; account lookups and invoice picks then update a few flags (account valid, tax applies,
 * invoice found), from which arrange decides what is enabled. save checks the boxes, asks about a
 * possible duplicate and hands the values to saveLine, a second time if the user accepts an
 * overdraft. The caller finds the result in bSaved and outcome.
 */
#include "banking/CBChqDetails.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "banking/CliInvLst.h"
#include "cashbook/AcctLst.h"
#include "common/format.h"
#include "common/rounding.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Creditors.h"
#include "suppliers/CBSelCha.h"
#include "ui/amount_tax.h"
#include "ui/factories.h"
#include "ui/number_field.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace banking {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace Creditors = data::tables::Creditors;

namespace {

const QString kZero = QStringLiteral("0.00");

QString money(double v) { return ui::moneyText(v); }

}  // namespace

TChqDetailsForm::TChqDetailsForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn) {
  buildLayout();
}

void TChqDetailsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ChqDetailsForm"));
  resize(560, 250);
  ui::makeLabel(this, QStringLiteral("Invoice Ref :"), {16, 16, 90, 22});
  InvoiceEdit = ui::makeEdit(this, "InvoiceEdit", {110, 16, 130, 22}, CBChqDet::INVOICENO.width);
  InvSelBtn_ = ui::makeLookupButton(this, "InvSelBtn", {244, 16, 26, 22});
  InvSelBtn_->setToolTip(QStringLiteral("Select charges for payment"));
  InvLabel_ = ui::makeLabel(this, QString(), {278, 16, 270, 22}, "InvLabel");
  ui::makeLabel(this, QStringLiteral("Account :"), {16, 48, 90, 22});
  AcctEdit = ui::makeEdit(this, "AcctEdit", {110, 48, 130, 22}, CBAccDet::ACCTCODE.width);
  AcctSelBtn_ = ui::makeLookupButton(this, "AcctSelBtn", {244, 48, 26, 22});
  AcctSelBtn_->setToolTip(QStringLiteral("View/select from account list"));
  AcctLabel_ = ui::makeLabel(this, QString(), {278, 48, 270, 22}, "AcctLabel");
  AcctLabel_->setWordWrap(true);
  ui::makeLabel(this, QStringLiteral("Narrative :"), {16, 80, 90, 22});
  NarrativeEdit = ui::makeEdit(this, "NarrativeEdit", {110, 80, 438, 22}, CBChqDet::NARRATIVE.width);
  ui::makeLabel(this, QStringLiteral("Amount : "), {16, 112, 90, 22});
  AmountEdit = ui::makeEdit(this, "AmountEdit", {110, 112, 110, 22}, 14);
  AddTaxCheckBox = ui::makeCheckBox(this, "AddTaxCheckBox", QStringLiteral("Add tax"), {232, 112, 90, 22});
  ui::makeLabel(this, QStringLiteral("Tax :"), {16, 144, 90, 22});
  TaxEdit = ui::makeEdit(this, "TaxEdit", {110, 144, 110, 22}, 14);
  SaveBitBtn = ui::makeButton(this, "SaveBitBtn", QStringLiteral("Save"), {110, 196, 88, 28});
  SaveBitBtn->setToolTip(QStringLiteral("Save details"));
  auto* cancel = ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {206, 196, 88, 28});
  cancel->setToolTip(QStringLiteral("Cancel changes"));
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::chainTabOrder({InvoiceEdit, InvSelBtn_, AcctEdit, AcctSelBtn_, NarrativeEdit, AmountEdit,
                     AddTaxCheckBox, TaxEdit, SaveBitBtn, cancel});

  // Setting the box from code fires textChanged too, so an account put in by onShow or a pick list
  // is looked up like a typed one.
  ui::on(AcctEdit, &QLineEdit::textChanged, this, [this] { acctChanged(); });
  ui::followAmount(*AmountEdit, *TaxEdit, [this](double amount) { return proposedTax(amount); });
  // The tick decides whether the amount is taken as before tax or as including it, so the tax has
  // to be proposed again.
  ui::on(AddTaxCheckBox, &QCheckBox::toggled, this, [this] { proposeTax(); });
  ui::onClicked(InvSelBtn_, this, [this] { selectInvoice(); });
  ui::onClicked(AcctSelBtn_, this, [this] { selectAccount(); });
  ui::onClicked(SaveBitBtn, this, [this] { save(); });
  ui::onClicked(cancel, this, [this] {
    bSaved = false;
    reject();
  });
  ui::installFocusHighlight(*this);
}

void TChqDetailsForm::onShow() {
  const bool editing = tEditState == u"EDIT";
  setWindowTitle((editing ? QStringLiteral("Editing details of cheque/payment No.:  ")
                          : QStringLiteral("Adding details to cheque/payment No.:  ")) +
                 sPaymentNo);
  bSaved = false;
  sInvSupLine_ = start.invSupLine;
  AmountEdit->setText(editing ? money(start.amount) : kZero);
  TaxEdit->setText(editing ? money(start.tax) : kZero);
  InvoiceEdit->setText(editing ? start.invoiceNo : QString());
  NarrativeEdit->setText(editing ? start.narrative : QString());
  AcctEdit->setText(start.acctCode);
  // Setting the text a box already holds fires no signal, as with an empty code on first opening.
  // The direct call makes sure the label and the controls match the fields just set.
  acctChanged();
  if (editing) {
    // The shown values stay: the account's description is not put over the narrative.
    NarrativeEdit->setText(start.narrative);
    // The lookup can untick the tax box and so propose a new tax. The stored amount is put back
    // first and the stored tax last, so that no proposal made on the way replaces it.
    AmountEdit->setText(money(start.amount));
    TaxEdit->setText(money(start.tax));
  }
  AcctEdit->setFocus();
}

// Looks the code up in this company whenever the text changes and records the result in
// validAcct_, which arrange uses to allow Save. An empty code passes here and is refused by save
// instead, so a blank box shows no error while the form is still being filled in.
void TChqDetailsForm::acctChanged() {
  validAcct_ = true;
  const QString code = AcctEdit->text().trimmed();
  AcctLabel_->clear();
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT * FROM CBACCDET WHERE COYCODE =:sCoyCode"),
              QStringLiteral("AND ACCTCODE =:sAcct")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.setString(QStringLiteral("sAcct"), code);
    q.open();
    if (q.isEmpty()) {
      AcctLabel_->setText(QStringLiteral("Cannot find this cash account!"));
      validAcct_ = false;
    } else if (!sBranch.isEmpty() && q.asString(CBAccDet::BRANCH).trimmed() != sBranch) {
      AcctLabel_->setText(QStringLiteral(
          "This ledger account does not use the same department as the bank account!"));
      validAcct_ = false;
    } else {
      bGSTApplies_ = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      AcctLabel_->setText(q.asString(CBAccDet::DESCR).trimmed());
      // A new line takes the account's description as its narrative, replacing what the box held;
      // a line being edited keeps its own.
      if (tEditState != u"EDIT") NarrativeEdit->setText(q.asString(CBAccDet::DESCR).trimmed());
    }
  }
  arrange();
}

// Derives the state of the controls from the flags, so code that changes validAcct_, invoiceFound_
// or bGSTApplies_ must call it afterwards. A reconciled payment locks the amount and the tax,
// while the account and narrative boxes stay open.
void TChqDetailsForm::arrange() {
  const bool tax = bGSTEnabled && bHasGST && bGSTApplies_;
  AddTaxCheckBox->setVisible(tax);
  // A hidden box must not stay ticked. Taking off a tick fires toggled, which runs proposeTax, and
  // that proposes 0 because the tax conditions do not hold.
  if (!tax) AddTaxCheckBox->setChecked(false);
  TaxEdit->setEnabled(tax && !bReconciled);
  AmountEdit->setEnabled(!bReconciled);
  SaveBitBtn->setEnabled(validAcct_ && invoiceFound_);
}

// Works out the tax under the same three conditions as arrange. Ticked, the amount is before tax:
// at 10 percent, 100.00 gives 10.00. Unticked, the tax is already inside it: 110.00 contains
// 10.00.
std::optional<QString> TChqDetailsForm::proposedTax(double amount) const {
  if (!bGSTEnabled || !bGSTApplies_ || !bHasGST) return ui::taxText(0);
  return ui::taxText(AddTaxCheckBox->isChecked() ? common::gstOnExclusive(amount, dGSTPercent)
                                                 : common::gstFromInclusive(amount, dGSTPercent));
}

void TChqDetailsForm::proposeTax() {
  ui::proposeTax(*AmountEdit, *TaxEdit, [this](double amount) { return proposedTax(amount); });
}

void TChqDetailsForm::selectAccount() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("EXP");
  list.BitBtn1->setEnabled(true);
  if (ui::showModal(list) == QDialog::Accepted) AcctEdit->setText(list.CodeHolder);
}

void TChqDetailsForm::selectInvoice() {
  if (bClientRefund) {
    TClientInvoiceSrchForm pick(this);
    pick.setWindowTitle(QStringLiteral("Select invoice of  ") + sPayeeName +
                        QStringLiteral(" for refund."));
    pick.sClientCoy = sPayee.trimmed() + u'-' + common::coyText(iCoyCode);
    if (ui::showModal(pick) != QDialog::Accepted || !pick.bSelected) return;
    InvoiceEdit->setText(pick.sInvoiceNo);
    checkClientInvoice();
    return;
  }
  suppliers::TSelectSuppCharges pick(this);
  pick.iCoyNo = iCoyCode;
  pick.sSuppCoy = common::coyText(iCoyCode) + u'-' + sSuppCode;
  pick.setWindowTitle(QStringLiteral("Select charges by : ") + sPayeeName +
                      QStringLiteral(" for payment."));
  if (ui::showModal(pick) != QDialog::Accepted) {
    // Leaving the list without a choice also drops the link to a charge line, although the boxes
    // keep their text.
    sInvSupLine_.clear();
    return;
  }
  // The order matters: the account change may write its description into the narrative, and
  // checkSupplierInvoice, which needs sInvSupLine_ already set, then puts the charge's narrative
  // over it.
  AcctEdit->setText(pick.sAcctNo);
  InvoiceEdit->setText(pick.sInvoiceNo);
  sInvSupLine_ = pick.sInvSupLine;
  checkSupplierInvoice();
}

// Shows what is owed on the invoice and, when a charge line was picked, takes the amount and
// narrative from that line rather than from the invoice's balance. A reconciled payment gets only
// the label.
void TChqDetailsForm::checkSupplierInvoice() {
  const QString inv = InvoiceEdit->text().trimmed();
  if (inv.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT * FROM CREDITORS WHERE INVSUPCOY =:sKey")});
  q.setString(QStringLiteral("sKey"), inv + u'-' + sSuppCode + u'-' + common::coyText(iCoyCode));
  q.open();
  if (q.isEmpty()) {
    InvLabel_->setText(QStringLiteral("No matching invoice."));
    sInvSupLine_.clear();
    return;
  }
  // An invoice of 500.00 with 50.00 credited, 20.00 debited and 100.00 paid leaves 500 - 50 + 20 -
  // 100 = 370.00 due.
  const double due = q.asFloat(Creditors::AMOUNT) - q.asFloat(Creditors::TOTCREDIT) +
                     q.asFloat(Creditors::TOTDEBIT) - q.asFloat(Creditors::AMTPAID);
  InvLabel_->setText(q.asString(Creditors::DESC).trimmed() + QStringLiteral("  Total due : ") +
                     money(due));
  if (bReconciled || sInvSupLine_.isEmpty()) return;
  data::Query l(conn_);
  l.setSql({QStringLiteral("SELECT * FROM CBCRDET WHERE INVSUPLINE =:sLine")});
  l.setString(QStringLiteral("sLine"), sInvSupLine_);
  l.open();
  if (l.isEmpty()) return;
  AmountEdit->setText(money(l.asFloat(CBCrDet::CHAR_AMT)));
  NarrativeEdit->setText(l.asString(CBCrDet::NARRATIVE).trimmed());
}

// The invoice counts as billed only when DEBTORS and CBINVOICE both hold a row under the same key.
// Otherwise invoiceFound_ keeps Save disabled until a later pick finds one.
void TChqDetailsForm::checkClientInvoice() {
  const QString inv = InvoiceEdit->text().trimmed();
  const QString key = inv + u'-' + sPayee.trimmed() + u'-' + common::coyText(iCoyCode);
  data::Query d(conn_);
  d.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE INVCLILNK =:sKey")});
  d.setString(QStringLiteral("sKey"), key);
  d.open();
  data::Query i(conn_);
  i.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE INVCLICOY =:sKey")});
  i.setString(QStringLiteral("sKey"), key);
  // Opened only when the debtor row exists. The test below stops at d.isEmpty(), so this query is
  // not asked for its rows while it is closed.
  if (!d.isEmpty()) i.open();
  if (d.isEmpty() || i.isEmpty()) {
    invoiceFound_ = false;
    const QString had = InvLabel_->text();
    InvLabel_->setText(had.isEmpty() ? QStringLiteral("Has not been billed.")
                                     : had + QStringLiteral(" ") +
                                           QStringLiteral(" has not been billed."));
  } else {
    invoiceFound_ = true;
    InvLabel_->setText(QStringLiteral("Total amount of invoice is  ") +
                       money(i.asFloat(data::tables::CBInvoice::INVAMOUNT)));
  }
  arrange();
}

// Returns true only when the user answers No to saving beside a similar payment: same company,
// bank account, payee, date and amount, under another number. The amount sought is this line plus
// dOldTotal, so a line of 50.00 with a dOldTotal of 200.00 looks for 250.00.
bool TChqDetailsForm::duplicateDeclined(double amount) {
  data::Query q(conn_);
  q.setSql({QStringLiteral("Select T.ACCTCODE,T.SUPPLIER,T.CHQDATE, T.CHEQUENO, T.TRANNUM from CBCHHDR T"),
            QStringLiteral("where T.COYCODE=:sCoyCode"), QStringLiteral("and T.AMOUNT=:dAmount"),
            QStringLiteral("AND T.ACCTCODE =:sBankAcct"), QStringLiteral("AND T.SUPPLIER =:sSuppCode"),
            QStringLiteral("AND T.TRANNUM <>:iTranNum")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setFloat(QStringLiteral("dAmount"), common::roundCents(amount + dOldTotal));
  q.setString(QStringLiteral("sBankAcct"), sBankAcct.trimmed());
  q.setString(QStringLiteral("sSuppCode"), sPayee.trimmed());
  q.setInteger(QStringLiteral("iTranNum"), paymentNumber(sPaymentNo).value_or(0));
  q.open();
  for (; !q.eof(); q.next()) {
    // The date is compared here, not in the SQL. The first payment of the same day decides;
    // further matches are not asked about.
    if (q.asDate(QStringLiteral("CHQDATE")) != paymentDate) continue;
    const QString no = QString::number(q.asInteger(QStringLiteral("TRANNUM")));
    return !ui::askYesNo(this, QStringLiteral("New entry matches entry No. ") + no +
                                   QStringLiteral(" for ") + sPayee.trimmed() +
                                   QStringLiteral(". Save anyway?"));
  }
  return false;
}

void TChqDetailsForm::save() {
  const auto amount = ui::readNumberField(this, *AmountEdit, QStringLiteral("Amount"));
  if (!amount) return;
  const auto tax = ui::readNumberField(this, *TaxEdit, QStringLiteral("Tax"), 0.0);
  if (!tax) return;
  if (*amount < 0) ui::refuse(this, QStringLiteral("Amount must be greater than zero!"));
  if (*amount <= 0) {
    ui::refuse(this, QStringLiteral("Amount must be greater than 0!"));
    AmountEdit->setFocus();
    return;
  }
  if (*tax < 0 || *tax > *amount) {
    ui::refuse(this, QStringLiteral("Tax cannot be negative or more than the amount."));
    TaxEdit->setFocus();
    return;
  }
  // acctChanged treats an empty code as valid, so Save can be enabled while the box is blank.
  if (AcctEdit->text().trimmed().isEmpty()) {
    ui::refuse(this, QStringLiteral("Cannot find this cash account!"));
    AcctEdit->setFocus();
    return;
  }
  if (duplicateDeclined(*amount)) return;

  LineValues v;
  v.acctCode = AcctEdit->text().trimmed();
  v.narrative = NarrativeEdit->text();
  v.amount = common::roundCents(*amount);
  v.tax = common::roundCents(*tax);
  v.addTax = AddTaxCheckBox->isVisible() && AddTaxCheckBox->isChecked();
  v.invoiceNo = InvoiceEdit->text().trimmed();
  // Clearing the invoice box also cuts the link to a charge line picked earlier.
  v.invSupLine = v.invoiceNo.isEmpty() ? QString() : sInvSupLine_;
  const uint32_t line = tEditState == u"EDIT" ? lineRecno : 0;
  // The first call goes without the overdraft consent, so an overdrawn account comes back as a
  // refusal that can be put to the user.
  LineOutcome out = saveLine(conn_, iCoyCode, headerRecno, line, v);
  if (out.refusal == LineRefusal::kOverdraftNotPermitted ||
      out.refusal == LineRefusal::kBeyondFacility) {
    ui::beep();
    const bool yes = ui::askYesNo(
        this, out.refusal == LineRefusal::kOverdraftNotPermitted
                  ? QStringLiteral("Overdraft not permitted in this account...proceed?")
                  : QStringLiteral("Transaction exceeds overdraft limit...proceed?"));
    if (!yes) {
      ui::refuse(this, QStringLiteral("Unable to save bank transaction."));
      return;
    }
    // Sends the same values again with the user's consent. This outcome replaces the first and
    // still goes through the switch below, since the second call can be refused for another
    // reason.
    out = saveLine(conn_, iCoyCode, headerRecno, line, v, true);
  }
  switch (out.refusal) {
    case LineRefusal::kNone:
      break;
    case LineRefusal::kNoAccount:
      ui::refuse(this, QStringLiteral("Cannot find this cash account!"));
      return;
    case LineRefusal::kNoInvoice:
      ui::refuse(this, QStringLiteral("No matching invoice."));
      return;
    case LineRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("Amount must be greater than 0!"));
      return;
    case LineRefusal::kNotPositive:
      ui::refuse(this, QStringLiteral("There must be an amount greater than zero"));
      return;
    case LineRefusal::kLocked:
      ui::refuse(this, QStringLiteral("Cannot change details of a reconciled transaction."));
      return;
    // Catches the refusals without a message of their own, so that only kNone gets past the
    // switch.
    default:
      ui::refuse(this, QStringLiteral("Unable to save bank transaction."));
      return;
  }
  // Both are set before accept, because the caller reads them once the modal window has closed.
  outcome = out;
  bSaved = true;
  accept();
}

}  // namespace banking
