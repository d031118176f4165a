/*
 * Runs the window that lists a company's client receipts and supplier refunds and lets the user
 * add, correct, delete, bank and print them. The table row is copied into the entry fields by
 * showRecord, and each change in a field runs a lookup that sets a flag (payeeFound_,
 * invoiceFound_, accountFound_, amountValid_). Those flags decide through entryValid whether an
 * entry is complete. saveRecord gathers the fields into a NewReceipt and leaves the writing to
 * postReceipt or repostReceipt, then moves the list and the running total to match. The payee has
 * to be known before the invoice can be looked up, because the invoice key contains the payee's
 * code.
 */
#include "debtors/CBPay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "cashbook/AcctLst.h"
#include "cashbook/CBAcct.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "debtors/CBBnkPay.h"
#include "debtors/CBCliPayments.h"
#include "debtors/CBInvLst.h"
#include "debtors/CBUpInv.h"
#include "debtors/PayRecpt.h"
#include "debtors/ReceiptLookups.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/ReceiptTax.h"
#include "report/preview.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSupVu.h"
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

namespace debtors {

namespace CBCntrl = data::tables::CBCntrl;
namespace Tranjou = data::tables::Tranjou;

namespace {

const QString kNotSaved = QStringLiteral("Payment not saved.  Nothing was written.");
// Used when the invoice itself exists but has no debtor row, which is where the amount due comes
// from. The same words answer a kNoInvoice refusal from the posting.
const QString kNoDebtor = QStringLiteral(
    "Could not find the debtors record for this invoice. Edit it in Client Invoicing to create.");

QString money(double v) { return ui::moneyText(v); }

// A number in its shortest form ("57.5", "115").
QString plain(double v) { return ui::moneyText(v); }

}  // namespace

TPaymentsForm::TPaymentsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TPaymentsForm::~TPaymentsForm() {
  // The grid, the navigator and source_ are children of this window, so the base class deletes
  // them after this class's own members are gone. Detaching here keeps the two controls from
  // reaching for rows of a table that no longer exists.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

// Builds every control first and connects the signals last. Setting the client radio and filling
// the pay method list therefore run no lookup while the window is half built, and a new control
// that gets a starting value should keep to that order.
void TPaymentsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("PaymentsForm"));
  setCloseRefusal(QStringLiteral("Complete edits, or Cancel!"));
  setWindowTitle(QStringLiteral("Maintain Client Receipts"));
  resize(800, 640);

  NewAcctBtn_ = ui::makeButton(this, "NewAcctBtn", QStringLiteral("New Account"), {8, 8, 120, 28});
  UnpaidBtn_ =
      ui::makeButton(this, "UnpaidBtn", QStringLiteral("Unpaid invoices"), {134, 8, 120, 28});
  ClientListBtn_ =
      ui::makeButton(this, "ClientListBtn", QStringLiteral("Client list"), {260, 8, 120, 28});
  ByClientBtn_ = ui::makeButton(this, "PaymentsByClientBtn", QStringLiteral("Payments by client"),
                                {386, 8, 140, 28});

  auto* panel = ui::makeGroup(this, "PanelGroup", QString(), {8, 44, 660, 300});
  TypeRadioGroup_ =
      ui::makeGroup(panel, "TypeRadioGroup", QStringLiteral("  Type  "), {500, 8, 150, 64});
  ClientRadio_ = ui::makeRadio(TypeRadioGroup_, "ClientRadio", QStringLiteral("Client Payment"),
                               {8, 18, 136, 20});
  SupplierRadio_ = ui::makeRadio(TypeRadioGroup_, "SupplierRadio",
                                 QStringLiteral("Supplier Refund"), {8, 40, 136, 20});
  ClientRadio_->setChecked(true);
  ZeroRatedCheckBox_ = ui::makeCheckBox(panel, "ZeroRatedCheckBox",
                                        QStringLiteral("Zero rated supplies"), {500, 78, 150, 22});

  PayeeLabel_ = ui::makeLabel(panel, QStringLiteral("Paid by :"), {8, 12, 90, 22}, "PayeeLabel");
  CodeEdit_ = ui::makeEdit(panel, "CodeEdit", {100, 12, 110, 22}, 11);
  FindBtn_ = ui::makeLookupButton(panel, "FindBtn", {214, 12, 26, 22});
  FindBtn_->setToolTip(QStringLiteral("Find payee - client or supplier"));
  NameLabel_ = ui::makeLabel(panel, QString(), {246, 12, 250, 22}, "NameLabel");
  InvoiceLabel_ =
      ui::makeLabel(panel, QStringLiteral("Invoice : "), {8, 42, 90, 22}, "InvoiceLabel");
  // The entry is cut at the width of the column it is stored in, so a number typed here cannot be
  // longer than TRANJOU can hold. AcctEdit_ follows the same rule.
  InvoiceEdit_ = ui::makeEdit(panel, "InvoiceEdit", {100, 42, 110, 22}, Tranjou::INVOICENO.width);
  InvListBtn_ = ui::makeLookupButton(panel, "InvListBtn", {214, 42, 26, 22});
  InvDescLabel_ = ui::makeLabel(panel, QString(), {100, 66, 396, 20}, "InvDescLabel");
  DueLabel_ = ui::makeLabel(panel, QStringLiteral("Amount Due :"), {8, 90, 90, 22}, "DueLabel");
  AmtDueEdit_ = ui::makeEdit(panel, "AmtDueEdit", {100, 90, 110, 22});
  // The amount due is written only by the lookups, so the field takes neither typing nor focus and
  // stays out of the tab order.
  AmtDueEdit_->setReadOnly(true);
  AmtDueEdit_->setFocusPolicy(Qt::NoFocus);
  AmtDueEdit_->setAlignment(Qt::AlignRight);
  AmtDueEdit_->setStyleSheet(QStringLiteral("background: yellow; font-weight: bold"));
  ui::makeLabel(panel, QStringLiteral("Account :"), {8, 120, 90, 22});
  AcctEdit_ = ui::makeEdit(panel, "AcctEdit", {100, 120, 110, 22}, Tranjou::ACCTCODE.width);
  AcctListBtn_ = ui::makeLookupButton(panel, "AcctListBtn", {214, 120, 26, 22});
  AcctDescLabel_ = ui::makeLabel(panel, QString(), {246, 120, 404, 22}, "AcctDescLabel");
  ui::makeLabel(panel, QStringLiteral("Date :"), {8, 150, 90, 22});
  PayDatePicker_ = new ui::DatePicker(panel);
  PayDatePicker_->setObjectName(QStringLiteral("PayDatePicker"));
  PayDatePicker_->setGeometry(100, 150, 110, 22);
  AmountLabel_ = ui::makeLabel(panel, QStringLiteral("Amount  :"), {8, 180, 90, 22}, "AmountLabel");
  AmountEdit_ = ui::makeEdit(panel, "AmountEdit", {100, 180, 110, 22});
  AmountEdit_->setAlignment(Qt::AlignRight);
  TaxLabel_ = ui::makeLabel(panel, QStringLiteral("Tax :"), {226, 180, 40, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(panel, "TaxEdit", {268, 180, 90, 22});
  TaxEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(panel, QStringLiteral("Pay Method :"), {8, 210, 90, 22});
  PayMethodBox_ = new QComboBox(panel);
  PayMethodBox_->setObjectName(QStringLiteral("PayMethodBox"));
  PayMethodBox_->setGeometry(100, 210, 160, 24);
  // The position in this list is the pay method's value: saveRecord stores currentIndex,
  // showRecord sets it from payMethodPosition, and kCreditRedemption is compared with it. The
  // order of the captions must stay in step with both.
  PayMethodBox_->addItems(payMethodCaptions(true));
  ui::makeLabel(panel, QStringLiteral("Narrative :"), {8, 242, 90, 22});
  // The narrative is kept whole up to the receipt's field; one more is what the window allowed.
  NarrativeEdit_ =
      ui::makeEdit(panel, "NarrativeEdit", {100, 242, 550, 22}, Tranjou::NARRATIVE.width + 1);
  DepositLabel_ = ui::makeLabel(panel, QString(), {100, 272, 150, 20}, "DepositLabel");
  DepositLabel_->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
  GSTLabel_ = ui::makeLabel(panel, QString(), {260, 272, 200, 20}, "GSTLabel");
  ProjectGroup_ = ui::makeGroup(panel, "ProjectGroup",
                                QStringLiteral("  Payment is for project   "), {370, 150, 280, 84});
  ui::makeLabel(ProjectGroup_, QStringLiteral("Project : "), {8, 22, 60, 20});
  JobNoLabel_ = ui::makeLabel(ProjectGroup_, QString(), {70, 22, 200, 20}, "JobNoLabel");
  JobDescLabel_ = ui::makeLabel(ProjectGroup_, QString(), {8, 48, 264, 20}, "JobDescLabel");
  ProjectGroup_->hide();

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save ")},
                             {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete")}},
                            {680, 52, 110, 30}, {0, 38});
  DepositBtn_ = ui::makeButton(this, "DepositBtn", QStringLiteral("Deposit"), {680, 242, 110, 30});
  DepositBtn_->setToolTip(QStringLiteral("Deposit payment"));
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {680, 8, 110, 28});
  setExitButton(ExitBtn_);

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("PaymentsGrid"));
  grid_->setRowSelect(true);
  grid_->setGeometry(8, 352, 784, 230);
  ReceiptBtn_ = ui::makeButton(this, "ReceiptBtn", QStringLiteral("Receipt"), {8, 592, 90, 28});
  ReceiptBtn_->setToolTip(QStringLiteral("Print a receipt for the current payment"));
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("PaymentsNavigator"));
  nav_->setGeometry(108, 594, 120, 26);
  ui::makeLabel(this, QStringLiteral("Total Payments :"), {520, 596, 110, 22});
  TotalLabel_ = ui::makeLabel(this, QString(), {632, 596, 150, 22}, "TotalLabel");

  // These fields open for an entry. controlsChanged goes over the same list again to close them
  // for a client that may not be billed, so a field added here belongs there as well.
  entryFields({InvoiceEdit_, InvListBtn_, ZeroRatedCheckBox_, AcctEdit_, AcctListBtn_,
               PayMethodBox_, NarrativeEdit_, AmountEdit_, TaxEdit_, PayDatePicker_});
  // The payee and its kind stay what they were when a receipt is corrected.
  keyFields({TypeRadioGroup_, CodeEdit_});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);

  ui::chainTabOrder({ClientRadio_, SupplierRadio_, CodeEdit_, InvoiceEdit_, AcctEdit_,
                     PayDatePicker_, AmountEdit_, TaxEdit_, PayMethodBox_, NarrativeEdit_,
                     ZeroRatedCheckBox_});
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { payeeChanged(); });
  ui::on(InvoiceEdit_, &QLineEdit::textChanged, this, [this] { invoiceChanged(); });
  // Typing looks the number up quietly; what needs an answer waits until the field is left, so
  // "11" does not stop at invoice 1.
  ui::on(InvoiceEdit_, &QLineEdit::editingFinished, this, [this] { invoiceLeft(); });
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { lookUpAccount(); });
  ui::on(AmountEdit_, &QLineEdit::textChanged, this, [this] { amountChanged(); });
  // The tax follows the amount through taxFor, which returns nullopt whenever no figure should be
  // proposed. That keeps a stored receipt's tax from being recalculated while it is only being
  // shown.
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return taxFor(amount); });
  ui::on(PayMethodBox_, &QComboBox::currentIndexChanged, this, [this] { payMethodChanged(); });
  // A switch of type toggles both radios, one off and one on. Acting only on the one turned on
  // runs typeChanged once for each switch.
  ui::on(ClientRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) typeChanged();
  });
  ui::on(SupplierRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) typeChanged();
  });
  ui::onClicked(FindBtn_, this, [this] { findClicked(); });
  ui::onClicked(InvListBtn_, this, [this] { invListClicked(); });
  ui::onClicked(AcctListBtn_, this, [this] { acctListClicked(); });
  ui::onClicked(NewAcctBtn_, this, [this] { newAcctClicked(); });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(DepositBtn_, this, [this] { depositClicked(); });
  ui::onClicked(UnpaidBtn_, this, [this] { unpaidClicked(); });
  ui::onClicked(ByClientBtn_, this, [this] { byClientClicked(); });
  ui::onClicked(ReceiptBtn_, this, [this] { receiptClicked(); });
  connect(ExitBtn_, &QPushButton::clicked, this, &QDialog::reject);
  ui::installFocusHighlight(*this);
}

// --- opening ------------------------------------------------------------------------------------

void TPaymentsForm::onActivate() {
  // openTables has already told the user why it failed, so the window closes without a second
  // message. On success the list starts at the last row, and the total is summed before that
  // receipt is shown.
  if (!openTables()) {
    done(QDialog::Rejected);
    return;
  }
  TranjouTable_.last();
  source_->reload();
  showTotal();
  buttons_->showRecord();
}

bool TPaymentsForm::openTables() {
  // A second activation keeps the open tables; onClose clears the flag so that the next opening
  // connects again.
  if (bTablesOpen_) return true;
  QString why;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    CBCntrlTable_.open();
    if (CBCntrlTable_.seek(iCoyCode)) {
      const auto company = data::readCompany(conn_, iCoyCode);
      // A company that is not registered for GST gets a rate of 0, and that rate is what every
      // later tax proposal is worked out with. A missing company record is treated the same way.
      registered_ = company && company->gstEnabled;
      rate_ = registered_ ? company->gstPercent : 0.0;
      busName_ = company ? company->busName : QString();
      setWindowTitle(QStringLiteral("Client payments for :  ") +
                     (company ? company->busCode : QString()) + u' ' + busName_);
      // The receipts are tied to the company row that seek has just found, so the link comes after
      // the seek and before the table is opened.
      TranjouTable_.setMasterLink(CBCntrlTable_, CBCntrl::COYCODE);
      TranjouTable_.open();
      // The source is made once and kept when the window is closed and opened again. Making it
      // each time would leave earlier sources connected, and one move in the grid would show the
      // receipt several times.
      if (!source_) {
        source_ = new ui::TableSource(TranjouTable_, this);
        // Moving in the grid or with the navigator shows that receipt.
        connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
          // Only while browsing does a move of the row refill the fields; during an entry it would
          // overwrite what the user has typed.
          if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
        });
      }
      grid_->setSource(
          source_,
          {{Tranjou::INVOICENO, QStringLiteral("Invoice no."), {}, 90, {}},
           {Tranjou::PAY_DATE, QStringLiteral("Payment Date"), {}, 90, {}},
           {Tranjou::AMOUNT, QStringLiteral("Amount paid"), QStringLiteral("0.00"), 90, {}},
           {Tranjou::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
           {Tranjou::NARRATIVE, QStringLiteral("Narrative"), {}, 300, {}},
           {Tranjou::PAYMETHOD, QStringLiteral("Pay Method"), {}, 80, {}}});
      nav_->setSource(source_);
      bTablesOpen_ = true;
    } else {
      why = QStringLiteral("There is no company %1.").arg(iCoyCode);
    }
  } catch (const data::Error& e) {
    why = e.message();
  }
  // Both ways of failing, a company that does not exist and a data error, arrive here with their
  // reason in why. The connection is dropped so that a later attempt starts from the beginning.
  if (bTablesOpen_) return true;
  conn_.disconnect();
  ui::beep();
  ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + why);
  return false;
}

void TPaymentsForm::onClose() {
  // The controls let go of the source before the connection closes, so neither asks for a row from
  // a closed table.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  conn_.disconnect();
  bTablesOpen_ = false;
}

void TPaymentsForm::showTotal() {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM TRANJOU WHERE COYCODE =:sCoyCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.open();
  // SUM over no rows gives NULL, not 0. A company without receipts therefore shows a blank total,
  // while receipts that cancel out show a zero one; total_ is 0 in both cases, ready for
  // addToTotal.
  const QVariant total = q.isEmpty() ? QVariant() : q.value(QStringLiteral("TOTAL"));
  total_ = total.isNull() ? 0.0 : common::roundCents(total.toDouble());
  TotalLabel_->setText(total.isNull() ? QString() : plain(total_));
}

// Takes a signed change in money. The table must be refreshed first, because whether the label is
// blank depends on the list being empty after the change.
void TPaymentsForm::addToTotal(double by) {
  // The sum moves by what this window posted rather than being summed again over every receipt.
  total_ = common::roundCents(total_ + by);
  TotalLabel_->setText(TranjouTable_.isEmpty() ? QString() : plain(total_));
}

void TPaymentsForm::reloadList(uint32_t recno) {
  TranjouTable_.refresh();
  // A recno of 0 means there is no particular row to return to. If the wanted row cannot be
  // reached, the list falls back to its last one instead of failing.
  if (recno != 0) {
    try {
      TranjouTable_.gotoBookmark({recno});
    } catch (const data::Error&) {
      TranjouTable_.last();
    }
  }
  source_->reload();
}

bool TPaymentsForm::supplierType() const { return SupplierRadio_->isChecked(); }

// --- showing a receipt --------------------------------------------------------------------------

void TPaymentsForm::showRecord() {
  // Copies the current row into the fields, or blanks them when there is none. The state flags are
  // reset before that test, so nothing from the previous receipt survives in an empty list;
  // mayDelete_ is then true, and deleteRecord answers with its own message.
  const bool any = bTablesOpen_ && !TranjouTable_.isEmpty() && !TranjouTable_.eof();
  jobReceipt_ = false;
  redemption_ = false;
  editable_ = true;
  mayDelete_ = true;
  deposited_ = false;
  ProjectGroup_->hide();
  if (!any) {
    for (QLineEdit* e :
         {CodeEdit_, InvoiceEdit_, AcctEdit_, NarrativeEdit_, AmountEdit_, TaxEdit_, AmtDueEdit_})
      e->clear();
    for (QLabel* l : {NameLabel_, InvDescLabel_, AcctDescLabel_, DepositLabel_, GSTLabel_})
      l->clear();
    showCaptions();
    return;
  }
  auto text = [&](const data::Field& f) { return TranjouTable_.asString(f).trimmed(); };
  (TranjouTable_.asString(Tranjou::PAYEE).trimmed() == u"C" ? ClientRadio_ : SupplierRadio_)
      ->setChecked(true);
  // Each lookup runs once, even when the field held the same text (the figures behind it moved).
  auto put = [](QLineEdit* e, const QString& value) {
    // The signals are held back while the text is set, and the lookups are called by hand below.
    // Without that a lookup would run twice when the text changed and not at all when it was the
    // same.
    const QSignalBlocker quiet(e);
    e->setText(value);
  };
  put(CodeEdit_, text(Tranjou::CLICODE));
  put(InvoiceEdit_, text(Tranjou::INVOICENO));
  put(AcctEdit_, text(Tranjou::ACCTCODE));
  put(AmountEdit_, money(TranjouTable_.asFloat(Tranjou::AMOUNT)));
  // The order matters. The payee radio and the code are already in place, since the invoice lookup
  // needs both to build its key. The stored narrative, tax and zero-rated mark are set after the
  // lookups, so the receipt's own values have the last word over anything taken from the invoice.
  payeeChanged();
  invoiceChanged();
  lookUpAccount();
  amountChanged();
  NarrativeEdit_->setText(TranjouTable_.asString(Tranjou::NARRATIVE));
  PayDatePicker_->setDate(TranjouTable_.asDate(Tranjou::PAY_DATE));
  const int method = payMethodPosition(text(Tranjou::PAYMETHOD));
  PayMethodBox_->setCurrentIndex(method);
  redemption_ = method == kCreditRedemption;
  TaxEdit_->setText(money(TranjouTable_.asFloat(Tranjou::GSTAMT)));
  ZeroRatedCheckBox_->setChecked(TranjouTable_.asInteger(Tranjou::ZERORATED) != 0);
  // A deposited receipt is not editable whatever its GST state. One that is not deposited is
  // editable only while GSTCALC is 0. editable_ governs the amount, tax and date fields and
  // deletion, not the rest of the entry.
  if (TranjouTable_.asInteger(Tranjou::DEPOSITED) != 0) {
    editable_ = false;
    deposited_ = true;
    DepositLabel_->setText(QStringLiteral("Deposited"));
    GSTLabel_->clear();
  } else {
    editable_ = TranjouTable_.asInteger(Tranjou::GSTCALC) == 0;
    GSTLabel_->setText(editable_ ? QStringLiteral("Not yet in a filed GST return.")
                                 : QStringLiteral("In a filed GST return."));
    DepositLabel_->setText(QStringLiteral("Not deposited"));
  }
  // Deletion hangs on the cash line found under the receipt's reference: when that line is locked,
  // the Delete button stays off.
  const CashLine line = findCashLine(conn_, iCoyCode, text(Tranjou::REF));
  mayDelete_ = !line.locked;
  showCaptions();
}

// Depends on redemption_, accountGst_ and businessPercent_, so it has to run again whenever one of
// them changes. showRecord calls it at the end for that reason, although lookUpAccount has called
// it once already with redemption_ still unset.
void TPaymentsForm::showCaptions() {
  InvoiceLabel_->setText(redemption_ ? QStringLiteral("Credit note:")
                                     : QStringLiteral("Invoice : "));
  PayeeLabel_->setText(redemption_ ? QStringLiteral("Customer:") : QStringLiteral("Paid by :"));
  AmountLabel_->setText(redemption_ ? QStringLiteral("Redemption value :")
                                    : QStringLiteral("Amount  :"));
  DueLabel_->setText(redemption_ ? QStringLiteral("Balance to redeem:")
                                 : QStringLiteral("Amount Due :"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{GSTLabel_, AcctListBtn_, AcctDescLabel_, DepositLabel_,
                                       TypeRadioGroup_, ZeroRatedCheckBox_})
    w->setVisible(!redemption_);
  // The tax field shows only when the account carries GST and some part of it is business. Hiding
  // it does not empty it: saveRecord still reads its text, and for such an account taxFor proposes
  // zero.
  const bool tax = !redemption_ && accountGst_ && businessPercent_ > 0;
  TaxLabel_->setVisible(tax);
  TaxEdit_->setVisible(tax);
}

// --- lookups ------------------------------------------------------------------------------------

void TPaymentsForm::typeChanged() {
  ProjectGroup_->setVisible(!supplierType() && jobReceipt_);
  // While a record is being filled, showRecord runs the lookups itself once all the fields are in
  // place. Otherwise the same code is looked up again, now among suppliers instead of clients or
  // the other way round.
  if (editState().isFilling()) return;
  payeeChanged();
}

void TPaymentsForm::payeeChanged() {
  const QString code = CodeEdit_->text().trimmed();
  // The flags start from the blank state, so an empty or unknown code leaves the entry incomplete.
  // mayBill_ starts as true because only a payee that was found can say otherwise.
  payeeFound_ = false;
  mayBill_ = true;
  if (code.isEmpty()) {
    NameLabel_->clear();
    updateButtons();
    return;
  }
  const auto payee = findPayee(conn_, iCoyCode, supplierType(), code);
  payeeFound_ = payee.has_value();
  if (!payeeFound_) {
    NameLabel_->setText(QStringLiteral("Not found!"));
  } else {
    NameLabel_->setText(payee->name);
    mayBill_ = payee->mayBill;
  }
  // A new payee's invoice is looked up again: it may be another's.
  if (!editState().isFilling() && editState().adding() && !InvoiceEdit_->text().trimmed().isEmpty())
    invoiceChanged();
  else
    updateButtons();
}

void TPaymentsForm::invoiceLeft() {
  if (!editState().adding() || editState().isFilling() ||
      InvoiceEdit_->text().trimmed().isEmpty())
    return;
  // leaving_ turns the quiet lookup into one that may beep, ask or show a message. The rollback
  // object puts the flag back however the method ends, an exception included, so that later typing
  // is quiet again.
  const QScopedValueRollback leaving(leaving_, true);
  invoiceChanged();
}

void TPaymentsForm::invoiceChanged() {
  // The flag is dropped first and set again only by a lookup that succeeds. An early return
  // therefore leaves the entry unfit to save, and no invoice found earlier can be carried over to
  // a new number.
  invoiceFound_ = false;
  if (InvoiceEdit_->text().trimmed().isEmpty()) {
    InvDescLabel_->clear();
    updateButtons();
    return;
  }
  if (CodeEdit_->text().trimmed().isEmpty()) {
    if (editState().adding() && !editState().isFilling() && leaving_)
      ui::refuse(this, QStringLiteral("Enter a client/supplier code."));
    updateButtons();
    return;
  }
  if (supplierType())
    lookUpCharge();
  else
    lookUpClientInvoice();
  updateButtons();
}

// Finds the invoice first and its debtor row second, both under the same key of invoice number,
// client code and company. The invoice alone gives the description, the zero-rated mark and the
// job; only the debtor row gives the amount due and sets invoiceFound_.
void TPaymentsForm::lookUpClientInvoice() {
  const bool adding = editState().adding();
  // asking is true only when the user is making a new entry. Amount, tax and narrative are
  // proposed then; a stored receipt being shown or corrected keeps its own.
  const bool asking = adding && !editState().isFilling();
  const QString key =
      receiptKey(InvoiceEdit_->text().trimmed(), CodeEdit_->text().trimmed(), iCoyCode);
  const auto inv = findClientInvoice(conn_, key);
  // What the last invoice left behind is cleared before the search, so a failed lookup cannot lend
  // its job or its remaining GST to this receipt.
  stillDue_.reset();
  jobReceipt_ = false;
  jobNo_.clear();
  jobLink_.clear();
  if (!inv) {
    ProjectGroup_->hide();
    AmtDueEdit_->setText(money(0));
    if (asking && leaving_) ui::beep();
    InvDescLabel_->setText(adding ? QStringLiteral("Invoice does not belong to this client.")
                                  : QStringLiteral("Cannot find this invoice!"));
    return;
  }
  InvDescLabel_->setText(inv->desc);
  if (adding && !editState().isFilling())
    NarrativeEdit_->setText(QStringLiteral("Payment for  ") + inv->desc);
  if (!editState().isFilling()) ZeroRatedCheckBox_->setChecked(inv->zeroRated);
  if (inv->hasJob) lookUpJob(inv->clientCoy, inv->jobNo);
  ProjectGroup_->setVisible(jobReceipt_);

  // The amount due, from the invoice's debtor row.
  const auto found = findDebtorDue(conn_, key);
  if (!found) {
    AmtDueEdit_->setText(money(0));
    if (editState().browsing() || editState().isFilling() || !leaving_) {
      InvDescLabel_->setText(kNoDebtor);
    } else {
      ui::beep();
      ui::showMessage(this, kNoDebtor);
    }
    return;
  }
  // From here on the receipt can be saved. stillDue_ is then worked out before the amount is set,
  // because setting the amount makes taxFor run, and taxFor reads stillDue_.
  invoiceFound_ = true;
  const double due = *found;
  AmtDueEdit_->setText(money(due));
  // A stored receipt being corrected is still due as far as its own tax goes.
  stillDue_ = findInvoiceStillDue(conn_, iCoyCode, CodeEdit_->text(), InvoiceEdit_->text(),
                                  editState().editing() ? TranjouTable_.recno() : 0);
  if (!asking) return;
  AmountEdit_->setText(money(due));
  proposeTax();  // also when the amount shown was already this one
  // The question waits until the field is left, since a number half typed may match a paid
  // invoice. Answering No clears the field, which runs invoiceChanged again with an empty text and
  // so resets invoiceFound_.
  if (due == 0.0 && leaving_) {
    ui::beep();
    if (!ui::askYesNo(this, QStringLiteral("Invoice ") + InvoiceEdit_->text() +
                                QStringLiteral(" is fully paid. Continue?"))) {
      // Back to the number alone: the client and the rest of the entry stay.
      InvoiceEdit_->clear();
      InvoiceEdit_->setFocus();
    }
  }
}

void TPaymentsForm::lookUpJob(const QString& clientCoy, const QString& jobNo) {
  const auto job = findJob(conn_, clientCoy, jobNo);
  // When the job is missing, jobReceipt_ stays false as the caller set it. The project box then
  // stays hidden and saveRecord writes no job on the receipt.
  if (!job) return;
  jobReceipt_ = true;
  jobNo_ = job->jobNo;
  jobLink_ = job->link;
  JobNoLabel_->setText(jobNo_);
  JobDescLabel_->setText(job->desc);
}

// The supplier's counterpart of lookUpClientInvoice. stillDue_ is left empty, so the tax on a
// refund is worked out from the account's business percent and not from an invoice's GST.
void TPaymentsForm::lookUpCharge() {
  const bool adding = editState().adding();
  const bool asking = adding && !editState().isFilling();
  stillDue_.reset();
  jobReceipt_ = false;
  ProjectGroup_->hide();
  const auto charge = findCharge(
      conn_, receiptKey(InvoiceEdit_->text().trimmed(), CodeEdit_->text().trimmed(), iCoyCode));
  if (!charge) {
    AmtDueEdit_->setText(money(0));
    if (asking && leaving_) ui::beep();
    InvDescLabel_->setText(adding ? QStringLiteral("Charge does not belong to this supplier.")
                                  : QStringLiteral("Cannot find this charge!"));
    return;
  }
  invoiceFound_ = true;
  InvDescLabel_->setText(charge->desc);
  AmtDueEdit_->setText(plain(charge->due));
  if (asking) AmountEdit_->setText(plain(charge->due));
}

void TPaymentsForm::lookUpAccount() {
  const QString code = AcctEdit_->text().trimmed();
  // These values stand when the code is blank or unknown: no GST, so the tax field is hidden and a
  // proposal comes to zero, and a full business percent.
  accountFound_ = false;
  accountGst_ = false;
  businessPercent_ = 100;
  if (code.isEmpty()) {
    AcctDescLabel_->clear();
  } else {
    const auto account = findAccount(conn_, iCoyCode, code);
    accountFound_ = account.has_value();
    if (!accountFound_) {
      AcctDescLabel_->setText(QStringLiteral("Can not find this account!"));
    } else {
      accountGst_ = account->gst;
      const qint64 domestic = account->domestic;
      const qint64 allocPer = account->allocPer;
      businessPercent_ = businessPercent(domestic, allocPer);
      const QString& descr = account->descr;
      // With domestic 1 and allocPer 40 the label reads the account's name and "40 percent is
      // domestic."; with allocPer 100 it says wholly domestic. With allocPer 0, or domestic other
      // than 1, the name stands alone.
      if (domestic == 1 && allocPer != 0 && allocPer != 100)
        AcctDescLabel_->setText(descr + u' ' + QString::number(allocPer) +
                                QStringLiteral(" percent is domestic."));
      else if (domestic == 1 && allocPer == 100)
        AcctDescLabel_->setText(descr + QStringLiteral(" is wholly domestic."));
      else
        AcctDescLabel_->setText(descr);
    }
  }
  showCaptions();
  // The account decides whether a new receipt's amount, proposed before it, carries tax.
  if (editState().adding() && !editState().isFilling()) proposeTax();
  updateButtons();
}

void TPaymentsForm::amountChanged() {
  const QString text = AmountEdit_->text().trimmed();
  if (text.isEmpty()) return;
  const auto amount = common::readNumber(text);
  if (!amount) return;  // reported at Save; the entry stays as it was
  // The test is made at whole cents, as it is at Save, so 0.004 counts as nothing entered. A
  // negative amount passes.
  amountValid_ = common::roundCents(*amount) != 0.0;
  updateButtons();
}

std::optional<QString> TPaymentsForm::taxFor(double amount) {
  // No figure is offered for a stored receipt on show, nor when the amount is closed to editing
  // because the receipt is deposited or in a filed GST return. Its stored tax must not move then.
  if (editState().browsing() || editState().isFilling() || !AmountEdit_->isEnabled())
    return std::nullopt;
  if (ZeroRatedCheckBox_->isChecked() || !accountGst_ || businessPercent_ <= 0)
    return ui::taxText(0);
  // Output tax is due on the whole supply: an invoice's receipt takes its share of the invoice's
  // GST, whatever the account's private percent.
  if (!supplierType() && stillDue_)
    return ui::taxText(proposedReceiptTax(*stillDue_, amount, rate_));
  // Reached for supplier refunds and for entries without stillDue_. Only the business part of the
  // amount carries tax: with 115 received and a business percent of 60, 69 goes into
  // gstFromInclusive.
  return ui::taxText(common::gstFromInclusive(amount * businessPercent_ / 100.0, rate_));
}

void TPaymentsForm::proposeTax() {
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return taxFor(amount); });
}

void TPaymentsForm::payMethodChanged() {
  // A stored redemption can still be shown, since filling and browsing are let through. Only
  // choosing it by hand is refused, and the box then goes back to its first method.
  if (editState().isFilling() || editState().browsing()) return;
  if (PayMethodBox_->currentIndex() != kCreditRedemption) return;
  ui::refuse(this, QStringLiteral("Redemption drawn down must be done in Kestin."));
  PayMethodBox_->setCurrentIndex(0);
}

// --- buttons ------------------------------------------------------------------------------------

bool TPaymentsForm::entryValid() const {
  // Each lookup owns one of these flags and clears it before searching, so a single failed lookup
  // is enough to make the entry incomplete.
  return payeeFound_ && mayBill_ && invoiceFound_ && accountFound_ && amountValid_;
}

void TPaymentsForm::updateButtons() {
  if (!editState().isFilling()) buttons_->update();
}

// Sets the controls for the mode, on top of what entryFields, keyFields and browseControls
// declare. It reads flags filled by showRecord and the lookups, so those must be current when it
// runs.
void TPaymentsForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  QPushButton* add = buttons_->button(ui::RecordAction::New);
  QPushButton* edit = buttons_->button(ui::RecordAction::Edit);
  QPushButton* del = buttons_->button(ui::RecordAction::Delete);
  if (browsing) {
    const bool any = bTablesOpen_ && !TranjouTable_.isEmpty();
    // A client that may not be billed blocks both adding and editing while its receipt is on show.
    // Suppliers are exempt, and an empty list still allows the first receipt to be added.
    const bool mayChange = bTablesOpen_ && (mayBill_ || supplierType() || !any);
    add->setEnabled(mayChange);
    edit->setEnabled(mayChange && !redemption_);
    del->setEnabled(mayDelete_ && !redemption_);
    const bool shown = bTablesOpen_ && !TranjouTable_.isEmpty() && !TranjouTable_.eof();
    DepositBtn_->setEnabled(shown && !deposited_ && !redemption_);
    ReceiptBtn_->setEnabled(shown);
  } else {
    DepositBtn_->setEnabled(false);
    ReceiptBtn_->setEnabled(false);
    // A client that may not be billed leaves only its code to change.
    const bool open = mayBill_ || supplierType();
    for (QWidget* w : std::initializer_list<QWidget*>{
             InvoiceEdit_, InvListBtn_, ZeroRatedCheckBox_, AcctEdit_, AcctListBtn_, PayMethodBox_,
             NarrativeEdit_, AmountEdit_, TaxEdit_, PayDatePicker_})
      w->setEnabled(open);
    // A receipt that is deposited or in a filed GST return keeps its amount, tax and date, while
    // its invoice, account, pay method and narrative can still be corrected. A new entry has
    // nothing filed yet, so editable_ does not count for it.
    const bool money = open && (mode == ui::EditMode::Adding || editable_);
    for (QWidget* w : std::initializer_list<QWidget*>{AmountEdit_, TaxEdit_, PayDatePicker_})
      w->setEnabled(money);
  }
  FindBtn_->setEnabled(true);
  ExitBtn_->setEnabled(browsing);
  // These side windows stay closed during a correction. The unpaid and by-client lists would put
  // another invoice into the entry, and they hand a choice back only while adding.
  NewAcctBtn_->setEnabled(mode != ui::EditMode::Editing);
  ClientListBtn_->setEnabled(mode != ui::EditMode::Editing);
  UnpaidBtn_->setEnabled(mode != ui::EditMode::Editing);
  ByClientBtn_->setEnabled(mode != ui::EditMode::Editing);
}

bool TPaymentsForm::mayEdit() {
  if (TranjouTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No payments to edit!"));
    return false;
  }
  // While the receipt is corrected, what it took of its invoice counts as still due.
  if (stillDue_)
    stillDue_ = findInvoiceStillDue(conn_, iCoyCode, CodeEdit_->text(), InvoiceEdit_->text(),
                                    TranjouTable_.recno());
  return true;
}

void TPaymentsForm::clearRecord() {
  jobReceipt_ = false;
  redemption_ = false;
  editable_ = true;
  // A new entry starts with nothing found, so it cannot count as complete before each lookup has
  // run on what the user types.
  payeeFound_ = invoiceFound_ = accountFound_ = amountValid_ = false;
  mayBill_ = true;
  ProjectGroup_->hide();
  ClientRadio_->setChecked(true);
  for (QLineEdit* e : {CodeEdit_, InvoiceEdit_, AcctEdit_, NarrativeEdit_}) e->clear();
  for (QLabel* l : {NameLabel_, InvDescLabel_, AcctDescLabel_, DepositLabel_, GSTLabel_})
    l->clear();
  PayDatePicker_->setDate(today);
  for (QLineEdit* e : {AmountEdit_, TaxEdit_, AmtDueEdit_}) e->setText(money(0));
  PayMethodBox_->setCurrentIndex(0);
  ZeroRatedCheckBox_->setChecked(false);
  showCaptions();
  if (!editState().adding()) return;
  // Between the fields the lookups have not run for the blanks: nothing is found yet.
}

QWidget* TPaymentsForm::firstField(ui::EditMode mode) {
  // The payee's code is a key field and closed during a correction, so the cursor starts at the
  // invoice there.
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(CodeEdit_) : InvoiceEdit_;
}

// Checks the entry, builds a NewReceipt, posts it, then brings the list and total into line.
// Returning false leaves the entry on screen for the user to correct. Nothing in the list or the
// total changes until the posting has succeeded.
bool TPaymentsForm::saveRecord(bool adding) {
  const QString amountText = AmountEdit_->text().trimmed();
  const auto amount = common::readNumber(amountText);
  const QString taxText = TaxEdit_->text().trimmed();
  // A blank tax field means no tax. Text that is not a number is refused further down, and only
  // once the other checks have passed.
  const auto tax = taxText.isEmpty() ? std::optional<double>(0.0) : common::readNumber(taxText);
  bool ok = true;
  // Only the lookups count at this point. A wrong amount has its own messages just below, which
  // say whether it is missing, not a number or zero.
  if (!entryValid() && !(payeeFound_ && mayBill_ && invoiceFound_ && accountFound_)) {
    ui::refuse(this, QStringLiteral("Must enter an existing client code!"),
               ui::MessageKind::Warning);
    ok = false;
  }
  if (amountText.isEmpty()) {
    ui::refuse(this, QStringLiteral("Must enter a payment amount!"), ui::MessageKind::Warning);
    ok = false;
  } else if (!amount) {
    ui::refuse(this, ui::notANumberText(QStringLiteral("Amount"), amountText));
    ok = false;
  } else if (common::roundCents(*amount) == 0.0) {
    ui::refuse(this, QStringLiteral("Payment amount cannot be 0!"), ui::MessageKind::Warning);
    ok = false;
  }
  if (ok && !tax) {
    ui::refuse(this, ui::notANumberText(QStringLiteral("Tax"), taxText));
    ok = false;
  }
  if (!ok) return false;

  NewReceipt r;
  r.coyCode = iCoyCode;
  r.writer = Writer::kReceiptsWindow;
  r.payee = supplierType() ? Payee::kSupplier : Payee::kClient;
  r.cliCode = CodeEdit_->text().trimmed();
  r.invoiceNo = InvoiceEdit_->text().trimmed();
  r.acctCode = AcctEdit_->text().trimmed();
  r.payDate = PayDatePicker_->date();
  r.amount = *amount;
  r.tax = *tax;
  r.zeroRated = ZeroRatedCheckBox_->isChecked();
  r.payMethod = PayMethodBox_->currentIndex();
  r.narrative = NarrativeEdit_->text();
  // A job goes on the receipt only for a client payment; a refund from a supplier leaves jobNo and
  // jobLink at their defaults.
  if (jobReceipt_ && !supplierType()) {
    r.jobNo = jobNo_;
    r.jobLink = jobLink_;
  }
  // Read before the posting, because after it the row holds the new amount. A new receipt has no
  // earlier amount, so its whole value is added to the total.
  const double before = adding ? 0.0 : common::roundCents(TranjouTable_.asFloat(Tranjou::AMOUNT));
  ReceiptOutcome out;
  try {
    out = adding ? postReceipt(conn_, r) : repostReceipt(conn_, TranjouTable_.recno(), r);
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  // The posting makes its own checks and may refuse an entry that looked complete here. Each known
  // refusal gets its own message, and a kind without a case falls to the default, so it can never
  // pass for a saved receipt.
  switch (out.refusal) {
    case ReceiptRefusal::kNone:
      break;
    case ReceiptRefusal::kNoPayee:
    case ReceiptRefusal::kMayNotBill:
      ui::refuse(this, QStringLiteral("Must enter an existing client code!"),
                 ui::MessageKind::Warning);
      return false;
    case ReceiptRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("Payment amount cannot be 0!"), ui::MessageKind::Warning);
      return false;
    case ReceiptRefusal::kNoAccount:
      ui::refuse(this, QStringLiteral("Can not find this account!"));
      return false;
    case ReceiptRefusal::kNoInvoice:
      ui::refuse(this, kNoDebtor);
      return false;
    case ReceiptRefusal::kNoCharge:
      ui::refuse(this, QStringLiteral("Charge does not belong to this supplier."));
      return false;
    case ReceiptRefusal::kCreditRedemption:
      ui::refuse(this, QStringLiteral("Redemption drawn down must be done in Kestin."));
      return false;
    default:
      ui::refuse(this, kNotSaved);
      return false;
  }
  // The new receipt comes last in the list; a corrected one stays where it was.
  TranjouTable_.refresh();
  if (adding) {
    source_->appendLast({out.recno});
  } else {
    TranjouTable_.gotoBookmark({out.recno});
    grid_->viewport()->update();
  }
  // The table must stand on the saved row by now, since the new amount is read from it. A receipt
  // corrected from 100 to 80 moves the total by -20, and a new one of 57.50 by 57.50.
  addToTotal(common::roundCents(TranjouTable_.asFloat(Tranjou::AMOUNT)) - before);
  return true;
}

bool TPaymentsForm::deleteRecord() {
  if (TranjouTable_.isEmpty()) {
    ui::warning(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  if (!editable_) {
    ui::refuse(this, QStringLiteral("Cannot delete this record. It has been deposited."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Delete this entry?"))) return false;
  // The row to show next and the amount to take off the total are both read before the deletion,
  // while the row is still there to ask.
  const data::Bookmark next = TranjouTable_.neighbour();
  const double amount = common::roundCents(TranjouTable_.asFloat(Tranjou::AMOUNT));
  ReceiptRefusal refusal;
  try {
    refusal = deleteReceipt(conn_, iCoyCode, TranjouTable_.recno());
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  // The posting looks at the stored receipt again, so one banked since it was shown here is still
  // refused.
  if (refusal == ReceiptRefusal::kDeposited) {
    ui::refuse(this, QStringLiteral("Cannot delete this record. It has been deposited."));
    return false;
  }
  if (refusal != ReceiptRefusal::kNone) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  // The list is reloaded before the total is changed, because addToTotal blanks the label when the
  // table is empty. Deleting the only receipt would otherwise leave a figure on show.
  reloadList(next.recno);
  addToTotal(-amount);
  return true;
}

// --- pickers ------------------------------------------------------------------------------------

void TPaymentsForm::findClicked() {
  // The list can be opened in any mode, but a choice is taken only while adding, as the payee of a
  // stored receipt is fixed. Setting the code runs payeeChanged just as typing does.
  const bool entering = !editState().browsing();
  if (supplierType()) {
    suppliers::TSupplierViewForm list(this);
    list.iCoyNo = iCoyCode;
    list.setWindowTitle((entering ? QStringLiteral("View/Select Suppliers for : ")
                                  : QStringLiteral("View Suppliers for : ")) +
                        busName_);
    list.BitBtn3->setVisible(editState().adding());
    if (ui::showModal(list) == QDialog::Accepted && editState().adding())
      CodeEdit_->setText(list.sSelCode.trimmed());
  } else {
    clients::TClientListForm list(this);
    list.iCoyCode = iCoyCode;
    list.SelectButton->setVisible(editState().adding());
    if (ui::showModal(list) == QDialog::Accepted && list.bSelected && editState().adding())
      CodeEdit_->setText(list.CodeHolder.trimmed());
  }
}

void TPaymentsForm::invListClicked() {
  // Unlike the payee, the invoice may be changed during a correction, so a choice counts in both
  // entry modes. An empty result is ignored, so it cannot wipe the number already entered.
  const bool entering = !editState().browsing();
  const QString code = CodeEdit_->text().trimmed();
  if (supplierType()) {
    suppliers::TSupplierChargesForm list(this);
    list.iCoyCode = iCoyCode;
    list.sSuppCoy = common::joinKey({common::coyText(iCoyCode), code});
    list.BitBtn1->setVisible(entering);
    if (ui::showModal(list) == QDialog::Accepted && entering && !list.sInvSupCoy.isEmpty())
      InvoiceEdit_->setText(list.sSuppInv.trimmed());
  } else {
    TClientInvoiceListForm list(this);
    list.iCoyCode = common::coyText(iCoyCode);
    list.sCliCode = code;
    list.setWindowTitle(QStringLiteral("Invoice list for :  ") + code + u' ' + NameLabel_->text());
    list.BitBtn1->setEnabled(entering);
    if (ui::showModal(list) == QDialog::Accepted && entering && !list.CodeHolder.isEmpty())
      InvoiceEdit_->setText(list.CodeHolder);
  }
}

void TPaymentsForm::acctListClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  // The account list is opened for the INC type, and a choice is taken in both entry modes.
  list.sTranType = QStringLiteral("INC");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected && !editState().browsing())
    AcctEdit_->setText(list.CodeHolder.trimmed());
}

void TPaymentsForm::newAcctClicked() {
  cashbook::TCBCashAccountForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  // An account added may be the one typed.
  if (form.bNewAcct) lookUpAccount();
}

void TPaymentsForm::unpaidClicked() {
  TCoyUnpaidInvoiceListForm list(this);
  list.iCoyCode = iCoyCode;
  list.setWindowTitle(QStringLiteral("Unpaid Invoices for :  ") + busName_);
  list.BitBtn1->setEnabled(editState().adding());
  if (ui::showModal(list) == QDialog::Accepted && editState().adding())
    InvoiceEdit_->setText(list.CodeHolder);
}

void TPaymentsForm::byClientClicked() {
  TPaymentsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.setWindowTitle(QStringLiteral("Payments by client for :  ") + busName_);
  list.BitBtn1->setEnabled(editState().adding());
  if (ui::showModal(list) == QDialog::Accepted && editState().adding())
    InvoiceEdit_->setText(list.CodeHolder);
}

void TPaymentsForm::receiptClicked() {
  if (!bTablesOpen_ || TranjouTable_.isEmpty()) return;
  // The preview takes over ownership of the report through the move, so everything the report
  // needs is set before it is handed on. The receipt is identified by its REF, since one invoice
  // can have several payments.
  auto receipt = std::make_unique<TPaymentReceipt>();
  receipt->iCoyCode = common::coyText(iCoyCode);
  receipt->sCliCode = CodeEdit_->text();
  receipt->sInvNum = InvoiceEdit_->text();
  receipt->sRef = TranjouTable_.asString(Tranjou::REF).trimmed();
  report::showPreview(std::move(receipt), this);
}

void TPaymentsForm::depositClicked() {
  if (!bTablesOpen_ || TranjouTable_.isEmpty() || deposited_ || redemption_) return;
  // The record number is kept before the dialog opens, so that the same receipt can be found again
  // after the refresh.
  const uint32_t recno = TranjouTable_.recno();
  TBankPaymentForm form(this);
  form.setWindowTitle(QStringLiteral("Banking payment : ") + NarrativeEdit_->text());
  form.iCoyCode = iCoyCode;
  form.sSrchCode = TranjouTable_.asString(Tranjou::REF).trimmed();
  form.useReceipt(conn_, recno);
  ui::showModal(form);
  if (!form.bBanked) return;
  // The receipt keeps its place in the list; only its marks changed.
  TranjouTable_.refresh();
  TranjouTable_.gotoBookmark({recno});
  grid_->viewport()->update();
  // Filling the fields again picks up the new deposit mark: deposited_ turns true, which switches
  // off the Deposit button and closes amount, tax and date to correction.
  buttons_->showRecord();
}

void TPaymentsForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  // Opened for viewing only. A client is chosen for a receipt through findClicked, so the select
  // button is hidden and the result is not read.
  list.SelectButton->hide();
  ui::showModal(list);
}

}  // namespace debtors
