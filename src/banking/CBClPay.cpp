/*
 * Records money received from a client against an invoice, or from a supplier against a charge,
 * and banks such receipts into a deposit. The list holds the company's receipts whose bank link is
 * still unset; moving through it fills the entry fields through showRecord. Text changes in the
 * code, invoice and account fields run lookups that set payeeFound_, invoiceFound_ and
 * accountFound_, and saveRecord needs all three before it hands the entry to the debtors
 * functions, which do the writing. The handlers also run when code fills a field, so they test
 * isFilling() before they propose values or ask the user anything.
 */
#include "banking/CBClPay.h"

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
#include "clients/ClientList.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/Tranjou.h"
#include "debtors/CBInvLst.h"
#include "debtors/ReceiptBanking.h"
#include "debtors/ReceiptLookups.h"
#include "debtors/ReceiptPosting.h"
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

namespace banking {

namespace Tranjou = data::tables::Tranjou;

using debtors::Payee;
using debtors::ReceiptOutcome;
using debtors::ReceiptRefusal;

namespace {

const QString kNotSaved = QStringLiteral("Payment not saved.  Nothing was written.");
const QString kNotBanked = QStringLiteral("Payment not deposited.  Nothing was written.");
const QString kNoDebtor = QStringLiteral(
    "Could not find the debtors record for this invoice. Edit the invoice and save it.");
const QString kCreditDrawDown = QStringLiteral("Credit draw down");
// The BANKLINK text of a receipt that is not banked yet. The list and its total both select on it,
// so they cover the same rows.
const QString kUnbanked = common::kUnsetLink.toString();

QString money(double v) { return ui::moneyText(v); }

// A number in general format ("126.5", "115").
QString plain(double v) { return ui::moneyText(v); }

}  // namespace

TCBClientPaytoDepositForm::TCBClientPaytoDepositForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
}

// Qt deletes the child widgets only after this class's own members are gone, so the grid and
// navigator let go of their source while the query behind it still exists.
TCBClientPaytoDepositForm::~TCBClientPaytoDepositForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TCBClientPaytoDepositForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBClientPaytoDepositForm"));
  setCloseRefusal(QStringLiteral("Complete edits, or Cancel!"));
  resize(800, 640);

  auto* panel = ui::makeGroup(this, "PanelGroup", QString(), {8, 8, 660, 330});
  TypeRadioGroup_ =
      ui::makeGroup(panel, "TypeRadioGroup", QStringLiteral("  Type  "), {330, 8, 320, 46});
  ClientRadio_ = ui::makeRadio(TypeRadioGroup_, "ClientRadio", QStringLiteral("Client Invoice"),
                               {8, 18, 140, 20});
  SupplierRadio_ = ui::makeRadio(TypeRadioGroup_, "SupplierRadio",
                                 QStringLiteral("Supplier Refund"), {160, 18, 150, 20});
  // Checked before any signal is connected, so no lookup runs while the window is still being
  // built.
  ClientRadio_->setChecked(true);
  ZeroRatedCheckBox_ = ui::makeCheckBox(panel, "ZeroRatedCheckBox",
                                        QStringLiteral("Zero rated supplies"), {500, 62, 150, 22});

  PayeeLabel_ = ui::makeLabel(panel, QStringLiteral("Paid by :"), {8, 12, 120, 22}, "PayeeLabel");
  CodeEdit_ = ui::makeEdit(panel, "CodeEdit", {130, 12, 110, 22}, 11);
  FindBtn_ = ui::makeLookupButton(panel, "FindBtn", {244, 12, 26, 22});
  NameLabel_ = ui::makeLabel(panel, QString(), {130, 36, 360, 20}, "NameLabel");
  InvoiceLabel_ =
      ui::makeLabel(panel, QStringLiteral("Invoice : "), {8, 62, 120, 22}, "InvoiceLabel");
  InvoiceEdit_ = ui::makeEdit(panel, "InvoiceEdit", {130, 62, 110, 22}, Tranjou::INVOICENO.width);
  InvListBtn_ = ui::makeLookupButton(panel, "InvListBtn", {244, 62, 26, 22});
  InvDescLabel_ = ui::makeLabel(panel, QString(), {130, 86, 520, 20}, "InvDescLabel");
  DueLabel_ =
      ui::makeLabel(panel, QStringLiteral("Amount Payable :"), {8, 110, 120, 22}, "DueLabel");
  AmtDueEdit_ = ui::makeEdit(panel, "AmtDueEdit", {130, 110, 110, 22});
  // The balance comes from the lookups alone, so the field is read-only and takes no focus.
  AmtDueEdit_->setReadOnly(true);
  AmtDueEdit_->setFocusPolicy(Qt::NoFocus);
  AmtDueEdit_->setAlignment(Qt::AlignRight);
  AmtDueEdit_->setStyleSheet(QStringLiteral("background: yellow; font-weight: bold"));
  ui::makeLabel(panel, QStringLiteral("Ledger Account :"), {8, 140, 120, 22});
  AcctEdit_ = ui::makeEdit(panel, "AcctEdit", {130, 140, 110, 22}, Tranjou::ACCTCODE.width);
  AcctListBtn_ = ui::makeLookupButton(panel, "AcctListBtn", {244, 140, 26, 22});
  AcctDescLabel_ = ui::makeLabel(panel, QString(), {276, 140, 374, 22}, "AcctDescLabel");
  ui::makeLabel(panel, QStringLiteral("Date :"), {8, 170, 120, 22});
  PayDatePicker_ = new ui::DatePicker(panel);
  PayDatePicker_->setObjectName(QStringLiteral("PayDatePicker"));
  PayDatePicker_->setGeometry(130, 170, 110, 22);
  AmountLabel_ =
      ui::makeLabel(panel, QStringLiteral("Amount :"), {8, 200, 120, 22}, "AmountLabel");
  AmountEdit_ = ui::makeEdit(panel, "AmountEdit", {130, 200, 110, 22});
  AmountEdit_->setAlignment(Qt::AlignRight);
  TaxLabel_ = ui::makeLabel(panel, QStringLiteral("Tax :"), {250, 200, 40, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(panel, "TaxEdit", {292, 200, 80, 22});
  TaxEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(panel, QStringLiteral("Pay Method :"), {8, 230, 120, 22});
  PayMethodBox_ = new QComboBox(panel);
  PayMethodBox_->setObjectName(QStringLiteral("PayMethodBox"));
  PayMethodBox_->setGeometry(130, 230, 160, 24);
  // The position in this box is what saveRecord passes on as the pay method, and payMethodPosition
  // turns a stored method back into a position. The captions must therefore keep the order those
  // positions count on.
  PayMethodBox_->addItems(debtors::payMethodCaptions());
  ui::makeLabel(panel, QStringLiteral("Notes : "), {8, 262, 120, 22});
  NarrativeEdit_ = ui::makeEdit(panel, "NarrativeEdit", {130, 262, 520, 22}, 101);
  GSTLabel_ = ui::makeLabel(panel, QString(), {130, 294, 250, 20}, "GSTLabel");
  ProjectGroup_ = ui::makeGroup(panel, "ProjectGroup", QStringLiteral("  Payment for project  "),
                                {390, 170, 260, 84});
  ui::makeLabel(ProjectGroup_, QStringLiteral("Project :"), {8, 22, 60, 20});
  JobNoLabel_ = ui::makeLabel(ProjectGroup_, QString(), {70, 22, 180, 20}, "JobNoLabel");
  ui::makeLabel(ProjectGroup_, QStringLiteral("Descr :"), {8, 48, 60, 20});
  JobDescLabel_ = ui::makeLabel(ProjectGroup_, QString(), {70, 48, 180, 20}, "JobDescLabel");
  ProjectGroup_->hide();

  FinishedBtn_ =
      ui::makeButton(this, "FinishedBtn", QStringLiteral("Finished"), {680, 8, 110, 30});
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete")}},
                            {680, 52, 110, 30}, {0, 38});
  DepositBtn_ =
      ui::makeButton(this, "DepositBtn", QStringLiteral("Deposit payment"), {680, 250, 110, 30});
  setExitButton(FinishedBtn_);

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("PaymentsGrid"));
  grid_->setRowSelect(true);
  grid_->setGeometry(8, 346, 784, 236);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("PaymentsNavigator"));
  nav_->setGeometry(8, 594, 120, 26);
  ui::makeLabel(this, QStringLiteral("Total Payments :"), {150, 596, 110, 22});
  TotalLabel_ = ui::makeLabel(this, QString(), {262, 596, 110, 22}, "TotalLabel");
  DepositTotalCaption_ = ui::makeLabel(this, QStringLiteral("Total to Deposit : "),
                                       {480, 596, 120, 22}, "DepositTotalCaption");
  DepositTotalLabel_ =
      ui::makeLabel(this, QStringLiteral("0.00"), {602, 596, 150, 22}, "DepositTotalLabel");

  // The code stays open while correcting: a change is refused and the code put back.
  entryFields({CodeEdit_, TypeRadioGroup_, InvoiceEdit_, InvListBtn_, ZeroRatedCheckBox_, AcctEdit_,
               AcctListBtn_, PayMethodBox_, NarrativeEdit_, AmountEdit_, TaxEdit_,
               PayDatePicker_});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);

  ui::chainTabOrder({ClientRadio_, SupplierRadio_, CodeEdit_, InvoiceEdit_, AcctEdit_,
                     PayDatePicker_, AmountEdit_, TaxEdit_, PayMethodBox_, NarrativeEdit_,
                     ZeroRatedCheckBox_});
  // textChanged fires for setText as well as for typing, so a code chosen in a picker goes through
  // the same lookup as a typed one.
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { payeeChanged(); });
  ui::on(InvoiceEdit_, &QLineEdit::textChanged, this, [this] { invoiceChanged(); });
  // Typing looks the number up quietly; what needs an answer waits until the field is left, so
  // "11" does not stop at invoice 1.
  ui::on(InvoiceEdit_, &QLineEdit::editingFinished, this, [this] { invoiceLeft(); });
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { lookUpAccount(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::on(AmountEdit_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
  // While a record is being filled in, the tick comes from the stored receipt or the cleared form,
  // and proposing a tax then could replace the one being shown.
  ui::on(ZeroRatedCheckBox_, &QCheckBox::toggled, this, [this] {
    if (!editState().isFilling()) proposeTax();
  });
  // The two radio buttons exclude each other, so listening to one catches a switch either way,
  // once. The same code can name a client or a supplier, so the payee is looked up again under the
  // new kind.
  ui::on(SupplierRadio_, &QRadioButton::toggled, this, [this] {
    ProjectGroup_->setVisible(!supplierType() && bHasJobs_);
    if (!editState().isFilling()) payeeChanged();
  });
  ui::onClicked(FindBtn_, this, [this] { findClicked(); });
  ui::onClicked(InvListBtn_, this, [this] { invListClicked(); });
  ui::onClicked(AcctListBtn_, this, [this] { acctListClicked(); });
  ui::onClicked(DepositBtn_, this, [this] { depositClicked(); });
  ui::onClicked(FinishedBtn_, this, [this] { finishedClicked(); });
  ui::installFocusHighlight(*this);
}

// --- opening ------------------------------------------------------------------------------------

void TCBClientPaytoDepositForm::onActivate() {
  // A failed opening closes the window as rejected, with the reason already shown by openTables.
  if (!openTables()) {
    done(QDialog::Rejected);
    return;
  }
  // The deposit totals count one visit to the window, so they start from zero at each activation.
  depositTotal_ = 0;
  dTotalGST = 0;
  DepositTotalLabel_->setText(QStringLiteral("0.00"));
  // The list is ordered by RECNO, so this stands on the receipt with the highest record number. It
  // comes before the reload and showRecord so that both start from that row.
  ReceiptsQu_.last();
  source_->reload();
  showTotal();
  buttons_->showRecord();
}

// Connects, reads the company's tax settings and opens the list. A missing company and a database
// error both end in the same place: the reason is kept in `why`, the connection is dropped and
// false is returned. bTablesOpen_ is set as the last step, so a half-finished opening never counts
// as open, while a second call after success returns at once.
bool TCBClientPaytoDepositForm::openTables() {
  if (bTablesOpen_) return true;
  QString why;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    if (company) {
      registered_ = company->gstEnabled;
      // A company that is not registered gets a rate of 0, so proposedTax needs no test of its own
      // for registration.
      rate_ = registered_ ? company->gstPercent : 0.0;
      busName_ = company->busName;
      ReceiptsQu_.setLive(true);
      ReceiptsQu_.setSql({QStringLiteral("SELECT * FROM TRANJOU"),
                          QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink"),
                          QStringLiteral("ORDER BY RECNO")});
      ReceiptsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
      ReceiptsQu_.setString(QStringLiteral("sBankLink"), kUnbanked);
      ReceiptsQu_.open();
      // Made once and kept across closing and reopening; a new source each time would leave the
      // old one's row signal connected as well. The handler shows a row only while browsing,
      // because a row change during entry would overwrite what the user has typed.
      if (!source_) {
        source_ = new ui::QuerySource(ReceiptsQu_, this);
        connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
          if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
        });
      }
      grid_->setSource(
          source_,
          {{Tranjou::INVOICENO, QStringLiteral("Invoice no."), {}, 90, {}},
           {Tranjou::PAY_DATE, QStringLiteral("Payment Date"), {}, 90, {}},
           {Tranjou::AMOUNT, QStringLiteral("Amount paid"), QStringLiteral("0.00"), 90, {}},
           {Tranjou::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
           {Tranjou::NARRATIVE, QStringLiteral("Notes"), {}, 300, {}},
           {Tranjou::PAYMETHOD, QStringLiteral("Pay Method"), {}, 80, {}}});
      nav_->setSource(source_);
      bTablesOpen_ = true;
    } else {
      why = QStringLiteral("There is no company %1.").arg(iCoyCode);
    }
  } catch (const data::Error& e) {
    why = e.message();
  }
  if (bTablesOpen_) return true;
  conn_.disconnect();
  ui::beep();
  ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + why);
  return false;
}

void TCBClientPaytoDepositForm::onClose() {
  // The views are detached before the query closes, so they cannot ask it for rows afterwards.
  // Clearing bTablesOpen_ makes the next activation connect and read everything again.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  ReceiptsQu_.close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

void TCBClientPaytoDepositForm::showTotal() {
  // Summed by the database, not from the rows in the list. SUM over no rows gives NULL, which is
  // shown as 0.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM TRANJOU"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sBankLink"), kUnbanked);
  q.open();
  const QVariant total = q.isEmpty() ? QVariant() : q.value(QStringLiteral("TOTAL"));
  TotalLabel_->setText(plain(total.isNull() ? 0.0 : total.toDouble()));
}

// Reads the list again and moves to receipt `recno`; 0 means no particular receipt. The search
// runs from the end, so a receipt just added is normally met first. If none matches, the loop
// leaves the query on row 0. The source is reloaded last, once the row is settled.
void TCBClientPaytoDepositForm::reloadList(uint32_t recno) {
  ReceiptsQu_.refresh();
  if (recno != 0 && ReceiptsQu_.recno() != recno) {
    // A new receipt comes last.
    for (int row = ReceiptsQu_.rowCount() - 1; row >= 0; --row) {
      ReceiptsQu_.setRow(row);
      if (ReceiptsQu_.recno() == recno) break;
    }
  }
  source_->reload();
}

bool TCBClientPaytoDepositForm::supplierType() const { return SupplierRadio_->isChecked(); }

// True when the query stands on a receipt. The methods that read fields of the current row test
// this first, since with closed tables or an empty list there is no row to read.
bool TCBClientPaytoDepositForm::anyShown() const {
  return bTablesOpen_ && !ReceiptsQu_.isEmpty() && !ReceiptsQu_.eof();
}

// --- showing a receipt --------------------------------------------------------------------------

void TCBClientPaytoDepositForm::showRecord() {
  // Fills the entry fields from the current receipt. The flags are reset first because an empty
  // list returns early, and a lock, draw-down or project left from the previous receipt would then
  // still steer the buttons and captions.
  bHasJobs_ = false;
  bCrRed_ = false;
  gstLocked_ = false;
  mayDelete_ = true;
  ProjectGroup_->hide();
  // Only a stored draw-down shows the ninth entry.
  while (PayMethodBox_->count() > debtors::kCreditRedemption)
    PayMethodBox_->removeItem(debtors::kCreditRedemption);
  if (!anyShown()) {
    for (QLineEdit* e :
         {CodeEdit_, InvoiceEdit_, AcctEdit_, NarrativeEdit_, AmountEdit_, TaxEdit_, AmtDueEdit_})
      e->clear();
    for (QLabel* l : {NameLabel_, InvDescLabel_, AcctDescLabel_, GSTLabel_}) l->clear();
    showCaptions();
    return;
  }
  auto text = [&](const data::Field& f) { return ReceiptsQu_.asString(f).trimmed(); };
  (text(Tranjou::PAYEE) == u"C" ? ClientRadio_ : SupplierRadio_)->setChecked(true);
  // Sets a field without firing its handler. The invoice lookup needs both the code and the
  // number, so both are put in silently and the lookups are then called once each, below. The
  // payee kind is chosen before that, because supplierType() decides which tables they read.
  auto put = [](QLineEdit* e, const QString& value) {
    const QSignalBlocker quiet(e);
    e->setText(value);
  };
  put(CodeEdit_, text(Tranjou::CLICODE));
  put(InvoiceEdit_, text(Tranjou::INVOICENO));
  put(AcctEdit_, text(Tranjou::ACCTCODE));
  payeeChanged();
  invoiceChanged();
  lookUpAccount();
  AmountEdit_->setText(plain(ReceiptsQu_.asFloat(Tranjou::AMOUNT)));
  NarrativeEdit_->setText(ReceiptsQu_.asString(Tranjou::NARRATIVE));
  PayDatePicker_->setDate(ReceiptsQu_.asDate(Tranjou::PAY_DATE));
  int method = debtors::payMethodPosition(text(Tranjou::PAYMETHOD));
  // The box normally ends before this position, so the draw-down entry has to be added before
  // setCurrentIndex can select it. bCrRed_ then switches the captions and keeps Edit and Delete
  // disabled for this receipt.
  if (method == debtors::kCreditRedemption) {
    bCrRed_ = true;
    PayMethodBox_->addItem(kCreditDrawDown);
  }
  PayMethodBox_->setCurrentIndex(method);
  ZeroRatedCheckBox_->setChecked(ReceiptsQu_.asInteger(Tranjou::ZERORATED) == 1);
  gstLocked_ = ReceiptsQu_.asInteger(Tranjou::GSTCALC) == 1;
  GSTLabel_->setText(gstLocked_ ? QStringLiteral("In a filed GST return.")
                                : QStringLiteral("Not yet in a filed GST return."));
  // Shows the tax as stored. Setting the amount above fires the tax proposal too, but proposedTax
  // returns nothing while the form is filling or browsing, so the stored figure stands.
  TaxEdit_->setText(money(ReceiptsQu_.asFloat(Tranjou::GSTAMT)));
  // The receipt's cash book line, found through REF, can be locked even when the receipt itself is
  // not marked as counted, so deleting depends on both.
  mayDelete_ = !debtors::findCashLine(conn_, iCoyCode, text(Tranjou::REF)).locked;
  showCaptions();
}

// Switches the wording and hides what does not apply to a credit draw-down. It only reads bCrRed_,
// so it has to be called after that flag is settled, as the last step of filling or clearing the
// form.
void TCBClientPaytoDepositForm::showCaptions() {
  InvoiceLabel_->setText(bCrRed_ ? QStringLiteral("Credit note:") : QStringLiteral("Invoice :"));
  PayeeLabel_->setText(bCrRed_ ? QStringLiteral("Customer:") : QStringLiteral("Paid by :"));
  AmountLabel_->setText(bCrRed_ ? QStringLiteral("Redemption value :")
                                : QStringLiteral("Amount :"));
  DueLabel_->setText(bCrRed_ ? QStringLiteral("Balance to redeem:")
                             : QStringLiteral("Amount Payable :"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           DepositTotalCaption_, DepositTotalLabel_, AcctListBtn_, AcctDescLabel_, TaxLabel_,
           TaxEdit_, TypeRadioGroup_, ZeroRatedCheckBox_})
    w->setVisible(!bCrRed_);
}

// --- lookups ------------------------------------------------------------------------------------

void TCBClientPaytoDepositForm::payeeChanged() {
  // Looks the payee up by code and kind. During a correction a different code is refused: the code
  // remembered by mayEdit is put back with signals blocked, so this handler does not run again for
  // it, and payeeFound_ keeps its earlier value.
  const QString code = CodeEdit_->text().trimmed();
  if (editState().editing() && !editState().isFilling() && code != oldClient_) {
    ui::refuse(this, QStringLiteral(
                         "You cannot change a client.  Delete this entry and enter a new one."));
    const QSignalBlocker quiet(CodeEdit_);
    CodeEdit_->setText(oldClient_);
    return;
  }
  // Cleared before the lookup, so an empty or unknown code can never keep the result of the code
  // before it.
  payeeFound_ = false;
  if (code.isEmpty()) {
    NameLabel_->clear();
    updateButtons();
    return;
  }
  const auto payee = debtors::findPayee(conn_, iCoyCode, supplierType(), code);
  payeeFound_ = payee.has_value();
  if (!payeeFound_) {
    NameLabel_->setText(QStringLiteral("Not found!"));
  } else if (supplierType()) {
    NameLabel_->setText(payee->name);
  } else {
    // A closed client still counts as found; only the label tells the user.
    NameLabel_->setText(!payee->open ? payee->name + QStringLiteral(" is closed.") : payee->name);
  }
  // The invoice key includes the payee code, so a new code can make a typed invoice valid or
  // invalid. invoiceChanged updates the buttons on each of its paths, hence the else.
  if (!editState().isFilling() && editState().adding() && !InvoiceEdit_->text().trimmed().isEmpty())
    invoiceChanged();
  else
    updateButtons();
}

void TCBClientPaytoDepositForm::invoiceLeft() {
  // Runs the lookup again with leaving_ set, which allows it to show messages and ask questions.
  // The rollback restores the flag on every way out, including an exception, so later typing is
  // quiet again.
  if (editState().browsing() || editState().isFilling() ||
      InvoiceEdit_->text().trimmed().isEmpty())
    return;
  const QScopedValueRollback leaving(leaving_, true);
  invoiceChanged();
}

void TCBClientPaytoDepositForm::invoiceChanged() {
  // Stays false unless one of the two lookups below finds the invoice or charge together with its
  // balance.
  invoiceFound_ = false;
  if (InvoiceEdit_->text().trimmed().isEmpty()) {
    InvDescLabel_->clear();
    updateButtons();
    return;
  }
  if (CodeEdit_->text().trimmed().isEmpty()) {
    // Filling the form or typing the number before the code is no error yet, so the message waits
    // until the user leaves the field.
    if (!editState().browsing() && !editState().isFilling() && leaving_)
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

void TCBClientPaytoDepositForm::lookUpClientInvoice() {
  // True both when adding and when correcting, while the notes below are replaced only when
  // adding.
  const bool entering = !editState().browsing() && !editState().isFilling();
  const QString key =
      debtors::receiptKey(InvoiceEdit_->text().trimmed(), CodeEdit_->text().trimmed(), iCoyCode);
  const auto inv = debtors::findClientInvoice(conn_, key);
  // Forget the previous invoice's project first; otherwise an invoice without one would be saved
  // under it.
  bHasJobs_ = false;
  jobNo_.clear();
  if (!inv) {
    ProjectGroup_->hide();
    AmtDueEdit_->setText(money(0));
    InvDescLabel_->setText(QStringLiteral("Cannot find this invoice!"));
    return;
  }
  InvDescLabel_->setText(inv->desc);
  // Only a new receipt gets a proposed text. A correction keeps the notes already stored.
  if (editState().adding() && !editState().isFilling())
    NarrativeEdit_->setText(QStringLiteral("Payment for  ") + inv->desc);
  // Done before the amount is filled in below, so the tax proposed for that amount already follows
  // the invoice's own zero rating.
  if (!editState().isFilling()) ZeroRatedCheckBox_->setChecked(inv->zeroRated);
  if (inv->hasJob) lookUpJob(inv->clientCoy, inv->jobNo);
  ProjectGroup_->setVisible(bHasJobs_);

  // The invoice and its debtors record are read separately, and the balance comes from the second.
  // Without it invoiceFound_ stays false, so the receipt cannot be saved. During typing the reason
  // appears in the description label; on leaving the field it is a message.
  const auto found = debtors::findDebtorDue(conn_, key);
  if (!found) {
    AmtDueEdit_->setText(money(0));
    if (entering && leaving_) {
      ui::refuse(this, kNoDebtor);
    } else {
      InvDescLabel_->setText(kNoDebtor);
    }
    return;
  }
  invoiceFound_ = true;
  const double due = *found;
  AmtDueEdit_->setText(money(due));
  if (!entering) return;
  // Offers the whole balance as the amount, which in turn fires the tax proposal.
  AmountEdit_->setText(money(due));
  // The balance is held at cents: sums of cents are seldom exactly 0 as floats.
  if (due == 0.0 && leaving_) {
    // Asked only on leaving the field, so passing through a paid invoice's number while typing
    // does not stop the user. After a No, clearing the number runs invoiceChanged once more inside
    // this call; that run ends at its empty-number test, with invoiceFound_ false and no further
    // question.
    ui::beep();
    if (!ui::askYesNo(this, QStringLiteral("Invoice ") + InvoiceEdit_->text().trimmed() +
                                QStringLiteral(" is fully paid. Continue?"))) {
      // Back to the number alone: the payee and the rest of the entry stay.
      InvoiceEdit_->clear();
      InvoiceEdit_->setFocus();
    }
  }
}

void TCBClientPaytoDepositForm::lookUpJob(const QString& clientCoy, const QString& jobNo) {
  const auto job = debtors::findJob(conn_, clientCoy, jobNo);
  // A job number without a job record leaves bHasJobs_ false, so the project box stays hidden and
  // no job is saved with the receipt.
  if (!job) return;
  bHasJobs_ = true;
  jobNo_ = job->jobNo;
  JobNoLabel_->setText(jobNo_);
  JobDescLabel_->setText(job->desc);
}

// The supplier counterpart of lookUpClientInvoice. A charge has no project, and its description
// and balance come from a single lookup. The balance is offered as the amount only when adding, so
// a correction keeps the stored amount.
void TCBClientPaytoDepositForm::lookUpCharge() {
  const bool adding = editState().adding();
  const bool entering = adding && !editState().isFilling();
  bHasJobs_ = false;
  ProjectGroup_->hide();
  const auto charge = debtors::findCharge(
      conn_,
      debtors::receiptKey(InvoiceEdit_->text().trimmed(), CodeEdit_->text().trimmed(), iCoyCode));
  if (!charge) {
    AmtDueEdit_->setText(money(0));
    if (entering) ui::beep();
    InvDescLabel_->setText(adding ? QStringLiteral("Charge does not belong to this supplier.")
                                  : QStringLiteral("Cannot find this charge!"));
    return;
  }
  invoiceFound_ = true;
  InvDescLabel_->setText(charge->desc);
  AmtDueEdit_->setText(plain(charge->due));
  if (entering) AmountEdit_->setText(plain(charge->due));
}

void TCBClientPaytoDepositForm::lookUpAccount() {
  const QString code = AcctEdit_->text().trimmed();
  // Both flags are cleared first, so an empty or unknown account counts as not found and proposes
  // no tax.
  accountFound_ = false;
  accountGst_ = false;
  if (code.isEmpty()) {
    AcctDescLabel_->clear();
  } else {
    const auto account = debtors::findAccount(conn_, iCoyCode, code);
    accountFound_ = account.has_value();
    if (!accountFound_) {
      AcctDescLabel_->setText(QStringLiteral("Can not find this account!"));
    } else {
      accountGst_ = account->gst;
      AcctDescLabel_->setText(account->descr);
    }
  }
  // The account decides whether tax applies, so a change of account proposes the tax again even
  // though the amount is unchanged.
  if (!editState().isFilling()) proposeTax();
  updateButtons();
}

// The tax to propose for a tax-inclusive amount, as text, or nothing when the tax field must be
// left alone: while filling, while browsing, or when the amount is disabled. A zero-rated receipt
// or an account without tax gives 0. Otherwise the tax contained in the amount is used: at a rate
// of 15, an amount of 115.00 contains 15.00.
std::optional<QString> TCBClientPaytoDepositForm::proposedTax(double amount) const {
  if (editState().isFilling() || editState().browsing() || !AmountEdit_->isEnabled())
    return std::nullopt;
  if (ZeroRatedCheckBox_->isChecked() || !accountGst_) return ui::taxText(0);
  return ui::taxText(common::gstFromInclusive(amount, rate_));
}

// For changes other than typing an amount, such as a new account or the zero-rated tick. It
// applies the same rule that followAmount uses in buildLayout.
void TCBClientPaytoDepositForm::proposeTax() {
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
}

// --- buttons ------------------------------------------------------------------------------------

// Save is offered once something the user typed was found; the save itself checks them all.
bool TCBClientPaytoDepositForm::entryValid() const {
  return payeeFound_ || invoiceFound_ || accountFound_;
}

void TCBClientPaytoDepositForm::updateButtons() {
  // Filling a record changes several fields in a row, and the button states are of no use until it
  // is complete.
  if (!editState().isFilling()) buttons_->update();
}

void TCBClientPaytoDepositForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  QPushButton* add = buttons_->button(ui::RecordAction::New);
  QPushButton* edit = buttons_->button(ui::RecordAction::Edit);
  QPushButton* del = buttons_->button(ui::RecordAction::Delete);
  if (browsing) {
    const bool any = anyShown();
    add->setEnabled(bTablesOpen_);
    edit->setEnabled(any && !bCrRed_ && !gstLocked_);
    // Stays enabled on an empty list, where deleteRecord answers that there is nothing to delete.
    // With a receipt shown, both its cash book line and the draw-down rule can disable it.
    del->setEnabled(!any || (mayDelete_ && !bCrRed_));
    DepositBtn_->setEnabled(any);
    FinishedBtn_->setEnabled(!bCrRed_);
  } else {
    DepositBtn_->setEnabled(false);
    FinishedBtn_->setEnabled(false);
    // A receipt a GST return counted keeps its money and date.
    const bool money = mode == ui::EditMode::Adding || !gstLocked_;
    for (QWidget* w : std::initializer_list<QWidget*>{AmountEdit_, TaxEdit_, PayDatePicker_})
      w->setEnabled(money);
    // A new receipt offers the eight methods only.
    if (mode == ui::EditMode::Adding || !bCrRed_)
      while (PayMethodBox_->count() > debtors::kCreditRedemption)
        PayMethodBox_->removeItem(debtors::kCreditRedemption);
  }
  ProjectGroup_->setEnabled(!browsing && bHasJobs_);
  // A corrected receipt keeps its payee kind as well as its code.
  TypeRadioGroup_->setEnabled(mode == ui::EditMode::Adding);
  // Open in every mode: outside adding, findClicked shows the list for viewing only.
  FindBtn_->setEnabled(true);
}

bool TCBClientPaytoDepositForm::mayEdit() {
  // Refused quietly: the button is disabled for these.
  if (!anyShown() || gstLocked_ || bCrRed_) return false;
  // Remembered before the correction starts, because payeeChanged compares each later code with it
  // and puts it back when they differ.
  oldClient_ = CodeEdit_->text().trimmed();
  return true;
}

// Prepares the form for a new receipt. Everything showRecord may have left behind goes: the three
// found flags, the locks, the project and the extra pay method. The captions are set again at the
// end, when bCrRed_ is already false.
void TCBClientPaytoDepositForm::clearRecord() {
  bHasJobs_ = false;
  bCrRed_ = false;
  gstLocked_ = false;
  payeeFound_ = invoiceFound_ = accountFound_ = false;
  ProjectGroup_->hide();
  ClientRadio_->setChecked(true);
  for (QLineEdit* e : {CodeEdit_, InvoiceEdit_, AcctEdit_, NarrativeEdit_}) e->clear();
  for (QLabel* l : {NameLabel_, InvDescLabel_, AcctDescLabel_, GSTLabel_}) l->clear();
  PayDatePicker_->setDate(today);
  for (QLineEdit* e : {AmountEdit_, TaxEdit_, AmtDueEdit_}) e->setText(money(0));
  while (PayMethodBox_->count() > debtors::kCreditRedemption)
    PayMethodBox_->removeItem(debtors::kCreditRedemption);
  PayMethodBox_->setCurrentIndex(0);
  ZeroRatedCheckBox_->setChecked(false);
  showCaptions();
}

QWidget* TCBClientPaytoDepositForm::firstField(ui::EditMode mode) {
  // A correction starts at the invoice number, since the payee code cannot be changed.
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(CodeEdit_) : InvoiceEdit_;
}

// Checks the entry, posts it and shows the result. Each refusal returns false before the list is
// touched. The checks here catch what the form itself can see; the posting functions judge the
// entry again and answer with a refusal code, which is turned into a message below.
bool TCBClientPaytoDepositForm::saveRecord(bool adding) {
  if (InvoiceEdit_->text().trimmed().isEmpty()) {
    ui::refuse(this, QStringLiteral("An invoice number is required."));
    return false;
  }
  const QString amountText = AmountEdit_->text().trimmed();
  // Stricter than entryValid, which offers Save as soon as one of the three is found.
  if (!(payeeFound_ && invoiceFound_ && accountFound_)) {
    ui::refuse(this, QStringLiteral("Must enter an existing client code!"),
               ui::MessageKind::Warning);
    return false;
  }
  if (amountText.isEmpty()) {
    ui::refuse(this, QStringLiteral("Must enter a payment amount!"), ui::MessageKind::Warning);
    return false;
  }
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"));
  if (!amount) return false;
  // Compared after rounding to cents, so 0.004 counts as 0 and is refused although it is not
  // exactly zero.
  if (common::roundCents(*amount) == 0.0) {
    ui::refuse(this, QStringLiteral("Payment amount cannot be 0!"), ui::MessageKind::Warning);
    return false;
  }
  // Read with 0.0 as its fallback, while an empty amount has already been refused above.
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;

  debtors::NewReceipt r;
  r.coyCode = iCoyCode;
  r.writer = debtors::Writer::kDepositWindow;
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
  // bHasJobs_ decides, not jobNo_: lookUpCharge clears the flag but leaves the number of an
  // earlier client invoice in place.
  if (bHasJobs_ && !supplierType()) r.jobNo = jobNo_;
  ReceiptOutcome out;
  try {
    // A correction is addressed by the record number of the current row, so the query must still
    // stand on the receipt that was opened for editing.
    out = adding ? debtors::postReceipt(conn_, r)
                 : debtors::repostReceipt(conn_, ReceiptsQu_.recno(), r);
  } catch (const data::Error&) {
    // The text promises that nothing was written, so posting and reposting have to write
    // everything or nothing when they throw.
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (out.refusal) {
    case ReceiptRefusal::kNone:
      break;
    case ReceiptRefusal::kNoPayee:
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
    default:
      ui::refuse(this, kNotSaved);
      return false;
  }
  // Uses the record number the posting returned, so the list ends on the saved receipt whether it
  // was added or corrected.
  reloadList(out.recno);
  showTotal();
  return true;
}

// Deletes the current receipt after the user agrees. The row is tested first to give a quick
// answer, and deleteReceipt can still refuse. Both are needed: a receipt banked during this visit
// stays in the list with the DEPOSITED value read earlier, so the row alone may be out of date.
bool TCBClientPaytoDepositForm::deleteRecord() {
  if (!anyShown()) {
    ui::warning(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  if (ReceiptsQu_.asInteger(Tranjou::GSTCALC) != 0 || !mayDelete_) {
    ui::refuse(this, QStringLiteral("Cannot delete. G.S.T. has been calculated."));
    return false;
  }
  if (ReceiptsQu_.asInteger(Tranjou::DEPOSITED) == 1) {
    ui::refuse(this, QStringLiteral("Cannot delete...has been deposited!"));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Delete this payment?"))) return false;
  ReceiptRefusal refusal;
  try {
    refusal = debtors::deleteReceipt(conn_, iCoyCode, ReceiptsQu_.recno());
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  if (refusal == ReceiptRefusal::kDeposited) {
    ui::refuse(this, QStringLiteral("Cannot delete...has been deposited!"));
    return false;
  }
  if (refusal == ReceiptRefusal::kGstLocked) {
    ui::refuse(this, QStringLiteral("Cannot delete. G.S.T. has been calculated."));
    return false;
  }
  if (refusal != ReceiptRefusal::kNone) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  // Keeps the row position, not the receipt: after row 2 of a longer list is deleted, row 2 is the
  // receipt that used to follow it.
  const int row = ReceiptsQu_.row();
  ReceiptsQu_.refresh();
  ReceiptsQu_.setRow(row);
  source_->reload();
  showTotal();
  return true;
}

// --- banking ------------------------------------------------------------------------------------

void TCBClientPaytoDepositForm::depositClicked() {
  // Banks the current receipt into the deposit given by the bank link and transaction fields. It
  // works only while browsing, so unsaved changes are never banked under the stored amounts.
  if (!editState().browsing() || !anyShown()) return;
  if (ReceiptsQu_.asInteger(Tranjou::DEPOSITED) != 0) return;
  debtors::IntoDepositOutcome out;
  try {
    out = debtors::depositReceipt(
        conn_, {iCoyCode, ReceiptsQu_.recno(), sBnkLinkNo, sBnkTrnLnk, sTranNum, sAcctNo});
  } catch (const data::Error&) {
    ui::refuse(this, kNotBanked);
    return;
  }
  if (out.refusal != debtors::BankingRefusal::kNone) return;
  // The totals grow by what the banking step reports, not by the figures in the list, and are
  // rounded after each addition so they stay at whole cents.
  depositTotal_ = common::roundCents(depositTotal_ + out.amount);
  dTotalGST = common::roundCents(dTotalGST + out.gst);
  // Makes Finished close the window as accepted. A line number of 0 means there is no line to
  // remember.
  bUpDated_ = true;
  if (out.line != 0) bankedLines_.push_back(out.line);
  DepositTotalLabel_->setText(plain(depositTotal_));
  // The banked receipt stays in the list until it is read again; a second press is refused by
  // the rule, which reads the receipt as stored.
}

void TCBClientPaytoDepositForm::finishedClicked() {
  // Accepted only if at least one receipt was banked, which tells the caller whether the deposit
  // changed. Saving or deleting receipts alone ends as rejected.
  if (!editState().browsing()) return;
  done(bUpDated_ ? QDialog::Accepted : QDialog::Rejected);
}

// --- pickers ------------------------------------------------------------------------------------

void TCBClientPaytoDepositForm::findClicked() {
  // Choosing is possible only while adding, because a correction may not change the payee. In the
  // other modes the select button is hidden and any result is ignored. Setting the code starts the
  // payee lookup.
  const bool entering = editState().adding();
  if (supplierType()) {
    suppliers::TSupplierViewForm list(this);
    list.iCoyNo = iCoyCode;
    list.setWindowTitle((entering ? QStringLiteral("View/Select Suppliers for : ")
                                  : QStringLiteral("View Suppliers for : ")) +
                        busName_);
    list.BitBtn3->setVisible(entering);
    if (ui::showModal(list) == QDialog::Accepted && entering)
      CodeEdit_->setText(list.sSelCode.trimmed());
  } else {
    clients::TClientListForm list(this);
    list.iCoyCode = iCoyCode;
    list.SelectButton->setVisible(entering);
    if (ui::showModal(list) == QDialog::Accepted && list.bSelected && entering)
      CodeEdit_->setText(list.CodeHolder.trimmed());
  }
}

void TCBClientPaytoDepositForm::invListClicked() {
  // Wider than in findClicked: a correction may change the invoice number, so choosing is allowed
  // there too.
  const bool entering = !editState().browsing();
  const QString code = CodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    ui::refuse(this, QStringLiteral("Please select a valid client or supplier code."));
    return;
  }
  if (supplierType()) {
    suppliers::TSupplierChargesForm list(this);
    list.iCoyCode = iCoyCode;
    // The charge list is opened by company and supplier joined into one key, company first, while
    // the client list below takes the two separately.
    list.sSuppCoy = common::joinKey({common::coyText(iCoyCode), code});
    list.BitBtn1->setVisible(entering);
    if (ui::showModal(list) == QDialog::Accepted && entering && !list.sInvSupCoy.isEmpty())
      InvoiceEdit_->setText(list.sSuppInv.trimmed());
  } else {
    debtors::TClientInvoiceListForm list(this);
    list.iCoyCode = common::coyText(iCoyCode);
    list.sCliCode = code;
    list.setWindowTitle(QStringLiteral("Invoice list for :  ") + code + u' ' + NameLabel_->text());
    list.BitBtn1->setEnabled(entering);
    if (ui::showModal(list) == QDialog::Accepted && entering && !list.CodeHolder.isEmpty())
      InvoiceEdit_->setText(list.CodeHolder);
  }
}

void TCBClientPaytoDepositForm::acctListClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("INC");
  // The list can be opened for viewing at any time. The mode is tested again after it closes, so a
  // choice reaches the account field only during entry, where it starts the account lookup and a
  // new tax proposal.
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected && !editState().browsing())
    AcctEdit_->setText(list.CodeHolder.trimmed());
}

}  // namespace banking
