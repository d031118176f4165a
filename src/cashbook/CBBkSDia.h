#pragma once
// TBankStatementDiaForm: the dialog of the bank statement report (CBBnkSRpt.h): one of the
// company's bank accounts, typed, picked or stepped to, and the period, previewed or printed.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/table.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
class Navigator;
class TableSource;
}  // namespace ui

namespace cashbook {

class TCBBankStatementRptForm;

// The first day the dialog proposes on `today`: 1 April of the financial year `today` is in.
[[nodiscard]] QDate statementPeriodStart(const QDate& today);

class TBankStatementDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBankStatementDiaForm(QWidget* owner);
  ~TBankStatementDiaForm() override;

  QString iCoyCode;  // set by the caller: the company number as text

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  // The account under the navigator into the fields and the bank label.
  void showAccount();
  void acctNoChanged();
  void pickerClicked();
  void setUp(TCBBankStatementRptForm& report) const;
  void previewClicked();
  void printClicked();

  data::Connection conn_;
  data::Table CBBnkActTable_;
  data::Table CBBkHdrTable_;
  ui::TableSource* accountSource_ = nullptr;  // a child of this window
  bool showing_ = false;  // the fields are being filled from the account shown

  QLineEdit* AcctNoEdit_ = nullptr;
  QPushButton* AcctSpeedButton_ = nullptr;
  QLineEdit* BankCodeEdit_ = nullptr;
  QLabel* BankLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QPushButton* PrintBitBtn_ = nullptr;
  QPushButton* PreviewBitBtn_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
};

}  // namespace cashbook
