/*
 * Lists the cash-journal lines of one bank transaction and lets the user edit or remove the
 * current one. onActivate connects, finds out whether the transaction is a deposit or a
 * withdrawal, and prepares the list query. openList then runs that query, adds up the total and
 * sets the buttons, and it runs again after an edit or a removal. The grid, the navigator and both
 * actions share the current row of list_, so a row or record number must be read before the list
 * is reopened.
 */
#include "cashbook/CBDepDet.h"

#include <QLabel>
#include <QPushButton>

#include "cashbook/CBCshEd.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkTr.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBActTr = data::tables::CBActTr;
namespace CBBnkTr = data::tables::CBBnkTr;

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kNotRemoved = QStringLiteral("Could not remove this line from the transaction!");

}  // namespace

// kNotFound has no case here, so it falls to the default and removeClicked shows kNotRemoved for
// it.
QString splitRefusalText(SplitRefusal r) {
  using R = SplitRefusal;
  switch (r) {
    case R::kNoAccount:
      return QStringLiteral("Account cannot be found.");
    case R::kReconciled:
      return QStringLiteral("Entry has been reconciled....cannot change its amount!");
    case R::kDuplicateRef:
      return QStringLiteral("Reference number is a duplicate.");
    case R::kNoLines:
      return QStringLiteral("Transaction amount must be entered!");
    case R::kNegative:
      return QStringLiteral("This transaction will result in a negative amount.");
    case R::kPositive:
      return QStringLiteral("This transaction will result in a positive amount.");
    case R::kNoAmount:
      return QStringLiteral("You must enter a transaction amount greater than zero.");
    case R::kNoAccountCode:
      return QStringLiteral("Cannot find account!");
    case R::kGstLocked:
      return QStringLiteral("Cannot edit... G.S.T. has been calculated.");
    case R::kReceipt:
      return QStringLiteral("The amount of a receipt cannot be changed here.");
    default:
      return {};
  }
}

// Consent can lift these two refusals, so removeClicked asks and tries again; any other value ends
// its loop.
bool isSplitQuestion(SplitRefusal r) {
  return r == SplitRefusal::kOverdraftNotPermitted || r == SplitRefusal::kBeyondFacility;
}

bool askSplitOverdraft(QWidget* parent, SplitRefusal r) {
  ui::beep();
  return ui::askYesNo(parent, r == SplitRefusal::kBeyondFacility
                                  ? QStringLiteral("Transaction exceeds overdraft limit...proceed?")
                                  : QStringLiteral("Overdraft not permitted...proceed anyway?"));
}

TDepositDetailsForm::TDepositDetailsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The views are child widgets, which the base class destroys after the members, so they would
// outlive list_, which source_ reads. Detaching them first keeps them from reaching a destroyed
// query.
TDepositDetailsForm::~TDepositDetailsForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TDepositDetailsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("DepositDetailsForm"));
  resize(780, 340);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(12, 12, 648, 270);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(12, 292, 120, 26);
  ui::makeLabel(this, QStringLiteral("Total Transactions : "), {300, 294, 140, 22});
  TotalLabel_ = ui::makeLabel(this, QString(), {444, 294, 100, 22}, "TotalLabel");
  EditBitBtn_ = ui::makeButton(this, "EditBitBtn", QStringLiteral("Edit"), {672, 12, 96, 28});
  RemoveBitBtn_ =
      ui::makeButton(this, "RemoveBitBtn", QStringLiteral("Remove"), {672, 48, 96, 28});
  RemoveBitBtn_->setToolTip(QStringLiteral("Take the shown line out of the transaction"));
  auto* exit = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {672, 290, 96, 28});
  setExitButton(exit);
  setCancelButton(exit);
  source_ = new ui::QuerySource(list_, this);
  ui::onClicked(EditBitBtn_, this, [this] { editClicked(); });
  ui::onClicked(RemoveBitBtn_, this, [this] { removeClicked(); });
  ui::onClicked(exit, this, [this] { reject(); });
}

void TDepositDetailsForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // The rate is 0 when the company is not registered for GST or no company record comes back.
  dGSTPercent_ = bGSTEnabled && company ? company->gstPercent : 0.0;
  {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT TRANTYPE FROM CBBNKTR"),
              QStringLiteral("WHERE BNKTRNLNK =:sTrnLnk AND COYCODE =:iCoyCode")});
    q.setString(QStringLiteral("sTrnLnk"), sBnkTrnLnk.trimmed());
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.open();
    // Only a stored type of WD makes a withdrawal; a missing bank transaction or any other type
    // counts as a deposit. This must be set before openList, which hands it to splitLineValue for
    // each line.
    deposit_ = q.isEmpty() || q.asString(CBBnkTr::TRANTYPE).trimmed() != u"WD";
  }
  dTranAmt = 0;
  list_.setSql({QStringLiteral("SELECT RECNO, * FROM CBACTTR"),
                QStringLiteral("WHERE COYCODE =:sCoyCode AND BNKTRNLNK =:sBnkTrnLnk"),
                QStringLiteral("ORDER BY RECNO")});
  list_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // The lines carry the transaction's three-part link with the company joined on as a fourth part,
  // so this key differs from the one bound for CBBNKTR above.
  list_.setString(QStringLiteral("sBnkTrnLnk"),
                  common::joinKey({sBnkTrnLnk.trimmed(), common::coyText(iCoyCode)}));
  auto kind = [](const ui::GridSource& s, int row) -> QVariant {
    const QString t = s.value(row, CBActTr::TRANTYPE).toString().trimmed();
    return t == u"E" ? QStringLiteral("Expense") : t == u"I" ? QStringLiteral("Income") : QString();
  };
  grid_->setSource(source_,
                   {{CBActTr::ACCTCODE, QStringLiteral("Journal Code"), {}, 100, {}},
                    {CBActTr::DESC, QStringLiteral("Narrative"), {}, 220, {}},
                    {CBActTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
                    {CBActTr::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
                    {CBActTr::TRANDATE, QStringLiteral("Trans. Date"), {}, 90, {}},
                    {{}, QStringLiteral("Tran. Type"), {}, 70, kind}});
  nav_->setSource(source_);
  openList();
}

void TDepositDetailsForm::openList(uint32_t recno, int row) {
  list_.close();
  list_.open();
  int at = row;
  double total = 0;
  for (int r = 0; r < list_.rowCount(); ++r) {
    if (recno != 0 && list_.valueAt(r, kRecno).toUInt() == recno) at = r;
    // Each amount is rounded to cents before it is added, and the sum once more below, which
    // clears the residue of binary fractions: 0.10 + 0.20 ends as 0.30, not 0.30000000000000004.
    total += splitLineValue(list_.valueAt(r, CBActTr::TRANTYPE).toString(),
                            common::roundCents(list_.valueAt(r, CBActTr::AMOUNT).toDouble()),
                            deposit_);
  }
  dTranAmt = common::roundCents(total);
  TotalLabel_->setText(common::formatFloat(u"0.00", dTranAmt));
  list_.setRow(at);
  source_->reload();
  // A reconciled transaction can still be opened in the editor, which is told so through
  // bReconciled.
  EditBitBtn_->setEnabled(!list_.isEmpty());
  RemoveBitBtn_->setEnabled(!list_.isEmpty() && !bReconciled);
}

void TDepositDetailsForm::editClicked() {
  if (list_.isEmpty()) return;
  const auto recno = uint32_t(list_.asInteger(kRecno));
  TCBCshEditForm editor(this);
  editor.iCoyCode = iCoyCode;
  editor.bGSTEnabled = bGSTEnabled;
  editor.dGSTPercent = dGSTPercent_;
  editor.bReconciled = bReconciled;
  editor.setWindowTitle(windowTitle());
  editor.setLine(sBnkTrnLnk, recno);
  ui::showModal(editor);
  if (editor.bAmtChanged) bNewAmt = true;
  // The row is read before openList closes the list, and is the fallback if the line has gone.
  openList(recno, list_.row());
}

void TDepositDetailsForm::removeClicked() {
  if (list_.isEmpty() || bReconciled) return;
  const int at = list_.row();
  BankTranConsent consent;
  SplitRefusal refusal = SplitRefusal::kNone;
  try {
    // The first pass runs without consent. If it comes back with an overdraft question, a yes sets
    // the consent and the removal is tried again, while a no leaves the list as it was. Any other
    // result, success included, ends the loop.
    for (;;) {
      refusal = removeSplitLine(conn_, iCoyCode, sBnkTrnLnk, uint32_t(list_.asInteger(kRecno)),
                                consent)
                    .refusal;
      if (!isSplitQuestion(refusal)) break;
      if (!askSplitOverdraft(this, refusal)) return;
      consent.overdraft = true;
    }
  } catch (const data::Error& e) {
    // Nothing of the removal was written.
    ui::refuse(this, kNotRemoved + QStringLiteral("\n\n") + e.message());
    return;
  }
  if (refusal != SplitRefusal::kNone) {
    const QString text = splitRefusalText(refusal);
    ui::refuse(this, text.isEmpty() ? kNotRemoved : text);
    // A line that was not found means the list is out of date, so this case goes on to the reload.
    if (refusal != SplitRefusal::kNotFound) return;
  } else {
    bRemoved = true;
  }
  // Without a record number the same row is taken again, so the line after the removed one becomes
  // current: after removing row 2 of rows 0 to 4, the old row 3 stands at row 2. After removing
  // row 4, the position is clamped to 3.
  openList(0, at);
}

void TDepositDetailsForm::onClose() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  list_.close();
  conn_.disconnect();
}

}  // namespace cashbook
