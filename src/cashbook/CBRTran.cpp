/*
 * Shows the recurring transactions that are due and posts the current one, at its stored amount or
 * at a newly typed one. onActivate connects, resets the amount entry and fills the list through
 * readDue. Run and Update both end in runSelected, which posts through runRecurring, turns the
 * outcome into a message and a bTranRun value, and reads the list again on success. changing_
 * tells the two uses of the Change button apart and decides whether Run or Cancel is available.
 */
#include "cashbook/CBRTran.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/RecurRunRules.h"
#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBRecTr.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBRecTr = data::tables::CBRecTr;

namespace {
const QString kRunStopped = QStringLiteral("Unable to update bank transactions. Run discontinued.");
}  // namespace

TRecTransForm::TRecTransForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and navigator are child widgets and are destroyed after the member DueQu_, so they are
// first cut off from the source that reads it.
TRecTransForm::~TRecTransForm() {
  DueDBGrid_->setSource(nullptr);
  DueNavigator_->setSource(nullptr);
}

void TRecTransForm::buildLayout() {
  setGeometryRecord(QStringLiteral("RecTransForm"));
  setWindowTitle(QStringLiteral("Run Recurring Transactions"));
  resize(660, 400);

  auto* heading =
      ui::makeLabel(this, QStringLiteral("The following recurring transactions are due"),
                    {12, 8, 400, 22}, "HeadingLabel");
  heading->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  DueDBGrid_ = new ui::BandedGrid(this);
  DueDBGrid_->setObjectName(QStringLiteral("DueDBGrid"));
  DueDBGrid_->setGeometry(12, 34, 636, 230);
  DueNavigator_ = new ui::Navigator(this);
  DueNavigator_->setObjectName(QStringLiteral("DueNavigator"));
  DueNavigator_->setGeometry(12, 272, 120, 26);

  ChangeGroup_ =
      ui::makeGroup(this, "ChangeGroup", QStringLiteral(" Change amount "), {180, 268, 250, 56});
  ui::makeLabel(ChangeGroup_, QStringLiteral("New amount :"), {10, 22, 90, 22});
  NewAmountEdit_ = ui::makeEdit(ChangeGroup_, "NewAmountEdit", {104, 22, 120, 22}, 14);

  RunBitBtn_ = ui::makeButton(this, "RunBitBtn", QStringLiteral("Run"), {12, 350, 96, 30});
  ChangeBitBtn_ =
      ui::makeButton(this, "ChangeBitBtn", QStringLiteral("Change"), {120, 350, 120, 30});
  CancelBitBtn_ =
      ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {252, 350, 96, 30});
  CancelBitBtn_->setToolTip(QStringLiteral("Cancel any changes to the transaction amount"));
  ExitBitBtn_ = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {552, 350, 96, 30});
  setExitButton(ExitBitBtn_);
  setCancelButton(CancelBitBtn_);

  ui::onClicked(RunBitBtn_, this, [this] { runClicked(); });
  ui::onClicked(ChangeBitBtn_, this, [this] { changeClicked(); });
  ui::onClicked(CancelBitBtn_, this, [this] { finishChange(); });
  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  dueSource_ = new ui::QuerySource(DueQu_, this);
  ui::installFocusHighlight(*this);
}

void TRecTransForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // Text that is not a number gives 0, and the due list is then read for company 0.
  coy_ = sCoyCode.trimmed().toInt();
  // Hides the amount group and Cancel; buildLayout creates them but leaves their visibility to
  // this call.
  finishChange();
  ChangeBitBtn_->setText(QStringLiteral("Change"));
  const auto company = data::readCompany(conn_, coy_);
  setWindowTitle(QStringLiteral("Recurring transactions processing for :  ") +
                 (company ? company->busName : QString()));
  readDue();
  DueDBGrid_->setSource(
      dueSource_, {{CBRecTr::DESCR, QStringLiteral("Description"), {}, 220, {}},
                   {CBRecTr::ACTAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
                   {CBRecTr::NEXTRUN, QStringLiteral("Next run date"), {}, 90, {}},
                   {CBRecTr::ACCTCODE, QStringLiteral("Account Code"), {}, 90, {}},
                   {CBRecTr::BANKCODE, QStringLiteral("Bank Account"), {}, 130, {}}});
  DueNavigator_->setSource(dueSource_);
}

void TRecTransForm::readDue() {
  // The row is noted before the query closes, so that a reload returns to where the user stood;
  // the first read has no row yet and starts at 0.
  const int at = DueQu_.isOpen() ? DueQu_.row() : 0;
  DueQu_.close();
  DueQu_.setSql({QStringLiteral("select * from CBRecTr"), QStringLiteral("where COYNO = :iCoyCode"),
                 QStringLiteral("and AUTORUN = 0"), QStringLiteral("and NEXTRUN <= :dRunDate"),
                 QStringLiteral("and TRACTIVE = 1")});
  DueQu_.setInteger(QStringLiteral("iCoyCode"), coy_);
  // Today itself counts as due, and so do missed dates: on the 10th, run dates of the 3rd and the
  // 10th are listed and the 11th is not.
  DueQu_.setDate(QStringLiteral("dRunDate"), QDate::currentDate());
  DueQu_.open();
  // A definition several periods behind stays in its place for its next run.
  DueQu_.setRow(at);
  dueSource_->reload();
}

void TRecTransForm::runClicked() {
  if (DueQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No transactions due today."));
    return;
  }
  runSelected(std::nullopt);
}

void TRecTransForm::changeClicked() {
  if (DueQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Nothing to change."));
    return;
  }
  // The first press opens the entry, filled with the stored amount; the next one, with the button
  // now reading Update, checks the text and runs.
  if (!changing_) {
    changing_ = true;
    ChangeGroup_->setVisible(true);
    NewAmountEdit_->setText(common::formatFloat(u"0.00", DueQu_.asFloat(CBRecTr::ACTAMT)));
    NewAmountEdit_->setFocus();
    NewAmountEdit_->selectAll();
    ChangeBitBtn_->setText(QStringLiteral("Update"));
    CancelBitBtn_->setVisible(true);
    CancelBitBtn_->setEnabled(true);
    RunBitBtn_->setEnabled(false);
    // The amount typed is for this definition: the list stays on it until Update or Cancel.
    DueDBGrid_->setEnabled(false);
    DueNavigator_->setEnabled(false);
    return;
  }
  const QString text = NewAmountEdit_->text().trimmed();
  const auto amount = common::readNumber(text);
  // Empty, unreadable and zero entries stop here with the entry still open; the sign is not tested
  // at this point.
  if (text.isEmpty() || !amount || *amount == 0) {
    ui::refuse(this, QStringLiteral("Enter a value, or cancel."));
    return;
  }
  // A run that did not post keeps the new amount in the field, to try again or cancel.
  if (runSelected(*amount)) finishChange();
}

// Serves activation, Cancel and a posted Update. The text stays in the field, because
// changeClicked fills it again from the current row when a new change starts.
void TRecTransForm::finishChange() {
  changing_ = false;
  ChangeGroup_->setVisible(false);
  ChangeBitBtn_->setText(QStringLiteral("Change amount"));
  CancelBitBtn_->setVisible(false);
  CancelBitBtn_->setEnabled(false);
  RunBitBtn_->setEnabled(true);
  DueDBGrid_->setEnabled(true);
  DueNavigator_->setEnabled(true);
}

// The list must not be empty, because the definition is taken from the current row; both callers
// check this first. The buttons stay off until the outcome has been handled, so a second press
// cannot start another run meanwhile.
bool TRecTransForm::runSelected(std::optional<double> newAmount) {
  enableButtons(false);
  const QString link = DueQu_.asString(CBRecTr::TRANLINK).trimmed();
  RecurRunOutcome out;
  try {
    out = runRecurring(conn_, coy_, link, QDate::currentDate(), newAmount);
  } catch (const data::Error&) {
    // Nothing of the run was written.
    out.refusal = RecurRunRefusal::kBankRefused;
  }
  bTranRun = out.refusal == RecurRunRefusal::kNone;
  switch (out.refusal) {
    case RecurRunRefusal::kNone:
      break;
    case RecurRunRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("Could not find transaction information."));
      break;
    case RecurRunRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("Enter a value, or cancel."));
      break;
    case RecurRunRefusal::kIncompleteSchedule:
      ui::refuse(this, QStringLiteral("The schedule of this transaction is not complete. Complete "
                                      "it on the banks window's recurring page; nothing was "
                                      "posted."));
      break;
    case RecurRunRefusal::kDomesticBranch:
      ui::refuse(this, QStringLiteral("The branch of this transaction's private share is not a "
                                      "number. Run discontinued; nothing was posted."));
      break;
    case RecurRunRefusal::kJournalRefused:
      ui::refuse(this, QStringLiteral("Could not save to cash journal! Run discontinued; nothing "
                                      "was posted."));
      break;
    case RecurRunRefusal::kNoAccount:
    case RecurRunRefusal::kBankRefused:
      ui::showMessage(this, kRunStopped);
      break;
  }
  // A refused run keeps the list and its current row, so a retry from the amount entry still
  // applies to the same definition.
  if (bTranRun) readDue();
  enableButtons(true);
  return bTranRun;
}

void TRecTransForm::enableButtons(bool on) {
  // changing_ is still true after a refused Update, so turning the buttons on again gives back
  // Update, Cancel and Exit but not Run.
  RunBitBtn_->setEnabled(on && !changing_);
  ExitBitBtn_->setEnabled(on);
  ChangeBitBtn_->setEnabled(on);
  CancelBitBtn_->setEnabled(on && changing_);
}

void TRecTransForm::onClose() {
  // The views let go of the source before its query is closed.
  DueDBGrid_->setSource(nullptr);
  DueNavigator_->setSource(nullptr);
  DueQu_.close();
  dueSource_->reload();
  conn_.disconnect();
}

}  // namespace cashbook
