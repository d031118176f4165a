#pragma once
// The income and expense transaction reports: the company's cash journal of a period by ledger
// account under "Income :" and "Expenses :", with account, section and net totals.
//   TAllJournalEntriesReport      every line of every account
//   TCashEntriesOnlyReport        lines not part of a bank transaction
//   TSummaryJournalEntriesReport  one heading and one total per account, with business amounts
// and their tax-adjustment twins (TTA...), the same layouts with the "Business Amount" column
// switched on. The transaction report dialog creates one on its connection, sets the fields of
// JournalLayout and renders it.

#include "reports/JournalLayout.h"

namespace reports {

class TIncomeExpenseReport : public JournalLayout {
 protected:
  enum class Kind { AllEntries, CashOnly, Summary };
  TIncomeExpenseReport(data::Connection& conn, Kind kind, bool businessColumn);
  void buildRows() override;

 private:
  Kind kind_;
  bool business_;
};

class TAllJournalEntriesReport : public TIncomeExpenseReport {
 public:
  explicit TAllJournalEntriesReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::AllEntries, false) {}

 protected:
  TAllJournalEntriesReport(data::Connection& conn, bool businessColumn)
      : TIncomeExpenseReport(conn, Kind::AllEntries, businessColumn) {}
};

class TCashEntriesOnlyReport : public TIncomeExpenseReport {
 public:
  explicit TCashEntriesOnlyReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::CashOnly, false) {}

 protected:
  TCashEntriesOnlyReport(data::Connection& conn, bool businessColumn)
      : TIncomeExpenseReport(conn, Kind::CashOnly, businessColumn) {}
};

// Its business column is always on.
class TSummaryJournalEntriesReport : public TIncomeExpenseReport {
 public:
  explicit TSummaryJournalEntriesReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::Summary, true) {}
};

class TTAAllJournalEntriesReport : public TAllJournalEntriesReport {
 public:
  explicit TTAAllJournalEntriesReport(data::Connection& conn)
      : TAllJournalEntriesReport(conn, true) {}
};

class TTACashEntriesOnlyReport : public TCashEntriesOnlyReport {
 public:
  explicit TTACashEntriesOnlyReport(data::Connection& conn) : TCashEntriesOnlyReport(conn, true) {}
};

class TTASummaryJournalEntriesReport : public TSummaryJournalEntriesReport {
 public:
  using TSummaryJournalEntriesReport::TSummaryJournalEntriesReport;
};

}  // namespace reports
