#pragma once
// TCBBankTranForm: the bank transaction register. The user keeps the transactions of one bank
// account of the company at a time: deposits, withdrawals, transfers to another of its accounts,
// interest and bank fees, each coded to one ledger account. Saves and deletions are the rules of
// BankTranRules.h; the window asks their questions and says their refusals.
//
// Calling contract: create it with the caller as owner, set sActCoy (and bLinkActive), optionally
// presetAccount() and sTranRef, show it through ui::showModal, destroy it. Nothing is read back,
// except in the deposits-not-on-statement mode (bExportTotal): there the user enters deposits of
// the preset account that the bank statement does not show yet, which leave its balance alone,
// and "UpDate Balance" closes the window with QDialog::Accepted and the account's transaction total
// in TranTotal.
//
// Reference numbers: "Add" takes the account's next number and stores it at once; a cancelled
// entry does not give it back. Showing an account never takes one.
//
// Split transactions: "Misc" takes lines into the deposit or withdrawal being added or edited
// (CBCshTrn.h) and saves it from them (SplitTranRules.h); lines taken for a transaction that is
// then not saved are given back. "View details" lists its lines (CBDepDet.h), where the
// transaction follows every line taken out or changed. "Receipts" banks unbanked receipts into the
// deposit being entered (banking/CBClPay.h) and saves it from its lines the same way. Cheque entry
// is a window of its own; its button stays disabled until it exists, and a cheque is shown, not
// handed over. "Transactions" and "Statement" open the bank reports' dialogs.

#include <QString>
#include <optional>

#include "cashbook/BankTranRules.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
class TableSource;
}  // namespace ui

namespace cashbook {

class TCBBankTranForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBBankTranForm(QWidget* owner);
  ~TCBBankTranForm() override;

  QString sActCoy;            // set by the caller: the company number as text
  QString sTranRef;           // set by the caller: `TRANNUM` to show first; empty: the last one
  bool bLinkActive = false;   // set by every caller; not read
  bool bExportTotal = false;  // set by the caller: the deposits-not-on-statement mode
  double TranTotal = 0;       // read by the caller in that mode: the total, 0 after "Cancel"

  // The callers that open the register on one transaction (the edit actions of the banking hub
  // and of the reconciliation) name its account here, with its number in sTranRef, before the
  // show. Without it the company's first account is shown.
  void presetAccount(const QString& bankCode, const QString& acctNo);

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();

  // The account in the fields: looked up, its transactions opened and the last (or `tranRef`)
  // shown.
  void resolveAccount(const QString& tranRef = {});
  void accountMoved();
  void openTransactions(const QString& tranRef, uint32_t recno = 0);
  void bankCodeLeft(QLineEdit* edit);
  void acctPickerClicked();
  void destPickerClicked();
  void purposePickerClicked();
  void tranListClicked();
  void auditClicked();
  void statementClicked();
  void showTotal();
  void updateBalanceClicked();
  void bottomCancelClicked();
  void detailsTicked();
  void miscClicked();
  void receiptsClicked();
  void detailsClicked();
  // Saves a split entry from its lines, asking the overdraft questions; false when not saved.
  bool saveSplit(uint32_t recno, qint64 refNo, const QString& failure);
  // Leaves the entry after a split flow and shows the transaction at `recno` (0: the last).
  void endSplitFlow(uint32_t recno);

  // Entry reactions (each returns at once while the fields are being filled).
  void typeChanged();
  void purposeChanged();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void refChanged();
  void destChanged(bool number);
  void sourceChanged();
  // Looks the purpose up: its description, GST and whether it suits the type.
  void checkPurpose(bool entering);
  // Looks the other account of a transfer up; `entering`: the user chose it, `number`: by its
  // account number, which must not be the chosen account's.
  void checkDest(bool entering, bool number = false);
  void applyVisibility();
  [[nodiscard]] BankTranType chosenType() const;
  void setType(BankTranType type);
  void clearForNew(qint64 refNo);
  [[nodiscard]] int accountCount() const;

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Table accounts_;        // the company's accounts, the first navigator's rows
  data::Query tranIds_{conn_};  // the account's transactions: RECNO, TRANNUM in entry order
  ui::TableSource* accountSource_ = nullptr;  // children of this window
  ui::QuerySource* tranSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;

  int coy_ = 0;
  QString busName_;
  bool bGSTEnabled_ = false;
  double dGSTPercent_ = 0;
  QString presetBank_;
  QString presetAcct_;
  QString lastSource_;  // the source chosen before the one shown: where a dropped cheque returns
  bool preset_ = false;
  bool resolving_ = false;  // the account is being looked up: the navigator's move is ours
  QString refusedBank_;     // the bank code last refused, so leaving the field again is quiet

  // The chosen account.
  QString sBankLink_;
  bool acctFound_ = false;
  // The transaction shown (none: the account has none) and what was found about it.
  std::optional<BankTranRow> shown_;
  bool bCashTranFound_ = false;
  bool bDestRec_ = false;
  bool gstLocked_ = false;
  // The entry.
  qint64 takenRef_ = 0;  // the number "Add" took
  bool bGSTApplies_ = false;
  bool purposeValid_ = false;
  bool destValid_ = false;
  bool refValid_ = false;

  QLabel* AcctLabel_ = nullptr;
  QLineEdit* BankCodeEdit1_ = nullptr;
  QLineEdit* AcctNoEdit_ = nullptr;
  QPushButton* AcctSpeedButton_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QRadioButton* DepositRadio_ = nullptr;
  QRadioButton* WithdrawalRadio_ = nullptr;
  QRadioButton* TransferRadio_ = nullptr;
  QRadioButton* InterestRadio_ = nullptr;
  QRadioButton* FeesRadio_ = nullptr;
  QWidget* TypeRadioGroup_ = nullptr;
  QCheckBox* HasDetailsCheckBox_ = nullptr;
  QLabel* SourceLabel_ = nullptr;
  QComboBox* SourceComboBox_ = nullptr;
  QLabel* DestLabel_ = nullptr;
  QLabel* DestDashLabel_ = nullptr;
  QLineEdit* DestBankEdit_ = nullptr;
  QLineEdit* DestAcctEdit_ = nullptr;
  QPushButton* DestSpeedButton_ = nullptr;
  QLabel* DestDescLabel_ = nullptr;
  QLineEdit* RefNoEdit_ = nullptr;
  QPushButton* TranSpeedButton_ = nullptr;
  QLabel* PurposeLabel_ = nullptr;
  QLineEdit* PurposeEdit_ = nullptr;
  QPushButton* PurposeSpeedButton_ = nullptr;
  QLabel* PurposeDescLabel_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  QLabel* AmountLabel_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QCheckBox* ZeroRatedCheckBox_ = nullptr;
  QCheckBox* ReconciledCheckBox_ = nullptr;
  QLabel* JournalLabel_ = nullptr;
  ui::Navigator* DBNavigator2_ = nullptr;
  QPushButton* DetailsBitBtn_ = nullptr;
  QPushButton* MiscBitBtn_ = nullptr;
  QPushButton* ReceiptsBitBtn_ = nullptr;
  QPushButton* TransBitBtn_ = nullptr;
  QPushButton* StatementBitBtn_ = nullptr;
  // The deposits-not-on-statement mode's own controls.
  QLabel* NotOnStmtLabel_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
  QLabel* TotalValueLabel_ = nullptr;
  QPushButton* UpdateBalBitBtn_ = nullptr;
  QPushButton* Cancel2BitBtn_ = nullptr;
};

}  // namespace cashbook
