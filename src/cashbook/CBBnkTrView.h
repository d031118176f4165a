#pragma once
// TCBBankTransViewForm: the banking hub. It shows one bank account of the company at a time with
// its transactions between two dates, and opens the banking windows: the register, the recurring
// run and the two bank reports. A double click on a listed transaction opens it in the register.
// The hub writes nothing itself.
//
// Calling contract: create it with the caller as owner, set the caption, iCoyCode and
// sCoyNameString, show it through ui::showModal, destroy it. Nothing is read back.
//
// Statement import is a window still to come: its button stays disabled.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class TableSource;
}  // namespace ui

namespace cashbook {

class TCBBankTransViewForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBBankTransViewForm(QWidget* owner);
  ~TCBBankTransViewForm() override;

  int iCoyCode = 0;        // set by the caller: the company
  QString sCoyNameString;  // set by the caller: the company's name, handed to the run window

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  // The account under the navigator into the labels, then its transactions.
  void showAccount();
  // Runs the transaction query again, landing on `tranNum` when it is listed, else on `row`.
  void refresh(double tranNum = -1, int row = 0);
  void maintainClicked();
  void recurringClicked();
  void chequesClicked();
  void reconcileClicked();
  void auditClicked();
  void statementClicked();
  void tranDoubleClicked(int clicked);

  data::Connection conn_;
  data::Table CBBnkActTable_;
  data::Table CBBkHdrTable_;
  data::Query TransQu_{conn_};
  ui::TableSource* accountSource_ = nullptr;  // children of this window
  ui::QuerySource* tranSource_ = nullptr;

  QPushButton* MaintainBitBtn_ = nullptr;
  QPushButton* ChequesBitBtn_ = nullptr;
  QPushButton* RecBitBtn_ = nullptr;
  QPushButton* RecurBitBtn_ = nullptr;
  QPushButton* ImportBitBtn_ = nullptr;
  QLabel* BankLabel_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  ui::DatePicker* DateTimePicker2_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
  QPushButton* TransBitBtn_ = nullptr;
  QPushButton* StatementBitBtn_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  ui::Navigator* DBNavigator2_ = nullptr;
};

}  // namespace cashbook
