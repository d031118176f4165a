#pragma once
// TCBCashAccountForm: the ledger accounts of one company, with adding and changing an account (its
// code, type, description, GST, profit-and-loss and active flags). It never deletes an account;
// the ledger-account settings window (CBVal.h) does. The caller sets iCoyCode, shows the window
// modally and reads bNewAcct to know whether to refresh its own account list.
//
// Also here: the rules both account windows share for writing a `CBAccDet` row.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

// What an account window takes from its fields.
struct LedgerAccountInput {
  QString code;  // trimmed
  QString description;
  QString typeCode;  // "INC" or "EXP"
  bool active = true;
  bool gstApplies = false;
  bool inclPL = true;  // "Affects tax amount"
  // The ledger-account window marks every account it writes as company level (`BRANCH` "0",
  // `COYACCT` 1); the settings window leaves both as they are.
  bool markCompanyLevel = true;
};

// Writes `in` into the live `CBAccDet` query `accounts`: a new row of company `coyCode` when
// `adding`, else the current row. A new row gets its keys (`COYCODE`, `ACCTCODE`, `LINKCODE` "0",
// `FULLCODE` "0-" + code, `ACTRANNO` 1, `HASBUDGET` 0) and no domestic split; an existing row keeps
// its code and its domestic split (`DOMESTIC`, `ALLOCPER`, `DOM*`), which the recurring, cheque
// and import postings read. On failure the row edit is cancelled, nothing is written, and the
// data::Error goes on to the caller.
void storeLedgerAccount(data::Query& accounts, int coyCode, const LedgerAccountInput& in,
                        bool adding);

// True when the company's accounts in `companyAccounts` (a `CBAccDet` table showing one company's
// rows) hold `code` as `ACCTCODE`, or, when `fullCode` is given, as `FULLCODE`. Exact: case and
// every character count. Moves the table.
[[nodiscard]] bool ledgerAccountExists(data::Table& companyAccounts, const QString& code,
                                       const QString& fullCode = {});

class TCBCashAccountForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBCashAccountForm(QWidget* owner);
  ~TCBCashAccountForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  bool bNewAcct = false;  // read by the caller: at least one account was added

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openTables();
  void getCoy();
  void changeAcctRel();
  void displayFields();
  void changeControls();
  void newClicked();
  void editClicked();
  void cancelClicked();
  void saveClicked();
  bool upDateFields();
  void acctEditChange();
  void listClicked();
  void findAccount(const QString& code);

  data::Connection conn_;
  data::Table AcctControlTable_{conn_, data::tables::CBCntrl::kTable,
                                data::tables::CBCntrl::COYCODE};
  data::Table AcctChkTable_{conn_, data::tables::CBAccDet::kTable, data::tables::CBAccDet::COYCODE};
  data::Query AccountsQu_{conn_};
  std::unique_ptr<ui::QuerySource> source_;

  bool bValidCode_ = false;
  bool bGSTEnabled_ = false;
  bool displaying_ = false;  // fields are being filled from the row, not typed

  QLineEdit* AcctEdit_ = nullptr;
  QPushButton* SpeedButton1_ = nullptr;
  QLineEdit* AcctDescEdit_ = nullptr;
  QRadioButton* IncomeRadio_ = nullptr;
  QRadioButton* ExpenseRadio_ = nullptr;
  QWidget* TypeRadioGroup_ = nullptr;
  QCheckBox* ActiveCheckBox_ = nullptr;
  QCheckBox* GSTCheckBox_ = nullptr;
  QCheckBox* InclPLCheckBox_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QPushButton* NewBitBtn_ = nullptr;
  QPushButton* EditBitBtn_ = nullptr;
  QPushButton* SaveBitBtn_ = nullptr;
  QPushButton* CancelBitBtn_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
};

}  // namespace cashbook
