#pragma once
// The figures the financial reports print from: a company's cash-journal lines (`CBActTr`) of a
// period, by ledger account (`CBAccDet`) and by account type, with their sums of `AMOUNT`,
// `GSTAMT` and the business share (common/business_share.h). One pass over the company's
// lines of the period, never a query per account. Only the company's own rows count: a line
// belongs to an account by company and `ACCTCODE`, and an expense line of the all-entries
// selection also by the account's `FULLCODE` in either of its forms.

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "data/connection.h"

namespace reports {

// Both ends included.
struct Period {
  QDate start;
  QDate end;
};

// Which lines and accounts a layout takes.
enum class Selection {
  AllEntries,  // every line of every account, banked or not, journal rows included
  CashOnly,    // lines not part of a bank transaction, of accounts not wholly private
  Summary,     // accounts not wholly private, journal adjustments ("1-1-1") left out
  Audit,       // every line of every account
};

struct LineFigures {
  QString acctCode;
  QString desc;
  QString ref;
  QString reason;
  qint64 tranNum = 0;
  QDate date;
  qint64 recNo = 0;        // the record's number (listings only)
  double amount = 0;       // AMOUNT as stored; a journal row's read as its side on its account
  double gst = 0;          // GSTAMT likewise
  double business = 0;     // the business share, signed
  double businessGst = 0;  // the GST of the business share, signed as it (common::businessGst)
};

struct Sums {
  double amount = 0;
  double gst = 0;
  double business = 0;
  double businessGst = 0;
  // The business figure, net of GST when `excludeTax`.
  [[nodiscard]] double businessFigure(bool excludeTax) const;
  void add(const LineFigures& line);
};

struct AccountFigures {
  QString code;  // ACCTCODE, trimmed
  QString descr;
  QString type;  // TYPECODE, trimmed: "INC", "EXP" or another
  int allocPer = 0;
  bool inPl = false;               // INCLPL 1: "Affects tax amount" (taxable entries only)
  std::vector<LineFigures> lines;  // in date order; the summary's only the first
  Sums sums;
};

struct SectionFigures {
  bool hasAccounts = false;              // the company has an account of the type at all
  std::vector<AccountFigures> accounts;  // in code order, those with lines in the selection
  Sums sums;
};

struct PeriodFigures {
  SectionFigures income;
  SectionFigures expense;
  std::vector<AccountFigures> others;  // accounts of other types with lines (audit lists them)
};

// The figures of `coyCode`'s accounts and lines in `period` under `selection`. `onlyAccount`
// (trimmed, matched exactly) keeps that one account. Without `narrative` (and for the summary)
// lines carry no description, reference or numbers, which spares reading them. Throws data::Error
// when a table cannot be read.
[[nodiscard]] PeriodFigures readPeriodFigures(data::Connection& conn, int coyCode,
                                              const Period& period, Selection selection,
                                              const QString& onlyAccount = {},
                                              bool narrative = true);

// The same accounts and lines a few accounts at a time, for the listings: an account and its
// lines as readPeriodFigures gives them, in the order of a walk, read through the account-code tag
// a few accounts at a time (the first alone), so a listing prints its first account before the
// rest are read. The connection must outlive this object.
class PeriodLines {
 public:
  // Reads the company's accounts. Throws data::Error naming a table that cannot be read, here
  // and from walk() and next().
  PeriodLines(data::Connection& conn, int coyCode, const Period& period, Selection selection,
              const QString& onlyAccount = {});
  ~PeriodLines();
  PeriodLines(const PeriodLines&) = delete;
  PeriodLines& operator=(const PeriodLines&) = delete;

  [[nodiscard]] bool hasIncome() const;   // the company has an income account at all
  [[nodiscard]] bool hasExpense() const;  // and an expense account

  enum class Walk {
    Income,   // income accounts in stored code order, as PeriodFigures::income
    Expense,  // expense accounts likewise
    All,      // every account in code order, as accountsInCodeOrder
  };
  // Starts a walk (again from its first account).
  void walk(Walk walk);
  // The walk's next account with lines; false at its end.
  bool next(AccountFigures& out);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// A line's part of the revenue statement: AMOUNT as stored or, with `taxableOnly`, the business
// share; either less its GST with `excludeTax`. A line with AMOUNT 0 adds nothing.
[[nodiscard]] double revenueContribution(const LineFigures& line, bool excludeTax,
                                         bool taxableOnly);

// The revenue statement's sums: each income and expense account of the audit selection, in
// stored code order, with the sums of its lines of the period that have a nonzero AMOUNT (a line of
// AMOUNT 0 adds nothing to the statement); accounts without such a line are left out. Lines are
// summed as they are read, none kept. Throws data::Error when a table cannot be read.
struct StatedAccount {
  QString code, descr;
  bool inPl = false;
  Sums sums;
};
struct StatedFigures {
  std::vector<StatedAccount> income, expense;
};
[[nodiscard]] StatedFigures readStatedSums(data::Connection& conn, int coyCode,
                                           const Period& period);
// The same sums from figures holding their lines.
[[nodiscard]] StatedFigures statedSums(const PeriodFigures& figures);

// Every account of the figures with lines, in code order, whatever its type.
[[nodiscard]] std::vector<const AccountFigures*> accountsInCodeOrder(const PeriodFigures& f);

// The figures of the trial balance, the balance sheet and the income statement: a company's
// books up to `period.end`, each figure computed once here so that every report prints the same
// one. A line counts by the one business-share rule (common/business_share.h): its business share
// less its business GST on its account, that GST in the GST figures, its private share as owner's
// drawings, and its whole amount in the bank or, unbanked, in the cash. So that the trial balance
// balances and the balance sheet's other equity is what the trial balance brings forward:
//  (1) income and expense accounts, the asset sale and the prepaid tax accounts, and GST, count
//      the period; what they held before it is brought forward in `opening`, with the opening
//      bank balances, the depreciation before the period and the value of assets the register
//      holds beyond what the asset purchase account paid;
//  (2) the loan account, drawings, cash, banks, fixed assets, receivables and payables count
//      every row to the end;
//  (3) an account's place is its type's: `INCLPL` (the account window's "Affects tax amount")
//      moves none out of profit and loss; the loan account is always a liability and the prepaid
//      tax account an asset; the asset purchase account is the register's fixed assets while the
//      register holds current items, and an expense account otherwise;
//  (4) asset sales lower the fixed assets while the register holds current items, and are income
//      otherwise.
struct AccountBalance {
  QString code;
  QString descr;
  double business = 0;     // the business shares, signed as the account's side
  double gst = 0;          // the GST of those shares
  bool hasAmount = false;  // a line with a nonzero AMOUNT
  [[nodiscard]] double net() const;
};

// A receivable or payable figure with the GST stored on the rows it sums.
struct Owing {
  double amount = 0;
  double gst = 0;
  [[nodiscard]] double net() const;
};

struct BankBalance {
  QString acctNo;
  QString desc;
  double balance = 0;
};

struct AssetValue {
  QString desc;
  double price = 0;
  double depreciation = 0;  // accumulated to the end of the period
  [[nodiscard]] double value() const;
};

struct BalanceFigures {
  // The special accounts of the depreciation control record, trimmed; empty when unset.
  QString assetPurchaseCode, assetSaleCode, loanCode, prepaidTaxCode;
  double opening = 0;                   // brought forward (1), as a credit
  std::vector<AccountBalance> income;   // profit-and-loss income accounts, the period
  std::vector<AccountBalance> expense;  // profit-and-loss expense accounts, the period
  std::vector<AccountBalance> trialEquity;  // the loan account when an income one, to the end
  std::vector<AccountBalance> trialOther;   // the prepaid tax account, the period, and the loan
                                            // account when an expense one, to the end
  double earnings = 0;  // income less expenses less depreciation (asset sales as (4)), the period
  double depreciation = 0;  // schedule rows ending in the period
  double assetSales = 0;
  double prepaidTax = 0;
  double loans = 0;     // as a credit
  double drawings = 0;  // private shares to the end, as a debit
  double cash = 0;      // unbanked lines to the end, whole amounts, as a debit
  std::vector<BankBalance> banks;
  std::vector<AssetValue> assets;  // current items
  Owing receivable;                // before write-offs
  Owing debtors;                   // less write-offs
  Owing payable;
  double writtenOff = 0;
  double gstOnSales = 0;     // business GST of income accounts' lines, the period
  double gstOnExpenses = 0;  // and of expense accounts' lines

  [[nodiscard]] bool salesAsIncome() const;  // (4)
  [[nodiscard]] double bankTotal() const;    // cash and banks
  [[nodiscard]] double fixedAssets() const;
  [[nodiscard]] double gstProvision() const;
  [[nodiscard]] double sheetEarnings() const;  // earnings with the unpaid sales and bills
};

// Throws data::Error naming a table that cannot be read.
[[nodiscard]] BalanceFigures readBalanceFigures(data::Connection& conn, int coyCode,
                                                const Period& period);

// The monthly actuals: twelve months from a start date, the first from that day to the end of its
// month, the others whole. One account of the company with a report category (reportCategory: "I",
// "E" or "O"), its sums of `AMOUNT` and `GSTAMT` per month.
struct MonthSums {
  QString code;      // ACCTCODE, trimmed
  QString descr;     // DESCR, trimmed
  QString category;  // RPTCAT: "I", "E" or "O"
  std::array<double, 12> amount{};
  std::array<double, 12> gst{};
};

// The category an account is listed under in the monthly actuals: its stored `RPTCAT`, upper-cased;
// for a blank one, "I" or "E" by `TYPECODE` (`INCLPL`, the "Affects tax amount" box, plays no
// part), else blank (not listed).
[[nodiscard]] QString reportCategory(const QString& rptCat, const QString& typeCode);

// The last day of the twelfth month from `start`.
[[nodiscard]] QDate monthSumsEnd(const QDate& start);

// Every account of `coyCode` with a report category, income first, then expenses, then
// overheads, each in code order, with the month sums of the company's lines matched by the
// account's `FULLCODE` in either form. On an income or expense account a line counts its whole
// amount as the other reports do (common/business_share.h): a journal row (`REASON` "JNL") as its
// side (a debit raises an expense account), a line against the account's type negative, a split's
// private counterpart row (`SPLITSOURC` set) not at all; so a month's expenses total what left the
// bank. Lines of an account of another type count as stored. One pass over the lines. Throws
// data::Error when a table cannot be read.
[[nodiscard]] std::vector<MonthSums> readMonthSums(data::Connection& conn, int coyCode,
                                                   const QDate& start);

}  // namespace reports
