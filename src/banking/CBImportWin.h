#pragma once
// TImportTextForm: a bank statement file taken line by line into bank transactions of one account
// of the company. The user chooses the bank (which fixes the file's format, CBImport.h), loads the
// file, takes a line with "Select", completes the ledger account, source and reason, and "Accept"
// posts it (CBImport_post.h) and empties the line. ImportMemory.h remembers per narrative what
// was accepted with it, and the date of the latest line imported.
//
// Calling contract: set iCoyCode; ui::showModal it; nothing is read back.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "banking/CBImport.h"
#include "banking/CBImport_post.h"
#include "banking/ImportMemory.h"
#include "data/connection.h"
#include "data/table.h"
#include "ui/window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ui {
class Navigator;
class TableSource;
}  // namespace ui

namespace banking {

class TImportTextForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TImportTextForm(QWidget* owner);
  ~TImportTextForm() override;

  int iCoyCode = 0;                    // set by the caller: the company
  QDate today = QDate::currentDate();  // the date of a manual entry; tests set it
  ImportMemory memory;                 // the install folder's; tests may point it elsewhere

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  struct Account {
    QString bankCode;
    QString acctNo;
    QString link;
  };

  void buildLayout();
  void showAccount();
  void bankCodeChanged();
  void acctNoChanged();
  void acctListClicked();
  void purposeListClicked();
  void getFileClicked();
  void loadFile(const QString& path);
  void markImported();
  void selectClicked();
  void acceptClicked();
  void deleteClicked();
  void cancelClicked();

  void initFields();
  void browse();
  void refreshControls();
  void checkLedger();
  void calcGst();
  void typeChanged();
  void sourceChanged(const QString& text);
  void referenceChanged();
  void reasonChanged(int position);
  void narrativeChanged();
  void checkLastDate();
  void fill(const StatementLine& line);

  [[nodiscard]] int type() const;
  void setType(int position);
  [[nodiscard]] int reason() const;
  void setReason(int position);
  [[nodiscard]] bool entryValid() const { return bankValid_ && ledgerValid_; }
  [[nodiscard]] qint64 counter(const QString& field);
  [[nodiscard]] ImportValues values() const;
  [[nodiscard]] std::optional<StatementBank> bank() const;
  [[nodiscard]] QString amountText(double v) const;
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;

  data::Connection conn_;
  data::Table CBBnkActTable_;
  bool opened_ = false;
  QString busName_;
  bool registered_ = false;
  double rate_ = 0;

  bool adding_ = false;
  bool filling_ = false;
  bool bankFieldsOn_ = false;  // off from opening until the first "Select"
  bool bankValid_ = false;
  bool ledgerValid_ = false;
  bool ledgerGst_ = false;
  bool chequeNumbers_ = true;  // the rule of the bank of the last converted line
  Account current_;            // the account every read and posting goes to
  QDate tranDate_;
  // Links chosen for the line.
  QString cliCode_, jobCode_, clientInvoice_, supplier_, invSupCoy_, supplierInvoice_;

  // The file loaded: its lines, and which were accepted or deleted here.
  QStringList lines_;
  std::vector<bool> taken_;

  ui::TableSource* accountSource_ = nullptr;
  QGroupBox* BankGroup_ = nullptr;
  QLineEdit* BankCodeEdit_ = nullptr;
  QLineEdit* AcctNoEdit_ = nullptr;
  QPushButton* AcctListBtn_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  QComboBox* BankComboBox_ = nullptr;
  QPushButton* GetFileBtn_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QPushButton* SelectBtn_ = nullptr;
  QPushButton* AcceptBtn_ = nullptr;
  QPushButton* DeleteBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
  QGroupBox* DetailGroup_ = nullptr;
  QGroupBox* RadioGroup1_ = nullptr;
  std::vector<QRadioButton*> types_;
  QComboBox* SourceComboBox_ = nullptr;
  QLineEdit* RefNoEdit_ = nullptr;
  QLineEdit* PurposeEdit_ = nullptr;
  QPushButton* PurposeListBtn_ = nullptr;
  QLabel* PurposeDescLabel_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLineEdit* DateEdit_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QGroupBox* RadioGroup2_ = nullptr;
  std::vector<QRadioButton*> reasons_;
  QTableWidget* StringGrid1_ = nullptr;
};

}  // namespace banking
