#pragma once
// TPaymentsForm: the client receipts window. It lists the company's receipts (client receipts
// and supplier refunds together) and enters, corrects and deletes them one at a time, each save
// and deletion through the rules of ReceiptPosting.h.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back; the caller
// reads its receipts again. A company row or table that will not open ends the showing with
// "Unable to open all tables!".
//
// Save needs the payee, the invoice with its debtor row (or the supplier's charge) and the
// account all found, and an amount that is not 0: each lookup keeps its own answer, so a later
// lookup cannot stand in for an earlier one that failed.

#include <QDate>
#include <QString>
#include <optional>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/Tranjou.h"
#include "debtors/ReceiptTax.h"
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
class TableSource;
}  // namespace ui

namespace debtors {

class TPaymentsForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TPaymentsForm(QWidget* owner);
  ~TPaymentsForm() override;

  int iCoyCode = 0;                    // set by the caller: the company
  QDate today = QDate::currentDate();  // the date a new receipt proposes; tests set it

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] bool openTables();
  [[nodiscard]] bool supplierType() const;
  void showTotal();
  void addToTotal(double by);
  void showCaptions();
  // The receipt list read again, on the receipt at `recno` (0: where it was).
  void reloadList(uint32_t recno = 0);

  // Lookups, run as their fields change.
  void payeeChanged();
  void invoiceChanged();
  void invoiceLeft();
  void lookUpClientInvoice();
  void lookUpCharge();
  void lookUpJob(const QString& clientCoy, const QString& jobNo);
  void lookUpAccount();
  void amountChanged();
  void payMethodChanged();
  void typeChanged();
  // The tax of `amount` while an entry is taken: an invoice's receipt its share of the GST still
  // due (ReceiptTax.h), a supplier's refund the GST in the business share; "00.00" without tax.
  [[nodiscard]] std::optional<QString> taxFor(double amount);
  // The tax for the amount shown, proposed now.
  void proposeTax();
  void updateButtons();

  void findClicked();
  void invListClicked();
  void acctListClicked();
  void newAcctClicked();
  void clientListClicked();
  void depositClicked();
  void unpaidClicked();
  void byClientClicked();
  void receiptClicked();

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
  data::Table CBCntrlTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  // The company's receipts in the order they were written.
  data::Table TranjouTable_{conn_, data::tables::Tranjou::kTable, data::tables::Tranjou::COYCODE};
  bool bTablesOpen_ = false;
  bool leaving_ = false;  // the invoice number's field is being left: its questions are asked

  // The company.
  bool registered_ = false;
  double rate_ = 0;
  QString busName_;
  double total_ = 0;  // "Total Payments :"
  // What the lookups found.
  bool payeeFound_ = false;
  bool mayBill_ = true;        // the client found may be billed
  bool invoiceFound_ = false;  // the invoice with its debtor row, or the charge
  bool accountFound_ = false;
  bool amountValid_ = false;
  bool accountGst_ = false;
  int businessPercent_ = 100;
  std::optional<InvoiceStillDue> stillDue_;  // the client invoice found, with its debtor row
  // The receipt shown.
  bool editable_ = true;     // not banked, not counted by a GST return
  bool mayDelete_ = true;    // its cash line carries no GST lock
  bool redemption_ = false;  // "CRDD"
  bool deposited_ = false;
  bool jobReceipt_ = false;
  QString jobNo_;
  QString jobLink_;

  ui::RecordButtons* buttons_ = nullptr;
  ui::TableSource* source_ = nullptr;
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
  QLabel* DepositLabel_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
  QGroupBox* ProjectGroup_ = nullptr;
  QLabel* JobNoLabel_ = nullptr;
  QLabel* JobDescLabel_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
  QPushButton* NewAcctBtn_ = nullptr;
  QPushButton* ClientListBtn_ = nullptr;
  QPushButton* UnpaidBtn_ = nullptr;
  QPushButton* ByClientBtn_ = nullptr;
  QPushButton* DepositBtn_ = nullptr;
  QPushButton* ReceiptBtn_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
};

}  // namespace debtors
