// The bank transaction register's split deposits and withdrawals: lines taken in ("Misc"),
// receipts banked ("Receipts"), the lines listed ("View details"), and the save from them.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

#include "banking/CBChqEnt.h"
#include "banking/CBClPay.h"
#include "cashbook/AcctLst.h"
#include "cashbook/BankKeys.h"
#include "cashbook/BankRules.h"
#include "cashbook/CBAcLst.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBBnkTr_account.h"
#include "cashbook/CBBnkTr_texts.h"
#include "cashbook/CBCshTrn.h"
#include "cashbook/CBDepDet.h"
#include "cashbook/CBTrDDia.h"
#include "cashbook/CBTranLst.h"
#include "cashbook/SplitTranRules.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

using namespace bank_register;

// --- split transactions -------------------------------------------------------------------------

void TCBBankTranForm::detailsTicked() {
  // Loading a row also sets the box. Without this test, showing a stored transaction could replace
  // its source with DETAILS.
  if (editState().isFilling() || editState().browsing()) return;
  SourceComboBox_->setCurrentText(QStringLiteral("DETAILS"));
  // Only a new entry loses its narrative; an existing transaction keeps its own.
  if (editState().adding()) NarrativeEdit_->clear();
  PurposeDescLabel_->clear();
  buttons_->update();
}

// Lets the user choose lines for a split deposit or withdrawal and saves the transaction with
// them. Whatever the outcome of the dialog, the edit ends in endSplitFlow, so leaving it without a
// selection drops the entry in progress too.
void TCBBankTranForm::miscClicked() {
  const BankTranType t = chosenType();
  if (editState().browsing() || !HasDetailsCheckBox_->isChecked() ||
      (t != BankTranType::kDeposit && t != BankTranType::kWithdrawal))
    return;
  const bool adding = editState().adding();
  // An edit reads its number, amount and record number from shown_ below.
  if (!adding && !shown_) return;
  // A new entry uses the typed number, or 0 if it cannot be read. An existing transaction keeps
  // its stored number whatever the field says, which is why only additions are tested for a
  // duplicate.
  const qint64 refNo =
      adding ? common::readWholeNumber(RefNoEdit_->text()).value_or(0) : shown_->tranNum;
  if (adding && !refValid_) {
    ui::refuse(this, QStringLiteral("Reference number is a duplicate."));
    return;
  }
  const bool deposit = t == BankTranType::kDeposit;
  const QString bank = BankCodeEdit1_->text().trimmed();
  const QString acct = AcctNoEdit_->text().trimmed();
  // The key is built from bank, account and number in that order, for example "12", "345" and 7.
  // The dialog gets it both as it is and joined with the company.
  const QString link = common::joinKey({bank, acct, QString::number(refNo)});
  TCBCshTrnForm lines(this);
  lines.setWindowTitle(
      (deposit ? QStringLiteral("Miscellaneous transaction details (deposit) for: ")
               : QStringLiteral("Miscellaneous transaction details (withdrawal) for: ")) +
      busName_ + QStringLiteral(" Bank a/c : ") + bank + QLatin1Char('-') + acct);
  lines.sActCoy = common::coyText(coy_);
  lines.iTranNum = refNo;
  lines.iRefNo = refNo;
  lines.sBankAcct = acct;
  lines.sLinkCode = common::kCompanyLinkCode.toString();
  lines.iBranch = 0;
  // The running total starts from the amount already held, or from zero for a new transaction.
  lines.dCurrTot = adding ? 0.0 : shown_->amount;
  lines.sTranType = tranTypeCode(t);
  lines.dTranDate = DateTimePicker1_->date();
  lines.sBankLink = link;
  lines.sBnkTrnLnk = common::joinKey({link, common::coyText(coy_)});
  lines.bGSTEnabled = bGSTEnabled_;
  lines.dGSTPercent = dGSTPercent_;
  ui::showModal(lines);

  // Record number 0 stands for a transaction that does not exist yet, here and in saveSplit.
  const uint32_t recno = adding ? 0 : shown_->recno;
  uint32_t shown = recno;
  if (lines.bSelected) {
    const QString failure = QStringLiteral("Transaction details not saved!");
    if (saveSplit(recno, refNo, failure)) {
      // saveSplit has just reopened the list at the saved row, so the current row gives the record
      // number, which for an addition was unknown until now.
      shown = uint32_t(tranIds_.isEmpty() ? 0 : tranIds_.asInteger(kRecno));
    } else {
      // The lines go back to the cash transactions rather than stay with a transaction that
      // does not hold them.
      try {
        // Returning the lines is a database step of its own and can fail too, hence the separate
        // message.
        releaseSplitLines(conn_, coy_, lines.takenLines);
      } catch (const data::Error& e) {
        ui::error(this, failure + QStringLiteral("\n\n") + e.message());
      }
    }
  }
  endSplitFlow(shown);
}

// Banks waiting receipts into a split deposit; withdrawals have none. Unlike miscClicked,
// dismissing the dialog returns to the open edit with nothing saved, and only an accepted dialog
// leads to the save and to endSplitFlow.
void TCBBankTranForm::receiptsClicked() {
  if (editState().browsing() || !HasDetailsCheckBox_->isChecked() ||
      chosenType() != BankTranType::kDeposit)
    return;
  const bool adding = editState().adding();
  if (!adding && !shown_) return;
  const qint64 refNo =
      adding ? common::readWholeNumber(RefNoEdit_->text()).value_or(0) : shown_->tranNum;
  if (adding && !refValid_) {
    ui::refuse(this, QStringLiteral("Reference number is a duplicate."));
    return;
  }
  const double before = adding ? 0.0 : shown_->amount;
  const QString bank = BankCodeEdit1_->text().trimmed();
  const QString acct = AcctNoEdit_->text().trimmed();
  const QString link = common::joinKey({bank, acct, QString::number(refNo)});
  // Cancel is off while the receipts are being chosen. Dismissing the dialog turns it on again,
  // since the edit then goes on.
  QPushButton* cancel = buttons_->button(ui::RecordAction::Cancel);
  cancel->setEnabled(false);
  banking::TCBClientPaytoDepositForm receipts(this);
  receipts.setWindowTitle(QStringLiteral("Adding payments to deposit for : ") + bank +
                          QLatin1Char('-') + acct);
  receipts.iCoyCode = coy_;
  receipts.sTranNum = QString::number(refNo);
  receipts.sAcctNo = acct;
  receipts.sBnkLinkNo = sBankLink_;
  receipts.sBnkTrnLnk = common::joinKey({link, common::coyText(coy_)});
  if (ui::showModal(receipts) != QDialog::Accepted) {
    cancel->setEnabled(true);
    return;
  }
  // Adds the chosen receipts to what the deposit already held: 100.00 before and 45.50 chosen show
  // 145.50, while a new deposit shows 45.50. The field is for display, as saveSplit passes no
  // amount on.
  AmountEdit_->setText(money(common::roundCents(receipts.depositTotal() + before)));
  TaxEdit_->setText(money(receipts.dTotalGST));
  const uint32_t recno = adding ? 0 : shown_->recno;
  uint32_t shown = recno;
  const QString failure = QStringLiteral("Transaction details not saved!");
  if (saveSplit(recno, refNo, failure)) {
    shown = uint32_t(tranIds_.isEmpty() ? 0 : tranIds_.asInteger(kRecno));
  } else {
    // The receipts go back to waiting rather than stay with a deposit that does not hold them.
    try {
      // The dialog has already banked these lines by the time the save fails, so they must be
      // released explicitly.
      releaseSplitLines(conn_, coy_, receipts.bankedLines());
    } catch (const data::Error& e) {
      ui::error(this, failure + QStringLiteral("\n\n") + e.message());
    }
  }
  endSplitFlow(shown);
}

// Saves the split transaction from the form's fields; recno 0 adds one. On success the list
// already stands on the saved row. On false nothing is reopened and the caller must release the
// lines it took.
bool TCBBankTranForm::saveSplit(uint32_t recno, qint64 refNo, const QString& failure) {
  SplitTranValues v;
  v.coyCode = coy_;
  v.bankCode = BankCodeEdit1_->text().trimmed();
  v.acctNo = AcctNoEdit_->text().trimmed();
  v.type = chosenType();
  v.refNo = refNo;
  v.date = DateTimePicker1_->date();
  v.narrative = NarrativeEdit_->text();
  BankTranConsent consent;
  SplitOutcome out;
  try {
    // A question is not a final refusal. If the user agrees to the overdraft, the same values are
    // sent again with the consent set; if not, the save is given up without a further message. Any
    // other outcome leaves the loop.
    for (;;) {
      out = saveSplitTran(conn_, v, recno, consent);
      if (!isSplitQuestion(out.refusal)) break;
      if (!askSplitOverdraft(this, out.refusal)) return false;
      consent.overdraft = true;
    }
  } catch (const data::Error& e) {
    // Nothing of the save was written.
    ui::refuse(this, failure + QStringLiteral("\n\n") + e.message());
    return false;
  }
  if (out.refusal != SplitRefusal::kNone) {
    const QString text = splitRefusalText(out.refusal);
    // A refusal without a text of its own is reported with the caller's general message.
    ui::refuse(this, text.isEmpty() ? failure : text);
    return false;
  }
  // Must come before returning true, because the callers read the new record number from the
  // list's current row.
  openTransactions({}, out.recno);
  return true;
}

// Common end of both split flows, after success and failure alike. Edit mode is left first, then
// the list is read again at recno, and last the buttons show the row it now stands on.
void TCBBankTranForm::endSplitFlow(uint32_t recno) {
  editState().cancel();
  openTransactions({}, recno);
  buttons_->showRecord();
}

void TCBBankTranForm::detailsClicked() {
  // Only a stored split transaction has lines to list, and only while nothing is being edited.
  if (!editState().browsing() || !shown_ || !shown_->hasDetails) return;
  // A copy, because showing a record resets shown_ while the record number is still wanted after
  // the dialog.
  const BankTranRow r = *shown_;
  TDepositDetailsForm details(this);
  details.setWindowTitle(QStringLiteral("Details for : ") + AcctDescLabel_->text() +
                         QLatin1Char(' ') + QStringLiteral("Transaction no : ") +
                         QString::number(r.tranNum));
  details.iCoyCode = coy_;
  // A row without a stored link is looked up by a key made from its bank, account and number.
  details.sBnkTrnLnk = r.tranLink.isEmpty()
                           ? common::joinKey({r.bankCode, r.acctNo, QString::number(r.tranNum)})
                           : r.tranLink;
  details.sBnkLinkNo = r.bankLink;
  details.bReconciled = r.reconciled;
  details.bGSTEnabled = bGSTEnabled_;
  ui::showModal(details);
  // The transaction already follows its lines; it may be gone.
  if (details.bRemoved || details.bNewAmt) {
    openTransactions({}, r.recno);
    buttons_->showRecord();
  }
}

}  // namespace cashbook
