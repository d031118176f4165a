#pragma once
// Posting one accepted line of the statement import: the bank transaction (`CBBnkTr`) with its
// cash-journal line (`CBActTr`), the account's `CURRBAL` and counter (`CBBnkAct`), and as the line
// asks, a cheque record (`CBChhdr`, `CBChqDet`), a client receipt (`Tranjou`, `Cliledg`,
// `Debtors`) or a supplier charge paid (`Creditors`). Everything is checked first and written in
// one data::Transaction: a refusal writes nothing, and a table fault (a row another user holds)
// throws data::Error after the whole posting rolled back, so a retry posts once.
//
// Keys, for reference r (as typed, trimmed) with number n, account A of bank B, company c, ledger
// account L of link k (its `LINKCODE`, "0" at company level):
//  (1) Bank transaction: `BANKLINK` c-B-A, `BNKTRNLNK` B-A-r, `TRANNUM` n, `FULLCODE` k-L,
//      `FULLLINK` B-A-k. Cash line: `BNKLINKNO` B-A-r, `BNKTRNLNK` B-A-r-c, `SRCHCODE` k-L-r,
//      `LINENO` 1, `REF` r.
//  (2) A cheque keys everything by n itself (no leading zeros), as the payment records do
//      (CBChqEnt_post.h): `CHEQUENO` n, `CHQBNKCOY` n-A-c, and its rows B-A-n and k-L-n.
//  (3) A client receipt: `REF` = the cash line's `SRCHCODE`, banked at once (`DEPOSITED` 1,
//      `BANKLINK` c-B-A, `BNKTRNLNK` as its cash line's). The debtor is the row `INVCLILNK`
//      invoice-client-c.
//  (4) Money out (Withdrawal, Cheque/Payment, Fees/Debits) is out whatever sign was typed: every
//      row, the balance and the charge's `AMTPAID` take -|amount| and -|tax|.
//  (5) A reference is in use when a bank transaction of the account carries n as `TRANNUM` or r as
//      `BNKTRNLNK`'s number, or a payment header of the company carries n as `TRANNUM` or as
//      `CHEQUENO` (with or without leading zeros); a cheque's also when any bank transaction of
//      the company carries n (payment numbering).
//  (6) The account's `LASTCHQ` (a cheque) or `LASTREFNO` (any other type) becomes n when n is
//      above it; a counter never goes back.
//  (7) Every key above, and the client, invoice and job codes written with them, fit their
//      fields whole, or the line is refused (kKeyTooLong); only free texts (narrative, source)
//      are cut to their fields. A cheque's cash line is a payment line: `REASON` "CHQ" (which
//      fits, where "CHEQUE" did not), `AMOUNT` and `GSTAMT` as absolute values.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace data {
class Connection;
}

namespace banking {

// The type list of the import window, in its order.
enum class ImportType { kDeposit, kWithdrawal, kCheque, kInterest, kFees };
// What the line settles.
enum class ImportReason { kMiscellaneous, kClientInvoice, kPayingSupplier };

// The accepted line as the import window's fields give it.
struct ImportValues {
  int coyCode = 0;
  QString bankCode;  // the account, as typed
  QString acctNo;
  ImportType type = ImportType::kDeposit;
  QString source;           // the source text
  int sourcePosition = -1;  // its place in the source list; -1 none chosen
  ImportReason reason = ImportReason::kMiscellaneous;
  QString cliCode;  // Client Invoice; also a Cheque/Payment's client without a supplier
  QString jobCode;
  QString clientInvoice;
  QString supplier;         // Paying Supplier: the supplier code
  QString invSupCoy;        // the charge's `INVSUPCOY`
  QString supplierInvoice;  // its invoice number
  QString acctCode;         // the ledger account ("Purpose")
  QDate date;
  QString narrative;
  double amount = 0;  // as shown, with its sign
  double tax = 0;     // as shown
  QString reference;  // as typed
};

enum class ImportRefusal {
  kNone,
  kNoAmount,         // "Please make sure there is an amount to save."
  kBadReference,     // not a whole number above 0
  kReferenceInUse,   // (5): "Cannot import! Reference number " + r + " already exists!"
  kNoBankAccount,    // the company has no account of that bank code and number
  kNoLedgerAccount,  // the company has no such active ledger account
  kNoDate,
  kKeyTooLong,  // (7): "Cannot import! Reference number " + r + " makes a key longer than its
                // field."
};

struct ImportOutcome {
  ImportRefusal refusal = ImportRefusal::kNone;
  qint64 number = 0;  // posted: n
};

// The message of kNoAmount, kReferenceInUse and kKeyTooLong; empty for the others, which the
// window words.
[[nodiscard]] QString importRefusalText(ImportRefusal refusal, const QString& reference);

[[nodiscard]] ImportOutcome saveTransaction(data::Connection& conn, const ImportValues& values);

// The reference of `values` is in use by (5) for its type on its account. False when the
// reference is no number or the account is not the company's: saveTransaction refuses those.
[[nodiscard]] bool referenceTaken(data::Connection& conn, const ImportValues& values);

// One statement line as the bank transaction an earlier import stored for it.
struct ImportedKey {
  QDate date;
  qint64 cents = 0;
  QString narrative;  // as typed; compared as `REASON` stores it
};
// For each of `lines`, whether a bank transaction of the account (c-B-A) carries its date, amount
// and narrative. Matched one for one: two equal lines against one stored row give one hit, the
// first.
[[nodiscard]] std::vector<bool> importedBefore(data::Connection& conn, int coyCode,
                                               const QString& bankCode, const QString& acctNo,
                                               const std::vector<ImportedKey>& lines);

}  // namespace banking
