#pragma once
// The "dbf" SQLite module: a virtual table over one DBF table of the data folder, created as
// temp."<name>" by SqlContext the first time a statement names the table. Columns are the user
// fields in order (types by sql_value.h), then the hidden RECNO (the record number, which is also
// the rowid; left out when a field is itself named RECNO). Plans are sql_plan.h's.
//
// Per statement: the first xFilter on a table after SqlFolder::beginStatement() re-reads its
// record count, so rows other processes appended are seen. Deleted rows are skipped while
// SqlFolder::hideDeleted is true.
//
// Walks read records in place through a mapping of the table file (file_map.h), copying only the
// bytes of the columns the statement uses; where no mapping can be had they read windows of
// records instead. Comparisons SQLite offers on columns the walk does not seek on are checked on
// those bytes first, so rows they rule out never reach SQLite (which checks every one again).
//
// A tag walk shares its CDX file's lock (cdx_file.h) from its xFilter until the statement's
// current step returns (SqlFolder::releaseReads, called by SqlStatement::step) or the last cursor
// closes, so keys and seeks between those points cost no lock and no header check each; another
// process's write waits for that step at most, and is seen by the next one.
//
// The folder owns the tables; it must outlive the connection the module is registered on.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbf/status.h"

namespace dbf {

class CdxFile;
class CdxIndex;
class CdxTag;
class FileMap;
class Table;

// One table of the folder, opened on first use.
struct SqlTable {
  std::string name;  // as SQL names it: the file name without .dbf
  std::filesystem::path path;
  std::unique_ptr<Table> table;  // null until opened
  CdxIndex* index = nullptr;     // owned by `table`; null without a CDX
  // Why rows of this table cannot be written (empty when they can).
  std::string readOnlyReason;
  std::vector<int> columnField;    // SQL column -> field number; -1 for RECNO
  std::vector<CdxTag*> columnTag;  // SQL column -> a tag to seek on, or null
  // SQL column -> the share of rows one key of its tag holds, from the tag's distinct keys;
  // worked out the first time a plan asks (negative until then, 0 when it cannot be told).
  std::vector<double> columnEqShare;
  uint64_t refreshedAt = 0;  // statement generation of the last refresh
  // The table's mapping (Table::mapping) as of the last walk begun, for rows far apart; records
  // 1..mappedRecords lie in it. Null until a walk wants it, and when the system refuses: windows
  // are read instead.
  const FileMap* map = nullptr;
  uint32_t mappedRecords = 0;
  bool mapTouched = false;  // rows were read through `map` since its pages were last let go
  int walks = 0;            // tag walks begun since then
};

// Counters for tests and benchmarks: how rows were reached.
struct SqlCounters {
  uint64_t tagWalks = 0;     // xFilter calls answered through a tag
  uint64_t scans = 0;        // xFilter calls that walked every record
  uint64_t rowsVisited = 0;  // records read by either
  uint64_t bytesRead = 0;    // record bytes read from the table file for them
};

struct SqlFolder {
  std::filesystem::path dir;
  bool hideDeleted = true;
  // LIKE compares case-sensitively on the connection, so a pattern prefix is a key prefix.
  bool caseSensitiveLike = true;
  uint64_t generation = 1;
  // Bumped whenever the held reads end; a cursor's record window is good for one value of it.
  uint64_t readEpoch = 1;
  int openCursors = 0;
  std::vector<CdxFile*> reading;  // CDX files whose read bracket the folder holds
  SqlCounters counters;
  std::map<std::string, std::unique_ptr<SqlTable>> tables;  // by upper-case name
  // The lock another user held that a callback met, reported by the statement as that Locked
  // status (which names the file) rather than as SQLite's error text; OK when none.
  Status locked;

  void beginStatement() {
    ++generation;
    locked = Status::OK();
  }
  // Takes `f`'s read bracket until releaseReads() unless the folder holds it already.
  Status holdRead(CdxFile& f);
  void releaseReads();
  // Lets go of the mapped pages the statements' walks touched (FileMap::release), once the last
  // cursor closes: a statement that read much of a large table leaves none of it resident.
  void releaseMaps();
  // The table named `name` (case-blind), found in the folder when not known yet; null when the
  // folder has no such .dbf file.
  SqlTable* find(const std::string& name);
  // Opens the table shared with its CDX kept current; read-only (readOnlyReason set) when it or
  // its index cannot be written.
  Status open(SqlTable& t);
};

Status registerDbfModule(sqlite3* db, SqlFolder* folder);

}  // namespace dbf
