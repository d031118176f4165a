#pragma once
// The export into the Trevant cash manager's own table `CASHMAN.DBF` in the data folder, with its
// log `TQXErr.txt` (the file the import's error window shows).
//
// The run, all or nothing for the table:
//  (1) the table is held alone and checked: every field written below, of its kind, and neither
//      memo nor index file (data/table_refill.h); a refusal names the file or field, and nothing
//      is written;
//  (2) totals over the whole selection, at each row's amount basis signed as the statements count
//      it (ExportRules.h (4)): income-side rows' to the receipts and their GST to the GST on
//      receipts, expense-side rows' (5) to the payments and GST on payments; wholly private rows
//      count nowhere. A total the `AMOUNT` field cannot hold fails the pass: kNoTotals, nothing
//      written;
//  (3) one row per journal row whose account has an `EXPCODE` and is not wholly private; a row
//      without one is logged "Account code <ACCTCODE> has no export account defined." and
//      counted as an error;
//  (4) four summary rows, `DATE` today and `REF` "999999";
//  (5) the rows of (3) and (4) replace the table's in one rename; texts cut to their fields;
//  (6) the log: the lines of (3), "<n> transactions were copied." (0 after a failure of (5)) and
//      "<n> were not copied because of errors.".
//
// A transaction row: DATE TRANDATE, REF REF, ACCOUNT EXPCODE, AMOUNT basis - GST, GSTAMOUNT GST
// (both as money in, RowBasis::moneyIn), QUANTITY 0, DETAILS DESC, SOURCE by `REASON`: "CSH" "C"
// for money out and "D" for money in, "CHQ" and "WD" "C", "AUTO" and "AP" "B", "DEP" "D", else
// empty.

#include <QDate>
#include <QString>
#include <QStringView>
#include <filesystem>

#include "tools/ExportFile.h"
#include "tools/ExportRules.h"
#include "tools/ExportSelection.h"

namespace tools {

inline constexpr QStringView kTrevantTableName = u"CASHMAN.DBF";
inline constexpr QStringView kTrevantLogName = u"TQXErr.txt";
inline constexpr QStringView kNoTotals = u"Could not build transaction totals.";

// `SOURCE` of a transaction row.
[[nodiscard]] QString trevantSource(const JournalRow& row);

struct TrevantCodes {
  QString gstReceipts;  // the first code field: ACCOUNT of the GST-on-receipts row
  QString gstPayments;  // the second: of the GST-on-payments row
};

struct TrevantResult : ExportOutcome {
  int copied = 0, errors = 0;
};

[[nodiscard]] TrevantResult exportTrevant(const std::filesystem::path& folder,
                                          const JournalRows& journal, const TrevantCodes& codes,
                                          const QDate& today, const ExportProgress& progress = {});

}  // namespace tools
