#pragma once
// The writer of the interchange pair (TQXPair.h) into a folder: the journal selection the export
// window read, then the bank selection of the same company and period.
//
// What each outcome leaves in the folder:
//  - kWritten: `TQXExp.csv` and `TQXBnk.csv` of this run.
//  - kNoBankRows (a failure): `TQXExp.csv` of this run and no `TQXBnk.csv`; an older one is
//    removed, since an import would apply it beside the new journal file.
//  - kFailed: no file the run could not complete; `TQXExp.csv` when only the bank file failed.
//    No `TQXBnk.csv` either way.

#include <QDate>
#include <QString>
#include <filesystem>
#include <vector>

#include "tools/ExportFile.h"
#include "tools/ExportSelection.h"

namespace data {
class Connection;
}

namespace tools {

struct PairResult {
  enum class Outcome { kWritten, kNoBankRows, kFailed };
  Outcome outcome = Outcome::kFailed;
  QString why;  // kFailed: what the file system or the table said
  int journalLines = 0, bankLines = 0;
};

// Writes `journal` (the journal selection of company `coyCode` for `from` .. `to`; REQUIRES: not
// empty) and then the bank selection of `conn` into `folder`. `progress` follows the journal
// file's lines, the bank rows found (total 0), then the bank file's lines.
[[nodiscard]] PairResult exportTQX(data::Connection& conn, const std::filesystem::path& folder,
                                   int coyCode, const QDate& from, const QDate& to,
                                   const JournalRows& journal, const ExportProgress& progress = {});
// The same into the data folder of `conn`.
[[nodiscard]] PairResult exportTQX(data::Connection& conn, int coyCode, const QDate& from,
                                   const QDate& to, const JournalRows& journal,
                                   const ExportProgress& progress = {});

}  // namespace tools
