#pragma once
// The three text files of other programs written from the journal selection (ExportSelection.h),
// each into the chosen folder whole or not at all (ExportFile.h), lines ended by CR LF. Amounts are
// taken at the row's amount basis, on the side the statements give the row (ExportRules.h (1)-(5)).
//
// `CashMan.txt`, one line per row not wholly private (2), no heading:
//   TRANDATE, TRANNUM, ACCTCODE, basis - GST, GST, "0", DESC
//   (both amounts as money in, RowBasis::moneyIn; DESC with its commas as semicolons: nothing is
//   quoted)
// `TQXExcel.csv`, a heading line naming the columns, then one line per row, texts with a comma
// quoted:
//   TRANNUM, TRANDATE, ACCTCODE, SUPPCODE, CLIENTCODE, (empty), BANKACCT, DESC, AMOUNT,
//   basis (the business amount), GSTAMT, SPLITDEST, REASON
// `TQXtoQuik.qif`: "!Type:Cash", then per row not wholly private seven lines:
//   D<TRANDATE>, T<basis "0.00">, N<TRANNUM>, M<DESC>, S[Cash], $<-basis "0.00">, ^
//   (the total as money in, RowBasis::moneyIn)
// Every text is kept to one line with no double quote (ExportRules.h plainText).

#include <QStringView>
#include <filesystem>

#include "tools/ExportFile.h"
#include "tools/ExportRules.h"
#include "tools/ExportSelection.h"

namespace tools {

inline constexpr QStringView kCashManFileName = u"CashMan.txt";
inline constexpr QStringView kExcelFileName = u"TQXExcel.csv";
inline constexpr QStringView kQuickenFileName = u"TQXtoQuik.qif";

// The line of `row` in each file (the QIF file's seven, joined by CR LF); empty for a row the
// file leaves out.
[[nodiscard]] QString cashManLine(const JournalRow& row);
[[nodiscard]] QString excelLine(const JournalRow& row);
[[nodiscard]] QString quickenEntry(const JournalRow& row);

// Each writes its file from `journal` into `folder`; a failure leaves no file of its name.
[[nodiscard]] ExportOutcome exportCashMan(const std::filesystem::path& folder,
                                          const JournalRows& journal,
                                          const ExportProgress& progress = {});
[[nodiscard]] ExportOutcome exportExcel(const std::filesystem::path& folder,
                                        const JournalRows& journal,
                                        const ExportProgress& progress = {});
[[nodiscard]] ExportOutcome exportQIF(const std::filesystem::path& folder,
                                      const JournalRows& journal,
                                      const ExportProgress& progress = {});

}  // namespace tools
