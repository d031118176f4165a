#pragma once
// TChqEntryForm: payments out of a bank account by cheque, electronic transfer or cash, to a
// supplier on file, a miscellaneous payee or a refunding client: the payment header with its
// number, its lines (added and changed in CBChqDetails.h, deleted here), moving through the
// company's payments. Every save and deletion posts at once through CBChqEnt_post.h.
//
// Calling contract: set sActCoy and, when wanted, openOnPayment (the payment of a bank
// transaction) or the running-total mode (bExportTotal with sBankCode and sBankAcct; the caller
// sets the caption), ui::showModal it, then read bHdrSaved, and ChequeTotal after an OK of the
// running-total mode.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

#include "banking/CBChqEnt_post.h"
#include "banking/PaymentRows.h"
#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class TableSource;
}  // namespace ui

namespace banking {

class PaymentCursor;

class TChqEntryForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TChqEntryForm(QWidget* owner);
  ~TChqEntryForm() override;

  QString sActCoy;            // in: the company code as text
  QString sRefNo;             // in: the payment number to open on; empty: the last payment
  bool bExportTotal = false;  // in: running-total mode (the opening-balance entry)
  QString sBankCode;          // in, running-total mode: the calling bank account
  QString sBankAcct;
  bool bHdrSaved = false;  // out: Save was pressed and the header written
  double ChequeTotal = 0;  // out, running-total mode: the total after 'Update Balance'

  // Opens on payment `refNo` of the account `bankCode`/`acctNo` (a bank transaction's payment).
  void openOnPayment(const QString& refNo, const QString& bankCode, const QString& acctNo);
  // Opens adding a new payment of the account `bankCode`/`acctNo` dated `date` (a register
  // withdrawal whose source became a cheque).
  void startNewPayment(const QString& bankCode, const QString& acctNo, const QDate& date);

  QLineEdit* BankCodeEdit = nullptr;
  QLineEdit* AcctNoEdit = nullptr;

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void readCompany();
  void bankCodeChanged();
  void acctNoChanged();
  void numberChanged();
  void numberLeft();
  void typeChanged();
  void payeeChanged();
  void refundToggled();
  void moved();
  void showLines();
  void addLine();
  void editLine();
  void deleteLine();
  void openLineWindow(bool adding);
  void acctPicker();
  void payeePicker();
  void listInvoices();
  void chequePicker();
  void refundClicked();
  void updateBalance();
  [[nodiscard]] int coy() const { return sActCoy.trimmed().toInt(); }
  [[nodiscard]] PayType shownType() const;
  [[nodiscard]] double totalOfAccount();
  [[nodiscard]] bool onCallingAccount() const;
  void setTotals(double amount, double gst);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bankOk_ && acctOk_ && numberOk_; }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  std::unique_ptr<PaymentCursor> cursor_;
  ui::TableSource* linesSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;
  std::optional<rows::Header> shown_;
  std::optional<Reservation> reservation_;
  QString openBank_, openAcct_;  // openOnPayment, startNewPayment
  bool startNew_ = false;        // startNewPayment: the first Add takes its account and date
  QDate newDate_;
  bool bankOk_ = false;
  bool acctOk_ = false;
  bool numberOk_ = true;
  bool bSuppExists_ = false;
  bool bHasGST_ = true;
  bool bGSTEnabled_ = false;
  double dGSTPercent_ = 0;
  QString sSuppCode_;
  QString sBranch_;
  QString busName_;
  double fGrandTotal_ = 0;

  QLabel* AcctLabel_ = nullptr;
  QComboBox* PayTypeCombo_ = nullptr;
  QLineEdit* ChqNoEdit_ = nullptr;
  QLabel* NumberLabel_ = nullptr;
  ui::DatePicker* ChqDatePicker_ = nullptr;
  QCheckBox* RefundCheckBox_ = nullptr;
  QLabel* PayeeCaption_ = nullptr;
  QLineEdit* PayeeEdit_ = nullptr;
  QPushButton* PayeeSelBtn_ = nullptr;
  QPushButton* AcctSelBtn_ = nullptr;
  QLabel* PayeeLabel_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLabel* LockLabel_ = nullptr;
  QGroupBox* DetailsGroup_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  ui::Navigator* linesNav_ = nullptr;
  QPushButton* AddDetBtn_ = nullptr;
  QPushButton* EditDetBtn_ = nullptr;
  QPushButton* DelDetBtn_ = nullptr;
  QPushButton* UpdateBalBtn_ = nullptr;
  QPushButton* CancelTotalBtn_ = nullptr;
  QPushButton* RefundBtn_ = nullptr;
  QPushButton* ChequesBtn_ = nullptr;
  QPushButton* ChqSelBtn_ = nullptr;
};

}  // namespace banking
