/*
 * Edits one company's journal control row together with the loan and prepaid tax accounts held in
 * its depreciation control row. onActivate opens the connection and has the record shown;
 * showRecord reads both rows into the fields and sets bHasRow_, which decides whether New or Edit
 * is offered. Accounts pass through accountChanged, which shows a description or a warning.
 * saveRecord gathers the fields and leaves the writing of both rows to storeJournalControl. The
 * connection lasts from onActivate to onClose, and the queries here rely on it being open.
 */
#include "gst/JouCntr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/CBJouCntr.h"
#include "gst/JournalRules.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBDepCntr = data::tables::CBDepCntr;
namespace CBJouCntr = data::tables::CBJouCntr;

namespace {

QString yearPair(int first) { return QStringLiteral("%1/%2").arg(first).arg(first + 1); }

}  // namespace

// A date in 2024 gives "2000/2001" up to "2025/2026", 26 items; a year before 1999 gives an empty
// list.
QStringList yearPairs(const QDate& today) {
  QStringList out;
  for (int y = 2000; y <= today.year() + 1; ++y) out << yearPair(y);
  return out;
}

TJournal_Control_Form::TJournal_Control_Form(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TJournal_Control_Form::buildLayout() {
  setGeometryRecord(QStringLiteral("Journal_Control_Form"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Save or cancel to exit."));
  resize(600, 300);

  auto* group = ui::makeGroup(this, "ControlGroupBox", QStringLiteral("  Control set up  "),
                              {12, 8, 576, 130});
  ui::makeLabel(group, QStringLiteral("Description"), {12, 24, 140, 22});
  JDescEdit_ = ui::makeEdit(group, "JDescEdit", {156, 24, 400, 22}, CBJouCntr::JDESC.width);
  ui::makeLabel(group, QStringLiteral("Loan account :"), {12, 56, 140, 22});
  LoanEdit_ = ui::makeEdit(group, "LoanEdit", {156, 56, 140, 22}, CBDepCntr::CAPCODE3.width);
  auto* loanPick = ui::makeLookupButton(group, "LoanSpeedButton", {300, 56, 26, 22});
  LoanLabel_ = ui::makeLabel(group, QString(), {334, 56, 230, 22}, "LoanLabel");
  ui::makeLabel(group, QStringLiteral("Prepaid tax account :"), {12, 88, 140, 22});
  TaxEdit_ = ui::makeEdit(group, "TaxEdit", {156, 88, 140, 22}, CBDepCntr::CAPCODE4.width);
  auto* taxPick = ui::makeLookupButton(group, "TaxSpeedButton", {300, 88, 26, 22});
  TaxLabel_ = ui::makeLabel(group, QString(), {334, 88, 230, 22}, "TaxLabel");
  for (QLabel* l : {LoanLabel_, TaxLabel_}) l->setWordWrap(true);

  auto* period = ui::makeGroup(this, "PeriodGroupBox", QStringLiteral("  Current Period  "),
                               {12, 146, 576, 96});
  ui::makeLabel(period, QStringLiteral("Beginning date "), {12, 24, 110, 22});
  BegDate_ = new ui::DatePicker(period);
  BegDate_->setObjectName(QStringLiteral("BegDatePicker"));
  BegDate_->setGeometry(126, 24, 110, 22);
  ui::makeLabel(period, QStringLiteral("Last date "), {260, 24, 80, 22});
  EndDate_ = new ui::DatePicker(period);
  EndDate_->setObjectName(QStringLiteral("EndDatePicker"));
  EndDate_->setGeometry(344, 24, 110, 22);
  ui::makeLabel(period, QStringLiteral("Current year"), {12, 56, 110, 22});
  YearCombo_ = new QComboBox(period);
  YearCombo_->setObjectName(QStringLiteral("YearComboBox"));
  YearCombo_->setEditable(true);
  YearCombo_->setGeometry(126, 56, 110, 22);
  YearCombo_->addItems(yearPairs(QDate::currentDate()));
  // The combo is editable, so a pair outside the list can be typed; the limit keeps the text
  // within the width of the CURR_YEAR column.
  YearCombo_->lineEdit()->setMaxLength(CBJouCntr::CURR_YEAR.width);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")}},
                            {12, 256, 88, 28}, {96, 0});
  // Only one of New and Edit shows at a time, in the same place.
  buttons_->button(ui::RecordAction::Edit)
      ->setGeometry(buttons_->button(ui::RecordAction::New)->geometry());
  // The group and the period are edited together.
  entryFields({group, period});
  // ui::RecordEditor is a private base, so this conversion is possible only inside the class.
  buttons_->setEditor(this);

  ui::chainTabOrder({JDescEdit_, LoanEdit_, TaxEdit_, BegDate_, EndDate_, YearCombo_});
  ui::onClicked(loanPick, this, [this] { pickAccount(true); });
  ui::onClicked(taxPick, this, [this] { pickAccount(false); });
  // textChanged fires for setText as well as for typing, so a code set by pickAccount is looked up
  // without a separate call.
  ui::on(LoanEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(true); });
  ui::on(TaxEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(false); });
  ui::installFocusHighlight(*this);
}

// The connection comes first because readCompany and showRecord both read through it. When the
// company is not found, busName_ stays empty and the title ends after the colon.
void TJournal_Control_Form::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  setWindowTitle(QStringLiteral("Maintaining ledger control for : ") + busName_);
  buttons_->showRecord();
}

// Fills the fields from the stored rows, or with defaults when there is no control row. The
// default period ends 365 days after today: 1 January 2025 gives 1 January 2026, but 1 January
// 2024, in a leap year, gives 31 December 2024.
void TJournal_Control_Form::showRecord() {
  data::Table ctl(conn_, CBJouCntr::kTable);
  ctl.setFilter(data::Filter().equal(CBJouCntr::COYCODE, iCoyCode));
  ctl.open();
  // mayAdd, mayEdit and controlsChanged depend on this flag, so it is set before the early return
  // for a missing row.
  bHasRow_ = !ctl.isEmpty();
  if (!bHasRow_) {
    setWindowTitle(QStringLiteral("No ledger control record created."));
    const QDate today = QDate::currentDate();
    JDescEdit_->clear();
    BegDate_->setDate(today);
    EndDate_->setDate(today.addDays(365));
    YearCombo_->setEditText(yearPair(today.year()));
    for (QLineEdit* e : {LoanEdit_, TaxEdit_}) e->clear();
    for (QLabel* l : {LoanLabel_, TaxLabel_}) l->clear();
    return;
  }
  setWindowTitle(QStringLiteral("Maintaining ledger control for : ") + busName_);
  JDescEdit_->setText(ctl.asString(CBJouCntr::JDESC).trimmed());
  BegDate_->setDate(ctl.asDate(CBJouCntr::PER_BEG));
  EndDate_->setDate(ctl.asDate(CBJouCntr::PER_END));
  YearCombo_->setEditText(ctl.asString(CBJouCntr::CURR_YEAR).trimmed());
  ctl.close();
  data::Table dep(conn_, CBDepCntr::kTable);
  dep.setFilter(data::Filter().equal(CBDepCntr::COYCODE, iCoyCode));
  dep.open();
  for (QLabel* l : {LoanLabel_, TaxLabel_}) l->clear();
  // The depreciation control row can be missing although the control row exists; both accounts
  // then show as empty.
  LoanEdit_->setText(dep.isEmpty() ? QString() : dep.asString(CBDepCntr::CAPCODE3).trimmed());
  TaxEdit_->setText(dep.isEmpty() ? QString() : dep.asString(CBDepCntr::CAPCODE4).trimmed());
  // Filling does not look the accounts up; their descriptions are shown here.
  accountChanged(true);
  accountChanged(false);
}

// mayAdd allows a new record only while there is no row, so showRecord supplies the defaults here.
// The description is set afterwards because showRecord clears that field.
void TJournal_Control_Form::clearRecord() {
  showRecord();
  JDescEdit_->setText(QStringLiteral("Journal control for :  ") + busName_);
}

// New and Edit lie on the same spot, so their visibility must stay opposite; bHasRow_ picks the
// one shown, and the mode only enables or disables it.
void TJournal_Control_Form::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  buttons_->button(ui::RecordAction::New)->setVisible(!bHasRow_);
  buttons_->button(ui::RecordAction::Edit)->setVisible(bHasRow_);
  buttons_->button(ui::RecordAction::New)->setEnabled(browsing);
  buttons_->button(ui::RecordAction::Edit)->setEnabled(browsing);
}

QWidget* TJournal_Control_Form::firstField(ui::EditMode) { return JDescEdit_; }

// Runs on every change of the text, so a half-typed code shows "Code not found." until it matches
// an account. The type check turns down only the opposite type, EXP for a loan and INC for prepaid
// tax; other types get their description shown. A warning leaves the typed code in the field.
void TJournal_Control_Form::accountChanged(bool loan) {
  QLineEdit* field = loan ? LoanEdit_ : TaxEdit_;
  QLabel* label = loan ? LoanLabel_ : TaxLabel_;
  const QString code = field->text().trimmed();
  if (code.isEmpty()) {
    label->clear();
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT TYPECODE, DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  // CBACCDET is matched on the company as text, whereas the two control tables are filtered with
  // the integer.
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) {
    label->setText(QStringLiteral("Code not found."));
    return;
  }
  const QString type = q.asString(CBAccDet::TYPECODE).trimmed();
  // Stored accounts also come through here while a record is shown; without this test, merely
  // browsing to one of the wrong type would raise a message.
  if (!editState().browsing() && !editState().isFilling()) {
    if (loan && type == u"EXP") {
      ui::showMessage(this, QStringLiteral("Ledger account for loans must be income. No G.S.T. "
                                           "and not taxable."));
      return;
    }
    if (!loan && type == u"INC") {
      ui::showMessage(this, QStringLiteral("Ledger account for prepaid tax must be expense. No "
                                           "G.S.T. and not taxable."));
      return;
    }
  }
  label->setText(q.asString(CBAccDet::DESCR).trimmed());
}

// The list is opened for income accounts for the loan and expense accounts for the tax, matching
// the check in accountChanged. It can be opened while browsing too, so the mode is tested again
// before the field is changed.
void TJournal_Control_Form::pickAccount(bool loan) {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = loan ? QStringLiteral("INC") : QStringLiteral("EXP");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !editState().browsing())
    (loan ? LoanEdit_ : TaxEdit_)->setText(list.CodeHolder.trimmed());
}

// The adding flag is ignored because storeJournalControl finds out for itself whether each row
// exists. Account codes are trimmed there, the year here, and the description is kept as typed.
// Only data::Error becomes a message and a false result; other exceptions pass through.
bool TJournal_Control_Form::saveRecord(bool) {
  JournalControlValues v{JDescEdit_->text(), BegDate_->date(),
                         EndDate_->date(),   YearCombo_->currentText().trimmed(),
                         LoanEdit_->text(),  TaxEdit_->text()};
  try {
    storeJournalControl(conn_, iCoyCode, v, busName_);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not save ledger control record.  Try again."),
               ui::MessageKind::Error);
    return false;
  }
  return true;
}

void TJournal_Control_Form::onClose() { conn_.disconnect(); }

}  // namespace gst
