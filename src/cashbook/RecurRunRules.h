#pragma once
// The recurring run: posting one due definition of `CBRecTr` (RecurRules.h). One run writes, in
// one data::Transaction, all of it or none of it:
//  - the bank account (`CBBnkAct`): `CURRBAL` moved by the amount and `LASTREFNO` = n, its next
//    reference number;
//  - the bank transaction (`CBBnkTr`, `SOURCE` "AP", numbered n, dated the definition's
//    `NEXTRUN`);
//  - the cash-journal line (`CBActTr`, `REASON` "AP") with the definition's business share and
//    GST, and for a definition with a domestic counterpart (`HASSPLIT` 1) its private counterpart
//    row with the domestic share;
//  - the definition: `RUNDATE` = the date posted, `NEXTRUN` one period on, the count of runs, and
//    `TRACTIVE` 0 when the schedule ends (a fixed number k after k runs; a stop date once the next
//    date passes it).
// A refusal or a refused write leaves every table as it was. Keys: the bank row's `BNKTRNLNK` is
// the definition's `BANKCODE` "-" n "-" its `LINKCODE`; its line carries that link followed by "-"
// and the company in its own `BNKTRNLNK`, and `SRCHCODE` `LINKCODE` "-" `ACCTCODE` "-" n, which is
// how the register (BankTranRules.h (2)) finds it.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace data {
class Connection;
}

namespace cashbook {

enum class RecurRunRefusal {
  kNone,
  kNotFound,            // no definition of the company has the link, or it is no longer due
  kIncompleteSchedule,  // its schedule gives no next date (RecurRules.h (3))
  kNoAmount,            // a new amount not above 0
  kNoAccount,           // no account of the company is its bank account
  kBankRefused,         // the account or the bank transaction could not be written
  kDomesticBranch,      // its counterpart's branch (`DOMDEPT`) is not a whole number
  kJournalRefused,      // a cash-journal row could not be written
};

struct RecurRunOutcome {
  RecurRunRefusal refusal = RecurRunRefusal::kNone;
  qint64 tranNum = 0;  // posted: n
};

// Posts the definition `tranLink` of company `coyCode` when it is due on `runDate` (active, not
// run automatically, `NEXTRUN` on or before `runDate`). With `newAmount` the definition's amount
// becomes it first, its shares and GST worked out again from its ledger account, and is kept for
// later runs.
[[nodiscard]] RecurRunOutcome runRecurring(data::Connection& conn, int coyCode,
                                           const QString& tranLink, const QDate& runDate,
                                           std::optional<double> newAmount = std::nullopt);

}  // namespace cashbook
