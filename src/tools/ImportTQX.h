#pragma once
// The import of the interchange pair (TQXPair.h) into the cash book of one company: each line of
// `TQXExp.csv` becomes a cash-journal row (`CBActTr`), with the payment header and line of a
// cheque line (`CBChhdr`, `CBChqDet`) and the bank transaction of a bank-linked line (`CBBnkTr`)
// and its account's balance and last number (`CBBnkAct`); each transfer line ("TR") of
// `TQXBnk.csv` becomes a transfer row. Lines that cannot be imported are written to the error file.
//
// Rules, for company c, ledger account L with link code K, bank account A of bank B, reference r:
//  (1) Each line is one save over the five tables: it is imported whole or writes nothing.
//  (2) Keys (banking/CBChqEnt_post.h (1)-(3), cashbook/BankKeys.h): journal row `FULLCODE` K-L,
//      `SRCHCODE` K-L-r (K-L-r-n for a cheque line of `LINENO` n), `BNKLINKNO` B-A-r,
//      `BNKTRNLNK` B-A-r-c; payment header `CHQBNKCOY` r-A-c; bank transaction `BNKTRNLNK` B-A-r,
//      `BANKLINK` c-B-A. K is the account's `LINKCODE`: "0" for a company-level account.
//  (3) Look-ups go through the tags and take only company c's rows: the ledger account by
//      `ACCTCODE`, the bank account by `ACCTNO`, the payment header by `CHQBNKCOY` (not by
//      `CHEQUENO`, which another account's payment may carry), the bank transaction by
//      `BNKTRNLNK` (not by `TRANNUM` alone).
//  (4) Already imported: a journal line whose row c holds (same `SRCHCODE`, `BNKLINKNO` and
//      `LINENO`) with the same `TRANDATE`, `AMOUNT` and `ACCTCODE`, or a transfer line whose row
//      c holds (same `BNKTRNLNK`) with the same `TRANDATE` and `AMOUNT`, is passed over and noted,
//      not counted as an error. The other folder numbers its own transactions, so a row found by
//      the keys with other values fails the line; so does a payment header or bank transaction
//      of the line's keys dated otherwise. Importing again therefore brings exactly the lines
//      that failed before.
//  (5) A line fails, writing nothing and one error line, when: it does not read (TQXPair.h (6),
//      (7)); its account is not one of c's ledger accounts, or its link code names no branch;
//      it is bank-linked and its account number names none of c's bank accounts, or its
//      reference is not a whole number; a value does not fit its column; (4) says so; its type
//      is neither "E" nor "I" (the error line says which type it had).
//  (6) The bank account of a bank-linked line moves by the amount (minus it for an expense) and
//      takes r as `LASTCHQ` (cheque lines) or `LASTREFNO`; a transfer line moves its balance by its
//      amount (the books keep a balance the opening balance plus its transactions) and
//      sets `LASTREFNO`. Bank-file lines other than "TR" are passed over: the journal file builds
//      those transactions.
//  (7) A bank transaction of another origin than "CHQ", "CSH", "FEES", "AP", "WD", "DEP" and
//      "INT" is stored as "Misc" with "DEP" and the amount for income, "WD" and minus the amount
//      for an expense, as its balance moves.

#include <QDate>
#include <QFile>
#include <QString>
#include <filesystem>
#include <optional>

#include "common/whole_file.h"
#include "data/table.h"
#include "tools/TQXPair.h"

namespace data {
class Connection;
}

namespace tools {

class PairLineReader;

inline constexpr QStringView kErrorFileName = u"TQXErr.txt";

enum class LineOutcome { kImported, kAlreadyImported, kPassedOver, kFailed };

struct LineResult {
  LineOutcome outcome = LineOutcome::kImported;
  QString logLine;  // the error file's line; empty for an imported or passed-over line
};

// The lines of one company imported one at a time. Holds its six tables open from construction
// to destruction. REQUIRES: `conn` is connected and outlives this; one importer at a time.
// Throws data::Error when a table cannot be opened, and from the line calls for a fault no line
// can mend (a table held by another user, a damaged file); the save of that line is then undone.
class PairImporter {
 public:
  PairImporter(data::Connection& conn, int coyCode);
  ~PairImporter();
  PairImporter(const PairImporter&) = delete;
  PairImporter& operator=(const PairImporter&) = delete;

  // A line of `TQXExp.csv`, read and imported.
  [[nodiscard]] LineResult journalLine(const PairFileLine& line);
  // A line of `TQXBnk.csv`, read and imported.
  [[nodiscard]] LineResult bankLine(const PairFileLine& line);

  [[nodiscard]] LineResult importJournal(const JournalLine& j);
  [[nodiscard]] LineResult importBank(const BankLine& b);

 private:
  struct Account;
  struct Bank;
  LineResult doJournal(const JournalLine& j);
  LineResult doBank(const BankLine& b);
  [[nodiscard]] std::optional<Account> findAccount(const QString& acctCode);
  [[nodiscard]] std::optional<Bank> findBank(const QString& acctNo);

  data::Connection& conn_;
  int coyCode_;
  QString coy_;
  data::Table accounts_, banks_, headers_, chequeLines_, trans_, journal_;
  qint64 lastBankNumber_ = 0;  // the bank file's number read last, for a line that has none
};

// The error file `TQXErr.txt` of one run: one message a line (Windows text: Windows-1252, CR LF),
// "Total errors. " + the count as its last line. It is written whole (common/whole_file.h) and
// replaces the last run's file when finished; a run that is never finished leaves that one.
class ImportLog {
 public:
  explicit ImportLog(const std::filesystem::path& file);
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;

  // False when the file could not be made; nothing is written then, and error() says why.
  [[nodiscard]] bool isOpen() const { return opened_; }
  // Writes the line of `r` (when it has one), counting it when the line failed.
  void add(const LineResult& r);
  [[nodiscard]] int errors() const { return errors_; }
  // Writes the total and puts the file in place. False when any write of the file failed: the
  // last run's file then stays, and error() says why, naming the file. Once finished, says again
  // how it went.
  [[nodiscard]] bool finish();
  [[nodiscard]] const QString& error() const { return file_.error(); }

 private:
  void write(const QString& line);

  common::WholeFile file_;
  bool opened_ = false;
  bool finished_ = false;
  int errors_ = 0;
};

// One file of the pair read to its end through `importer`, each line's result in `log`. True when
// the last line read was imported, already there or passed over; false for a file without lines,
// after a failed last line, or when the file could not be read to its end.
[[nodiscard]] bool importJournalFile(PairImporter& importer, PairLineReader& reader,
                                     ImportLog& log);
[[nodiscard]] bool importBankFile(PairImporter& importer, PairLineReader& reader, ImportLog& log);

}  // namespace tools
