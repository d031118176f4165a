/*
 * Runs the window in which a company sets up its asset year and capital accounts, and from which
 * the year's depreciation work is started. Showing the window connects the database and fills the
 * fields from the company's control row, or with defaults if there is none; the buttons then move
 * between browsing and editing through the RecordEditor overrides. bHasRow_ decides which buttons
 * show, and bValid_ whether the entry may be saved. Loading and running are done by functions of
 * the gst namespace, whose outcome is turned into messages here.
 */
#include "gst/CBDeprCnt.h"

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
#include "gst/AssetRules.h"
#include "gst/DepMaint.h"
#include "gst/DepSched.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBDepCntr = data::tables::CBDepCntr;

namespace {

// Shared by loadAssets and runSchedule, which can both come back with kBadYear.
const QString kBadYear = QStringLiteral(
    "The current year must be two years joined by \"/\" (as 2026/2027) with real first and last "
    "days.");

}  // namespace

// Only the widgets are made here. iCoyCode is set by the caller after construction, so whatever
// needs the company waits for onActivate.
TDepreciation_Control_Form::TDepreciation_Control_Form(QWidget* owner) : ui::Window(owner) {
  buildLayout();
}

void TDepreciation_Control_Form::buildLayout() {
  setGeometryRecord(QStringLiteral("Depreciation_Control_Form"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Save or cancel to exit."));
  resize(640, 360);

  auto* group = ui::makeGroup(this, "ControlGroupBox", QStringLiteral("  Control set up  "),
                              {12, 8, 616, 260});
  ui::makeLabel(group, QStringLiteral("Description"), {12, 24, 100, 22});
  // The width of the table column limits what can be typed, as it does for the year and the two
  // codes below.
  DescEdit_ = ui::makeEdit(group, "DescEdit", {116, 24, 480, 22}, CBDepCntr::DEPDESC.width);

  YearBox_ = ui::makeGroup(group, "YearGroupBox", QStringLiteral("  Current financial year  "),
                           {12, 56, 592, 84});
  ui::makeLabel(YearBox_, QStringLiteral("First day"), {12, 22, 70, 22});
  FirstDay_ = new ui::SpinEdit(YearBox_, 1, 31, 1);
  FirstDay_->setObjectName(QStringLiteral("FirstDaySpinEdit"));
  FirstDay_->setGeometry(86, 22, 56, 22);
  ui::makeLabel(YearBox_, QStringLiteral("First month"), {156, 22, 80, 22});
  FirstMonth_ = new ui::SpinEdit(YearBox_, 1, 12, 4);
  FirstMonth_->setObjectName(QStringLiteral("FirstMonthSpinEdit"));
  FirstMonth_->setGeometry(240, 22, 56, 22);
  ui::makeLabel(YearBox_, QStringLiteral("Last day"), {310, 22, 70, 22});
  LastDay_ = new ui::SpinEdit(YearBox_, 1, 31, 31);
  LastDay_->setObjectName(QStringLiteral("LastDaySpinEdit"));
  LastDay_->setGeometry(384, 22, 56, 22);
  ui::makeLabel(YearBox_, QStringLiteral("Last month"), {454, 22, 80, 22});
  LastMonth_ = new ui::SpinEdit(YearBox_, 1, 12, 3);
  LastMonth_->setObjectName(QStringLiteral("LastMonthSpinEdit"));
  LastMonth_->setGeometry(528, 22, 56, 22);
  ui::makeLabel(YearBox_, QStringLiteral("Current year"), {12, 52, 90, 22});
  YearCombo_ = new QComboBox(YearBox_);
  YearCombo_->setObjectName(QStringLiteral("YearComboBox"));
  // Has to come before the line edit is used: a combo box that is not editable has none, and
  // lineEdit() would return null.
  YearCombo_->setEditable(true);
  YearCombo_->setGeometry(106, 52, 110, 22);
  YearCombo_->addItems(assetYearChoices(QDate::currentDate().year()));
  YearCombo_->lineEdit()->setMaxLength(CBDepCntr::CURR_YEAR.width);

  auto* codes = ui::makeGroup(group, "CodesGroupBox", QStringLiteral("  Journal Capital codes  "),
                              {12, 148, 592, 100});
  ui::makeLabel(codes, QStringLiteral("Expense - purchase of assets: "), {12, 24, 190, 22});
  PurchaseEdit_ =
      ui::makeEdit(codes, "PurchaseEdit", {206, 24, 120, 22}, CBDepCntr::CAPCODE1.width);
  auto* purchasePick = ui::makeLookupButton(codes, "PurchaseSpeedButton", {330, 24, 26, 22});
  PurchaseLabel_ = ui::makeLabel(codes, QString(), {364, 24, 220, 22}, "PurchaseLabel");
  ui::makeLabel(codes, QStringLiteral("Income - sale of assets :"), {12, 60, 190, 22});
  SaleEdit_ = ui::makeEdit(codes, "SaleEdit", {206, 60, 120, 22}, CBDepCntr::CAPCODE2.width);
  auto* salePick = ui::makeLookupButton(codes, "SaleSpeedButton", {330, 60, 26, 22});
  SaleLabel_ = ui::makeLabel(codes, QString(), {364, 60, 220, 22}, "SaleLabel");

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")}},
                            {12, 280, 88, 28}, {96, 0});
  // Only one of New and Edit shows at a time, in the same place.
  buttons_->button(ui::RecordAction::Edit)
      ->setGeometry(buttons_->button(ui::RecordAction::New)->geometry());
  LoadBitBtn_ = ui::makeButton(this, "LoadBitBtn", QStringLiteral("Load existing assets"),
                               {12, 318, 148, 28});
  LoadBitBtn_->setToolTip(
      QStringLiteral("Load asset register from capital transactions in the current year"));
  RunBitBtn_ =
      ui::makeButton(this, "RunBitBtn", QStringLiteral("Run Schedule"), {168, 318, 148, 28});
  RunBitBtn_->setToolTip(QStringLiteral("Calculate depreciation for the current year"));
  MaintainBitBtn_ =
      ui::makeButton(this, "MaintainBitBtn", QStringLiteral("Maintain Items"), {324, 318, 148, 28});
  ReportsBitBtn_ = ui::makeButton(this, "ReportsBitBtn", QStringLiteral("Schedule Reports"),
                                  {480, 318, 148, 28});
  entryFields({group});
  buttons_->setEditor(this);

  ui::chainTabOrder({DescEdit_, FirstDay_, FirstMonth_, LastDay_, LastMonth_, YearCombo_,
                     PurchaseEdit_, SaleEdit_});
  ui::onClicked(purchasePick, this, [this] { pickAccount(true); });
  ui::onClicked(salePick, this, [this] { pickAccount(false); });
  // textChanged also fires when code sets the text, so an account taken from the list is looked up
  // the same way as a typed one.
  ui::on(PurchaseEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(true); });
  ui::on(SaleEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(false); });
  ui::on(FirstMonth_, &QSpinBox::valueChanged, this, [this] { firstMonthChanged(); });
  ui::onClicked(LoadBitBtn_, this, [this] { loadAssets(); });
  ui::onClicked(RunBitBtn_, this, [this] { runSchedule(); });
  ui::onClicked(ReportsBitBtn_, this, [this] {
    TDepSchedForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(MaintainBitBtn_, this, [this] {
    TDepMaintainForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::installFocusHighlight(*this);
}

// The connection and busName_ must be ready before the record is shown, because showRecord queries
// through the one and puts the other in the title. A company that is not found leaves the name
// empty.
void TDepreciation_Control_Form::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  buttons_->showRecord();
}

// Besides filling the fields this sets bHasRow_, on which mayAdd, mayEdit and controlsChanged
// depend.
void TDepreciation_Control_Form::showRecord() {
  data::Table ctl(conn_, CBDepCntr::kTable);
  ctl.setFilter(data::Filter().equal(CBDepCntr::COYCODE, iCoyCode));
  ctl.open();
  bHasRow_ = !ctl.isEmpty();
  // Setting a field to the text it already has fires no textChanged, so the cleared labels would
  // stay blank without the explicit accountChanged calls at the end.
  for (QLabel* l : {PurchaseLabel_, SaleLabel_}) l->clear();
  if (!bHasRow_) {
    setWindowTitle(QStringLiteral("No asset configuration created."));
    DescEdit_->clear();
    for (QLineEdit* e : {PurchaseEdit_, SaleEdit_}) e->clear();
    // Without a row the form proposes a year from 1 April to 31 March, named from today's calendar
    // year: any day in 2026 gives 2026/2027.
    FirstDay_->setValue(1);
    FirstMonth_->setValue(4);
    LastDay_->setValue(31);
    LastMonth_->setValue(3);
    const int year = QDate::currentDate().year();
    YearCombo_->setEditText(QStringLiteral("%1/%2").arg(year).arg(year + 1));
    return;
  }
  setWindowTitle(QStringLiteral("Maintaining asset configuration for : ") + busName_);
  DescEdit_->setText(ctl.asString(CBDepCntr::DEPDESC).trimmed());
  const YearDays days = yearDaysOf(
      int(ctl.asInteger(CBDepCntr::FINYRBEG_D)), int(ctl.asInteger(CBDepCntr::FINYRBEG_M)),
      int(ctl.asInteger(CBDepCntr::FINYREND_D)), int(ctl.asInteger(CBDepCntr::FINYREND_M)));
  FirstDay_->setValue(days.firstDay);
  FirstMonth_->setValue(days.firstMonth);
  LastDay_->setValue(days.lastDay);
  LastMonth_->setValue(days.lastMonth);
  YearCombo_->setEditText(ctl.asString(CBDepCntr::CURR_YEAR).trimmed());
  PurchaseEdit_->setText(ctl.asString(CBDepCntr::CAPCODE1).trimmed());
  SaleEdit_->setText(ctl.asString(CBDepCntr::CAPCODE2).trimmed());
  // Filling does not look the accounts up; their descriptions are shown here.
  accountChanged(false);
  accountChanged(true);
}

// Adding is allowed just when there is no row, so showRecord supplies the defaults and only the
// description is then replaced. bValid_ starts false, which holds back entryValid until an account
// code has been found.
void TDepreciation_Control_Form::clearRecord() {
  showRecord();
  DescEdit_->setText(QStringLiteral("Asset configuration for: ") + busName_);
  bValid_ = false;
}

// A company without a row sees New; one with a row sees Edit and the load, run and maintain
// buttons. Loading and running are enabled while browsing only, so that neither starts beside
// unsaved fields.
void TDepreciation_Control_Form::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  buttons_->button(ui::RecordAction::New)->setVisible(!bHasRow_);
  for (QWidget* w : std::initializer_list<QWidget*>{buttons_->button(ui::RecordAction::Edit),
                                                    LoadBitBtn_, RunBitBtn_, MaintainBitBtn_})
    w->setVisible(bHasRow_);
  buttons_->button(ui::RecordAction::New)->setEnabled(browsing);
  buttons_->button(ui::RecordAction::Edit)->setEnabled(browsing);
  LoadBitBtn_->setEnabled(browsing);
  RunBitBtn_->setEnabled(browsing);
  // Stays usable during an edit, unlike the other buttons set here.
  MaintainBitBtn_->setEnabled(true);
  ReportsBitBtn_->setEnabled(browsing);
  if (!browsing) {
    // Only existence matters, so one row is enough. A company with a row in DEPDETAILS gets the
    // year group locked for this edit; the group is not touched while browsing.
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT COYCODE FROM DEPDETAILS WHERE COYCODE =:iCoyCode LIMIT 1")});
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.open();
    // The year cannot move under a schedule already written.
    YearBox_->setEnabled(q.isEmpty());
  }
}

QWidget* TDepreciation_Control_Form::firstField(ui::EditMode) { return DescEdit_; }

// Shows the description of the purchase or the sale account and notes whether the code exists. An
// empty code clears the label and leaves bValid_ as it was.
void TDepreciation_Control_Form::accountChanged(bool purchase) {
  QLineEdit* field = purchase ? PurchaseEdit_ : SaleEdit_;
  QLabel* label = purchase ? PurchaseLabel_ : SaleLabel_;
  const QString code = field->text().trimmed();
  if (code.isEmpty()) {
    label->clear();
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  const bool found = !q.isEmpty();
  label->setText(found ? q.asString(CBAccDet::DESCR).trimmed()
                       : QStringLiteral("Cannot find this account!"));
  // While a record is being filled in only the label is set; bValid_ is then left to mayEdit and
  // clearRecord.
  if (editState().isFilling()) return;
  bValid_ = found;
  buttons_->update();
}

// Lists expense accounts for a purchase and income accounts for a sale. The list can be opened
// while browsing too, but then the choice is not taken over.
void TDepreciation_Control_Form::pickAccount(bool purchase) {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = purchase ? QStringLiteral("EXP") : QStringLiteral("INC");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !editState().browsing())
    (purchase ? PurchaseEdit_ : SaleEdit_)->setText(list.CodeHolder.trimmed());
}

// Derives the year's end from a new first month, but only during an edit; otherwise showing a
// stored record could overwrite its own last day and month.
void TDepreciation_Control_Form::firstMonthChanged() {
  if (editState().browsing() || editState().isFilling()) return;
  const MonthDay end = yearEndFor(FirstMonth_->value());
  LastMonth_->setValue(end.month);
  LastDay_->setValue(end.day);
}

// The year days go in the order first day, first month, last day, last month. A refusal by
// storeDepControl and a database error end in the same message and in false.
bool TDepreciation_Control_Form::saveRecord(bool) {
  DepControlValues v{
      DescEdit_->text(),
      PurchaseEdit_->text(),
      SaleEdit_->text(),
      {FirstDay_->value(), FirstMonth_->value(), LastDay_->value(), LastMonth_->value()},
      YearCombo_->currentText().trimmed()};
  try {
    if (storeDepControl(conn_, iCoyCode, v) == DepControlRefusal::kNone) return true;
  } catch (const data::Error&) {
  }
  ui::refuse(this, QStringLiteral("Could not save depreciation control record.  Try again."),
             ui::MessageKind::Error);
  return false;
}

void TDepreciation_Control_Form::loadAssets() {
  AssetRunOutcome out;
  try {
    // The member function of the same name hides the free one, so the namespace has to be written
    // out.
    out = gst::loadAssets(conn_, iCoyCode);
  } catch (const data::Error& e) {
    ui::error(this, e.message());
    return;
  }
  switch (out.refusal) {
    case AssetRunRefusal::kNone:
      ui::showMessage(
          this, QString::number(out.count) + u' ' +
                    QStringLiteral("items successfully loaded. Enter depreciation rates next."));
      break;
    case AssetRunRefusal::kBadYear:
      ui::refuse(this, kBadYear);
      break;
    default:
      ui::showMessage(this, QStringLiteral("No capital items to load from journal transactions."));
      break;
  }
}

// The question names the year in the combo box, but the run is given just the connection and the
// company. The two agree because the button is enabled only while browsing, when the box shows the
// stored year.
void TDepreciation_Control_Form::runSchedule() {
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to calculate depreciation for the  ") +
                              YearCombo_->currentText().trimmed() + QStringLiteral(" year.")))
    return;
  AssetRunOutcome out;
  try {
    out = runDepreciation(conn_, iCoyCode);
  } catch (const data::Error&) {
    // A database error is turned into a refusal that has no case of its own, so it ends in the
    // general message below.
    out.refusal = AssetRunRefusal::kNothingToRun;
  }
  switch (out.refusal) {
    case AssetRunRefusal::kNone:
      ui::showMessage(this, QStringLiteral("Depreciation run completed."));
      break;
    case AssetRunRefusal::kNoRates:
      ui::showMessage(this, QStringLiteral("Some assets do not have depreciation rates set."));
      break;
    case AssetRunRefusal::kBadYear:
      ui::refuse(this, kBadYear);
      break;
    default:
      ui::showMessage(
          this,
          QStringLiteral("Depreciation run did not complete.  Please check the schedule report."));
      break;
  }
  // Shows the stored record again after a run, whatever its outcome; answering No leaves the form
  // untouched.
  buttons_->showRecord();
}

// The connection lasts from onActivate to here. The windows opened from this one are given the
// company code, not the connection.
void TDepreciation_Control_Form::onClose() { conn_.disconnect(); }

}  // namespace gst
