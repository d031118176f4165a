#pragma once
// TCBBankStatementRptForm: the bank statement report, a layout that is previewed or printed,
// never shown. It lists one account's bank transactions between two dates, a withdrawal under
// Debits and a deposit under Credits, each column with its own total.
//
// The statement dialog creates it on its own connection, sets the fields below and renders it.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace cashbook {

class TCBBankStatementRptForm : public report::Layout {
 public:
  // `conn`: the dialog's connection, connected; it must outlive the layout.
  explicit TCBBankStatementRptForm(data::Connection& conn);
  ~TCBBankStatementRptForm() override;

  // Set by the dialog.
  QString iCoyCode;  // the company number as text
  QString sAcctNo;   // the account number
  QDate dFromDate;
  QDate dToDate;

  // The totals of the last render.
  double dTotDebits = 0, dTotCredits = 0;

 private:
  void openData();

  data::Connection& conn_;
  data::Query StatementQu_{conn_};
  report::QueryDataSource source_{StatementQu_};
  QString busName_;
  QString account_;  // the heading's account, from the first row
};

}  // namespace cashbook
