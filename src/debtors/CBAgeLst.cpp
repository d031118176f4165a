/*
 * Ages a company's debtors into rows stored under a run key, lists them in a grid and hands the
 * key to the statement previews. The first activation and later date changes go through buildRun,
 * which keeps the window from closing while fillRun drops the old run, makes a new one and points
 * the query and grid at it. The list, the all-clients statements and the clean-up on closing
 * depend on keyCode_, which is empty while there is no run.
 */
#include "debtors/CBAgeLst.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/TACdebt.h"
#include "debtors/AgedRun.h"
#include "layouts/AllDebtSt.h"
#include "layouts/SelCliSta.h"
#include "report/preview.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace debtors {

namespace TACdebt = data::tables::TACdebt;

namespace {
// Returns only the Yes button: both buttons sit in one group and exclude each other, so Yes
// unchecked means No. The name is a prefix, so "Payment" gives PaymentYes and PaymentNo.
QRadioButton* yesNoChoice(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  ui::makeLabel(parent, caption, {x, y, 140, 22});
  auto* group = ui::makeGroup(parent, name, QString(), {x + 140, y - 4, 124, 30});
  const QByteArray n(name);
  auto* yes = ui::makeRadio(group, (n + "Yes").constData(), QStringLiteral("Yes"), {8, 4, 52, 22});
  ui::makeRadio(group, (n + "No").constData(), QStringLiteral("No"), {64, 4, 52, 22});
  yes->setChecked(true);
  return yes;
}
}  // namespace

TAgedDebtorsListForm::TAgedDebtorsListForm(QWidget* owner) : ui::Window(owner) {
  setBorderIcons(0);
  buildLayout();
}

// The grid is a child widget, deleted by the base class after the member RunQu_ is already gone.
// Letting go of the source here keeps it from reading a destroyed query.
TAgedDebtorsListForm::~TAgedDebtorsListForm() { DBGrid1_->setSource(nullptr); }

void TAgedDebtorsListForm::buildLayout() {
  resize(640, 520);
  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(8, 8, 624, 320);
  DBGrid1_->setRowSelect(true);
  runSource_ = new ui::QuerySource(RunQu_, this);

  DateLabel_ =
      ui::makeLabel(this, QStringLiteral("Payment due to"), {12, 340, 130, 22}, "DateLabel");
  DatePicker_ = new ui::DatePicker(this);
  DatePicker_->setObjectName(QStringLiteral("DatePicker"));
  DatePicker_->setGeometry(146, 340, 110, 22);
  DateLabel_->setBuddy(DatePicker_);
  PaymentYes_ = yesNoChoice(this, "Payment", QStringLiteral("Include payments :"), 12, 374);
  SlipYes_ = yesNoChoice(this, "Slip", QStringLiteral("Include payment slip :"), 12, 408);
  LetterHeadCheck_ = ui::makeCheckBox(
      this, "LetterHeadCheck", QStringLiteral("Leave letterhead clear"), {300, 340, 200, 22});
  SinceCheck_ = ui::makeCheckBox(this, "SinceCheck", QStringLiteral("Payments due since"),
                                 {300, 366, 200, 22});
  NotesCheck_ =
      ui::makeCheckBox(this, "NotesCheck", QStringLiteral("Include notes"), {300, 392, 200, 22});
  StatementsBtn_ =
      ui::makeButton(this, "StatementsBtn", QStringLiteral("Statements"), {12, 450, 110, 30});
  StatementsBtn_->setToolTip(QStringLiteral("Print statements for all clients"));
  SelectedBtn_ =
      ui::makeButton(this, "SelectedBtn", QStringLiteral("Selected"), {130, 450, 110, 30});
  SelectedBtn_->setToolTip(QStringLiteral("Print statement for selected client"));
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {522, 450, 110, 30});
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  StatusBar1_ = new ui::StatusBar(this, {620});
  StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1_->setGeometry(0, 494, 640, 26);

  ui::on(SinceCheck_, &QCheckBox::toggled, this, [this](bool on) {
    DateLabel_->setText(on ? QStringLiteral("Payments due since.")
                           : QStringLiteral("Payments due to."));
  });
  // Another date ages the debtors again, so the list and its statements agree.
  ui::on(DatePicker_, &ui::DatePicker::dateChanged, this, [this] {
    // Activation sets the date before the first build, while built_ is still false, so the run is
    // not built twice.
    if (built_) buildRun();
  });
  ui::onClicked(StatementsBtn_, this, [this] { statementsClicked(); });
  ui::onClicked(SelectedBtn_, this, [this] { selectedClicked(); });
  connect(ExitBtn_, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

void TAgedDebtorsListForm::onActivate() {
  // Activation can come more than once while the window is open; only the first one after a close
  // sets up and builds.
  if (started_) return;
  started_ = true;
  DatePicker_->setDate(QDate::currentDate());
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const std::optional<data::Company> company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Client statements for :  ") +
                 (company ? company->busName : QString()));
  PaymentYes_->setChecked(true);
  SlipYes_->setChecked(true);
  SinceCheck_->setChecked(false);
  buildRun();
}

void TAgedDebtorsListForm::buildRun() {
  ui::HourglassCursor hourglass;
  // While this is false canClose refuses and the date handler does nothing, so neither can cut
  // into a build. fillRun also returns normally after a refusal or a failed ageing, and the window
  // can then be closed with an empty list.
  built_ = false;
  ExitBtn_->setEnabled(false);
  StatusBar1_->setPanelText(0, QStringLiteral("Please wait - building aged debtors analysis."));
  // Painted now: the build holds the one thread until it is done.
  StatusBar1_->repaint();
  fillRun();
  StatusBar1_->setPanelText(0, QString());
  built_ = true;
  ExitBtn_->setEnabled(true);
}

void TAgedDebtorsListForm::fillRun() {
  // The list shows one run: that of the date the picker shows.
  DBGrid1_->setSource(nullptr);
  RunQu_.close();
  // The old rows are removed by their key before the key is forgotten. It is empty before the new
  // ageing starts, so a failure below leaves neither the statements nor onClose with the key of a
  // run that is gone.
  if (!keyCode_.isEmpty()) (void)clearAgedRun(conn_, keyCode_);
  keyCode_.clear();
  AgedFill fill;
  try {
    // Client codes are asked for because setUpSelected reads CLICODE from the current row.
    fill = fillAgedDebtors(
        conn_, {.coyCode = iCoyCode, .toDate = DatePicker_->date(), .withCliCode = true});
  } catch (const data::Error& e) {
    ui::error(this, QStringLiteral("The table %1 cannot be read.").arg(e.object()));
    return;
  }
  if (fill.refusal == AgedRefusal::kInUse) {
    ui::refuse(this, kAgedInUse);
    return;
  }
  keyCode_ = fill.keyCode;
  RunQu_.setSql({QStringLiteral("SELECT * FROM TACDEBT WHERE KEYCODE = :sKeyCode"),
                 QStringLiteral("ORDER BY CLIENTDESC")});
  RunQu_.setString(QStringLiteral("sKeyCode"), keyCode_);
  RunQu_.open();
  runSource_->reload();
  // CURRENT holds whole units only.
  auto current = [](const ui::GridSource& s, int row) -> QVariant {
    auto at = [&](const QString& f) { return s.value(row, f).toDouble(); };
    // With 1000.50 due, 200.25 in MTHONE, 100.00 in MTHTWO and 50.00 in MTHTHREE, the column shows
    // 1000.50 - 350.25 = 650.25. Rounding removes the binary remainder the subtraction can leave.
    return common::roundCents(at(TACdebt::AMOUNTDUE) -
                              (at(TACdebt::MTHONE) + at(TACdebt::MTHTWO) + at(TACdebt::MTHTHREE)));
  };
  DBGrid1_->setSource(
      runSource_, {{.field = TACdebt::CLIENTDESC, .title = QStringLiteral("Client"), .width = 230},
                   {.field = TACdebt::MTHTHREE,
                    .title = QStringLiteral("90 + days"),
                    .format = QStringLiteral("0.00"),
                    .width = 84},
                   {.field = TACdebt::MTHTWO,
                    .title = QStringLiteral("60 days"),
                    .format = QStringLiteral("0.00"),
                    .width = 84},
                   {.field = TACdebt::MTHONE,
                    .title = QStringLiteral("30 days"),
                    .format = QStringLiteral("0.00"),
                    .width = 84},
                   {.title = QStringLiteral("Current"),
                    .format = QStringLiteral("0.00"),
                    .width = 84,
                    .calc = current}});
}

// The all-clients layout is given the run key rather than a client. The notes and "due since"
// choices are not passed on here; they reach only the selected client's statement.
void TAgedDebtorsListForm::setUpStatements(layouts::TDebtorsStatementForm& statements) const {
  statements.iCoyCode = QString::number(iCoyCode);
  statements.sKeyCode = keyCode_;
  statements.dtToDate = DatePicker_->date();
  statements.bInclPayment = PaymentYes_->isChecked();
  statements.bInclSlip = SlipYes_->isChecked();
  statements.bLetterHead = LetterHeadCheck_->isChecked();
}

void TAgedDebtorsListForm::setUpSelected(layouts::TClientInvStatement& statement) const {
  statement.iCoyCode = QString::number(iCoyCode);
  // The query's current row names the client. A closed or empty query has no row to read, so the
  // code is then left empty.
  statement.sCliCode =
      RunQu_.isOpen() && !RunQu_.isEmpty() ? RunQu_.asString(TACdebt::CLICODE) : QString();
  statement.dtDateTo = DatePicker_->date();
  statement.bInclPayment = PaymentYes_->isChecked();
  statement.bInclSlip = SlipYes_->isChecked();
  statement.bLetterHead = LetterHeadCheck_->isChecked();
  statement.bInclNotes = NotesCheck_->isChecked();
  statement.bFrom = SinceCheck_->isChecked();
}

void TAgedDebtorsListForm::statementsClicked() {
  auto statements = std::make_unique<layouts::TDebtorsStatementForm>(this);
  setUpStatements(*statements);
  // A QPointer turns null when its widget is destroyed, so entries of previews that are gone are
  // dropped before the new one is added.
  std::erase_if(previews_, [](const QPointer<QWidget>& w) { return !w; });
  previews_.emplace_back(report::showPreview(std::move(statements), this));
}

void TAgedDebtorsListForm::selectedClicked() {
  auto statement = std::make_unique<layouts::TClientInvStatement>(this);
  setUpSelected(*statement);
  std::erase_if(previews_, [](const QPointer<QWidget>& w) { return !w; });
  previews_.emplace_back(report::showPreview(std::move(statement), this));
}

bool TAgedDebtorsListForm::canClose() { return built_ && ui::Window::canClose(); }

void TAgedDebtorsListForm::onClose() {
  // Walks a copy, so the loop stays valid whatever reject() sets off. The all-clients previews
  // hold the run's key, so they are closed before its rows are removed.
  for (const QPointer<QWidget>& p : decltype(previews_)(previews_))
    if (auto* preview = qobject_cast<QDialog*>(p.data())) preview->reject();
  previews_.clear();
  DBGrid1_->setSource(nullptr);
  RunQu_.close();
  // Deleting the rows needs the connection, so it comes before disconnect(). Without a key this
  // window has no rows to remove.
  if (!keyCode_.isEmpty() && conn_.isConnected()) (void)clearAgedRun(conn_, keyCode_);
  keyCode_.clear();
  conn_.disconnect();
  started_ = false;
  built_ = false;
}

}  // namespace debtors
