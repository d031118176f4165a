#pragma once
// TCBCoyOpsForm: the main window, the company operations window. It lives for the whole run and
// is not modal: main() makes it, calls formShow(), shows it and, once the event loop runs, calls
// formActivate(); closing it ends the program. Every other window is opened from here, modal
// above it, with the active company's code.
//
// States (the function behind each arrow):
//
//   created --formActivate(): BUSNAME is not "Name", or set-up agreed--> open
//      |  (set-up refused or not agreed: stays created, figures at their design captions,
//      |   hub buttons disabled; the question comes again at the next start)
//      +--formActivate(): a table fails--> error box, close()
//   open --close() / Shutdown / close box--> closing: tables closed, backup offered when
//        RECAUTO is 1, geometry and start date written to `TQXCash.ini` [CBCoyOpsForm]
//
// The hub buttons (object names below) open the hub windows; all stay disabled while the company's
// tables are not open, so no window is ever handed company 0. "Tools (backup / restore)" closes
// every table and the connection before the hub opens and reconnects after it: the tools hold
// tables alone.
//
//   btSettings "System settings"          btBanking "Banking"
//   btCashTrans "Cash transactions"       btClientOps "Client operations"
//   btContacts "Contacts management"      btStock "Stock management"
//   btInvoices "Client Invoices"          btSuppliers "Supplier operations"
//   btBalanceSheet "Balance sheet (including assets register)"
//   btGSTReturns "G.S.T. returns"         btReports "Reports"
//   btTools "Tools (backup / restore)"    btRefresh "Refresh "    btShutdown "Shutdown"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBCoy.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class StatusBar;
class TableSource;
}  // namespace ui

namespace app {

struct DateRange;

class TCBCoyOpsForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TCBCoyOpsForm(QWidget* parent = nullptr);
  ~TCBCoyOpsForm() override;

  // Restores the geometry record and the dashboard start date from `TQXCash.ini` (making the file,
  // empty, when it is missing). Call once, before the window is shown.
  void formShow();
  // The start-up test: connects, reads the first company and either opens the company's tables
  // and shows the dashboard, or asks the set-up question. Runs once per window; later calls do
  // nothing (the question returns only at the next start of the program).
  void formActivate();

 protected:
  // Shut-down; runs once.
  void closeEvent(QCloseEvent* e) override;

 private:
  struct Labels;

  void buildLayout();
  void updateButtons();

  [[nodiscard]] bool startWizard();
  [[nodiscard]] bool openTables();
  void setEnvironment();
  void displayCompany();
  void upDateDisplay();
  void closeAllTables();
  void formClose();

  // Dashboard figures.
  void upDatebankTotals();
  void upDateAcctTotals();
  void upDateClientTotals();
  void upDateSuppTotals();
  void refreshClick();
  void settingsClick();
  void bankingClick();
  void gstReturnsClick();
  // Reads the bank accounts, ledger and figures again after a hub that wrote on its own connection.
  void readAgainAfterHub();
  void cashTransClick();
  void balanceSheetClick();
  void clientOpsClick();
  void contactsClick();
  void invoicesClick();
  // Closes every table and the connection for the tools hub, then reconnects and shows the
  // company again.
  void toolsClick();

  [[nodiscard]] DateRange range() const;
  [[nodiscard]] QDate startDate() const;
  [[nodiscard]] QDate endDate() const;

  // Company read by displayCompany().
  int iCoyCode = 0;
  bool bTablesOpen = false;
  bool bArchive = false;
  bool bGSTReg = false;
  double dGSTPercent = 0;
  bool activated_ = false;
  bool closed_ = false;

  data::Connection AdsConnection1;
  data::Table ControlTable{AdsConnection1, data::tables::CBCntrl::kTable,
                           data::tables::CBCntrl::COYCODE};
  data::Table BranchTable{AdsConnection1, data::tables::CBCoy::kTable,
                          data::tables::CBCoy::COYCODE};
  data::Table CBBnkActTable{AdsConnection1, data::tables::CBBnkAct::kTable,
                            data::tables::CBBnkAct::COYCODE};
  data::Table CBAccDetTable{AdsConnection1, data::tables::CBAccDet::kTable,
                            data::tables::CBAccDet::COYCODE};
  data::Table BankActTable{AdsConnection1, data::tables::CBBnkAct::kTable,
                           data::tables::CBBnkAct::ACCTNO};
  data::Table AccDetTable{AdsConnection1, data::tables::CBAccDet::kTable,
                          data::tables::CBAccDet::ACCTCODE};
  data::Table CBActTrTable{AdsConnection1, data::tables::CBActTr::kTable,
                           data::tables::CBActTr::ACCTCODE};
  data::Table TranjouTable{AdsConnection1, data::tables::Tranjou::kTable,
                           data::tables::Tranjou::COYCODE};
  data::Table DebtorsTable{AdsConnection1, data::tables::Debtors::kTable,
                           data::tables::Debtors::COYCODE};
  data::Table CreditorsTable{AdsConnection1, data::tables::Creditors::kTable,
                             data::tables::Creditors::COYCODE};
  data::Table WriteOffsTable{AdsConnection1, data::tables::Writeoff::kTable,
                             data::tables::Writeoff::COYCODE};

  // Widgets: children of this window.
  QLineEdit* NameEdit = nullptr;
  QLineEdit* CoyDescEdit = nullptr;
  ui::DatePicker* DateTimePicker1 = nullptr;
  ui::DatePicker* DateTimePicker2 = nullptr;
  ui::BandedGrid* bankGrid_ = nullptr;
  ui::Navigator* navigator_ = nullptr;
  QGroupBox* GSTGroup = nullptr;
  ui::StatusBar* statusBar_ = nullptr;
  std::unique_ptr<Labels> labels_;
  std::vector<QPushButton*> hubButtons_;
  QPushButton* refreshButton_ = nullptr;
  std::unique_ptr<ui::TableSource> bankSource_;
};

}  // namespace app
