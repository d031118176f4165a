#pragma once
// TCBBankRecForm: the bank reconciliation. For one bank account of the company at a time it lists
// the unreconciled transactions, lets the user mark those on the statement as presented, keeps
// the reconciled balance (opening balance plus the presented amounts) beside the statement's
// closing balance typed, and finishes when the two are equal. The writes are CBBnkRec_post's.
// The marks and the statement balance typed survive closing; the finish moves the account's
// opening balance on.
//
// Calling contract: create it with the caller as owner, set the caption and iCoyCode, show it
// through ui::showModal, destroy it. Nothing is read back.

#include <QString>

#include "banking/CBBnkRec_post.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "ui/window.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
class TableSource;
}  // namespace ui

namespace banking {

class TCBBankRecForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBBankRecForm(QWidget* owner);
  ~TCBBankRecForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  bool openTables();
  // The account under the navigator: labels, figures, list and statement box.
  void showAccount();
  // Re-reads the list, staying on its row.
  void refreshList();
  void recompute();
  void showFigures();
  void setPresentButton();
  // Stores the statement box in `PREVBAL` of the account shown, when it holds a number.
  void keepStatementTyped();
  // The statement box as a number; none after saying why.
  std::optional<double> typedStatement();
  void presentClicked();
  void updateClicked();
  void recTransClicked();
  void editSelected();
  void exitClicked();

  data::Connection conn_;
  data::Table CBBnkActTable_;
  data::Table CBBkHdrTable_;
  data::Query TransQu_{conn_};
  ui::TableSource* accountSource_ = nullptr;  // children of this window
  ui::QuerySource* tranSource_ = nullptr;
  bool btablesOpen_ = false;
  bool bRunning_ = false;
  RecAccount account_;  // the account shown; empty link when none
  double openBal_ = 0;
  double recAmount_ = 0;

  QLabel* BankLabel_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QLabel* OpenBalLabel_ = nullptr;
  QLabel* RecAmtLabel_ = nullptr;
  QLabel* RecBalLabel_ = nullptr;
  QLineEdit* StatementEdit_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  ui::Navigator* DBNavigator2_ = nullptr;
  QPushButton* PresentBitBtn_ = nullptr;
  QPushButton* RefreshBitBtn_ = nullptr;
  QPushButton* RecTransBitBtn_ = nullptr;
  QPushButton* UpdateBitBtn_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
  QAction* EditTranItem_ = nullptr;
};

}  // namespace banking
