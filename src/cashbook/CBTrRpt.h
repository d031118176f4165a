#pragma once
// TTransactionAuditRptForm: the transaction audit report, a layout that is previewed or printed,
// never shown. It lists the cash-journal lines banked to one account between two dates, grouped
// by ledger account, each with the name of its supplier, and ends with the income and expense
// totals and their difference, of the amounts and of the GST.
//
// The audit dialog creates it on its own connection, sets the fields below and renders it.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace cashbook {

class TTransactionAuditRptForm : public report::Layout {
 public:
  // `conn`: the dialog's connection, connected; it must outlive the layout.
  explicit TTransactionAuditRptForm(data::Connection& conn);
  ~TTransactionAuditRptForm() override;

  // Set by the dialog.
  int iCoyCode = 0;
  QString sBankDesc;  // the account as the heading names it
  QString sBankLink;  // handed on; not read
  QString sAcctNo;    // the account number the lines are banked to
  bool bFromDate = false;  // false: every line up to dToDate
  QDate dFromDate;
  QDate dToDate;

  // The totals of the last render.
  double dInc = 0, dExp = 0, dIncGST = 0, dExpGST = 0;
  bool bFoundSupp = false;

 private:
  void openData();
  [[nodiscard]] double sum(const QString& field, const QString& type);
  [[nodiscard]] QDate startDate() const;
  [[nodiscard]] QString supplierName(const QString& suppCode);

  data::Connection& conn_;
  data::Query DetailQu_{conn_};
  data::Query SumQu_{conn_};
  data::Query SuppQu_{conn_};
  report::QueryDataSource source_{DetailQu_};
  QString busName_;
  QString suppName_;  // the supplier of the line being printed
};

}  // namespace cashbook
