#pragma once
// TCBClientPaytoDepositForm: money already received gathered into one bank deposit. It lists the
// company's receipts and supplier refunds not yet banked, enters, corrects and deletes them
// through the rules of ReceiptPosting.h (this window's own column of values), and banks them one
// by one into the deposit the bank transaction register is entering (ReceiptBanking.h).
//
// Calling contract: set iCoyCode, sBnkLinkNo, sBnkTrnLnk, sTranNum, sAcctNo and the caption;
// ui::showModal it; on QDialog::Accepted (at least one receipt banked) read depositTotal() and
// dTotalGST. A table that will not open ends the showing with "Unable to open all tables!".

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace banking {

class TCBClientPaytoDepositForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBClientPaytoDepositForm(QWidget* owner);
  ~TCBClientPaytoDepositForm() override;

  int iCoyCode = 0;     // set by the caller: the company
  QString sBnkLinkNo;   // set by the caller: `BANKLINK` of the deposit's account
  QString sBnkTrnLnk;   // set by the caller: bank code-account number-reference number-company
  QString sTranNum;     // set by the caller: the deposit's reference number
  QString sAcctNo;      // set by the caller: the account number
  double dTotalGST = 0; // read by the caller: the GST of the receipts banked here
  QDate today = QDate::currentDate();  // the date a new receipt proposes; tests set it

  // Read by the caller: the sum of the receipts banked here ("Total to Deposit : ").
  [[nodiscard]] double depositTotal() const { return depositTotal_; }
  // Read by the caller: the cash lines banked here, to give back when its deposit is not saved.
  [[nodiscard]] const std::vector<uint32_t>& bankedLines() const { return bankedLines_; }

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] bool openTables();
  [[nodiscard]] bool supplierType() const;
  [[nodiscard]] bool anyShown() const;
  void showTotal();
  void showCaptions();
  // The list read again, on the receipt at `recno` (0: where it was).
  void reloadList(uint32_t recno = 0);

  void payeeChanged();
  void invoiceChanged();
  void invoiceLeft();
  void lookUpClientInvoice();
  void lookUpCharge();
  void lookUpJob(const QString& clientCoy, const QString& jobNo);
  void lookUpAccount();
  // The tax proposed for `amount`; none while a stored receipt is shown or its money is locked.
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void proposeTax();
  void updateButtons();

  void findClicked();
  void invListClicked();
  void acctListClicked();
  void depositClicked();
  void finishedClicked();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query ReceiptsQu_{conn_};  // the company's unbanked receipts, in table order
  bool bTablesOpen_ = false;

  bool registered_ = false;
  double rate_ = 0;
  QString busName_;
  double depositTotal_ = 0;
  bool bUpDated_ = false;
  std::vector<uint32_t> bankedLines_;
  // What the lookups found.
  bool payeeFound_ = false;
  bool invoiceFound_ = false;
  bool leaving_ = false;  // the invoice number's field is being left: its questions are asked
  bool accountFound_ = false;
  bool accountGst_ = false;
  // The receipt shown.
  bool gstLocked_ = false;  // `GSTCALC` 1: amount, tax and date stay
  bool mayDelete_ = true;   // its cash line carries no GST lock
  bool bCrRed_ = false;     // "CRDD"
  bool bHasJobs_ = false;
  QString jobNo_;
  QString oldClient_;  // the code of the receipt being corrected

  ui::RecordButtons* buttons_ = nullptr;
  ui::QuerySource* source_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QGroupBox* TypeRadioGroup_ = nullptr;
  QRadioButton* ClientRadio_ = nullptr;
  QRadioButton* SupplierRadio_ = nullptr;
  QCheckBox* ZeroRatedCheckBox_ = nullptr;
  QLabel* PayeeLabel_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QPushButton* FindBtn_ = nullptr;
  QLabel* NameLabel_ = nullptr;
  QLabel* InvoiceLabel_ = nullptr;
  QLineEdit* InvoiceEdit_ = nullptr;
  QPushButton* InvListBtn_ = nullptr;
  QLabel* InvDescLabel_ = nullptr;
  QLabel* DueLabel_ = nullptr;
  QLineEdit* AmtDueEdit_ = nullptr;
  QLineEdit* AcctEdit_ = nullptr;
  QPushButton* AcctListBtn_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  ui::DatePicker* PayDatePicker_ = nullptr;
  QLabel* AmountLabel_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QComboBox* PayMethodBox_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
  QGroupBox* ProjectGroup_ = nullptr;
  QLabel* JobNoLabel_ = nullptr;
  QLabel* JobDescLabel_ = nullptr;
  QPushButton* FinishedBtn_ = nullptr;
  QPushButton* DepositBtn_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
  QLabel* DepositTotalCaption_ = nullptr;
  QLabel* DepositTotalLabel_ = nullptr;
};

}  // namespace banking
