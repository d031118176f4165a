// The bank transaction register's showing of a transaction: the fields filled from it, the blank
// entry of an addition, and which fields the chosen type shows.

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

// --- showing ------------------------------------------------------------------------------------

void TCBBankTranForm::showRecord() {
  // Reads the selected transaction afresh and fills every field from it; the later steps depend on
  // the earlier ones, ending with the visibility.
  showTotal();
  // What the previous transaction left behind goes first. clearForNew does not touch these
  // members, so without the reset a row that cannot be read would keep the old one's lock and
  // found flags.
  shown_.reset();
  bCashTranFound_ = false;
  bDestRec_ = false;
  gstLocked_ = false;
  JournalLabel_->clear();
  if (acctFound_ && !tranIds_.isEmpty())
    shown_ = readBankTran(conn_, uint32_t(tranIds_.asInteger(kRecno)));
  // Without an account, with an empty list, or when the row can no longer be read, the form shows
  // the blank entry. The 0 leaves the number field empty.
  if (!shown_) {
    clearForNew(0);
    return;
  }
  const BankTranRow& r = *shown_;
  ReconciledCheckBox_->setChecked(r.reconciled);
  RefNoEdit_->setText(QString::number(r.tranNum));
  DateTimePicker1_->setDate(r.date);
  NarrativeEdit_->setText(r.reason);
  PurposeEdit_->setText(r.isCheque() ? QString() : r.purpose);
  // A stored type that tranTypeOf does not know is shown as a withdrawal.
  setType(tranTypeOf(r.tranType).value_or(BankTranType::kWithdrawal));

  // Both sides of a transfer are rows of this kind. One with a destination account is the sending
  // side: its own account reads "From :" and the destination fields "To :". One without it is the
  // receiving side, so the captions swap and the other account comes from the source fields.
  const bool sending = r.isTransfer() && !r.destAcct.isEmpty();
  AcctLabel_->setText(!r.isTransfer() ? kAcctCaption
                      : sending       ? QStringLiteral("From :")
                                      : QStringLiteral("To :"));
  DestLabel_->setText(!r.isTransfer() ? kDestCaption
                      : sending       ? QStringLiteral("To :")
                                      : QStringLiteral("From :"));
  DestBankEdit_->setText(!r.isTransfer() ? QString() : sending ? r.destBank : r.sourceBank);
  DestAcctEdit_->setText(!r.isTransfer() ? QString() : sending ? r.destAcct : r.sourceAcct);
  checkDest(false);
  bDestRec_ = transferLocked(conn_, coy_, r);

  // Tells whether AmountEdit_ was filled from a cash line; if not, the transaction's own amount is
  // used further down.
  bool lineShown = false;
  HasDetailsCheckBox_->setChecked(false);
  ZeroRatedCheckBox_->setChecked(false);
  TaxEdit_->setText(money(0));
  // Cheques and transfers skip the search for a cash line. For the rest, a split row is only
  // tested for having lines, while a plain one shows the amount and tax of its single line.
  if (!r.isCheque() && !r.isTransfer()) {
    if (r.hasDetails) {
      PurposeEdit_->clear();
      // A split row whose lines are gone shows as a plain one.
      HasDetailsCheckBox_->setChecked(hasDetailLines(conn_, coy_, r));
    } else if (const auto line = findBankTranLine(conn_, coy_, r)) {
      bCashTranFound_ = true;
      lineShown = true;
      gstLocked_ = line->gstLocked;
      // Why the amount, tax, account and date cannot be changed.
      if (gstLocked_) JournalLabel_->setText(QStringLiteral("Sales tax calculated."));
      AmountEdit_->setText(money(line->amount));
      TaxEdit_->setText(money(line->gstAmt));
      ZeroRatedCheckBox_->setChecked(line->zeroRated);
    } else {
      // The amount then comes from the transaction itself, and the tax stays at the zero set
      // above.
      JournalLabel_->setText(QStringLiteral("Cannot find journal entry..edit and save to create!"));
    }
  }
  if (!r.isTransfer()) SourceComboBox_->setEditText(r.source);
  // The row's amount may be negative, but the field shows it without a sign, the type telling the
  // direction: -25.50 is shown as 25.50.
  if (!lineShown) AmountEdit_->setText(money(std::abs(r.amount)));
  // These have no single purpose account. Turning bGSTApplies_ off also makes applyVisibility hide
  // the tax fields. A split row whose lines are gone has its box unticked and so takes the other
  // branch.
  if (r.isTransfer() || r.isCheque() || HasDetailsCheckBox_->isChecked()) {
    PurposeDescLabel_->clear();
    bGSTApplies_ = false;
    purposeValid_ = false;
  } else {
    checkPurpose(false);
  }
  // Comes last because it reads the type radios, the details box, shown_ and bGSTApplies_, all
  // settled above.
  applyVisibility();
}

// Adding steps 1 to 3: the blank entry, numbered `refNo` (none: 0).
void TCBBankTranForm::clearForNew(qint64 refNo) {
  // A new entry starts as a deposit that is neither split nor reconciled.
  setType(BankTranType::kDeposit);
  HasDetailsCheckBox_->setChecked(false);
  ReconciledCheckBox_->setChecked(false);
  ZeroRatedCheckBox_->setChecked(false);
  AcctLabel_->setText(kAcctCaption);
  DestLabel_->setText(kDestCaption);
  DestBankEdit_->clear();
  DestAcctEdit_->clear();
  DestDescLabel_->clear();
  destValid_ = false;
  JournalLabel_->clear();
  RefNoEdit_->setText(refNo > 0 ? QString::number(refNo) : QString());
  // The cheque source is not carried into a new entry; any other source stays as it was.
  if (SourceComboBox_->currentText() == kCheque)
    SourceComboBox_->setCurrentText(QStringLiteral("Misc"));
  // The purpose is not cleared here, so a narrative standing beside a filled purpose is kept with
  // it. With a blank purpose the narrative goes too.
  if (PurposeEdit_->text().trimmed().isEmpty()) NarrativeEdit_->clear();
  checkPurpose(!editState().browsing());
  AmountEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  applyVisibility();
}

// Works out which fields show from the type, the mode, the details box and the tax flags. It
// changes visibility only, so hidden fields keep their contents. For example, a plain taxed
// deposit shows purpose, amount and tax; with details ticked, purpose and tax disappear and,
// unless bExportTotal is set, the Misc and Receipts buttons appear.
void TCBBankTranForm::applyVisibility() {
  const BankTranType t = chosenType();
  const bool adding = editState().adding();
  // While adding, shown_ can still hold the transaction shown before, so it must not decide
  // whether the new entry is a cheque.
  const bool cheque = !adding && shown_ && shown_->isCheque();
  const bool details = HasDetailsCheckBox_->isChecked();
  const bool transfer = t == BankTranType::kTransfer;
  const bool depOrWd = t == BankTranType::kDeposit || t == BankTranType::kWithdrawal;
  // Tax needs all of these at once: a deposit or withdrawal, no split, no cheque, a company with
  // tax enabled and a purpose to which it applies. Interest and fees therefore show no tax.
  const bool tax = depOrWd && !details && !cheque && bGSTEnabled_ && bGSTApplies_;
  HasDetailsCheckBox_->setVisible(depOrWd && !cheque);
  SourceLabel_->setVisible(!transfer);
  SourceComboBox_->setVisible(!transfer);
  for (QWidget* w :
       {static_cast<QWidget*>(PurposeLabel_), static_cast<QWidget*>(PurposeEdit_),
        static_cast<QWidget*>(PurposeSpeedButton_), static_cast<QWidget*>(PurposeDescLabel_)})
    w->setVisible(!transfer && !details && !cheque);
  for (QWidget* w :
       {static_cast<QWidget*>(DestLabel_), static_cast<QWidget*>(DestDashLabel_),
        static_cast<QWidget*>(DestBankEdit_), static_cast<QWidget*>(DestAcctEdit_),
        static_cast<QWidget*>(DestSpeedButton_), static_cast<QWidget*>(DestDescLabel_)})
    w->setVisible(transfer);
  AmountLabel_->setVisible(!cheque);
  AmountEdit_->setVisible(!cheque);
  TaxLabel_->setVisible(tax);
  TaxEdit_->setVisible(tax);
  ZeroRatedCheckBox_->setVisible(tax);
  // Listing the lines belongs to browsing. The two buttons below change the lines, and their
  // handlers return at once while browsing.
  DetailsBitBtn_->setVisible(details && editState().browsing());
  MiscBitBtn_->setVisible(depOrWd && details && !bExportTotal);
  ReceiptsBitBtn_->setVisible(t == BankTranType::kDeposit && details && !bExportTotal);
}

// Deposit is the answer when no other radio is ticked, so even an unticked group yields a type.
BankTranType TCBBankTranForm::chosenType() const {
  if (WithdrawalRadio_->isChecked()) return BankTranType::kWithdrawal;
  if (TransferRadio_->isChecked()) return BankTranType::kTransfer;
  if (InterestRadio_->isChecked()) return BankTranType::kInterest;
  if (FeesRadio_->isChecked()) return BankTranType::kFees;
  return BankTranType::kDeposit;
}

// The counterpart of chosenType: ticks the radio of the given type.
void TCBBankTranForm::setType(BankTranType type) {
  // Held until the method returns, so the radio is ticked while the form counts as being filled
  // and not as being changed by the user.
  const auto filling = editState().filling();
  switch (type) {
    case BankTranType::kDeposit:
      DepositRadio_->setChecked(true);
      break;
    case BankTranType::kWithdrawal:
      WithdrawalRadio_->setChecked(true);
      break;
    case BankTranType::kTransfer:
      TransferRadio_->setChecked(true);
      break;
    case BankTranType::kInterest:
      InterestRadio_->setChecked(true);
      break;
    case BankTranType::kFees:
      FeesRadio_->setChecked(true);
      break;
  }
}

// Zero as well while the account list has no source yet.
int TCBBankTranForm::accountCount() const {
  return accountSource_ ? accountSource_->rowCount() : 0;
}

}  // namespace cashbook
