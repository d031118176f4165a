// The bank transaction register's entry fields as the user fills them: type, purpose, reference,
// the other account of a transfer and the source; and the pickers behind their buttons.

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

// --- entry --------------------------------------------------------------------------------------

void TCBBankTranForm::typeChanged() {
  if (editState().isFilling()) return;
  const BankTranType t = chosenType();
  if (t != BankTranType::kDeposit && t != BankTranType::kWithdrawal) {
    // Only deposits and withdrawals are split.
    const auto filling = editState().filling();
    // The guard marks the untick as the program's own, so that handlers testing isFilling() do not
    // take it for the user's.
    HasDetailsCheckBox_->setChecked(false);
  }
  // Only a new entry gets these defaults; changing the type of a saved transaction leaves its
  // source, narrative and purpose as they are.
  if (editState().adding()) {
    if (t == BankTranType::kTransfer && accountCount() < 2) {
      ui::refuse(this, QStringLiteral("Only one bank account set up. Nothing to transfer to!"),
                 ui::MessageKind::Error);
      // With fewer than two accounts the choice falls back to a deposit after the refusal.
      setType(BankTranType::kDeposit);
    } else if (t == BankTranType::kInterest || t == BankTranType::kFees) {
      const bool interest = t == BankTranType::kInterest;
      SourceComboBox_->setCurrentText(interest ? QStringLiteral("INT") : QStringLiteral("FEES"));
      NarrativeEdit_->setText(interest ? QStringLiteral("Interest.")
                                       : QStringLiteral("Bank fees."));
    } else if (t == BankTranType::kTransfer) {
      // A transfer names another bank account instead of a ledger account, so a purpose typed
      // earlier is dropped.
      PurposeEdit_->clear();
      DestBankEdit_->setFocus();
    }
  }
  applyVisibility();
  buttons_->update();
}

void TCBBankTranForm::purposeChanged() {
  if (editState().isFilling()) return;
  // Must run before the tax is proposed, because it sets bGSTApplies_, which proposedTax() reads.
  // While browsing, the lookup leaves the narrative alone.
  checkPurpose(!editState().browsing());
  // The tax follows the account as well as the amount.
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  buttons_->update();
}

void TCBBankTranForm::checkPurpose(bool entering) {
  const QString code = PurposeEdit_->text().trimmed();
  // Both flags start as false and are raised only by a successful lookup, so an empty, unknown or
  // unsuitable code cannot keep the result of the previous one.
  purposeValid_ = false;
  bGSTApplies_ = false;
  PurposeDescLabel_->clear();
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT TYPECODE, DESCR, BRANCH, GSTAPPLIES FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coy_));
    q.setString(QStringLiteral("sAcctCode"), code);
    q.open();
    const BankTranType t = chosenType();
    const QString typeCode = q.isEmpty() ? QString() : q.asString(CBAccDet::TYPECODE).trimmed();
    // The departments are compared only when the bank account has BRALLOC 1: an account of branch
    // 02 then refuses a purpose of branch 03, which it would accept with BRALLOC 0. A code that
    // was not found passes here, so that the message below says so instead.
    const bool branchOk =
        q.isEmpty() || !acctFound_ || accounts_.asInteger(CBBnkAct::BRALLOC) != 1 ||
        q.asString(CBAccDet::BRANCH).trimmed() == accounts_.asString(CBBnkAct::BRANCH).trimmed();
    if (q.isEmpty()) {
      PurposeDescLabel_->setText(QStringLiteral("Cannot find account!"));
    } else if (!branchOk) {
      PurposeDescLabel_->setText(
          QStringLiteral("Bank account is not linked to account department!"));
    } else {
      // Set before the type is tested, so the GST flag follows the ledger account even when that
      // account does not suit the type.
      bGSTApplies_ = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      const QString descr = q.asString(CBAccDet::DESCR).trimmed();
      // Choosing a purpose replaces the narrative with the account's description, while showing a
      // saved transaction keeps the narrative it has.
      if (entering) NarrativeEdit_->setText(descr);
      PurposeDescLabel_->setText(descr);
      purposeValid_ = true;
      // A deposit refuses EXP and a withdrawal refuses INC; any other type code passes, and the
      // other transaction types are not tested here.
      if (t == BankTranType::kDeposit && typeCode == u"EXP") {
        purposeValid_ = false;
        // While browsing, a mismatch still makes the purpose invalid, but the label keeps the
        // account's description instead of a complaint.
        if (entering)
          PurposeDescLabel_->setText(
              QStringLiteral("Journal account for a deposit must be income."));
      } else if (t == BankTranType::kWithdrawal && typeCode == u"INC") {
        purposeValid_ = false;
        if (entering)
          PurposeDescLabel_->setText(
              QStringLiteral("Journal account for a withdrawal must be expense."));
      }
    }
  }
  // Reached on each path, the empty code included, so the fields follow the flags just set.
  applyVisibility();
}

std::optional<QString> TCBBankTranForm::proposedTax(double amount) const {
  // No value means no proposal at all, which differs from the zero proposed below for an untaxed
  // amount.
  if (editState().isFilling() || editState().browsing()) return std::nullopt;
  // The tax is contained in the amount, not added to it: at 15 percent, 115.00 holds 15.00, not
  // 17.25. Zero and negative amounts propose zero.
  const bool taxed = bGSTEnabled_ && bGSTApplies_ && !ZeroRatedCheckBox_->isChecked();
  return ui::taxText(taxed && amount > 0 ? common::gstFromInclusive(amount, dGSTPercent_) : 0.0);
}

void TCBBankTranForm::refChanged() {
  if (editState().isFilling() || !editState().adding()) return;
  const auto n = common::readWholeNumber(RefNoEdit_->text());
  // Text that is not a whole number, zero and negative numbers are all invalid, and the lookup
  // below is then skipped. It may read `*n` because refValid_ is true only when there is a number.
  refValid_ = n && *n > 0;
  // A number has to be unique within this bank account, not across the company's accounts.
  if (refValid_ && refNoTaken(conn_, coy_, sBankLink_, *n)) {
    refValid_ = false;
    ui::beep();
  }
  buttons_->update();
}

void TCBBankTranForm::destChanged(bool number) {
  // The receiving account of a saved transfer is not checked again here; only a new entry chooses
  // one.
  if (editState().isFilling() || !editState().adding()) return;
  checkDest(true, number);
  buttons_->update();
}

void TCBBankTranForm::checkDest(bool entering, bool number) {
  // Cleared before the first return, so each early exit leaves the destination invalid.
  destValid_ = false;
  DestDescLabel_->clear();
  const QString bank = DestBankEdit_->text().trimmed();
  const QString acct = DestAcctEdit_->text().trimmed();
  // An account number not typed yet is invalid without any message.
  if (acct.isEmpty()) return;
  // The test is made only when the number itself was entered, so a change of bank code does not
  // bring up the refusal. It compares numbers alone, whatever the bank code.
  if (entering && number && acct == AcctNoEdit_->text().trimmed()) {
    ui::refuse(this, QStringLiteral("Destination Account cannot be the same as source!"),
               ui::MessageKind::Error);
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT DESC FROM CBBNKACT"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coy_));
  // The account is found by its link, built from company, bank code and number, so a right number
  // under a wrong bank code is not found.
  q.setString(QStringLiteral("sBankLink"), bankLink(coy_, bank, acct));
  q.open();
  if (q.isEmpty()) {
    DestDescLabel_->setText(QStringLiteral("No such account, or cannot use it!"));
    return;
  }
  DestDescLabel_->setText(q.asString(CBBnkAct::DESC).trimmed());
  destValid_ = true;
  if (entering)
    NarrativeEdit_->setText(QStringLiteral("Transfer to: ") + bank + QLatin1Char(' ') + acct);
}

void TCBBankTranForm::sourceChanged() {
  // This part comes before the filling test, so the source of a transaction being shown is
  // remembered as well and can be returned to later.
  if (SourceComboBox_->currentText() != kCheque) {
    // Only a source of the list: letters typed on the way to one are not.
    if (SourceComboBox_->findText(SourceComboBox_->currentText()) >= 0)
      lastSource_ = SourceComboBox_->currentText();
    return;
  }
  // Showing a saved cheque also puts this source in the field; without this test that would open
  // cheque entry.
  if (editState().isFilling() || !editState().adding()) return;
  if (chosenType() != BankTranType::kWithdrawal) {
    ui::refuse(this, QStringLiteral("You must also select the 'Withdrawal' button!"));
    return;
  }
  // A cheque is entered in cheque entry, not here: a new payment of this account on the date
  // typed. Its lines (account, narrative, amount) are typed there.
  bool saved = false;
  {
    banking::TChqEntryForm cheques(this);
    cheques.sActCoy = common::coyText(coy_);
    cheques.startNewPayment(BankCodeEdit1_->text().trimmed(), AcctNoEdit_->text().trimmed(),
                            DateTimePicker1_->date());
    ui::showModal(cheques);
    // Read while the window still exists, as the block destroys it before the register goes on.
    saved = cheques.bHdrSaved;
  }
  if (!saved) {
    // No payment made: the entry stays as typed, on the source it had.
    const auto filling = editState().filling();
    // Set under the guard as the program's own change. "Misc" serves when no source has been
    // remembered yet.
    SourceComboBox_->setCurrentText(lastSource_.isEmpty() ? QStringLiteral("Misc") : lastSource_);
    return;
  }
  // The entry is left before the transactions are opened again, because the fields are about to be
  // filled from a saved one.
  editState().cancel();
  ui::showMessage(this, QStringLiteral("The payment was saved in cheque entry, where it is kept; "
                                       "the entry typed here was not saved."));
  // No reference is given, so the register lands on the account's last transaction.
  openTransactions({});
  buttons_->showRecord();
}

// --- pickers ------------------------------------------------------------------------------------

void TCBBankTranForm::acctPickerClicked() {
  TAcctSelForm list(this);
  list.sCoyCode = common::coyText(coy_);
  list.bUseBankLink = false;
  // The list may be looked at during an entry, but its choice is taken only while browsing, since
  // another account would pull the entry from under the user.
  if (ui::showModal(list) != QDialog::Accepted || !editState().browsing()) return;
  {
    // Both fields change under the guard, so no handler sees the new bank code with the old
    // number; resolveAccount() then looks up the pair once.
    const auto filling = editState().filling();
    BankCodeEdit1_->setText(list.sBankCode.trimmed());
    AcctNoEdit_->setText(list.CodeHolder.trimmed());
  }
  resolveAccount();
}

void TCBBankTranForm::destPickerClicked() {
  TAcctSelForm list(this);
  list.sCoyCode = common::coyText(coy_);
  list.bUseBankLink = false;
  // A saved transfer keeps its receiving account: only a new one is chosen.
  const bool choosing = editState().adding();
  // During browsing or editing the list still opens, but only for looking.
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) != QDialog::Accepted || !choosing) return;
  {
    const auto filling = editState().filling();
    DestBankEdit_->setText(list.sBankCode.trimmed());
    DestAcctEdit_->setText(list.CodeHolder.trimmed());
  }
  // The guard kept destChanged() from reacting, so the check is made here, including the one
  // against the source account's number.
  checkDest(true, true);
  buttons_->update();
}

void TCBBankTranForm::purposePickerClicked() {
  TAcctsListForm list(this);
  list.iCoyCode = coy_;
  const BankTranType t = chosenType();
  // Interest is money coming in and lists income accounts as a deposit does; the remaining types
  // list expense accounts.
  list.sTranType = t == BankTranType::kDeposit || t == BankTranType::kInterest
                       ? QStringLiteral("INC")
                       : QStringLiteral("EXP");
  const bool choosing = PurposeEdit_->isEnabled() && !editState().browsing();
  list.BitBtn1->setEnabled(choosing);
  // Set without the filling guard, unlike in the other pickers, so the new code counts as the
  // user's own entry.
  if (ui::showModal(list) == QDialog::Accepted && choosing) PurposeEdit_->setText(list.CodeHolder);
}

void TCBBankTranForm::tranListClicked() {
  if (!acctFound_) return;
  TCBBnkTranListForm list(this);
  list.iCoyCode = common::coyText(coy_);
  list.sBnkLink = sBankLink_;
  list.sAcctName = AcctDescLabel_->text();
  // Jumping to another transaction would overwrite the fields, so during an entry the list is only
  // for reading.
  list.BitBtn2->setEnabled(editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !editState().browsing()) return;
  // The chosen transaction becomes the current one first; showRecord() then brings it into the
  // fields.
  openTransactions(list.sNoHolder);
  buttons_->showRecord();
}

}  // namespace cashbook
