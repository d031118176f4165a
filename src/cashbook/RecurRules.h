#pragma once
// The rules of recurring bank transaction definitions (`CBRecTr`): the shares of an amount, the
// dates a schedule gives, and storing or deleting a definition and its schedule. A store checks
// first and writes in one data::Transaction; a refusal writes nothing, a table fault throws
// data::Error after everything was rolled back. The run that posts a due definition is
// RecurRunRules.h.
//
// Invariants every writer keeps:
//  (1) `TRANCODE` is the company's first division code "-" the ledger account "-" the party, and
//      `TRANLINK` is `TRANCODE` "-" a reference number taken from the bank account's `LASTREFNO`
//      at each save of the definition; `TRANLINK` is unique over the table. A key that would not
//      fit its field is refused, never cut, and so is a bank account (`BANKCODE`, bank code "-"
//      account number) whose `BANKLINK` would not.
//  (2) `ACTAMT` = `AMOUNT` > 0; `BUSAMT` + `DOMAMT` = `AMOUNT`, in cents; `GSTAMT` is the GST in
//      `BUSAMT` when the definition carries GST (`HASGST` 1), else 0.
//  (3) A schedule is complete when `TYPE` is "CONT", "SDATE" or "FXNUM" and its frequency is
//      weekly (`WEEKLY` 1 to 3) or monthly (`WEEKLY` 0, `RUNDAY` 1 to 31, `RUNMTH` 1 to 12); an
//      "FXNUM" schedule runs `NUMTRANS` times (1 to kMaxRuns). Only a complete schedule is run.
//  (4) Company-level coding: `LINKCODE` is "0", so `LINKCODE` "-" `ACCTCODE` is the ledger
//      account's own `FULLCODE` (link_key.h).

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace cashbook {

// The most runs a fixed-number schedule may count (3).
inline constexpr int kMaxRuns = 99999;

// What a definition takes from its ledger account.
struct RecurLedger {
  QString typeCode;  // "INC" or "EXP"
  QString descr;
  bool gstApplies = false;
  // 100 for an account that is not domestic; 100 - `ALLOCPER` for a domestic one (0 to 100).
  int businessPercent = 100;
  // A domestic account with a domestic counterpart (`DOMLINK` not empty).
  bool hasSplit = false;
  QString domLink;
  QString domAcct;
  QString domDept;
  QString domFullCode;
};

// The ledger account `acctCode` (trimmed) of company `coyCode`; none when it has none.
[[nodiscard]] std::optional<RecurLedger> readRecurLedger(data::Connection& conn, int coyCode,
                                                         const QString& acctCode);
// The business percent of an account: 100 unless `domestic`, else 100 - `allocPer` held to 0..100.
[[nodiscard]] int businessPercent(bool domestic, int allocPer);

// The party of a definition: a supplier of a withdrawal, a client of a deposit.
struct RecurParty {
  bool found = false;
  QString name;                // `BUSNAME` of a supplier, `FULLNAME` of a client
  bool gstRegistered = false;  // a supplier's `GSTREG` 1
};
[[nodiscard]] RecurParty readRecurParty(data::Connection& conn, int coyCode, bool deposit,
                                        const QString& code);

// Whether a definition carries GST: the company is registered and the ledger account carries GST,
// and for a withdrawal the supplier is registered (a supplier not on file is taken as registered).
[[nodiscard]] bool recurHasGst(bool registered, bool deposit, const RecurLedger& ledger,
                               const RecurParty& party);

// An amount split into its business and domestic shares and the GST in the business share (2).
struct RecurShares {
  double business = 0;
  double domestic = 0;
  double gst = 0;
};
// `withGst`: the GST is worked out (at `gstRate` percent) for a business share above 0.
[[nodiscard]] RecurShares shareAmount(double amount, int businessPercent, bool withGst,
                                      double gstRate);

// A definition as the recurring page's fields give it.
struct RecurValues {
  int coyCode = 0;
  bool deposit = false;
  QString bankAccount;  // `BANKCODE`: bank code "-" account number, as typed or picked
  QString purpose;      // the ledger account
  QString descr;
  QString who;  // the party's code, on file or not
  double amount = 0;
  QDate nextRun;
};

enum class RecurRefusal {
  kNone,
  kNoAmount,         // the amount is not above 0
  kNoBankAccount,    // no account of the company is the bank account
  kNoLedger,         // the company has no such ledger account
  kCodeTooLong,      // `TRANCODE` would not fit (1)
  kLinkTooLong,      // `TRANLINK` would not fit (1)
  kBankTooLong,      // the bank account would not fit `BANKCODE`, or its `BANKLINK` (1)
  kDuplicateLink,    // adding: some definition has the link (1)
  kNextRunTooEarly,  // changing: the next run is before the last run (`RUNDATE`)
  kNotFound,         // changing: the definition is gone
};

struct RecurOutcome {
  RecurRefusal refusal = RecurRefusal::kNone;
  uint32_t recno = 0;  // saved: the row
  QString tranLink;    // saved: its new `TRANLINK`
  QDate lastRun;       // kNextRunTooEarly: `RUNDATE`
};

// Adds the definition (recno 0) or changes the one at `recno`, reserving a reference number of
// its bank account for the link (1). A new definition is active and has no schedule yet.
[[nodiscard]] RecurOutcome storeRecurring(data::Connection& conn, const RecurValues& values,
                                          uint32_t recno);
// Deletes the definition at `recno` of company `coyCode`; false when it is gone.
bool deleteRecurring(data::Connection& conn, int coyCode, uint32_t recno);

// --- schedules ---------------------------------------------------------------------------------

enum class ScheduleKind { kNone, kContinuous, kStopDate, kFixedNumber };  // "", CONT, SDATE, FXNUM

struct Schedule {
  ScheduleKind kind = ScheduleKind::kNone;
  int weekly = 0;  // 0 monthly, 1 every 7 days, 2 every 14, 3 every 21
  int runDay = 0;
  int runMonths = 0;
  QDate stopDate;    // kStopDate
  int numTrans = 0;  // kFixedNumber
  bool active = true;
};

[[nodiscard]] QString scheduleTypeCode(ScheduleKind kind);
[[nodiscard]] ScheduleKind scheduleKindOf(const QString& type);
// True when `s` is complete (3); a stop-date schedule needs its date.
[[nodiscard]] bool scheduleComplete(const Schedule& s);

// The date after `d` by a frequency: `d` + 7, 14 or 21 days, or day `runDay` of the month
// `runMonths` after `d`'s month, the last day of that month when it is shorter. The day of `d`
// plays no part. None for a frequency that is not complete (3).
[[nodiscard]] std::optional<QDate> nextRunDate(const QDate& d, int weekly, int runDay,
                                               int runMonths);

// The count of runs (`TRANSNO`) after one more run of `s`, which had counted `transNo`, and
// whether that run ends the schedule (`TRACTIVE` 0). `next` is the next date the run gives. A
// fixed number k ends at the k-th run; a stop date ends the run whose next date passes it, the
// count going back to 0; a schedule of no kind keeps its count and goes on.
struct RunEnd {
  int transNo = 0;
  bool ends = false;
};
[[nodiscard]] RunEnd endAfterRun(const Schedule& s, int transNo, const QDate& next);

// The definition `tranLink` as the schedule window shows it; none when it is gone.
struct RecurScheduleRow {
  uint32_t recno = 0;
  QString descr;
  Schedule schedule;
};
[[nodiscard]] std::optional<RecurScheduleRow> readRecurSchedule(data::Connection& conn,
                                                                const QString& tranLink);

enum class ScheduleRefusal { kNone, kIncomplete, kNotFound };
// Writes the schedule of definition `tranLink`. A new schedule, or one saved active, restarts the
// count of runs (`TRANSNO` 0).
[[nodiscard]] ScheduleRefusal storeSchedule(data::Connection& conn, const QString& tranLink,
                                            const Schedule& schedule, bool newSchedule);

}  // namespace cashbook
