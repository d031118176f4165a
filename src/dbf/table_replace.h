#pragma once
// Replacing a table's files whole: its index built anew, or the table packed, each written beside
// the files it replaces and swapped in by renaming, so that a failure, a full disk or the death of
// the process leaves the table as it was or as it is meant to end, never half of each.
//
//   rebuildIndexBeside: one new file, "<stem>.reindex.cdx", synced, then renamed over the index.
//   packBeside: "<stem>.pack.dbf", ".pack.fpt" (or ".pack.dbt") and ".pack.cdx", synced; then the
//     roll-forward record "<stem>.pack-commit" listing the renames (replace_format.h), synced with
//     the folder; then the renames, the folder synced, the record removed and the folder synced.
//
// finishReplacements, run at engine start-up with the undo of dead saves (journal.h), completes the
// renames of every record a dead process left and removes beside files no record covers. While a
// replacement runs, its process holds the table alone, the old file and (after its rename) the new
// one alike, and start-up acts only on tables nobody holds (replace_format.h (5)).
//
// Neither runs inside a save (journal.h): their files are made whole beside the table, and no
// journal could undo a rename. Both InvalidArgument while one is open.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/status.h"

namespace dbf {

class Table;

// REQUIRES: `table` open exclusively, with no index installed (an index of its own would go stale
// under the new file). Builds the table's index anew beside it and renames it over its CDX (made
// "<stem>.cdx" when it has none): first a tag over each field of `tagFields`, in that order, by the
// engine's rule (cdx_index.h fieldTag), then every other tag the present CDX holds, in its order,
// rebuilt as it is defined. A present CDX too damaged to open is replaced by the first part alone.
// Sets the table's structural-index flag when it lacks it. Errors, each with nothing changed:
// NotSupported naming a tag of the present CDX this engine cannot build (an expression, a filter,
// descending, unique or another collation); InvalidArgument for a name of `tagFields` that is no
// keyable field; the errors of reading the table and writing the folder.
Status rebuildIndexBeside(Table& table, const std::vector<std::string>& tagFields);

// REQUIRES: `table` open exclusively with its index (if any) installed, as attachCdx leaves it.
// Removes the deleted records: the live ones, their memos and every tag of the index are written
// beside it and swapped in as described above. Afterwards `table` stands on the files it replaced
// and must be closed; open the table again to use it. Errors: those of Table::pack (a table that
// refuses writes: its readOnlyReason(); overlapping memos), and of reading and writing the folder.
// A failure before the record is written leaves the table as it was and nothing beside it; one
// after leaves the record for finishReplacements, which ends the pack.
Status packBeside(Table& table);

// Called by recoverJournals with the names of `folder` that isReplacementName() accepts: completes
// the renames of each whole record nobody is carrying out and removes it; removes a torn record and
// beside files no record covers (unless their table is held). Corruption for a record naming a
// file it may not rename (left in place); IOError when a rename or removal fails. Beside files
// that cannot be removed because the folder may only be read are passed over: nothing reads them.
Status finishReplacements(const std::filesystem::path& folder,
                          const std::vector<std::string>& names);
bool isReplacementName(std::string_view name);

// Whether the table at `tablePath` has a pack record waiting (replace_format.h (8)).
bool hasPendingPack(const std::filesystem::path& tablePath);
// Completes or throws away (replace_format.h (7)) the pack record of the table at `tablePath`,
// holding the table alone meanwhile; OK at once when there is none. REQUIRES: this process has
// no descriptor of the table locked. Locked (pendingPackRefusal) while another holds the table;
// the errors of renaming, naming the table.
Status finishPendingPack(const std::filesystem::path& tablePath);
// The refusal of a write to a table whose pack record is waiting, naming the table.
Status pendingPackRefusal(const std::filesystem::path& tablePath);

// For tests: called at each step of packBeside and rebuildIndexBeside with the step's name, so a
// test can end the process there. Borrowed; nullptr (the default) removes it.
class ReplaceObserver {
 public:
  virtual ~ReplaceObserver() = default;
  virtual void at(std::string_view step) = 0;
};
void setReplaceObserver(ReplaceObserver* observer);

}  // namespace dbf
