/*
 * Keeps the refunds received from a company's suppliers, one supplier at a time. openSuppliers
 * loads the suppliers, showSupplier copies the current one's key and GST state into members,
 * openRefunds selects its refunds, and showRecord fills the fields. Typing an invoice or account
 * number runs a lookup that sets invoiceValid_ and accountValid_, which entryValid combines.
 * Refunds are written by the receipt posting functions in debtors, with the supplier as payee. The
 * connection and queries live from the first onActivate until onClose, with tablesOpen_ marking
 * that span.
 */
#include "suppliers/CBSupRef.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "data/tables/Tranjou.h"
#include "debtors/ReceiptPosting.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/SpInvLst.h"
#include "ui/amount_tax.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;
namespace Tranjou = data::tables::Tranjou;

namespace {

// Identifies a refund row when it is changed, deleted or looked for after a reopen.
const QString kRecno = QStringLiteral("RECNO");
const QString kRefundNotSaved = QStringLiteral("Refund not saved.  Nothing was written.");
const QString kNotDeleted =
    QStringLiteral("Unable to delete the entry...another user may be editing it.");

QString refundMoney(double v) { return ui::moneyText(v); }

}  // namespace

TSuppRefundForm::TSuppRefundForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and the navigators are child widgets and outlive the member queries by a moment, as the
// base class deletes them later. Detaching them here leaves them with no source to read from in
// between.
TSuppRefundForm::~TSuppRefundForm() {
  SuppNavigator_->setSource(nullptr);
  RefundNavigator_->setSource(nullptr);
  RefundGrid_->setSource(nullptr);
}

// Creates the fields, then the button and tab lists that refer to them, then the sources, and
// connects the signals last, when the widgets the handlers touch exist.
void TSuppRefundForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppRefundForm"));
  setWindowTitle(QStringLiteral("Maintain refunds for : "));
  resize(780, 600);

  auto* supp = ui::makeGroup(this, nullptr, QStringLiteral(" Supplier "), {8, 8, 640, 92});
  SuppLabel_ = ui::makeLabel(supp, QString(), {10, 20, 420, 22}, "SuppLabel");
  SuppNavigator_ = new ui::Navigator(supp);
  SuppNavigator_->setObjectName(QStringLiteral("SuppNavigator"));
  SuppNavigator_->setGeometry(10, 48, 120, 26);
  auto* search = ui::makeGroup(supp, nullptr, QStringLiteral("  Search by Supplier Code   "),
                               {300, 26, 330, 58});
  SearchEdit_ = ui::makeEdit(search, "SearchEdit", {8, 24, 110, 22}, CBSupp::SUPPCODE.width);
  SuppListBtn_ = ui::makeLookupButton(search, "SuppListBtn", {122, 24, 26, 22});
  SuppListBtn_->setToolTip(QStringLiteral("View/select suppliers"));
  SearchBitBtn_ =
      ui::makeButton(search, "SearchBitBtn", QStringLiteral("Search"), {154, 22, 76, 26});

  auto* refund = ui::makeGroup(this, nullptr, QStringLiteral(" Refund "), {8, 104, 640, 240});
  ui::makeLabel(refund, QStringLiteral("Invoice No. :"), {10, 22, 100, 22});
  InvoiceEdit_ =
      ui::makeEdit(refund, "InvoiceEdit", {112, 22, 120, 22}, Creditors::INVOICENO.width);
  InvListBtn_ = ui::makeLookupButton(refund, "InvListBtn", {236, 22, 26, 22});
  InvListBtn_->setToolTip(QStringLiteral("View/select this supplier's invoices"));
  InvoiceLabel_ = ui::makeLabel(refund, QString(), {270, 22, 360, 22}, "InvoiceLabel");
  ui::makeLabel(refund, QStringLiteral("Account :"), {10, 52, 100, 22});
  AcctEdit_ = ui::makeEdit(refund, "AcctEdit", {112, 52, 120, 22}, CBAccDet::ACCTCODE.width);
  AcctListBtn_ = ui::makeLookupButton(refund, "AcctListBtn", {236, 52, 26, 22});
  AcctListBtn_->setToolTip(QStringLiteral("View/select ledger accounts"));
  AcctLabel_ = ui::makeLabel(refund, QString(), {270, 52, 360, 22}, "AcctLabel");
  ui::makeLabel(refund, QStringLiteral("Amount :"), {10, 82, 100, 22});
  AmountEdit_ = ui::makeEdit(refund, "AmountEdit", {112, 82, 100, 22}, 14);
  AmountEdit_->setAlignment(Qt::AlignRight);
  TaxLabel_ = ui::makeLabel(refund, QStringLiteral("Tax :"), {226, 82, 40, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(refund, "TaxEdit", {268, 82, 90, 22}, 14);
  TaxEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(refund, QStringLiteral("Date :"), {10, 112, 100, 22});
  DateTimePicker1_ = new ui::DatePicker(refund);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(112, 112, 110, 22);
  ui::makeLabel(refund, QStringLiteral("Description :"), {10, 142, 100, 22});
  NarrativeEdit_ = ui::makeEdit(refund, "NarrativeEdit", {112, 142, 518, 22}, 101);
  ui::makeLabel(refund, QStringLiteral("Pay Method :"), {10, 172, 100, 22});
  PayMethodBox_ = new QComboBox(refund);
  PayMethodBox_->setObjectName(QStringLiteral("PayMethodBox"));
  PayMethodBox_->setGeometry(112, 172, 160, 24);
  // The position in this list is what saveRecord stores into the receipt and what
  // payMethodPosition returns for a stored method. Sorting or filtering the captions here would
  // break that match.
  PayMethodBox_->addItems(debtors::payMethodCaptions());

  RefundGrid_ = new ui::BandedGrid(this);
  RefundGrid_->setObjectName(QStringLiteral("RefundGrid"));
  RefundGrid_->setRowSelect(true);
  RefundGrid_->setGeometry(8, 352, 764, 200);
  RefundNavigator_ = new ui::Navigator(this);
  RefundNavigator_->setObjectName(QStringLiteral("RefundNavigator"));
  RefundNavigator_->setGeometry(8, 560, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {664, 16, 104, 28}, {0, 36});
  buttons_->button(ui::RecordAction::Exit)->setGeometry(664, 558, 104, 28);
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  entryFields({InvoiceEdit_, AcctEdit_, AmountEdit_, TaxEdit_, DateTimePicker1_, NarrativeEdit_,
               PayMethodBox_});
  browseControls(
      {SuppNavigator_, SearchEdit_, SearchBitBtn_, SuppListBtn_, RefundGrid_, RefundNavigator_});
  ui::chainTabOrder({InvoiceEdit_, AcctEdit_, AmountEdit_, TaxEdit_, DateTimePicker1_,
                     NarrativeEdit_, PayMethodBox_, SearchEdit_, SearchBitBtn_});

  // The sources wrap queries that are still closed; openSuppliers and openRefunds attach them to
  // the widgets after opening.
  suppSource_ = new ui::QuerySource(SuppliersQu_, this);
  refundSource_ = new ui::QuerySource(RefundsQu_, this);
  buttons_->setEditor(this);
  // A move to another supplier reloads its refunds. It is ignored during entry, when a reload
  // would replace the fields being typed in and change the supplier the refund is for.
  connect(suppSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showSupplier(); });
  });
  connect(refundSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  // These two handlers also run when showRecord puts a stored number into the field, and that is
  // how the labels and valid flags get set for an existing refund.
  ui::on(InvoiceEdit_, &QLineEdit::textChanged, this, [this] { invoiceChanged(); });
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::onClicked(SearchBitBtn_, this, [this] { searchClicked(); });
  ui::onClicked(SuppListBtn_, this, [this] { supplierListClicked(); });
  ui::onClicked(InvListBtn_, this, [this] { invoiceListClicked(); });
  ui::onClicked(AcctListBtn_, this, [this] { accountListClicked(); });
  ui::installFocusHighlight(*this);
}

// Does its work once per showing. A later activation returns at once, so the current supplier and
// refund are not lost to a reopened query. onClose clears the flag.
void TSuppRefundForm::onActivate() {
  if (tablesOpen_) return;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // An unknown company counts as not registered with a rate of 0, and its name in the title is
  // left empty.
  registered_ = company && company->gstEnabled;
  rate_ = registered_ ? company->gstPercent : 0.0;
  busName_ = company ? company->busName.trimmed() : QString();
  setWindowTitle(QStringLiteral("Maintain refunds for : ") + busName_);
  tablesOpen_ = true;
  openSuppliers();
}

// Lists the company's suppliers in RECNO order and goes on to show the current one. The columns
// selected are the ones that showSupplier and locateSupplier read.
void TSuppRefundForm::openSuppliers() {
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT RECNO, SUPPCODE, SUPPCOY, BUSNAME, GSTREG"),
                       QStringLiteral("FROM CBSUPP WHERE COYNO = :iCoyCode ORDER BY RECNO")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  SuppNavigator_->setSource(suppSource_);
  suppSource_->reload();
  showSupplier();
}

// Copies what the rest of the window needs from the current row: suppCoy_ selects refunds and
// invoices, suppCode_ goes into the receipt, and suppRegistered_ governs the proposed tax. With no
// suppliers all are reset, and the empty suppCoy_ disables New.
void TSuppRefundForm::showSupplier() {
  const bool any = !SuppliersQu_.isEmpty();
  suppCode_ = any ? SuppliersQu_.asString(CBSupp::SUPPCODE).trimmed() : QString();
  suppCoy_ = any ? SuppliersQu_.asString(CBSupp::SUPPCOY).trimmed() : QString();
  suppRegistered_ = any && SuppliersQu_.asInteger(CBSupp::GSTREG) == 1;
  SuppLabel_->setText(any ? QStringLiteral("Supplier Code : ") + suppCode_ +
                                QStringLiteral(" Name : ") +
                                SuppliersQu_.asString(CBSupp::BUSNAME).trimmed()
                          : QString());
  openRefunds();
}

// Selects the refunds of the current supplier within the company and shows the current one. A
// recno other than 0 makes that refund current; after a save it is the one just written.
void TSuppRefundForm::openRefunds(uint32_t recno) {
  RefundsQu_.close();
  RefundsQu_.setSql(
      {QStringLiteral("SELECT RECNO, INVOICENO, ACCTCODE, NARRATIVE, PAY_DATE, AMOUNT, GSTAMT,"),
       QStringLiteral("       PAYMETHOD, DEPOSITED, GSTCALC FROM TRANJOU"),
       QStringLiteral("WHERE SUPPCOY = :sSuppCoy AND COYCODE = :sCoyCode ORDER BY RECNO")});
  RefundsQu_.setString(QStringLiteral("sSuppCoy"), suppCoy_);
  RefundsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  RefundsQu_.open();
  // With recno 0 the loop body does not run. If the refund is not in the result, the row stays
  // where opening the query left it.
  for (int r = 0; recno != 0 && r < RefundsQu_.rowCount(); ++r)
    if (RefundsQu_.valueAt(r, kRecno).toUInt() == recno) RefundsQu_.setRow(r);
  // The columns are set up the first time and kept when another supplier is chosen. onClose takes
  // the source away, so the next showing sets them up again.
  if (RefundGrid_->source() == nullptr)
    RefundGrid_->setSource(
        refundSource_, {{Tranjou::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
                        {Tranjou::ACCTCODE, QStringLiteral("Account"), {}, 80, {}},
                        {Tranjou::NARRATIVE, QStringLiteral("Narrative"), {}, 200, {}},
                        {Tranjou::PAY_DATE, QStringLiteral("Date Paid"), {}, 90, {}},
                        {Tranjou::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
                        {Tranjou::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
                        {Tranjou::PAYMETHOD, QStringLiteral("Payment Method"), {}, 100, {}}});
  RefundNavigator_->setSource(refundSource_);
  // Comes after the row has been chosen, so that the grid and the navigator pick up that row.
  refundSource_->reload();
  buttons_->showRecord();
}

// Makes the supplier with this code current. The code is joined with the company's text into the
// same form as SUPPCOY and compared exactly, including case. Blank input skips the loop and counts
// as not found.
bool TSuppRefundForm::locateSupplier(const QString& code) {
  const QString key = common::joinKey({common::coyText(iCoyCode), code.trimmed()});
  for (int r = 0; !code.trimmed().isEmpty() && r < SuppliersQu_.rowCount(); ++r) {
    if (SuppliersQu_.valueAt(r, CBSupp::SUPPCOY).toString().trimmed() == key) {
      suppSource_->setCurrentRow(r);
      showSupplier();
      return true;
    }
  }
  // Only the label changes on a miss. The current supplier and its refunds stay as they were.
  SuppLabel_->setText(QStringLiteral("Code not found."));
  return false;
}

// --- the refund ---------------------------------------------------------------------------------

void TSuppRefundForm::showRecord() {
  if (RefundsQu_.isEmpty()) {
    clearRecord();
    return;
  }
  InvoiceEdit_->setText(RefundsQu_.asString(Tranjou::INVOICENO).trimmed());
  AcctEdit_->setText(RefundsQu_.asString(Tranjou::ACCTCODE).trimmed());
  AmountEdit_->setText(refundMoney(RefundsQu_.asFloat(Tranjou::AMOUNT)));
  TaxEdit_->setText(refundMoney(RefundsQu_.asFloat(Tranjou::GSTAMT)));
  DateTimePicker1_->setDate(RefundsQu_.asDate(Tranjou::PAY_DATE));
  NarrativeEdit_->setText(RefundsQu_.asString(Tranjou::NARRATIVE).trimmed());
  PayMethodBox_->setCurrentIndex(
      debtors::payMethodPosition(RefundsQu_.asString(Tranjou::PAYMETHOD)));
}

void TSuppRefundForm::clearRecord() {
  // The lookups skip empty text and leave flags and labels alone, so clearing the two fields is
  // not enough. The flags are reset here and the labels cleared below; otherwise a new refund
  // would start with the previous one's numbers counted as valid.
  invoiceValid_ = accountValid_ = false;
  InvoiceEdit_->clear();
  AcctEdit_->clear();
  InvoiceLabel_->clear();
  AcctLabel_->clear();
  AmountEdit_->setText(refundMoney(0));
  TaxEdit_->setText(refundMoney(0));
  DateTimePicker1_->setDate(QDate::currentDate());
  NarrativeEdit_->clear();
  // An index of -1 shows no method at all, so a new refund has none preselected.
  PayMethodBox_->setCurrentIndex(-1);
}

// Looks the number up among this supplier's invoices as it is typed, so another supplier's number
// does not count as valid. The label shows the description and amount of the invoice found, or a
// hint to use the list.
void TSuppRefundForm::invoiceChanged() {
  const QString number = InvoiceEdit_->text().trimmed();
  if (!number.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT \"DESC\", AMOUNT FROM CREDITORS"),
              QStringLiteral("WHERE SUPPCOY = :sSuppCoy AND INVOICENO = :sInvoice LIMIT 1")});
    q.setString(QStringLiteral("sSuppCoy"), suppCoy_);
    q.setString(QStringLiteral("sInvoice"), number);
    q.open();
    invoiceValid_ = !q.isEmpty();
    InvoiceLabel_->setText(invoiceValid_ ? QStringLiteral("Invoice is for ") +
                                               q.asString(Creditors::DESC).trimmed() +
                                               QStringLiteral(" amount is ") +
                                               refundMoney(q.asFloat(Creditors::AMOUNT))
                                         : QStringLiteral("Cannot find invoice...view list."));
  }
  // Skipped while a record is being filled in: the invoice is set before the account then, and the
  // buttons would be worked out from one new flag and one old one.
  if (!editState().isFilling()) buttons_->update();
}

// Checks the account against the company's chart as it is typed. An account found also decides
// whether the tax fields are visible.
void TSuppRefundForm::accountChanged() {
  const QString code = AcctEdit_->text().trimmed();
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT DESCR, DOMESTIC, ALLOCPER FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE = :sCoyCode AND ACCTCODE = :sAcct LIMIT 1")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.setString(QStringLiteral("sAcct"), code);
    q.open();
    accountValid_ = !q.isEmpty();
    if (accountValid_) {
      AcctLabel_->setText(q.asString(CBAccDet::DESCR).trimmed());
      // Tax is offered only for an account with some business share. A share of 0 hides the tax
      // label and field; 1 or more shows them.
      const int share = debtors::businessPercent(q.asInteger(CBAccDet::DOMESTIC),
                                                 q.asInteger(CBAccDet::ALLOCPER));
      TaxLabel_->setVisible(share > 0);
      TaxEdit_->setVisible(share > 0);
    } else {
      AcctLabel_->setText(QStringLiteral("Cannot find this account!"));
    }
  }
  if (!editState().isFilling()) buttons_->update();
}

// Returns no value during filling and browsing, so a stored tax is not replaced. During entry it
// returns a figure in all cases.
std::optional<QString> TSuppRefundForm::proposedTax(double amount) const {
  if (editState().isFilling() || editState().browsing()) return std::nullopt;
  // Both the supplier and the company have to be registered. An amount that rounds to zero cents,
  // such as 0.004, gives a tax of zero without using the rate.
  const bool taxed = suppRegistered_ && registered_ && common::roundCents(amount) != 0;
  return ui::taxText(taxed ? common::gstFromInclusive(amount, rate_) : 0.0);
}

// Both numbers must have been found by their lookups for the entry to count as complete.
bool TSuppRefundForm::entryValid() const { return invoiceValid_ && accountValid_; }

// Turns the fields into a receipt, posts it and reopens the list on the result. It returns false
// with a message when a field or the posting refuses, so the entry can be corrected.
bool TSuppRefundForm::saveRecord(bool adding) {
  const QString amountText = AmountEdit_->text().trimmed();
  const auto amount = common::readNumber(amountText);
  // Catches an empty field as well as amounts like 0.00 or 0.004. Unreadable text leaves amount
  // empty and goes on to the next check.
  if (amountText.isEmpty() || (amount && common::roundCents(*amount) == 0)) {
    ui::refuse(this, QStringLiteral("You must entre a refund amount!"));
    return false;
  }
  // The value returned is not used, but the check has to stay: it stops unreadable text, and
  // amount is dereferenced further down without another test.
  if (!ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"))) return false;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  // The posting code is shared with debtors, so payee marks this as a supplier's refund and
  // cliCode carries the supplier code.
  debtors::NewReceipt r;
  r.coyCode = iCoyCode;
  r.payee = debtors::Payee::kSupplier;
  r.writer = debtors::Writer::kReceiptsWindow;
  r.cliCode = suppCode_;
  r.invoiceNo = InvoiceEdit_->text().trimmed();
  r.acctCode = AcctEdit_->text().trimmed();
  r.payDate = DateTimePicker1_->date();
  r.amount = *amount;
  r.tax = *tax;
  // Passed as a list position, which is -1 when no method has been picked.
  r.payMethod = PayMethodBox_->currentIndex();
  r.narrative = NarrativeEdit_->text();
  debtors::ReceiptOutcome out;
  // An edit hands over the RECNO of the current row along with the complete new values. A database
  // error is shown with its text, and the window stays in entry.
  try {
    out = adding ? debtors::postReceipt(conn_, r)
                 : debtors::repostReceipt(conn_, uint32_t(RefundsQu_.asInteger(kRecno)), r);
  } catch (const data::Error& e) {
    ui::refuse(this, kRefundNotSaved + QStringLiteral("\n\n") + e.message());
    return false;
  }
  switch (out.refusal) {
    case debtors::ReceiptRefusal::kNone:
      break;
    case debtors::ReceiptRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("You must entre a refund amount!"));
      return false;
    case debtors::ReceiptRefusal::kNoAccount:
      ui::refuse(this, QStringLiteral("Cannot find this account!"));
      return false;
    case debtors::ReceiptRefusal::kNoCharge:
      ui::refuse(this, QStringLiteral("Cannot find invoice...view list."));
      return false;
    case debtors::ReceiptRefusal::kKeyTooLong:
      ui::refuse(this, kRefundNotSaved +
                           QStringLiteral("\n\nThe invoice and account numbers are too long."));
      return false;
    // Refusals without a message of their own end here, so one added later is still treated as not
    // saved.
    default:
      ui::refuse(this, kRefundNotSaved);
      return false;
  }
  // Uses the number reported by the posting and not that of the row edited, so the list lands on
  // the refund as it was written.
  openRefunds(out.recno);
  return true;
}

// Confirms, deletes the current refund and moves to a neighbouring one. Whether deletion is
// allowed is decided by deleteReceipt; here the answer is turned into a message.
bool TSuppRefundForm::deleteRecord() {
  if (RefundsQu_.isEmpty()) return false;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this refund."))) return false;
  // Read from the loaded row before the call, to choose the wording below. If the answer is
  // kDeposited but the row was not marked as deposited, the G.S.T. message is shown instead.
  const bool deposited = RefundsQu_.asInteger(Tranjou::DEPOSITED) != 0;
  debtors::ReceiptRefusal refusal;
  try {
    refusal = debtors::deleteReceipt(conn_, iCoyCode, uint32_t(RefundsQu_.asInteger(kRecno)));
  } catch (const data::Error&) {
    ui::refuse(this, kNotDeleted);
    return false;
  }
  switch (refusal) {
    case debtors::ReceiptRefusal::kNone:
      break;
    case debtors::ReceiptRefusal::kDeposited:
      if (deposited) {
        ui::refuse(this, QStringLiteral("Cannot delete a deposited refund."));
        return false;
      }
      [[fallthrough]];
    case debtors::ReceiptRefusal::kGstLocked:
      ui::refuse(this, QStringLiteral("Cannot delete this refund.  G.S.T. has been calculated."));
      return false;
    default:
      ui::refuse(this, kNotDeleted);
      return false;
  }
  // Taken before the reopen, which loses the position.
  const int at = RefundsQu_.row();
  openRefunds();
  // Keeps the same row number, which is now the refund that followed, or steps back if the last
  // was deleted. With five refunds, deleting row 4 leaves rows 0 to 3, and min(4, 3) selects 3. An
  // empty list is left out, as the sum would give -1.
  if (!RefundsQu_.isEmpty()) {
    RefundsQu_.setRow(std::min(at, RefundsQu_.rowCount() - 1));
    refundSource_->reload();
  }
  return true;
}

// A new refund starts at the invoice number, an edit at the account.
QWidget* TSuppRefundForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? InvoiceEdit_ : AcctEdit_;
}

// New needs a current supplier, while Edit and Delete need a refund to work on. All three are off
// during entry.
void TSuppRefundForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  const bool refunds = !RefundsQu_.isEmpty();
  buttons_->button(ui::RecordAction::New)->setEnabled(browsing && !suppCoy_.isEmpty());
  buttons_->button(ui::RecordAction::Edit)->setEnabled(browsing && refunds);
  buttons_->button(ui::RecordAction::Delete)->setEnabled(browsing && refunds);
  if (mode == ui::EditMode::Editing) {
    // A banked refund, or one a return counted, keeps its money and date.
    const bool fixed = RefundsQu_.asInteger(Tranjou::DEPOSITED) != 0 ||
                       RefundsQu_.asInteger(Tranjou::GSTCALC) != 0;
    // Sets the state both ways, so fields locked for one refund open again when the next one
    // edited is free. The list type is written out because the pointers differ in type and could
    // not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{AmountEdit_, TaxEdit_, DateTimePicker1_})
      w->setEnabled(!fixed);
  }
}

// --- searches and pickers -----------------------------------------------------------------------

void TSuppRefundForm::searchClicked() { locateSupplier(SearchEdit_->text()); }

// A supplier picked here is located at once, with the same search as a typed code.
void TSuppRefundForm::supplierListClicked() {
  TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.setWindowTitle(QStringLiteral("View Suppliers for : ") + busName_);
  if (ui::showModal(list) == QDialog::Accepted && !list.sSelCode.trimmed().isEmpty())
    locateSupplier(list.sSelCode);
}

// The list can be opened for viewing while browsing, but a choice is taken over during entry only.
// Setting the text runs invoiceChanged, so the picked number goes through the same lookup as a
// typed one.
void TSuppRefundForm::invoiceListClicked() {
  TInvoiceListForm list(this);
  list.sSuppCoy = suppCoy_;
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !editState().browsing() &&
      !list.CodeHolder.isEmpty())
    InvoiceEdit_->setText(list.CodeHolder.trimmed());
}

// Works like the invoice list: nothing is copied while browsing, and accountChanged checks the
// code once it is in the field. A choice also requires bSelected.
void TSuppRefundForm::accountListClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("INC");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected && !editState().browsing())
    AcctEdit_->setText(list.CodeHolder.trimmed());
}

// Closing is held back, with a beep, until the refund being entered is saved or cancelled.
bool TSuppRefundForm::canClose() {
  if (editState().browsing()) return true;
  ui::beep();
  return false;
}

// Detaches the widgets before closing the queries they display, then reloads the sources so that
// they reflect the closed state. The connection goes last, since both queries depend on it.
void TSuppRefundForm::onClose() {
  SuppNavigator_->setSource(nullptr);
  RefundNavigator_->setSource(nullptr);
  RefundGrid_->setSource(nullptr);
  SuppliersQu_.close();
  RefundsQu_.close();
  suppSource_->reload();
  refundSource_->reload();
  conn_.disconnect();
  // Lets the next onActivate connect and load again, with whatever iCoyCode is set by then.
  tablesOpen_ = false;
}

}  // namespace suppliers
