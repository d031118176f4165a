/*
 * Shows a company's payments one at a time, header above and lines below, and lets the user add,
 * change and delete them. A PaymentCursor holds the position; showRecord copies its header into
 * shown_ and the fields, and its line table feeds the grid. The record buttons switch between
 * browsing, adding and editing and call back into this class. The writing is done by functions
 * such as addPayment and deletePayment, after which the cursor is reloaded. With bExportTotal set,
 * the window also keeps a running account total and can hand it back to the caller.
 */
#include "banking/CBChqEnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "banking/CBCheqLst.h"
#include "banking/CBChqDetails.h"
#include "banking/CBChqDia.h"
#include "banking/CBRefund.h"
#include "banking/PaymentCursor.h"
#include "cashbook/CBAcLst.h"
#include "clients/ClientList.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "report/preview.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/platform.h"
#include "ui/table_source.h"

namespace banking {

namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;

namespace {

const QString kZero = QStringLiteral("0.00");
const QString kNotReconciled = QStringLiteral("Not reconciled.");
const QString kMiscLabel = QStringLiteral("Miscellaneous supplier.");
const QString kInUse = QStringLiteral("This transaction number is in use.. enter another.");

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TChqEntryForm::TChqEntryForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// Members such as cursor_ are destroyed before the base class deletes the child widgets. The grid
// and navigator are therefore detached from the line table first, or they would outlive the data
// they point at.
TChqEntryForm::~TChqEntryForm() {
  grid_->setSource(nullptr);
  linesNav_->setSource(nullptr);
}

// Stores the wishes for onActivate to act on, so it must be called before the window is shown. The
// bank and account come into play there when no payment can be displayed.
void TChqEntryForm::openOnPayment(const QString& refNo, const QString& bankCode,
                                  const QString& acctNo) {
  sRefNo = refNo;
  openBank_ = bankCode;
  openAcct_ = acctNo;
}

// Like openOnPayment, this just stores values. onActivate presses New because of startNew_ and
// then clears it, so that a later reactivation does not open a second addition.
void TChqEntryForm::startNewPayment(const QString& bankCode, const QString& acctNo,
                                    const QDate& date) {
  openBank_ = bankCode;
  openAcct_ = acctNo;
  newDate_ = date;
  startNew_ = true;
}

// Creates the controls, hands them to the edit state in groups and connects the handlers. The
// navigation and line handlers use cursor_, which exists from onActivate to onClose, so they rely
// on the window being open.
void TChqEntryForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ChqEntryForm"));
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  setBorderIcons(0);
  resize(780, 558);

  auto* hdr = ui::makeGroup(this, "HeaderGroup", QString(), {12, 8, 756, 232});
  ui::makeLabel(hdr, QStringLiteral("Bank :"), {12, 14, 90, 22});
  BankCodeEdit = ui::makeEdit(hdr, "BankCodeEdit", {108, 14, 70, 22}, 6);
  ui::makeLabel(hdr, QStringLiteral("Account No :"), {190, 14, 90, 22});
  AcctNoEdit = ui::makeEdit(hdr, "AcctNoEdit", {280, 14, 150, 22}, CBBnkAct::ACCTNO.width);
  AcctSelBtn_ = ui::makeLookupButton(hdr, "AcctSelBtn", {434, 14, 26, 22});
  AcctLabel_ = ui::makeLabel(hdr, QString(), {468, 14, 280, 22}, "AcctLabel");
  ui::makeLabel(hdr, QStringLiteral("Type :"), {12, 46, 90, 22});
  PayTypeCombo_ = new QComboBox(hdr);
  PayTypeCombo_->setObjectName(QStringLiteral("PayTypeComboBox"));
  // The order of these items is a contract: shownType and showRecord translate by index, 0 for
  // cheque, 1 for transfer and 2 for cash.
  PayTypeCombo_->addItems({QStringLiteral("Cheque"), QStringLiteral("Electronic Transfer"),
                           QStringLiteral("Cash")});
  PayTypeCombo_->setGeometry(108, 46, 170, 22);
  ui::makeLabel(hdr, QStringLiteral("Number :"), {290, 46, 70, 22});
  ChqNoEdit_ = ui::makeEdit(hdr, "ChqNoEdit", {360, 46, 110, 22}, 11);
  // Admits up to 11 digits or an empty field. Whether the number is free is checked in
  // numberChanged and again by the save.
  ChqNoEdit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), ChqNoEdit_));
  ChqSelBtn_ = ui::makeLookupButton(hdr, "ChqSelBtn", {474, 46, 26, 22});
  NumberLabel_ = ui::makeLabel(hdr, QString(), {508, 40, 240, 34}, "NumberLabel");
  NumberLabel_->setWordWrap(true);
  NumberLabel_->setStyleSheet(QStringLiteral("color: red"));
  ui::makeLabel(hdr, QStringLiteral("Date :"), {12, 78, 90, 22});
  ChqDatePicker_ = new ui::DatePicker(hdr);
  ChqDatePicker_->setObjectName(QStringLiteral("ChqDatePicker"));
  ChqDatePicker_->setGeometry(108, 78, 110, 22);
  RefundCheckBox_ = ui::makeCheckBox(hdr, "CliRefundCheckBox", QStringLiteral("Client Refund"),
                                     {290, 78, 130, 22});
  PayeeCaption_ = ui::makeLabel(hdr, QStringLiteral("Supplier :"), {12, 110, 90, 22}, "PayeeCaption");
  PayeeEdit_ = ui::makeEdit(hdr, "SupplierEdit", {108, 110, 220, 22}, CBChhdr::SUPPLIER.width);
  PayeeSelBtn_ = ui::makeLookupButton(hdr, "SuppSelBtn", {332, 110, 26, 22});
  PayeeLabel_ = ui::makeLabel(hdr, QString(), {366, 110, 382, 22}, "SuppNameLabel");
  ui::makeLabel(hdr, QStringLiteral("Amount :"), {12, 142, 90, 22});
  AmountEdit_ = ui::makeEdit(hdr, "AmountEdit", {108, 142, 110, 22});
  ui::makeLabel(hdr, QStringLiteral("Tax :"), {230, 142, 50, 22});
  TaxEdit_ = ui::makeEdit(hdr, "TaxEdit", {280, 142, 110, 22});
  for (QLineEdit* e : {AmountEdit_, TaxEdit_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);  // totals of the lines, never typed
    e->setAlignment(Qt::AlignRight);
  }
  LockLabel_ = ui::makeLabel(hdr, kNotReconciled, {410, 142, 200, 22}, "ReconLabel");
  RefundBtn_ = ui::makeButton(hdr, "RefundBitBtn", QStringLiteral("Refund"), {620, 140, 120, 26});
  ChequesBtn_ = ui::makeButton(hdr, "ChequesBitBtn", QStringLiteral("Cheques"), {620, 172, 120, 26});
  auto* listInv =
      ui::makeButton(hdr, "ListInvBitBtn", QStringLiteral("List Invoices"), {620, 204, 120, 26});
  ui::onClicked(listInv, this, [this] { listInvoices(); });
  ui::onClicked(RefundBtn_, this, [this] { refundClicked(); });
  ui::onClicked(ChequesBtn_, this, [this] {
    TChequeRptDiaForm dialog(this);
    dialog.iCoyCode = coy();
    ui::showModal(dialog);
  });
  ui::onClicked(ChqSelBtn_, this, [this] { chequePicker(); });

  nav_ = new ui::Navigator(this);  // moves are the window's own: see below
  nav_->hide();
  auto* navBox = new QWidget(hdr);
  navBox->setObjectName(QStringLiteral("DBNavigator1"));
  navBox->setGeometry(12, 184, 200, 30);
  const char* navNames[4] = {"DBNavigator1First", "DBNavigator1Prior", "DBNavigator1Next",
                             "DBNavigator1Last"};
  const QString navText[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                              QStringLiteral(">|")};
  std::vector<QPushButton*> navButtons;
  for (int i = 0; i < 4; ++i) {
    auto* b = ui::makeButton(navBox, navNames[i], navText[i], {i * 44, 0, 42, 28});
    navButtons.push_back(b);
    // The cursor moves first, then showRecord reads the header it has landed on.
    ui::onClicked(b, this, [this, i] {
      if (i == 0) cursor_->first();
      if (i == 1) cursor_->prior();
      if (i == 2) cursor_->next();
      if (i == 3) cursor_->last();
      buttons_->showRecord();
    });
  }

  DetailsGroup_ = ui::makeGroup(this, "DetailsGroup", QStringLiteral(" Details "), {12, 248, 756, 256});
  grid_ = new ui::BandedGrid(DetailsGroup_);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(10, 20, 736, 190);
  linesNav_ = new ui::Navigator(DetailsGroup_);
  linesNav_->setObjectName(QStringLiteral("DBNavigator2"));
  linesNav_->setGeometry(10, 218, 120, 28);
  AddDetBtn_ = ui::makeButton(DetailsGroup_, "AddDetBitBtn", QStringLiteral("Add"), {420, 218, 100, 28});
  EditDetBtn_ = ui::makeButton(DetailsGroup_, "EditDetBitBtn", QStringLiteral("Edit"), {530, 218, 100, 28});
  DelDetBtn_ = ui::makeButton(DetailsGroup_, "DelDetBitBtn", QStringLiteral("Delete"), {640, 218, 100, 28});

  buttons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
       {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
       {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
       {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
       {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
       {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
      {12, 516, 92, 28}, {100, 0});
  // Escape abandons an addition or a change, as Cancel does.
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  // These two buttons replace Exit when the caller wants a total; onActivate decides which set is
  // visible.
  UpdateBalBtn_ = ui::makeButton(this, "UpdateBalBitBtn", QStringLiteral("Update Balance"),
                                 {560, 516, 120, 28});
  CancelTotalBtn_ = ui::makeButton(this, "CancelTotalBitBtn", QStringLiteral("Cancel"),
                                   {688, 516, 80, 28});
  UpdateBalBtn_->hide();
  CancelTotalBtn_->hide();

  // The bank and account are registered apart from the other fields: an addition starts at the
  // account, a change at the payee, as firstField shows.
  entryFields({PayTypeCombo_, ChqNoEdit_, ChqDatePicker_, RefundCheckBox_, PayeeEdit_, PayeeSelBtn_,
               AcctSelBtn_});
  keyFields({BankCodeEdit, AcctNoEdit});
  browseControls({navBox, grid_, linesNav_, EditDetBtn_});
  buttons_->setEditor(this);

  ui::chainTabOrder({BankCodeEdit, AcctNoEdit, AcctSelBtn_, PayTypeCombo_, ChqNoEdit_, ChqDatePicker_,
                     RefundCheckBox_, PayeeEdit_, PayeeSelBtn_});
  // These signals also fire when code fills the fields, so handlers whose effects are meant for
  // user input test isFilling or the edit mode themselves.
  ui::on(BankCodeEdit, &QLineEdit::textChanged, this, [this] { bankCodeChanged(); });
  ui::on(AcctNoEdit, &QLineEdit::textChanged, this, [this] { acctNoChanged(); });
  ui::on(ChqNoEdit_, &QLineEdit::textChanged, this, [this] { numberChanged(); });
  // Leaving the field runs a second check that answers with a message box, while numberChanged
  // reacts during typing with a beep and a label.
  ui::on(ChqNoEdit_, &QLineEdit::editingFinished, this, [this] { numberLeft(); });
  ui::on(PayTypeCombo_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
  ui::on(PayeeEdit_, &QLineEdit::textChanged, this, [this] { payeeChanged(); });
  ui::on(RefundCheckBox_, &QCheckBox::toggled, this, [this] { refundToggled(); });
  ui::onClicked(AcctSelBtn_, this, [this] { acctPicker(); });
  ui::onClicked(PayeeSelBtn_, this, [this] { payeePicker(); });
  ui::onClicked(AddDetBtn_, this, [this] { addLine(); });
  ui::onClicked(EditDetBtn_, this, [this] { editLine(); });
  ui::onClicked(DelDetBtn_, this, [this] { deleteLine(); });
  ui::onClicked(UpdateBalBtn_, this, [this] { updateBalance(); });
  ui::onClicked(CancelTotalBtn_, this, [this] { reject(); });
  connect(grid_, &ui::BandedGrid::rowDoubleClicked, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { editLine(); });
  });
  ui::installFocusHighlight(*this);
}

// Builds everything that depends on the company or the database, and runs again when a refund note
// closes. The order matters: connection, company values, cursor, line source, then the first
// record.
void TChqEntryForm::onActivate() {
  bHdrSaved = false;
  ChequeTotal = 0;
  conn_.setHideDeleted(true);
  conn_.connect();
  readCompany();
  if (!bExportTotal)
    setWindowTitle(QStringLiteral("Cheque/Payment entry for : ") + busName_);
  buttons_->button(ui::RecordAction::Exit)->setVisible(!bExportTotal);
  UpdateBalBtn_->setVisible(bExportTotal);
  CancelTotalBtn_->setVisible(bExportTotal);
  setExitButton(bExportTotal ? CancelTotalBtn_ : buttons_->button(ui::RecordAction::Exit));
  if (bExportTotal) fGrandTotal_ = totalOfAccount();
  // On a second run the views still point at a source over the old cursor's lines. They are
  // detached before that cursor is replaced, and the source is renewed because it was built on its
  // table.
  grid_->setSource(nullptr);
  linesNav_->setSource(nullptr);
  cursor_ = std::make_unique<PaymentCursor>(conn_, coy());
  delete linesSource_;
  linesSource_ = new ui::TableSource(cursor_->lines(), this);
  grid_->setSource(linesSource_, {{CBChqDet::ACCTNO, QStringLiteral("Account"), {}, 90, {}},
                                  {CBChqDet::NARRATIVE, QStringLiteral("Narrative"), {}, 330, {}},
                                  {CBChqDet::TOT_AMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
                                  {CBChqDet::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 80, {}},
                                  {CBChqDet::INVOICENO, QStringLiteral("Invoice"), {}, 100, {}}});
  linesNav_->setSource(linesSource_);
  // Without a usable reference, or when that number is not on file, the window opens at the last
  // payment.
  const auto number = paymentNumber(sRefNo);
  if (!number || !cursor_->locateNumber(*number)) cursor_->last();
  buttons_->showRecord();
  // With no payment to show, the fields take the caller's bank and account. The filling guard
  // lasts to the end of the block and keeps the change handlers from treating this as typing.
  if (!openAcct_.isEmpty() && !shown_) {
    const auto f = editState().filling();
    BankCodeEdit->setText(openBank_);
    AcctNoEdit->setText(openAcct_);
  }
  // startNew_ stays set during the press because clearRecord reads it to choose the caller's
  // account. The date is filled in afterwards, provided the addition really started.
  if (startNew_) {
    buttons_->press(ui::RecordAction::New);
    startNew_ = false;
    if (editState().adding() && newDate_.isValid()) ChqDatePicker_->setDate(newDate_);
  }
}

// A company that is not found gives an empty name and no GST. The percentage is 0 unless GST is
// enabled, which also keeps the empty result from being dereferenced.
void TChqEntryForm::readCompany() {
  const auto company = data::readCompany(conn_, coy());
  busName_ = company ? company->busName : QString();
  bGSTEnabled_ = company && company->gstEnabled;
  dGSTPercent_ = bGSTEnabled_ ? company->gstPercent : 0;
}

// Sums the payments recorded against the calling account. Rounding to cents removes the residue of
// adding binary fractions, and an empty result counts as 0.
double TChqEntryForm::totalOfAccount() {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT SUM(C.AMOUNT) AS TOTAL FROM CBCHHDR C"),
            QStringLiteral("WHERE C.COYCODE =:iCoyCode"), QStringLiteral("AND C.ACCTCODE =:sBankAcct")});
  q.setString(QStringLiteral("iCoyCode"), common::coyText(coy()));
  q.setString(QStringLiteral("sBankAcct"), sBankAcct.trimmed());
  q.open();
  return q.isEmpty() ? 0 : common::roundCents(q.asFloat(QStringLiteral("TOTAL")));
}

// Tells whether the displayed payment counts towards the exported total. Deleting it or changing
// its lines must leave fGrandTotal_ alone when it belongs to another account.
bool TChqEntryForm::onCallingAccount() const {
  return bExportTotal && shown_ && shown_->acctNo == sBankAcct.trimmed();
}

// Reads the type from the position in the list, the reverse of what showRecord sets. Any index but
// 0 or 1 counts as cash, including -1 for no selection.
PayType TChqEntryForm::shownType() const {
  switch (PayTypeCombo_->currentIndex()) {
    case 0:
      return PayType::kCheque;
    case 1:
      return PayType::kTransfer;
    default:
      return PayType::kCash;
  }
}

void TChqEntryForm::setTotals(double amount, double gst) {
  AmountEdit_->setText(money(amount));
  TaxEdit_->setText(money(gst));
}

// Brings the window in line with the cursor after a move, a reload or a cancelled addition. shown_
// is a copy of the header, which the other methods go on using until the next call.
void TChqEntryForm::showRecord() {
  // saveRecord drops the reservation once it is used, so one still held here belongs to an
  // addition that was given up.
  if (reservation_) {
    // An addition was cancelled.
    cancelReservation(conn_, *reservation_);
    reservation_.reset();
  }
  NumberLabel_->clear();
  numberOk_ = true;
  shown_ = cursor_ ? cursor_->header() : std::nullopt;
  if (!shown_) {
    clearRecord();
    showLines();
    return;
  }
  const rows::Header& h = *shown_;
  // The bank goes in before the account, because acctNoChanged accepts an account just when
  // bankOk_ is set. A new bank with the same account text is still checked, since bankCodeChanged
  // calls acctNoChanged itself.
  BankCodeEdit->setText(h.bankCode);
  AcctNoEdit->setText(h.acctNo);
  PayTypeCombo_->setCurrentIndex(h.type == PayType::kCheque ? 0 : h.type == PayType::kTransfer ? 1 : 2);
  ChqNoEdit_->setText(QString::number(h.number));
  RefundCheckBox_->setChecked(h.refund);
  PayeeCaption_->setText(h.refund ? QStringLiteral("Client : ") : QStringLiteral("Supplier :"));
  RefundBtn_->setVisible(h.refund);
  PayeeEdit_->setText(h.payeeText());
  // Called directly because setText emits nothing when the payee text is unchanged, as after a
  // reload, though the supplier's details may have changed since.
  payeeChanged();
  ChqDatePicker_->setDate(h.date);
  setTotals(h.amount, h.gst);
  // A payment that is both confirmed and in a GST return shows as reconciled, since that is tested
  // first.
  LockLabel_->setText(h.confirmed   ? QStringLiteral("Reconciled or presented.")
                      : h.gstLocked ? QStringLiteral("In a filed GST return.")
                                    : kNotReconciled);
  showLines();
}

void TChqEntryForm::showLines() {
  if (linesSource_) linesSource_->reload();
}

// Blanks the header, for an empty cursor or a new addition, and proposes an account: the caller's
// when a total is exported, the one given to startNewPayment, or else the company's default. In an
// addition it also reserves numbers for that account.
void TChqEntryForm::clearRecord() {
  const bool adding = editState().adding();
  // Preset because setText emits nothing when the proposed account is already in the field. When
  // the text does change, acctNoChanged replaces this with the result of its lookup.
  acctOk_ = true;
  numberOk_ = true;
  QString bank, acct;
  if (bExportTotal) {
    bank = sBankCode;
    acct = sBankAcct;
    fGrandTotal_ = totalOfAccount();
  } else if (startNew_ && adding) {
    bank = openBank_;
    acct = openAcct_;
  } else {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT BANKCODE, ACCTNO, DEFAULT FROM CBBNKACT"),
              QStringLiteral("WHERE COYCODE =:sCoyCode")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coy()));
    q.open();
    bool found = false;
    for (; !q.eof(); q.next()) {
      // The first account read is the fallback, and a row with DEFAULT 1 replaces it. Given A, B
      // and C with C marked, A is taken, B is skipped and C replaces A; with none marked, A stays.
      if (!found || q.asInteger(CBBnkAct::DEFAULT) == 1) {
        bank = q.asString(CBBnkAct::BANKCODE).trimmed();
        acct = q.asString(CBBnkAct::ACCTNO).trimmed();
        if (found) break;
        found = true;
        if (q.asInteger(CBBnkAct::DEFAULT) == 1) break;
      }
    }
  }
  // With payments on file the picker keeps its date, so an addition starts from the last one
  // shown.
  if (!cursor_ || cursor_->isEmpty()) ChqDatePicker_->setDate(QDate::currentDate());
  PayTypeCombo_->setCurrentIndex(1);
  BankCodeEdit->setText(bank);
  AcctNoEdit->setText(acct);
  PayeeEdit_->clear();
  PayeeLabel_->clear();
  RefundCheckBox_->setChecked(false);
  PayeeCaption_->setText(QStringLiteral("Supplier :"));
  setTotals(0, 0);
  AmountEdit_->setText(kZero);
  TaxEdit_->setText(kZero);
  LockLabel_->setText(kNotReconciled);
  ChqNoEdit_->clear();
  // acctNoChanged reserves nothing while fields are being filled, so the reservation is made here.
  // The number proposed depends on the type, which was set to transfer above.
  if (adding && acctOk_) {
    reservation_ = reserveNumbers(conn_, coy(), acct);
    if (reservation_) ChqNoEdit_->setText(QString::number(reservation_->proposal(shownType())));
  }
}

// Nothing has to exist before an addition starts; a missing account is refused at the save.
bool TChqEntryForm::mayAdd() { return true; }

// An edit starts with the payment's own number, so the number counts as good until numberChanged
// finds otherwise.
bool TChqEntryForm::mayEdit() {
  if (!shown_) {
    ui::refuse(this, QStringLiteral("Nothing to edit!"), ui::MessageKind::Warning);
    return false;
  }
  numberOk_ = true;
  return true;
}

QWidget* TChqEntryForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(AcctNoEdit)
                                      : static_cast<QWidget*>(PayeeEdit_);
}

// Adjusts the controls whose state depends on more than the mode, chiefly on whether the payment
// is locked. The details are hidden in an addition because there is no saved header yet for lines
// to belong to.
void TChqEntryForm::controlsChanged(ui::EditMode mode) {
  const bool locked = shown_ && shown_->locked();
  const bool browsing = mode == ui::EditMode::Browsing;
  DetailsGroup_->setVisible(mode != ui::EditMode::Adding);
  DetailsGroup_->setEnabled(browsing);
  if (mode == ui::EditMode::Editing && locked) {
    // A presented or GST-locked payment keeps its number, type, date and refund mark; its payee
    // stays too while a line pays an invoice.
    bool settles = false;
    data::Table& l = cursor_->lines();
    if (l.isOpen() && !l.isEmpty()) settles = !l.asString(CBChqDet::INVSUPCOY).trimmed().isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(PayTypeCombo_), static_cast<QWidget*>(ChqNoEdit_),
                       static_cast<QWidget*>(ChqDatePicker_), static_cast<QWidget*>(RefundCheckBox_)})
      w->setEnabled(false);
    PayeeEdit_->setEnabled(!settles);
    PayeeSelBtn_->setEnabled(!settles);
  }
  // Deleting needs a displayed, unlocked payment. Adding a line stays enabled with none displayed,
  // and addLine then answers with its own message.
  if (auto* del = buttons_->button(ui::RecordAction::Delete)) del->setEnabled(browsing && shown_ && !locked);
  AddDetBtn_->setEnabled(browsing && !locked);
  DelDetBtn_->setEnabled(browsing && !locked);
  // Handing back the total, or leaving without it, has to wait until an addition or edit is
  // finished.
  UpdateBalBtn_->setEnabled(browsing);
  CancelTotalBtn_->setEnabled(browsing);
}

// Checks the bank and then goes on to the account in any case, because the account's validity
// depends on bankOk_. While fields are being filled, an unknown bank leaves the flag false without
// a message.
void TChqEntryForm::bankCodeChanged() {
  const QString code = BankCodeEdit->text().trimmed();
  bankOk_ = false;
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT BANKCODE FROM CBBKHDR WHERE BANKCODE =:sBank")});
    q.setString(QStringLiteral("sBank"), code);
    q.open();
    bankOk_ = !q.isEmpty();
    if (!bankOk_ && !editState().isFilling())
      ui::refuse(this, QStringLiteral("Cannot find this bank!"));
  }
  acctNoChanged();
}

// Sets acctOk_, the description and sBranch_ from the account's row. The flag and branch are
// cleared first, so a failed lookup leaves no earlier result behind. In an addition, an account
// typed or picked also brings numbers of its own.
void TChqEntryForm::acctNoChanged() {
  acctOk_ = false;
  sBranch_.clear();
  const QString acct = AcctNoEdit->text().trimmed();
  if (acct.isEmpty()) {
    AcctLabel_->clear();
  } else if (bankOk_) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT * FROM CBBNKACT WHERE COYCODE =:sCoyCode"),
              QStringLiteral("AND ACCTNO =:sAcct")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coy()));
    q.setString(QStringLiteral("sAcct"), acct);
    q.open();
    if (q.isEmpty()) {
      AcctLabel_->setText(QStringLiteral("Cannot find this bank account!"));
    } else {
      acctOk_ = true;
      AcctLabel_->setText(q.asString(CBBnkAct::DESC).trimmed());
      // The branch is kept for accounts with BRALLOC set; otherwise it stays empty, and
      // openLineWindow passes it on that way.
      if (q.asInteger(CBBnkAct::BRALLOC) != 0) sBranch_ = q.asString(CBBnkAct::BRANCH).trimmed();
      if (editState().adding() && !editState().isFilling()) {
        // The account already holding this addition's numbers keeps them.
        if (!reservation_ || reservation_->acctNo != acct)
          reservation_ = reserveNumbers(conn_, coy(), acct);
        if (reservation_) ChqNoEdit_->setText(QString::number(reservation_->proposal(shownType())));
      }
    }
  } else {
    AcctLabel_->setText(QStringLiteral("Cannot find this bank account!"));
  }
  if (!editState().isFilling()) buttons_->update();
}

// Checks the number while it is typed. In an edit the payment's own number is accepted before the
// search, because the search could find this very payment and report it as taken.
void TChqEntryForm::numberChanged() {
  if (editState().isFilling() || editState().browsing()) return;
  const auto n = paymentNumber(ChqNoEdit_->text());
  NumberLabel_->clear();
  if (!n) {
    numberOk_ = false;
  } else if (editState().editing() && shown_ && *n == shown_->number) {
    numberOk_ = true;  // its own number: nothing changes
  } else if (numberInUse(conn_, coy(), *n)) {
    numberOk_ = false;
    ui::beep();
    NumberLabel_->setText(kInUse);
  } else {
    numberOk_ = true;
  }
  buttons_->update();
}

// Applies when the user leaves the field during an addition. On a duplicate the reservation's
// cheque number is put back, which runs numberChanged again, and the focus returns to the field.
void TChqEntryForm::numberLeft() {
  if (!editState().adding() || editState().isFilling() || !reservation_) return;
  const auto n = paymentNumber(ChqNoEdit_->text());
  if (!n) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT TRANNUM FROM CBCHHDR WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND TRANNUM =:iNum")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coy()));
  q.setInteger(QStringLiteral("iNum"), *n);
  q.open();
  if (q.isEmpty()) return;
  ui::refuse(this, QStringLiteral("This is a duplicate transaction number."));
  ChqNoEdit_->setText(QString::number(reservation_->cheque()));
  ChqNoEdit_->setFocus();
}

// An addition already holds reserved numbers and switches to the one proposed for the new type. An
// edit holds none, so one is taken for the payment's account; a result of 0 or less leaves the
// number as it is.
void TChqEntryForm::typeChanged() {
  if (editState().isFilling() || editState().browsing()) return;
  if (editState().adding()) {
    if (reservation_) ChqNoEdit_->setText(QString::number(reservation_->proposal(shownType())));
  } else if (shown_) {
    const qint64 n = takeNumberForType(conn_, coy(), shown_->acctNo, shownType());
    if (n > 0) ChqNoEdit_->setText(QString::number(n));
  }
}

// The same text is a client or a supplier depending on the box, so the payee is looked up again.
void TChqEntryForm::refundToggled() {
  PayeeCaption_->setText(RefundCheckBox_->isChecked() ? QStringLiteral("Client : ")
                                                      : QStringLiteral("Supplier :"));
  RefundBtn_->setVisible(RefundCheckBox_->isChecked());
  payeeChanged();
}

// Looks the payee up and keeps its code, existence and GST registration for openLineWindow. A
// payee that is no known supplier is labelled as miscellaneous, whereas an unknown client can be
// refused at the save.
void TChqEntryForm::payeeChanged() {
  const QString text = PayeeEdit_->text().trimmed();
  const bool refund = RefundCheckBox_->isChecked();
  const rows::Payee p = rows::findPayee(conn_, coy(), text, refund, bGSTEnabled_);
  sSuppCode_ = p.code;
  bSuppExists_ = p.exists;
  bHasGST_ = p.registered;
  if (refund) {
    PayeeLabel_->setText(p.exists ? QStringLiteral("Client is -  ") + p.name
                                  : QStringLiteral("Cannot find this client."));
  } else if (p.kind != rows::PayeeKind::kSupplier) {
    PayeeLabel_->setText(kMiscLabel);
  } else if (bGSTEnabled_ && !p.registered) {
    PayeeLabel_->setText(p.name + QStringLiteral(" ") + QStringLiteral("is not G.S.T. registered."));
  } else {
    PayeeLabel_->setText(p.name);
  }
}

// Collects the fields and leaves checking and writing to addPayment or changePayment. A refusal
// becomes a message and false, with the fields left as typed; on success the cursor is reloaded at
// the row given in out.recno.
bool TChqEntryForm::saveRecord(bool adding) {
  PaymentValues v;
  v.coyCode = coy();
  v.bankCode = BankCodeEdit->text().trimmed();
  v.acctNo = AcctNoEdit->text().trimmed();
  v.type = shownType();
  v.number = ChqNoEdit_->text().trimmed();
  v.date = ChqDatePicker_->date();
  v.payee = PayeeEdit_->text().trimmed();
  v.clientRefund = RefundCheckBox_->isChecked();
  bHdrSaved = false;
  PaymentOutcome out;
  if (adding) {
    // Numbers are reserved once an account has been found, so a missing reservation is reported as
    // a missing account.
    if (!reservation_) {
      ui::refuse(this, QStringLiteral("Cannot find this bank account!"));
      return false;
    }
    out = addPayment(conn_, v, *reservation_);
  } else {
    out = changePayment(conn_, v, shown_->recno);
  }
  switch (out.refusal) {
    case PaymentRefusal::kNone:
      break;
    case PaymentRefusal::kNumberInUse:
      ui::refuse(this, v.number + QStringLiteral(" is a duplicate transaction number!"));
      return false;
    case PaymentRefusal::kBadNumber:
      ui::refuse(this, QStringLiteral("'Number' is not a whole number above 0."));
      return false;
    case PaymentRefusal::kNoAccount:
      ui::refuse(this, QStringLiteral("Cannot find this bank account!"));
      return false;
    case PaymentRefusal::kNoDate:
      ui::refuse(this, QStringLiteral("'Date' is not a date."));
      return false;
    case PaymentRefusal::kPayeeTooLong:
      ui::refuse(this, QStringLiteral("'Supplier' is longer than 50 characters."));
      return false;
    case PaymentRefusal::kUnknownClient:
      ui::refuse(this, QStringLiteral("Cannot find this client."));
      return false;
    case PaymentRefusal::kNoJournalRow:
    case PaymentRefusal::kNoBankTransaction:
      ui::refuse(this, QStringLiteral("Could not change cheque number in details."));
      return false;
    // Refusals without a case above are reported as a reconciled payment.
    default:
      ui::refuse(this, QStringLiteral("Cannot change a reconciled transaction."));
      return false;
  }
  if (adding) reservation_.reset();  // settled by the save
  bHdrSaved = true;
  cursor_->reload(out.recno);
  return true;
}

// Deletes the displayed payment and takes its amount off the exported total when the account
// matches: 500.00 less 120.00 leaves 380.00. The subtraction waits until the delete has succeeded,
// so a refusal leaves the total alone.
bool TChqEntryForm::deleteRecord() {
  if (!shown_) return false;
  if (shown_->confirmed) {
    ui::refuse(this, QStringLiteral("Cannot delete ... has been reconciled!"));
    return false;
  }
  const double amount = shown_->amount;
  const bool mine = onCallingAccount();
  const PaymentRefusal r = deletePayment(conn_, coy(), shown_->recno);
  if (r == PaymentRefusal::kNoBankTransaction) {
    ui::refuse(this, QStringLiteral("Could not delete bank transaction  ") +
                         QString::number(shown_->number));
    return false;
  }
  if (r != PaymentRefusal::kNone) {
    ui::refuse(this, QStringLiteral("Cannot delete ... has been reconciled!"));
    return false;
  }
  if (mine) fGrandTotal_ = common::roundCents(fGrandTotal_ - amount);
  cursor_->reload(0);
  return true;
}

void TChqEntryForm::addLine() {
  if (!shown_) {
    ui::refuse(this, QStringLiteral("Cheque header required!"), ui::MessageKind::Warning);
    return;
  }
  openLineWindow(true);
}

void TChqEntryForm::editLine() {
  data::Table& l = cursor_->lines();
  if (!shown_ || !l.isOpen() || l.isEmpty()) {
    ui::refuse(this, QStringLiteral("No details to edit!"), ui::MessageKind::Warning);
    return;
  }
  openLineWindow(false);
}

// Serves both addLine and editLine, which make sure that shown_ is set, as it is dereferenced here
// without a test. The line window gets its values before it opens, and nothing is refreshed unless
// it reports bSaved.
void TChqEntryForm::openLineWindow(bool adding) {
  data::Table& l = cursor_->lines();
  const bool any = l.isOpen() && !l.isEmpty();
  TChqDetailsForm d(this, conn_);
  d.tEditState = adding ? QStringLiteral("ADD") : QStringLiteral("EDIT");
  d.iCoyCode = coy();
  d.headerRecno = shown_->recno;
  d.lineRecno = adding || !any ? 0 : l.recno();
  d.sPaymentNo = ChqNoEdit_->text();
  d.sBankAcct = shown_->acctNo;
  d.paymentDate = shown_->date;
  d.sPayee = PayeeEdit_->text();
  d.sPayeeName = PayeeLabel_->text();
  d.sSuppCode = sSuppCode_;
  d.bClientRefund = shown_->refund;
  d.bSuppExists = bSuppExists_;
  d.bGSTEnabled = bGSTEnabled_;
  d.dGSTPercent = dGSTPercent_;
  d.bHasGST = bHasGST_;
  d.bReconciled = shown_->locked();
  d.sBranch = sBranch_;
  // The window receives the payment's total without the line at hand. For a payment of 150.00 with
  // a current line of 40.00, editing that line passes 110.00 and adding a new one passes 150.00.
  d.dOldTotal = adding ? shown_->amount : shown_->amount - (any ? l.asFloat(CBChqDet::TOT_AMT) : 0);
  // A new line starts with the account code of the current line; the other values are filled in
  // for an edit.
  if (any) {
    d.start.acctCode = l.asString(CBChqDet::ACCTNO).trimmed();
    if (!adding) {
      d.start.narrative = l.asString(CBChqDet::NARRATIVE).trimmed();
      d.start.amount = l.asFloat(CBChqDet::TOT_AMT);
      d.start.tax = l.asFloat(CBChqDet::GSTAMT);
      d.start.invoiceNo = l.asString(CBChqDet::INVOICENO).trimmed();
      d.start.invSupLine = l.asString(CBChqDet::INVSUPLINE).trimmed();
    }
  }
  ui::showModal(d);
  if (!d.bSaved) return;
  // Replaces the payment's old amount by its new one: a total of 500.00, with the payment going
  // from 150.00 to 175.00, becomes 525.00. shown_ still holds the old amount here, so this has to
  // come before showRecord.
  if (onCallingAccount())
    fGrandTotal_ = common::roundCents(fGrandTotal_ - shown_->amount + d.outcome.total);
  const uint32_t recno = shown_->recno;
  cursor_->reload(recno);
  buttons_->showRecord();
}

// Removes the current line through the free function of the same name, which needs the banking::
// prefix because this method hides it.
void TChqEntryForm::deleteLine() {
  if (shown_ && shown_->locked()) {
    ui::refuse(this, QStringLiteral("Cannot delete details of a reconciled transaction."));
    return;
  }
  data::Table& l = cursor_->lines();
  if (!shown_ || !l.isOpen() || l.isEmpty()) {
    ui::refuse(this, QStringLiteral("No details to delete."));
    return;
  }
  const LineOutcome out = banking::deleteLine(conn_, coy(), shown_->recno, l.recno());
  if (out.refusal == LineRefusal::kNoBankTransaction) {
    ui::refuse(this, QStringLiteral("Unable to find bank transaction."));
    return;
  }
  // The lock is tested again in the answer, because shown_ is a copy from when the payment was
  // displayed.
  if (out.refusal == LineRefusal::kLocked) {
    ui::refuse(this, QStringLiteral("Cannot delete details of a reconciled transaction."));
    return;
  }
  if (out.refusal != LineRefusal::kNone) {
    ui::refuse(this, QStringLiteral("Cannot delete."));
    return;
  }
  // The old amount is exchanged for the new one as in openLineWindow, again before shown_ is
  // refreshed.
  if (onCallingAccount())
    fGrandTotal_ = common::roundCents(fGrandTotal_ - shown_->amount + out.total);
  cursor_->reload(shown_->recno);
  buttons_->showRecord();
}

// The list's choice is ignored while browsing. In an addition, setting the text runs
// acctNoChanged, which reserves numbers if the account differs from the one reserved for.
void TChqEntryForm::acctPicker() {
  cashbook::TAcctSelForm pick(this);
  pick.sCoyCode = common::coyText(coy());
  pick.bUseBankLink = false;
  pick.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(pick) == QDialog::Accepted && !editState().browsing())
    AcctNoEdit->setText(pick.CodeHolder);
}

// The reverse of acctPicker: a choice moves the window to another payment, so it is taken just
// while browsing. A number that cannot be found leaves the display as it is.
void TChqEntryForm::chequePicker() {
  TCoyChequeListForm pick(this);
  pick.iCoyCode = coy();
  const bool browsing = editState().browsing();
  pick.BitBtn2->setEnabled(browsing);
  if (ui::showModal(pick) != QDialog::Accepted || !browsing) return;
  const auto n = paymentNumber(pick.sNoHolder);
  if (n && cursor_->locateNumber(*n)) buttons_->showRecord();
}

// Shows a refund note for the invoice on the current line, so that line must carry a whole invoice
// number. The preview window takes over the note and, being modeless, leaves this window usable
// meanwhile.
void TChqEntryForm::refundClicked() {
  data::Table& l = cursor_->lines();
  const QString invoice =
      shown_ && l.isOpen() && !l.isEmpty() ? l.asString(CBChqDet::INVOICENO).trimmed() : QString();
  if (invoice.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please select a client invoice the refund is for."));
    return;
  }
  if (!refundInvoiceNumberValid(invoice)) {
    ui::refuse(this,
               QStringLiteral("Invoice number : '%1' is not a whole number.").arg(invoice));
    return;
  }
  auto note = std::make_unique<TRefundNoteForm>();
  note->iCoyCode = coy();
  note->sInvNum = invoice;
  note->sChequeNo = ChqNoEdit_->text().trimmed();
  note->sCliCode = PayeeEdit_->text().trimmed();
  auto* p = new report::PreviewWindow(std::move(note), this);
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  // Closing the note runs the opening again.
  connect(p, &QDialog::finished, this, [this] {
    // This window may have been closed before the note, and then there is nothing to reactivate.
    if (isShowing()) ui::guard(this, [this] { ui::reactivate(*this); });
  });
  ui::showModeless(*p);
}

// The list is keyed by company and payee joined with a hyphen. Without a payee the key is left
// empty rather than ending in a bare hyphen.
void TChqEntryForm::listInvoices() {
  suppliers::TSupplierChargesForm list(this);
  list.iCoyCode = coy();
  const QString payee = PayeeEdit_->text().trimmed();
  list.sSuppCoy = payee.isEmpty() ? QString() : common::coyText(coy()) + u'-' + payee;
  list.BitBtn1->hide();
  ui::showModal(list);
}

// Opens the client list for a refund and the supplier list otherwise. While browsing the result is
// ignored; in an addition or edit it goes into the field and so runs payeeChanged.
void TChqEntryForm::payeePicker() {
  const bool browsing = editState().browsing();
  if (RefundCheckBox_->isChecked()) {
    clients::TClientListForm pick(this);
    pick.iCoyCode = coy();
    pick.SelectButton->setVisible(!browsing);
    if (ui::showModal(pick) == QDialog::Accepted && !browsing) PayeeEdit_->setText(pick.CodeHolder);
    return;
  }
  suppliers::TSupplierViewForm pick(this);
  pick.iCoyNo = coy();
  pick.setWindowTitle((browsing ? QStringLiteral("View Suppliers for : ")
                                : QStringLiteral("View/Select Suppliers for : ")) + busName_);
  pick.BitBtn3->setVisible(!browsing);
  if (ui::showModal(pick) == QDialog::Accepted && !browsing) PayeeEdit_->setText(pick.sSelCode);
}

// Publishes the running total for the caller to read after an Accepted result. Leaving by the
// other button keeps ChequeTotal at the 0 set in onActivate.
void TChqEntryForm::updateBalance() {
  ChequeTotal = fGrandTotal_;
  done(QDialog::Accepted);
}

// An unfinished addition or edit blocks closing, so a reservation is first settled by a save or
// given back by a cancel.
bool TChqEntryForm::canClose() {
  if (editState().browsing()) return true;
  ui::error(this, QStringLiteral("Must save or cancel before exiting!"));
  return false;
}

// Takes down what onActivate built, in reverse: the views let go of the source, then the source,
// the cursor and the connection go, each before what it depends on. linesSource_ is set to null so
// that a later onActivate does not delete it twice.
void TChqEntryForm::onClose() {
  grid_->setSource(nullptr);
  linesNav_->setSource(nullptr);
  delete linesSource_;
  linesSource_ = nullptr;
  cursor_.reset();
  conn_.disconnect();
}

}  // namespace banking
