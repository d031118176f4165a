#pragma once
// TCBValidationForm: the ledger-account settings window of the settings hub and the set-up
// wizard. It lists the accounts of the company (the first `CBCntrl` row), adds and changes them
// through TAcctDetForm (CBAcDet.h), deletes those not in use, and previews the chart of accounts.
// Nothing is passed in or read back.
//
// Also here: the in-use test a deletion must pass.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace cashbook {

// True when the ledger account `code` of company `coyCode` is used by a posting: a cash journal
// line of the company coded to it (by `ACCTCODE`, or by `FULLCODE` in either link form, "0-" +
// code or the company-code form), a payments-journal line of any company with that `ACCTCODE`, a
// bank transaction of any company whose `FULLCODE` is either link form, or a recurring definition
// of the company that posts to it (`ACCTCODE`, or `DOMACCT` as its domestic counterpart).
[[nodiscard]] bool ledgerAccountInUse(data::Connection& conn, int coyCode, const QString& code);

class TCBValidationForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBValidationForm(QWidget* owner);
  ~TCBValidationForm() override;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  friend class TAcctDetForm;  // posts into AccountsQu_ and tests codes on CBAccDetTable_

  void buildLayout();
  void getAcctCoy();
  void getAccounts();
  void openDetail(bool adding);
  void deleteClicked();
  void auditClicked();

  data::Connection conn_;
  data::Table AcctControlTable_{conn_, data::tables::CBCntrl::kTable,
                                data::tables::CBCntrl::COYCODE};
  data::Table CBAccDetTable_{conn_, data::tables::CBAccDet::kTable,
                             data::tables::CBAccDet::COYCODE};
  data::Query AccountsQu_{conn_};
  std::unique_ptr<ui::QuerySource> source_;
  ui::BandedGrid* grid_ = nullptr;

  int iAcctCoyCode_ = 0;  // `COYCODE` of the company row
  int iCurrChngPg_ = 99;  // the page at the last Edit or New
};

}  // namespace cashbook
