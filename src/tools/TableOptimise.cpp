/*
 * Packs the tables of a data folder in the order of three name lists and reports what was packed
 * or where it stopped. Each list goes through packAll(), which returns false at the first table
 * that is missing or fails, and that ends the whole run. The outcome is filled in on the way, so
 * an early return still carries the tables already packed.
 */
#include "tools/TableOptimise.h"

#include "data/error.h"
#include "data/table_hold.h"
#include "tools/ToolTables.h"

namespace tools {

namespace {

constexpr const char* kAlways[] = {
    "CBAccBud", "CBAccDet", "CBActTr",  "CBBkHdr",   "CBBnkAct",  "CBBnkTr",   "CBBudCntr",
    "CBChHdr",  "CBChqDet", "CBCoy",    "CBCrDet",   "CBGst",     "CBHdrAct",  "CBInvoice",
    "CBNotes",  "CBRecTr",  "CBRptHdr", "CBSupp",    "CBXTabCol", "CBXTabFm",  "CBXTabHD",
    "Clients",  "CliLedg",  "CliWip",   "Creditors", "Debtors",   "InvDetail", "Tranjou",
    "Writeoff", "XTab1mth", "XTab2mth", "XTab3mth",  "XtabAct1"};
constexpr const char* kJobCosting[] = {"CliJobs", "TSLedger", "PltLedger",
                                       "MatLedg", "TimCode",  "EmpRates"};
constexpr const char* kHospitality[] = {"HospBtn", "HospBtnLnk"};

}  // namespace

OptimiseOutcome optimiseTables(const std::filesystem::path& folder,
                               const OptimiseProgress& progress) {
  OptimiseOutcome out;
  auto packAll = [&](auto& tables) {
    for (const char* t : tables) {
      const QString table = QString::fromLatin1(t);
      if (progress.packing) progress.packing(table);
      // Set before the lookup so that a missing table is named too; once found, the file's name as
      // spelt on disk replaces it.
      out.failedOn = table + QStringLiteral(".dbf");
      const auto path = findTable(folder, table);
      if (!path) {
        out.reason = missingTable(out.failedOn);
        return false;
      }
      out.failedOn = QString::fromStdString(path->filename().string());
      try {
        // The hold is a temporary: it ends with this statement, before the next table's turn.
        data::TableHold(*path).pack();
      } catch (const data::Error& e) {
        out.reason = tableFailure(out.failedOn, e);
        return false;
      }
      out.packed << out.failedOn;
    }
    return true;
  };
  if (!packAll(kAlways)) return out;
  // With TimCode there but CliJobs missing, the run stops on CliJobs.dbf; without TimCode the
  // group is passed over and is no fault.
  if (findTable(folder, QStringLiteral("TimCode")) && !packAll(kJobCosting)) return out;
  if (findTable(folder, QStringLiteral("HospBtn")) && !packAll(kHospitality)) return out;
  // Until here it still names the last table packed.
  out.failedOn.clear();
  out.done = true;
  return out;
}

}  // namespace tools
