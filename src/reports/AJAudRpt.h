#pragma once
// The transaction audit reports: flat listings of the company's cash journal of a period.
//   TAllJournalAuditRptForm  every line of every account, by account then date, and the
//                            "Balances" of income less expenses
//   TSelAcctTranRptForm      the lines of one account, with their totals
// and their tax-adjustment twins (TTA...), the same listings with the "Business Amount" column
// switched on. The transaction report dialog creates one on its connection, sets the fields of
// JournalLayout (and sAcctCode) and renders it.

#include "reports/JournalLayout.h"

namespace reports {

class TAuditReport : public JournalLayout {
 protected:
  TAuditReport(data::Connection& conn, bool selected, bool businessColumn);
  void buildRows() override;

 public:
  QString sAcctCode;  // the selected-account listing: the account's code

 private:
  QStringList lineCells(const LineFigures& l, bool withCode) const;
  bool selected_;
  bool business_;
};

class TAllJournalAuditRptForm : public TAuditReport {
 public:
  explicit TAllJournalAuditRptForm(data::Connection& conn) : TAuditReport(conn, false, false) {}

 protected:
  TAllJournalAuditRptForm(data::Connection& conn, bool businessColumn)
      : TAuditReport(conn, false, businessColumn) {}
};

class TSelAcctTranRptForm : public TAuditReport {
 public:
  explicit TSelAcctTranRptForm(data::Connection& conn) : TAuditReport(conn, true, false) {}

 protected:
  TSelAcctTranRptForm(data::Connection& conn, bool businessColumn)
      : TAuditReport(conn, true, businessColumn) {}
};

class TTAAllJournalAuditRptForm : public TAllJournalAuditRptForm {
 public:
  explicit TTAAllJournalAuditRptForm(data::Connection& conn) : TAllJournalAuditRptForm(conn, true) {
    reportTitle = QStringLiteral("Tax Adjustments Calculation Audit");
  }
};

class TTASelAcctTranRptForm : public TSelAcctTranRptForm {
 public:
  explicit TTASelAcctTranRptForm(data::Connection& conn) : TSelAcctTranRptForm(conn, true) {}
};

}  // namespace reports
