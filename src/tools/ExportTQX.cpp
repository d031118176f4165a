/*
 * Writes the journal file, then selects and writes the bank rows, and stops at the first step that
 * fails. The outcome starts as kFailed and changes only when the bank selection is empty or both
 * files are complete, so the other early returns report failure without setting it. A line count
 * is set only once its file is written.
 */
#include "tools/ExportTQX.h"

#include "data/connection.h"
#include "data/error.h"
#include "tools/TQXPair.h"

namespace tools {

PairResult exportTQX(data::Connection& conn, int coyCode, const QDate& from, const QDate& to,
                     const JournalRows& journal, const ExportProgress& progress) {
  return exportTQX(conn, conn.folder(), coyCode, from, to, journal, progress);
}

PairResult exportTQX(data::Connection& conn, const std::filesystem::path& folder, int coyCode,
                     const QDate& from, const QDate& to, const JournalRows& journal,
                     const ExportProgress& progress) {
  PairResult r;
  const std::filesystem::path bankPath = folder / kBankFileName.toString().toStdString();
  r.why = writeLinesFile(
      folder / kJournalFileName.toString().toStdString(), int(journal.size()),
      [&](int i) { return journalLine(journal[size_t(i)]); }, progress);
  // From here on an older bank file would be taken for this journal's partner.
  if (const QString stale = removeStaleFile(bankPath); !stale.isEmpty())
    r.why += (r.why.isEmpty() ? QString() : QStringLiteral("\n")) + stale;
  // The removal above is tried even after a failed journal file, so `why` may hold two reasons
  // here.
  if (!r.why.isEmpty()) return r;
  r.journalLines = int(journal.size());

  BankRows bank;
  try {
    bank = selectBank(conn, coyCode, from, to, [&](int rows) {
      if (progress) progress(rows, 0);
    });
  } catch (const data::Error& e) {
    r.why = e.message();
    return r;
  }
  // Tested before writing, so that no bank file without lines is created.
  if (bank.empty()) {
    r.outcome = PairResult::Outcome::kNoBankRows;
    return r;
  }
  r.why = writeLinesFile(
      bankPath, int(bank.size()), [&](int i) { return bankLine(bank[size_t(i)]); }, progress);
  if (!r.why.isEmpty()) return r;
  r.bankLines = int(bank.size());
  r.outcome = PairResult::Outcome::kWritten;
  return r;
}

}  // namespace tools
