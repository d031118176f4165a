#pragma once
// TChqDetailsForm: one line of a payment, added or changed: the ledger account it charges, the
// narrative, the amount and its tax, and the supplier invoice line it pays (or, for a client
// refund, the client invoice it refunds). The payment window (CBChqEnt.h) fills the fields below,
// shows it modally and reads the result. Save checks everything before anything is written (the
// amount, the tax, the duplicate question, the overdraft question) and posts through saveLine
// (CBChqEnt_post.h); any refusal or No keeps the window open with nothing written.

#include <QString>
#include <cstdint>
#include <optional>

#include "banking/CBChqEnt_post.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
}

namespace banking {

class TChqDetailsForm : public ui::Window {
  Q_OBJECT

 public:
  // `conn` is the payment window's connection; it outlives this window.
  TChqDetailsForm(QWidget* owner, data::Connection& conn);

  // Set by the caller.
  QString tEditState;  // "ADD" or "EDIT"
  int iCoyCode = 0;
  uint32_t headerRecno = 0;  // the payment
  uint32_t lineRecno = 0;    // the line changed (EDIT)
  QString sPaymentNo;        // the payment number box
  QString sBankAcct;         // the paying account number
  QDate paymentDate;
  QString sPayee;      // the payee box
  QString sPayeeName;  // the payment window's payee label
  QString sSuppCode;   // supplier code, client code or "MISC"
  bool bClientRefund = false;
  bool bSuppExists = false;
  bool bGSTEnabled = false;
  double dGSTPercent = 0;
  bool bHasGST = false;
  bool bReconciled = false;
  QString sBranch;  // the bank account's branch when it allocates branches; else empty
  double dOldTotal = 0;
  // The line shown when editing, or the account proposed when adding.
  LineValues start;

  // Read by the caller.
  bool bSaved = false;
  LineOutcome outcome;

  QLineEdit* InvoiceEdit = nullptr;
  QLineEdit* AcctEdit = nullptr;
  QLineEdit* NarrativeEdit = nullptr;
  QLineEdit* AmountEdit = nullptr;
  QCheckBox* AddTaxCheckBox = nullptr;
  QLineEdit* TaxEdit = nullptr;
  QPushButton* SaveBitBtn = nullptr;

 protected:
  void onShow() override;

 private:
  void buildLayout();
  void acctChanged();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void proposeTax();
  void selectInvoice();
  void selectAccount();
  void checkSupplierInvoice();
  void checkClientInvoice();
  void save();
  [[nodiscard]] bool duplicateDeclined(double amount);
  void arrange();

  data::Connection& conn_;
  bool bGSTApplies_ = false;
  bool validAcct_ = true;
  bool invoiceFound_ = true;
  QString sInvSupLine_;
  QLabel* InvLabel_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QPushButton* InvSelBtn_ = nullptr;
  QPushButton* AcctSelBtn_ = nullptr;
};

}  // namespace banking
