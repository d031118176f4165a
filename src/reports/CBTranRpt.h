#pragma once
// The income and expense transaction reports: the company's cash journal of a period by ledger
// account under "Income :" and "Expenses :", with account, section and net totals.
//   TAllJournalEntriesReport      every line of every account
//   TCashEntriesOnlyReport        lines not part of a bank transaction
//   TSummaryJournalEntriesReport  one heading and one total per account, with business amounts
// and their tax-adjustment twins (TTA...), the same layouts with the "Business Amount" column
// switched on. The transaction report dialog creates one with a connection of its own, sets the
// fields of JournalLayout and previews or prints it; the listings read an account at a time as
// their pages need it.

#include <array>
#include <memory>

#include "reports/JournalLayout.h"

namespace reports {

class TIncomeExpenseReport : public JournalLayout {
 protected:
  enum class Kind { AllEntries, CashOnly, Summary };
  TIncomeExpenseReport(data::Connection& conn, Kind kind, bool businessColumn);
  TIncomeExpenseReport(Kind kind, bool businessColumn);
  void startRows() override;
  bool moreRows() override;

 private:
  [[nodiscard]] Selection selection() const;
  [[nodiscard]] QStringList figuresCells(double amount, double business, double gst) const;
  void addAccount(const AccountFigures& a, int section);
  void addSectionTotal(int section, const Sums& sums);
  void addNet();

  Kind kind_;
  bool business_;
  std::unique_ptr<PeriodLines> lines_;  // the listings' reader
  int section_ = 0;                     // 0 income, 1 expenses, 2 done
  bool walking_ = false;                // the section's heading is out
  std::array<Sums, 2> sums_{};
};

// Each made on a connection (which must outlive it) or, made without one, with its own.
class TAllJournalEntriesReport : public TIncomeExpenseReport {
 public:
  TAllJournalEntriesReport() : TIncomeExpenseReport(Kind::AllEntries, false) {}
  explicit TAllJournalEntriesReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::AllEntries, false) {}

 protected:
  explicit TAllJournalEntriesReport(bool businessColumn)
      : TIncomeExpenseReport(Kind::AllEntries, businessColumn) {}
  TAllJournalEntriesReport(data::Connection& conn, bool businessColumn)
      : TIncomeExpenseReport(conn, Kind::AllEntries, businessColumn) {}
};

class TCashEntriesOnlyReport : public TIncomeExpenseReport {
 public:
  TCashEntriesOnlyReport() : TIncomeExpenseReport(Kind::CashOnly, false) {}
  explicit TCashEntriesOnlyReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::CashOnly, false) {}

 protected:
  explicit TCashEntriesOnlyReport(bool businessColumn)
      : TIncomeExpenseReport(Kind::CashOnly, businessColumn) {}
  TCashEntriesOnlyReport(data::Connection& conn, bool businessColumn)
      : TIncomeExpenseReport(conn, Kind::CashOnly, businessColumn) {}
};

// Its business column is always on.
class TSummaryJournalEntriesReport : public TIncomeExpenseReport {
 public:
  TSummaryJournalEntriesReport() : TIncomeExpenseReport(Kind::Summary, true) {}
  explicit TSummaryJournalEntriesReport(data::Connection& conn)
      : TIncomeExpenseReport(conn, Kind::Summary, true) {}
};

class TTAAllJournalEntriesReport : public TAllJournalEntriesReport {
 public:
  TTAAllJournalEntriesReport() : TAllJournalEntriesReport(true) {}
  explicit TTAAllJournalEntriesReport(data::Connection& conn)
      : TAllJournalEntriesReport(conn, true) {}
};

class TTACashEntriesOnlyReport : public TCashEntriesOnlyReport {
 public:
  TTACashEntriesOnlyReport() : TCashEntriesOnlyReport(true) {}
  explicit TTACashEntriesOnlyReport(data::Connection& conn) : TCashEntriesOnlyReport(conn, true) {}
};

class TTASummaryJournalEntriesReport : public TSummaryJournalEntriesReport {
 public:
  using TSummaryJournalEntriesReport::TSummaryJournalEntriesReport;
};

}  // namespace reports
