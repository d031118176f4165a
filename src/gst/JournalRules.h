#pragma once
// The rules that write the journal tables of a company: journal accounts (`CBJournal`), the
// journal control row (`CBJouCntr`) with the loan and prepaid-tax accounts of the depreciation
// control row (`CBDepCntr`), journal entries (`CBJouTran`) and their posting to the cash journal
// (`CBActTr`). Each call checks first and writes in one data::Transaction: a refusal writes
// nothing, a table fault throws data::Error after the whole change was rolled back.
//
// Keys and invariants, for company c:
//  (1) A journal account's code `JCODE` is unique in the company, compared exactly; its link key
//      `JCODECOY` is JCODE-c, and its entries carry the same key.
//  (2) A journal is the set of unposted entries (`JPOSTED` 0) of one account; they share one
//      journal number `JTRANNO`. A new journal takes `LSTJOUNO` + 1 (100000 when 0), and its
//      first entry sets `LSTJOUNO` to it.
//  (3) `JCURRBAL` of an account is the sum of its unposted `JAMOUNT` (credits positive, debits
//      negative) in cents, written with every entry saved or deleted; a journal is in balance
//      when that sum is zero at the cent.
//  (4) Posting writes one `CBActTr` row per unposted entry and marks every entry posted, all or
//      nothing: every entry's ledger account is found before anything is written.
//  (5) A posted row moves the entry's whole amount: `AMOUNT` and `BUSAMT` the signed `JAMOUNT`,
//      with no GST (`HASGST` 0, `GSTAMT` 0) whatever the account, since a journal is no supply;
//      GST to adjust goes into the return's boxes 9 and 13.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace data {
class Connection;
}

namespace gst {

inline constexpr qint64 kFirstJournalNo = 100000;

// `JCODECOY` of journal account `code` of company `coyCode` (1).
[[nodiscard]] QString journalKey(const QString& code, int coyCode);

// --- journal accounts ---

struct JournalAccountValues {
  QString code;  // trimmed when stored; kept when editing
  QString description;
  QString defaultDebit;   // `JDEFDRLNK`
  QString defaultCredit;  // `JDEFCRLNK`
};

enum class JournalAccountRefusal {
  kNone,
  kNoCode,
  kDuplicate,   // adding a code the company has
  kNotFound,    // editing or deleting a code the company does not have
  kHasEntries,  // deleting an account with entries, posted or not
};

[[nodiscard]] JournalAccountRefusal storeJournalAccount(data::Connection& conn, int coyCode,
                                                        const JournalAccountValues& account,
                                                        bool adding);
[[nodiscard]] JournalAccountRefusal deleteJournalAccount(data::Connection& conn, int coyCode,
                                                         const QString& code);

// --- journal control ---

struct JournalControlValues {
  QString description;
  QDate periodBegin;
  QDate periodEnd;
  QString currentYear;        // "2026/2027"
  QString loanAccount;        // `CAPCODE3` of `CBDepCntr`, trimmed when stored
  QString prepaidTaxAccount;  // `CAPCODE4`
};

// Creates the company's control row (`LSTJOUNO` 0) when it has none, else changes it, and sets the
// loan and prepaid-tax accounts on its depreciation control row, creating that row ("Depreciation
// control for  " + `busName`, `LINKCODE` "0") when the company has none; both or neither.
void storeJournalControl(data::Connection& conn, int coyCode, const JournalControlValues& control,
                         const QString& busName);

// --- journal entries ---

struct JournalEntryValues {
  QString journalCode;  // `JCODE` of the journal account
  bool credit = true;
  QString acctCode;  // ledger account, trimmed when stored
  QString description;
  QDate date;
  double amount = 0;  // as typed, greater than 0; rounded to cents
};

enum class JournalEntryRefusal {
  kNone,
  kNoJournal,  // the company has no such journal account
  kNoAccount,  // empty, or the company has no such ledger account
  kNoAmount,   // the amount is zero at the cent
  kNotFound,   // the entry is gone, posted, or not of that journal
};

struct JournalEntryOutcome {
  JournalEntryRefusal refusal = JournalEntryRefusal::kNone;
  uint32_t recno = 0;    // saved: the entry's record number
  qint64 journalNo = 0;  // saved: its journal number
};

// The number the next entry of the journal takes (2): that of its unposted entries, else the next.
[[nodiscard]] qint64 journalNumberFor(data::Connection& conn, int coyCode,
                                      const QString& journalCode);

// Adds an entry (recno 0) or changes entry `recno`, and writes the account's balance (3).
[[nodiscard]] JournalEntryOutcome saveJournalEntry(data::Connection& conn, int coyCode,
                                                   const JournalEntryValues& entry, uint32_t recno);
[[nodiscard]] JournalEntryRefusal deleteJournalEntry(data::Connection& conn, int coyCode,
                                                     uint32_t recno);

// --- posting ---

enum class JournalPostRefusal {
  kNone,
  kNoJournal,
  kNoEntries,
  kNotBalanced,
  kNoAccount,  // an entry's ledger account is gone
};

struct JournalPostOutcome {
  JournalPostRefusal refusal = JournalPostRefusal::kNone;
  QString missingAccount;  // kNoAccount: the first entry's account not found
  int posted = 0;          // entries posted
};

// Posts the unposted entries of journal account `journalCode` (4).
[[nodiscard]] JournalPostOutcome postJournal(data::Connection& conn, int coyCode,
                                             const QString& journalCode);

}  // namespace gst
