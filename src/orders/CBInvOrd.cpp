/*
 * Turns a stock order into a supplier invoice. The invoice number and the account are looked up
 * while they are typed; each check leaves its result in a flag, and Save is enabled only while
 * both flags hold. invoiceOrder has the last word, and some of its refusals drop a flag again.
 * setOrder must come before any typing, because the checks use its company and supplier, and they
 * need the connection that onActivate opens.
 */
#include "orders/CBInvOrd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/Creditors.h"
#include "orders/OrderRules.h"
#include "suppliers/ChargeRules.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace orders {

namespace CBAccDet = data::tables::CBAccDet;
namespace Creditors = data::tables::Creditors;

namespace {

const QString kNotCreated = QStringLiteral("No invoice created.  Try again.");
// Used by the check while typing and by a refused save, so both describe the problem in the same
// words.
const QString kNoAccount = QStringLiteral("Cannot find this cash account!");
const QString kTaken = QStringLiteral("Invoice has already been created.");

}  // namespace

TInvOrderForm::TInvOrderForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

TInvOrderForm::~TInvOrderForm() = default;

void TInvOrderForm::buildLayout() {
  setGeometryRecord(QStringLiteral("InvOrderForm"));
  resize(700, 220);
  // Left edge of the input column. The account row builds on it: the lookup button stands at 304
  // and the description runs from 336 to 692, within the width of 700.
  constexpr int kField = 200;
  ui::makeLabel(this, QStringLiteral("Supplier's invoice number : "), {12, 16, 186, 22});
  InvoiceNoEdit_ =
      ui::makeEdit(this, "InvoiceNoEdit", {kField, 16, 140, 22}, Creditors::INVOICENO.width);
  StatusLabel_ = ui::makeLabel(this, QString(), {kField + 150, 16, 300, 22}, "StatusLabel");
  ui::makeLabel(this, QStringLiteral("Date received :"), {12, 48, 186, 22});
  ReceivedPicker_ = new ui::DatePicker(this);
  ReceivedPicker_->setObjectName(QStringLiteral("ReceivedPicker"));
  ReceivedPicker_->setGeometry(kField, 48, 100, 22);
  ui::makeLabel(this, QStringLiteral("Date payment due : "), {12, 80, 186, 22});
  DuePicker_ = new ui::DatePicker(this);
  DuePicker_->setObjectName(QStringLiteral("DuePicker"));
  DuePicker_->setGeometry(kField, 80, 100, 22);
  ui::makeLabel(this, QStringLiteral("Journal Account : "), {12, 112, 186, 22});
  AcctCodeEdit_ =
      ui::makeEdit(this, "AcctCodeEdit", {kField, 112, 100, 22}, CBAccDet::ACCTCODE.width);
  AcctLookupBtn_ = ui::makeLookupButton(this, "AcctLookupBtn", {kField + 104, 112, 26, 22});
  AcctLookupBtn_->setText(QStringLiteral("..."));
  AcctDescLabel_ = ui::makeLabel(this, QString(), {kField + 136, 112, 356, 22}, "AcctDescLabel");
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {500, 180, 90, 28});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {600, 180, 90, 28});
  setExitButton(ExitBtn_);
  ui::chainTabOrder(
      {InvoiceNoEdit_, ReceivedPicker_, DuePicker_, AcctCodeEdit_, SaveBtn_, ExitBtn_});
  ui::installFocusHighlight(*this);
}

void TInvOrderForm::wire() {
  ui::on(InvoiceNoEdit_, &QLineEdit::textChanged, this, [this] { invoiceNoChanged(); });
  // textChanged also fires for setText, so a code taken from the lookup list is checked just like
  // a typed one.
  ui::on(AcctCodeEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(); });
  ui::onClicked(AcctLookupBtn_, this, [this] { lookupClicked(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(ExitBtn_, this, [this] { done(QDialog::Rejected); });
}

// Keeps the whole context for the header's record number, which saving needs, and copies out the
// company and supplier that the checks read.
void TInvOrderForm::setOrder(const OrderContext& order) {
  order_ = order;
  iCoyCode = order.coyCode;
  sSuppCode = order.suppCode;
}

void TInvOrderForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // Both flags start false, so the updateSave at the end leaves Save disabled until each field has
  // passed its check.
  numberNew_ = false;
  accountOk_ = false;
  StatusLabel_->clear();
  AcctDescLabel_->clear();
  ReceivedPicker_->setDate(today);
  // Received on 1 March, the invoice is offered as due on 21 March.
  DuePicker_->setDate(today.addDays(20));
  updateSave();
}

void TInvOrderForm::onClose() { conn_.disconnect(); }

// Runs at every change of the text. The flag drops first and rises only where the number is found
// to be unused for this company and supplier; surrounding blanks are ignored, so " A12 " is looked
// up as "A12".
void TInvOrderForm::invoiceNoChanged() {
  const QString number = InvoiceNoEdit_->text().trimmed();
  numberNew_ = false;
  if (number.isEmpty()) {
    StatusLabel_->clear();
  } else if (supplierInvoiceExists(conn_, iCoyCode, sSuppCode, number)) {
    StatusLabel_->setText(kTaken);
  } else {
    StatusLabel_->setText(QStringLiteral("New invoice."));
    numberNew_ = true;
  }
  updateSave();
}

void TInvOrderForm::accountChanged() {
  const QString code = AcctCodeEdit_->text().trimmed();
  // Dropped before the lookup, so an empty, unknown or non-expense code leaves by an early return
  // with Save off.
  accountOk_ = false;
  if (code.isEmpty()) {
    AcctDescLabel_->clear();
    return updateSave();
  }
  const suppliers::LineAccount a = suppliers::lineAccount(conn_, iCoyCode, code);
  // Only an expense account carries a charge line; any other is not one the invoice can use.
  if (!a.found || !a.expense) {
    AcctDescLabel_->setText(kNoAccount);
    return updateSave();
  }
  accountOk_ = true;
  // The description tells how much of the account is domestic: an allocPer of 100 or more adds "
  // is a domestic account.", while 40 gives the description followed by "40 percent is domestic."
  if (!a.domestic)
    AcctDescLabel_->setText(a.descr);
  else if (a.allocPer >= 100)
    AcctDescLabel_->setText(a.descr + QStringLiteral(" is a domestic account."));
  else
    AcctDescLabel_->setText(a.descr + u' ' + QString::number(a.allocPer) +
                            QStringLiteral(" percent is domestic."));
  updateSave();
}

void TInvOrderForm::updateSave() { SaveBtn_->setEnabled(numberNew_ && accountOk_); }

// The list runs modally on the stack and its results are read before it goes. Both Accepted and
// bSelected are required, so closing the list without a choice keeps the code already entered.
void TInvOrderForm::lookupClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("EXP");
  list.BitBtn1->setEnabled(true);
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
    AcctCodeEdit_->setText(list.CodeHolder.trimmed());
}

void TInvOrderForm::saveClicked() {
  OrderInvoiceValues v;
  v.headerRecno = order_.headerRecno;
  v.invoiceNo = InvoiceNoEdit_->text();
  v.acctCode = AcctCodeEdit_->text();
  v.received = ReceivedPicker_->date();
  v.due = DuePicker_->date();
  // Declared outside the try block because the switch reads it afterwards.
  OrderInvoiceOutcome out;
  try {
    out = invoiceOrder(conn_, iCoyCode, v);
  } catch (const data::Error&) {
    ui::refuse(this, kNotCreated);
    return;
  }
  // Only kNone closes the dialog; after any other answer it stays open with the entries in place.
  switch (out.refusal) {
    case InvoiceRefusal::kNone:
      ui::showMessage(this, QStringLiteral("Supplier invoice created."));
      done(QDialog::Accepted);
      return;
    // Here the order itself already has an invoice, so another number would not help and the flags
    // stay as they are.
    case InvoiceRefusal::kInvoiced:
      ui::showMessage(this,
                      QStringLiteral("Invoice already exists.  To modify click Charges button."));
      return;
    // The number passed the check while typing but was refused on saving, as when it was taken in
    // between. The label and flag are set as invoiceNoChanged would set them, and Save stays off
    // until the number is changed.
    case InvoiceRefusal::kDuplicate:
      StatusLabel_->setText(kTaken);
      numberNew_ = false;
      updateSave();
      ui::refuse(this, kTaken);
      return;
    case InvoiceRefusal::kKeyTooLong:
      // The limit covers number, supplier code and company together, so the length allowed for the
      // number depends on the other two. The value is asked from the supplier rules, not repeated
      // here.
      ui::refuse(this, QStringLiteral("The invoice number is too long: the invoice key (invoice "
                                      "number, supplier code and company) holds at most %1 "
                                      "characters.")
                           .arg(suppliers::maxInvoiceKeyLength()));
      return;
    // Mirrors accountChanged for an account that no longer passes: another code has to be entered
    // before Save comes back.
    case InvoiceRefusal::kBadAccount:
      AcctDescLabel_->setText(kNoAccount);
      accountOk_ = false;
      updateSave();
      ui::refuse(this, kNoAccount);
      return;
    default:
      ui::refuse(this, kNotCreated);
      return;
  }
}

}  // namespace orders
