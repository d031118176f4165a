/*
 * Lists a company's cash-journal lines that carry no bank link yet, lets the user add, change or
 * delete them, and takes chosen ones into the current bank transaction. The current row of list_
 * feeds fields_ while browsing, and every write is followed by openList(), which rereads the rows
 * and the total. Taking a line goes through takeCashLine(), whose result updates dCurrTot, the
 * income and expense sums and takenLines. The window closes only when no edit is open and dCurrTot
 * is zero or has the sign that the transaction type needs.
 */
#include "cashbook/CBCshTrn.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/tables/CBActTr.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBActTr = data::tables::CBActTr;

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kLocked = QStringLiteral("Cannot edit... G.S.T. has been calculated.");

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TCBCshTrnForm::TCBCshTrnForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// Qt deletes the child widgets in the base destructor, after list_ is gone. Detaching here keeps
// the grid and navigator from reaching a source whose query no longer exists, even if onClose()
// did not run.
TCBCshTrnForm::~TCBCshTrnForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TCBCshTrnForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCshTrnForm"));
  setWindowTitle(QStringLiteral(" Bank Account Cash Transaction Details"));
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  resize(740, 556);

  fields_ = new CashLineFields(*this, conn_,
                               {.number = QStringLiteral("Line No. : "),
                                .numberName = "LineNoEdit",
                                .misc = QStringLiteral("Miscellaneous"),
                                .notRegistered = QStringLiteral("is not G.S.T. registered."),
                                .locked = QStringLiteral("In a filed GST return."),
                                .notLocked = QStringLiteral("Not yet in a filed GST return."),
                                .zeroRatedIncomeOnly = true},
                               {12, 16});
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(12, 232, 610, 236);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(12, 476, 120, 26);
  ui::makeLabel(this, QStringLiteral("Total amount : "), {160, 476, 130, 22});
  TotalAmtLabel_ = ui::makeLabel(this, QString(), {294, 476, 100, 22}, "TotalAmtLabel");
  ui::makeLabel(this, QStringLiteral("Amount selected :"), {160, 504, 130, 22});
  SelectedAmtLabel_ = ui::makeLabel(this, money(0), {294, 504, 100, 22}, "SelectedAmtLabel");

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {632, 232, 96, 28}, {0, 36});
  // The button column steps by 36, which would put the sixth button at 232 + 5 * 36 = 412. Deposit
  // sits there, so Exit is moved down.
  buttons_->button(ui::RecordAction::Exit)->setGeometry(632, 476, 96, 28);
  // Despite its caption the button serves withdrawals too; takeClicked() picks the type from
  // deposit().
  DepositBitBtn_ =
      ui::makeButton(this, "DepositBitBtn", QStringLiteral("Deposit"), {632, 412, 96, 28});
  DepositBitBtn_->setToolTip(QStringLiteral("Take the shown line into the bank transaction"));
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  entryFields({fields_->TypeRadioGroup, fields_->SuppSpeedButton, fields_->InvSpeedButton,
               fields_->AcctEdit, fields_->NarrativeEdit, fields_->DateTimePicker1,
               fields_->ZeroRatedCheckBox, fields_->AmountEdit, fields_->TaxEdit});
  browseControls({grid_, nav_, DepositBitBtn_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(list_, this);
  // Row changes are ignored during an edit, because showing another line would overwrite what the
  // user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  connect(fields_, &CashLineFields::validityChanged, buttons_, &ui::RecordButtons::update);
  ui::onClicked(DepositBitBtn_, this, [this] { takeClicked(); });
  ui::chainTabOrder({fields_->MiscRadio, fields_->AcctEdit, fields_->NarrativeEdit,
                     fields_->DateTimePicker1, fields_->ZeroRatedCheckBox, fields_->AmountEdit,
                     fields_->TaxEdit});
  ui::installFocusHighlight(*this);
}

// Everything except "WD" counts as a deposit, an empty type included.
bool TCBCshTrnForm::deposit() const { return sTranType.trimmed() != u"WD"; }

void TCBCshTrnForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // toInt() gives 0 for text that is not a number, so such a company code lists the lines of
  // company 0.
  coy_ = sActCoy.trimmed().toInt();
  fields_->setCompany(coy_, bGSTEnabled, dGSTPercent);
  // These sums cover one showing of the window. dCurrTot is not reset with them, as it is the
  // running total of the bank transaction that takeCashLine() and canClose() work on.
  dIncAmt = 0;
  dExpAmt = 0;
  takenLines.clear();
  SelectedAmtLabel_->setText(money(0));
  // The unset link selects lines that belong to no bank transaction, and "PAY" lines are left out.
  // The order matters: openList() goes to the last row by default, which is the highest record
  // number.
  list_.setSql({QStringLiteral("SELECT RECNO, * FROM CBACTTR"),
                QStringLiteral("WHERE COYCODE =:iCoyCode"),
                QStringLiteral("AND BNKLINKNO =:sBnkLinkNo"), QStringLiteral("AND REASON <>:sPay"),
                QStringLiteral("ORDER BY RECNO")});
  list_.setInteger(QStringLiteral("iCoyCode"), coy_);
  list_.setString(QStringLiteral("sBnkLinkNo"), common::kUnsetLink.toString());
  list_.setString(QStringLiteral("sPay"), QStringLiteral("PAY"));
  grid_->setSource(
      source_,
      {{CBActTr::ACCTCODE, QStringLiteral("Account"), {}, 110, {}},
       {CBActTr::DESC, QStringLiteral("Narrative"), {}, 260, {}},
       {CBActTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
       {CBActTr::TRANDATE, QStringLiteral("Entry Date"), QStringLiteral("dd mmmm yyyy"), 120, {}}});
  nav_->setSource(source_);
  openList();
  buttons_->showRecord();
}

// Rereads the list and chooses the current row: the line with record number recno if it is found,
// else the given row, else the last one. Record number 0 means no search. After row 2 of five is
// deleted, openList(0, 2) stays at 2, now the line that followed it.
void TCBCshTrnForm::openList(uint32_t recno, int row) {
  list_.close();
  list_.open();
  int at = row >= 0 ? row : list_.rowCount() - 1;
  double total = 0;
  for (int r = 0; r < list_.rowCount(); ++r) {
    if (recno != 0 && list_.valueAt(r, kRecno).toUInt() == recno) at = r;
    // Each amount is rounded to cents before it is added, so the total agrees with the figures in
    // the grid. Type "E" lines count as negative: income of 100.00 and an expense of 30.00 give
    // 70.00.
    const double amount = common::roundCents(list_.valueAt(r, CBActTr::AMOUNT).toDouble());
    total += list_.valueAt(r, CBActTr::TRANTYPE).toString().trimmed() == u"E" ? -amount : amount;
  }
  TotalAmtLabel_->setText(money(total));
  list_.setRow(at);
  source_->reload();
}

void TCBCshTrnForm::showRecord() {
  if (list_.isEmpty())
    fields_->clearLine();
  else
    fields_->showLine(list_, list_.asInteger(CBActTr::LINENO));
}

// Prepares the fields for a new line with the next line number; without a valid dTranDate it is
// dated today.
void TCBCshTrnForm::clearRecord() {
  // A detail line belongs to its bank transaction: it takes the transaction's date.
  fields_->clearForNew(nextCashLineNo(conn_, coy_),
                       dTranDate.isValid() ? dTranDate : QDate::currentDate());
}

bool TCBCshTrnForm::mayEdit() {
  // controlsChanged() does not look at whether the list is empty, so that case is caught here.
  if (list_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No record to edit... click Add."));
    return false;
  }
  if (fields_->locked()) {
    ui::refuse(this, kLocked);
    return false;
  }
  return true;
}

bool TCBCshTrnForm::saveRecord(bool adding) {
  // 0 stands for a new line. On success save() returns the record number, which openList() uses to
  // make the saved line current.
  const uint32_t recno = adding ? 0 : uint32_t(list_.asInteger(kRecno));
  const auto saved = fields_->save(CashLineKind::kDetail, recno, kLocked);
  if (!saved) return false;
  openList(*saved);
  return true;
}

bool TCBCshTrnForm::deleteRecord() {
  if (list_.isEmpty()) return false;
  // Read before the removal, since reopening the list loses the position.
  const int at = list_.row();
  if (!fields_->remove(uint32_t(list_.asInteger(kRecno)))) return false;
  openList(0, at);
  return true;
}

// Takes the current line into the bank transaction. The two sign refusals return at once, because
// the line is still there to choose; every other outcome rereads the list, as the line may have
// left it.
void TCBCshTrnForm::takeClicked() {
  if (list_.isEmpty()) return;
  CashLineTake t;
  t.coyCode = coy_;
  t.type = deposit() ? BankTranType::kDeposit : BankTranType::kWithdrawal;
  t.total = dCurrTot;
  t.tranNum = iTranNum;
  t.bankAcct = sBankAcct;
  t.bankLink = sBankLink;
  t.tranLink = sBnkTrnLnk;
  const int at = list_.row();
  const auto recno = uint32_t(list_.asInteger(kRecno));
  const CashLineTaken taken = takeCashLine(conn_, t, recno);
  switch (taken.refusal) {
    case CashLineRefusal::kNone:
      takenLines.push_back(recno);
      // The new total comes back from takeCashLine() and replaces the old one; adding the line
      // here as well would count it twice.
      dCurrTot = taken.total;
      // Rounded after each addition, so binary fractions do not build up over many lines.
      dIncAmt = common::roundCents(dIncAmt + taken.income);
      dExpAmt = common::roundCents(dExpAmt + taken.expense);
      bSelected = true;
      // Shows the net of the lines taken in this showing, so it is negative when expenses exceed
      // income.
      SelectedAmtLabel_->setText(money(dIncAmt - dExpAmt));
      break;
    case CashLineRefusal::kNegative:
      ui::refuse(this, QStringLiteral("This transaction will result in a negative amount.  "
                                      "Select an income transaction."));
      return;
    case CashLineRefusal::kPositive:
      ui::refuse(this, QStringLiteral("This transaction will result in a positive amount.  "
                                      "Select an expense transaction."));
      return;
    default:
      break;  // another user banked or deleted it: the list shows what is left
  }
  openList(0, at);
  // Called explicitly because the row index can stay the same while a different line has moved
  // into it.
  buttons_->showRecord();
}

QWidget* TCBCshTrnForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(fields_->AcctEdit)
                                      : fields_->NarrativeEdit;
}

void TCBCshTrnForm::controlsChanged(ui::EditMode mode) {
  // The tests read the line held in fields_, so the fields must be filled before this runs. The
  // result is applied to Edit and Delete alike.
  const bool open = mode == ui::EditMode::Browsing && !fields_->locked() && !fields_->counterpart();
  buttons_->button(ui::RecordAction::Edit)->setEnabled(open);
  buttons_->button(ui::RecordAction::Delete)->setEnabled(open);
}

bool TCBCshTrnForm::canClose() {
  if (!editState().browsing()) {
    ui::refuse(this, QStringLiteral("Must save or cancel before exiting!"), ui::MessageKind::Error);
    return false;
  }
  // Rounding first lets a remainder below half a cent count as zero, which may close with either
  // type. Otherwise a deposit must be above zero and a withdrawal below it: a withdrawal at -25.00
  // closes, one at 25.00 is refused.
  const double total = common::roundCents(dCurrTot);
  if (total == 0) return true;
  if (deposit() && !(total > 0)) {
    ui::refuse(this,
               QStringLiteral("You cannot exit. The value of the transaction is negative. It is a "
                              "deposit."));
    return false;
  }
  if (!deposit() && !(total < 0)) {
    ui::refuse(this,
               QStringLiteral("You cannot exit. The value of the transation is positive. It is a "
                              "withdrawal."));
    return false;
  }
  return true;
}

void TCBCshTrnForm::onClose() {
  // The widgets let go of the source before its query closes, and the connection goes last.
  // onActivate() attaches them again.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  list_.close();
  conn_.disconnect();
}

}  // namespace cashbook
