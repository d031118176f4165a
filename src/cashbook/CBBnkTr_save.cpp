// The bank transaction register's record buttons: adding, changing, saving and deleting a
// transaction, with what the register says for each refusal and the overdraft questions.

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

namespace {

// Shared by the fallback in saveRefusal(), the split save and the database error message, so that
// a failed save opens with the same words in each case.
const QString kNotSaved = QStringLiteral("Transaction not saved!");

// What the register says for a refusal of a save or delete.
struct Refusal {
  // The text comes first and the kind has a default, so a refusal written as {text} alone is a
  // plain message and only the serious ones name MessageKind::Error. Swapping the fields would
  // break those short forms.
  QString text;
  ui::MessageKind kind = ui::MessageKind::Plain;
};

// Turns a refusal from saveBankTran() into words. The caller deals with kNone, the duplicate entry
// and the overdraft questions first; if one of them came here, it would fall to the default and be
// reported as not saved. A new refusal code also reads that way until it gets its own case.
Refusal saveRefusal(BankTranRefusal r) {
  using R = BankTranRefusal;
  switch (r) {
    case R::kNoDestAccount:
      return {QStringLiteral("Please select a destination bank account.")};
    case R::kDestIsSource:
      return {QStringLiteral("Destination Account cannot be the same as source!"),
              ui::MessageKind::Error};
    case R::kUnknownDest:
      return {QStringLiteral("No such account, or cannot use it!")};
    case R::kDestChanged:
      return {QStringLiteral("The receiving account of a saved transfer cannot be changed.")};
    case R::kLockedTransfer:
      return {QStringLiteral(
          "Transfer has been reconciled or you are viewing the destination. Cannot edit.")};
    case R::kBadJournalAccount:
      return {QStringLiteral(
          "Please select a valid journal account (Withdrawal/expense, deposit/income).")};
    case R::kBranchNotLinked:
      return {QStringLiteral("Bank account is not linked to account department!")};
    case R::kNoSource:
      return {QStringLiteral("Please select a source.")};
    case R::kDuplicateRef:
      return {QStringLiteral("Reference number is a duplicate.")};
    case R::kNoAmount:
      return {QStringLiteral("Transaction amount must be entered!"), ui::MessageKind::Error};
    case R::kReconciled:
      return {QStringLiteral("Entry has been reconciled....cannot change its amount!"),
              ui::MessageKind::Error};
    case R::kGstLocked:
      return {QStringLiteral("Cannot edit... sales imputation has been run.")};
    default:
      return {kNotSaved};
  }
}

// Kept apart from saveRefusal() because the same code needs other advice here: kLockedTransfer on
// a save says the transfer cannot be edited, while on a delete it sends the user to the source
// account. The caller treats kNotFound as already deleted, so that code does not arrive here.
Refusal deleteRefusal(BankTranRefusal r) {
  using R = BankTranRefusal;
  switch (r) {
    case R::kHasDetails:
      return {QStringLiteral("Remove all transaction details to delete.")};
    case R::kCheque:
      return {QStringLiteral("Transaction is a cheque... delete in cheques maintenance!"),
              ui::MessageKind::Error};
    case R::kReconciled:
      return {QStringLiteral("Entry has been reconciled....cannot delete!"),
              ui::MessageKind::Error};
    case R::kLockedTransfer:
      return {QStringLiteral("Must delete from the source account!"), ui::MessageKind::Error};
    case R::kGstLocked:
      return {QStringLiteral("Cannot delete, G.S.T. has been calculated.")};
    default:
      return {QStringLiteral("Transaction not deleted!")};
  }
}

// The overdraft questions; true when the user goes on.
bool askOverdraft(QWidget* parent, BankTranRefusal r) {
  ui::beep();
  // Any code other than kBeyondFacility gets the "not permitted" wording, so call this only after
  // isOverdraftQuestion() has said yes.
  return ui::askYesNo(parent, r == BankTranRefusal::kBeyondFacility
                                  ? QStringLiteral("Transaction exceeds overdraft limit...proceed?")
                                  : QStringLiteral("Overdraft not permitted...proceed anyway?"));
}

// Separates refusals the user may override from final ones. The save and delete loops both use it
// to decide whether to ask and try again, so an overdraft code missing here would end the action
// as a plain refusal.
bool isOverdraftQuestion(BankTranRefusal r) {
  return r == BankTranRefusal::kOverdraftNotPermitted || r == BankTranRefusal::kBeyondFacility;
}

}  // namespace

// --- record buttons -----------------------------------------------------------------------------

bool TCBBankTranForm::mayAdd() {
  // Without an account there is no register to number from, so this check precedes the taking of a
  // reference number. The number stays in takenRef_ for clearRecord(), which therefore relies on
  // this method having run; zero or less means none was obtained and the add does not start.
  if (!acctFound_) return false;
  takenRef_ = takeRegisterRefNo(conn_, sBankLink_);
  return takenRef_ > 0;
}

void TCBBankTranForm::clearRecord() {
  // Only the entry of deposits not on the statement has its date set to today here.
  if (bExportTotal) DateTimePicker1_->setDate(QDate::currentDate());
  clearForNew(takenRef_);
  // The number was filled in by the program, so its validity is worked out here for entryValid(),
  // which refuses a new entry while refValid_ is false.
  refValid_ = !refNoTaken(conn_, coy_, sBankLink_, takenRef_);
}

// Returns true only when the edit is to happen in this form. A false result can also mean that the
// work was already done elsewhere, as with a cheque, so it must not be read as a failure.
bool TCBBankTranForm::mayEdit() {
  if (!shown_) {
    ui::refuse(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  if (bDestRec_) {
    ui::refuse(
        this, QStringLiteral(
                  "Transfer has been reconciled or you are viewing the destination. Cannot edit."));
    return false;
  }
  if (!shown_->isCheque()) return true;
  // A cheque is changed in cheque entry; the register then shows it as stored.
  const QString ref = QString::number(shown_->tranNum);
  {
    // The inner block destroys the cheque form before the register reloads. The reference was
    // copied into ref beforehand, so it does not depend on shown_ once the transactions are opened
    // again.
    banking::TChqEntryForm cheques(this);
    cheques.sActCoy = common::coyText(coy_);
    cheques.openOnPayment(ref, shown_->bankCode, shown_->acctNo);
    ui::showModal(cheques);
  }
  openTransactions(ref);
  buttons_->showRecord();
  // Keeps the register in browse mode, since the cheque's changes were made and stored by the
  // other form.
  return false;
}

bool TCBBankTranForm::saveRecord(bool adding) {
  // Record number 0 stands for a new entry. The test on adding matters even when shown_ is set,
  // because a new entry must not be written over the transaction that was on view before.
  const uint32_t recno = adding || !shown_ ? 0 : shown_->recno;
  // An entry being split here is saved from the lines taken so far; a saved split transaction
  // keeps its amount and is saved below.
  if (HasDetailsCheckBox_->isChecked() && !(shown_ && !adding && shown_->hasDetails)) {
    // Taken for a new entry with the box ticked, and for a stored unsplit one whose box was ticked
    // during this edit. A transaction stored with details goes on to the ordinary save. An
    // unreadable reference becomes 0 here, as it does below.
    if (!saveSplit(recno, common::readWholeNumber(RefNoEdit_->text()).value_or(0), kNotSaved))
      return false;
    return true;
  }
  BankTranValues v;
  v.coyCode = coy_;
  v.bankCode = BankCodeEdit1_->text().trimmed();
  v.acctNo = AcctNoEdit_->text().trimmed();
  v.type = chosenType();
  v.refNo = common::readWholeNumber(RefNoEdit_->text()).value_or(0);
  v.date = DateTimePicker1_->date();
  v.narrative = NarrativeEdit_->text();
  v.source = SourceComboBox_->currentText().trimmed();
  v.purpose = PurposeEdit_->text().trimmed();
  // An empty result means the text could not be used as a number. The save then stops with the
  // form still in entry, before the database has been touched; the tax is handled the same way.
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"), 0.0);
  if (!amount) return false;
  v.amount = *amount;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  v.tax = *tax;
  v.zeroRated = ZeroRatedCheckBox_->isChecked();
  v.destBankCode = DestBankEdit_->text().trimmed();
  v.destAcctNo = DestAcctEdit_->text().trimmed();
  // In the mode for deposits not on the statement, the entry is stored without moving the account
  // balance. deleteRecord() passes the same flag, so that removing such an entry does not move it
  // either.
  v.leaveBalance = bExportTotal;

  // Declared outside the loop so that answers add up. If a save first reports a duplicate and the
  // user says yes, the second call carries that consent; if it then reports an overdraft, another
  // yes leads to a third call carrying both. Creating it inside the loop would ask the first
  // question again.
  BankTranConsent consent;
  BankTranOutcome out;
  try {
    for (;;) {
      out = saveBankTran(conn_, v, recno, consent);
      if (out.refusal == BankTranRefusal::kDuplicateEntry) {
        // The entry number is filled in before the reason, so a percent sign followed by a digit
        // in the reason text is not taken for a placeholder by a later arg().
        if (!ui::askYesNo(this,
                          QStringLiteral("New entry matches entry No. %1 for %2. Save anyway?")
                              .arg(out.duplicateNo)
                              .arg(out.duplicateReason)))
          return false;
        consent.duplicate = true;
      } else if (isOverdraftQuestion(out.refusal)) {
        if (!askOverdraft(this, out.refusal)) return false;
        consent.overdraft = true;
      } else {
        break;
      }
    }
  } catch (const data::Error& e) {
    // Nothing of the save was written; the user may try again.
    ui::refuse(this, kNotSaved + QStringLiteral("\n\n") + e.message());
    return false;
  }
  // The loop ends only with kNone or with a refusal that no answer can lift, so anything but kNone
  // is final here.
  if (out.refusal != BankTranRefusal::kNone) {
    const Refusal r = saveRefusal(out.refusal);
    ui::refuse(this, r.text, r.kind);
    return false;
  }
  // Reopens the list on the saved record by its record number, which for a new entry is known only
  // from the outcome.
  openTransactions({}, out.recno);
  return true;
}

bool TCBBankTranForm::deleteRecord() {
  if (!shown_) return false;
  // The position is noted before the delete, because reopening the transactions afterwards loses
  // it.
  const int at = tranIds_.row();
  BankTranConsent consent;
  try {
    for (;;) {
      const BankTranOutcome out = deleteBankTran(conn_, coy_, shown_->recno, consent, bExportTotal);
      // Taking away a deposit lowers the balance, so a delete can raise the same overdraft
      // questions as a save. A yes is kept in consent and the delete is tried again.
      if (isOverdraftQuestion(out.refusal)) {
        if (!askOverdraft(this, out.refusal)) return false;
        consent.overdraft = true;
        continue;
      }
      // A record that is no longer there counts as deleted: the code goes on to refresh the list,
      // which drops the stale row.
      if (out.refusal != BankTranRefusal::kNone && out.refusal != BankTranRefusal::kNotFound) {
        const Refusal r = deleteRefusal(out.refusal);
        ui::refuse(this, r.text, r.kind);
        return false;
      }
      break;
    }
  } catch (const data::Error& e) {
    // Nothing was deleted.
    ui::refuse(this,
               (shown_->isTransfer()
                    ? QStringLiteral("Transfer transaction could not be deleted. Or switch to the "
                                     "source account!")
                    : QStringLiteral("Could not delete account entry %1!").arg(shown_->tranNum)) +
                   QStringLiteral("\n\n") + e.message());
    return false;
  }
  openTransactions({});
  // Puts the user on the row that followed the deleted one. With five rows and the third deleted,
  // at is 2 and the count becomes 4, so row 2 now holds the former fourth. If the last was
  // deleted, at is 4 and fails the test, and the row chosen by openTransactions() stands.
  if (at >= 0 && at < tranIds_.rowCount()) {
    tranIds_.setRow(at);
    tranSource_->reload();
  }
  return true;
}

// Combines the flags kept by the other methods without reading the database. The order of the
// tests matters: a transfer is judged by its destination alone, and a split entry needs no purpose
// since its lines carry the accounts. The amount is not checked here; an entry without one is
// refused at the save with kNoAmount.
bool TCBBankTranForm::entryValid() const {
  if (!acctFound_) return false;
  const bool adding = editState().adding();
  if (adding && !refValid_) return false;
  // The destination is tested only while adding, because a saved transfer cannot change it.
  if (chosenType() == BankTranType::kTransfer) return adding ? destValid_ : true;
  if (HasDetailsCheckBox_->isChecked()) return true;
  return purposeValid_;
}

QWidget* TCBBankTranForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(PurposeEdit_) : NarrativeEdit_;
}

// Works out each control's enabled state afresh from the mode, the chosen type and the flags, so
// it can be called at any time and does not depend on the previous state. The block for
// bExportTotal has to stay after the general rules because it overrides them.
void TCBBankTranForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  const bool editing = mode == ui::EditMode::Editing;
  const BankTranType t = chosenType();
  // A split entry's amount is the sum of its lines.
  const bool split = !browsing && HasDetailsCheckBox_->isChecked();
  // Limited to editing, so that a reconciled transaction still held in shown_ cannot lock the
  // amounts of a new entry. The locked flag below is limited for the same reason.
  const bool reconciled = editing && shown_ && shown_->reconciled;
  const bool locked = editing && gstLocked_;
  auto* add = buttons_->button(ui::RecordAction::New);
  auto* edit = buttons_->button(ui::RecordAction::Edit);
  auto* del = buttons_->button(ui::RecordAction::Delete);
  add->setEnabled(browsing && acctFound_);
  // Edit hands a cheque to cheque entry.
  edit->setEnabled(browsing && acctFound_);
  // Delete needs a transaction on view. Edit stays enabled without one, and mayEdit() then answers
  // "Nothing to edit."
  del->setEnabled(browsing && acctFound_ && shown_.has_value());
  SourceComboBox_->setEnabled(!browsing && t != BankTranType::kInterest &&
                              t != BankTranType::kFees);
  // Purpose and date are closed only by the GST lock. A reconciled transaction can still have them
  // changed, whereas its amount, tax and zero rating below are closed by either condition.
  for (QWidget* w : {static_cast<QWidget*>(PurposeEdit_), static_cast<QWidget*>(DateTimePicker1_)})
    w->setEnabled(!browsing && !locked);
  for (QWidget* w : {static_cast<QWidget*>(AmountEdit_), static_cast<QWidget*>(TaxEdit_),
                     static_cast<QWidget*>(ZeroRatedCheckBox_)})
    w->setEnabled(!browsing && !reconciled && !locked && !split);
  // A split transaction's amount follows its lines: a reconciled one takes no more.
  const bool details = HasDetailsCheckBox_->isChecked();
  // Deposits not on the statement leave the balance alone: they are not split.
  HasDetailsCheckBox_->setEnabled(!browsing && !details && !reconciled && !bExportTotal);
  // The entry of split lines is open while adding or editing, and viewing them with DetailsBitBtn_
  // is open only while browsing, so the two buttons are never enabled together.
  MiscBitBtn_->setEnabled(!browsing && details && !reconciled && !bExportTotal);
  DetailsBitBtn_->setEnabled(browsing && details);
  // Follows the same conditions as MiscBitBtn_, with the further one that the transaction is a
  // deposit.
  ReceiptsBitBtn_->setEnabled(!browsing && details && t == BankTranType::kDeposit && !reconciled &&
                              !bExportTotal);
  TransBitBtn_->setEnabled(browsing);
  UpdateBalBitBtn_->setEnabled(browsing);
  // Deposits not on the statement belong to the account the caller chose.
  if (bExportTotal)
    for (QWidget* w :
         {static_cast<QWidget*>(BankCodeEdit1_), static_cast<QWidget*>(AcctNoEdit_),
          static_cast<QWidget*>(AcctSpeedButton_), static_cast<QWidget*>(DBNavigator1_)})
      w->setEnabled(false);
  // Visibility is settled on each call as well, because widgets that share a place on the form
  // must not be left showing together after a change of mode or type.
  applyVisibility();
}

}  // namespace cashbook
