#pragma once
// The transaction export's formats and the account codes two of them need, without a window: the
// list the export window offers (the position decides the writer), what its code group shows for
// each format, the codes remembered in `MYOBCode.ini` of the data folder, and the checks Export
// makes of them before a run.
//
// `MYOBCode.ini`: [MYOB Cheque Code] Code and [MYOB Bank Code] Code hold the MYOB cheque and bank
// account codes; [Trevant] "GST receipts" and "GST payments" the ledger accounts the Trevant
// format balances GST with. A missing value reads as empty.

#include <QString>
#include <QStringView>
#include <array>
#include <filesystem>

namespace tools {

enum class ExportFormat { kTarvex, kCashMan, kExcel, kMyob, kQuicken, kTrevant };

struct ExportFormatInfo {
  ExportFormat format;
  QStringView item;  // the text in the format list
  // The selection tested before writing (ExportSelection.h).
  enum class Selection { kJournal, kBank } selection;
  QStringView firstFile;   // written in the export folder (Trevant: the data folder's table)
  QStringView secondFile;  // the second of a pair; empty for one file
  bool available;          // its writer is built; the list offers the rest disabled
};

// In list order.
inline constexpr std::array<ExportFormatInfo, 6> kExportFormats = {{
    {ExportFormat::kTarvex, u"Tarvex Korvin", ExportFormatInfo::Selection::kJournal, u"TQXExp.csv",
     u"TQXBnk.csv", true},
    {ExportFormat::kCashMan, u"Kelsy Cash Manager", ExportFormatInfo::Selection::kJournal,
     u"CashMan.txt", u"", true},
    {ExportFormat::kExcel, u"Excel CSV", ExportFormatInfo::Selection::kJournal, u"TQXExcel.csv",
     u"", true},
    {ExportFormat::kMyob, u"MYOB", ExportFormatInfo::Selection::kBank, u"JOURNAL.txt",
     u"SPENDMONEY.txt", true},
    {ExportFormat::kQuicken, u"Quicken", ExportFormatInfo::Selection::kJournal, u"TQXtoQuik.qif",
     u"", true},
    {ExportFormat::kTrevant, u"Trevant Cash Manager", ExportFormatInfo::Selection::kJournal,
     u"CASHMAN.DBF", u"", true},
}};

[[nodiscard]] const ExportFormatInfo& formatInfo(ExportFormat format);

inline constexpr QStringView kCodesIniName = u"MYOBCode.ini";

// What the code group shows for a format.
struct CodeGroupLook {
  bool shown = false;
  QString caption, firstLabel, secondLabel;
  // The check box "Balance Bank and G.S.T." is shown; the code fields then show only while it is
  // ticked. Without it they always show.
  bool checkBox = false;
};
[[nodiscard]] CodeGroupLook codeGroupLook(ExportFormat format);

// Whether the two code fields and their labels show.
[[nodiscard]] bool codeFieldsShown(ExportFormat format, bool balanceTicked);

struct ExportCodeValues {
  QString first, second;
};

// The codes remembered for `format` (empty for a format without codes).
[[nodiscard]] ExportCodeValues readExportCodes(const std::filesystem::path& dataFolder,
                                               ExportFormat format);

struct CodeCheck {
  QString refusal;     // the message when the run must not start; empty: it may
  QString writeError;  // the codes could not be remembered (the run may still start)
};

// Export's checks of the codes: MYOB needs the first code; Trevant needs `CASHMAN.DBF` in the
// data folder and, when `balanceTicked`, the first code. When the run may start, the codes are
// written to `MYOBCode.ini` (MYOB; Trevant only when ticked), both in one write; after a refusal
// the file is as it was.
[[nodiscard]] CodeCheck checkExportCodes(const std::filesystem::path& dataFolder,
                                         ExportFormat format, bool balanceTicked,
                                         const ExportCodeValues& codes);

}  // namespace tools
