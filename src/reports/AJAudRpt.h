#pragma once
// The transaction audit reports: flat listings of the company's cash journal of a period.
//   TAllJournalAuditRptForm  every line of every account, by account then date, and the
//                            "Balances" of income less expenses
//   TSelAcctTranRptForm      the lines of one account, with their totals
// and their tax-adjustment twins (TTA...), the same listings with the "Business Amount" column
// switched on. The transaction report dialog creates one with a connection of its own, sets the
// fields of JournalLayout (and sAcctCode) and previews or prints it; the listing of every account
// reads an account at a time as its pages need it.

#include <memory>

#include "reports/JournalLayout.h"

namespace reports {

class TAuditReport : public JournalLayout {
 protected:
  TAuditReport(data::Connection& conn, bool selected, bool businessColumn);
  TAuditReport(bool selected, bool businessColumn);
  void startRows() override;
  bool moreRows() override;

 public:
  QString sAcctCode;  // the selected-account listing: the account's code

 private:
  QStringList lineCells(const LineFigures& l, bool withCode) const;
  bool selected_;
  bool business_;
  std::unique_ptr<PeriodLines> lines_;  // the listing of every account
  Sums in_, out_;                       // its income and expense sums so far
};

// Each made on a connection (which must outlive it) or, made without one, with its own.
class TAllJournalAuditRptForm : public TAuditReport {
 public:
  TAllJournalAuditRptForm() : TAuditReport(false, false) {}
  explicit TAllJournalAuditRptForm(data::Connection& conn) : TAuditReport(conn, false, false) {}

 protected:
  explicit TAllJournalAuditRptForm(bool businessColumn) : TAuditReport(false, businessColumn) {}
  TAllJournalAuditRptForm(data::Connection& conn, bool businessColumn)
      : TAuditReport(conn, false, businessColumn) {}
};

class TSelAcctTranRptForm : public TAuditReport {
 public:
  TSelAcctTranRptForm() : TAuditReport(true, false) {}
  explicit TSelAcctTranRptForm(data::Connection& conn) : TAuditReport(conn, true, false) {}

 protected:
  explicit TSelAcctTranRptForm(bool businessColumn) : TAuditReport(true, businessColumn) {}
  TSelAcctTranRptForm(data::Connection& conn, bool businessColumn)
      : TAuditReport(conn, true, businessColumn) {}
};

class TTAAllJournalAuditRptForm : public TAllJournalAuditRptForm {
 public:
  TTAAllJournalAuditRptForm() : TAllJournalAuditRptForm(true) {
    reportTitle = QStringLiteral("Tax Adjustments Calculation Audit");
  }
  explicit TTAAllJournalAuditRptForm(data::Connection& conn) : TAllJournalAuditRptForm(conn, true) {
    reportTitle = QStringLiteral("Tax Adjustments Calculation Audit");
  }
};

class TTASelAcctTranRptForm : public TSelAcctTranRptForm {
 public:
  TTASelAcctTranRptForm() : TSelAcctTranRptForm(true) {}
  explicit TTASelAcctTranRptForm(data::Connection& conn) : TSelAcctTranRptForm(conn, true) {}
};

}  // namespace reports
