#pragma once
// What the files of the "dbf" module (sql_vtab.h) share: the virtual table and its cursor, the
// comparisons checked on a record's bytes, and the functions one file calls in another. The module
// is registered in sql_vtab.cpp (the folder and the callbacks that open and close); the plan is
// made in sql_vtab_plan.cpp, seek keys built in sql_vtab_keys.cpp, records read and columns given
// in sql_vtab_row.cpp, and the walk (scan, tag, sorted list) in sql_vtab_walk.cpp. Internal to the
// engine.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_key.h"
#include "dbf/schema.h"
#include "dbf/sql_plan.h"
#include "dbf/sql_vtab.h"
#include "dbf/status.h"

namespace dbf::vtab {

struct DbfVtab : sqlite3_vtab {
  SqlFolder* folder = nullptr;
  SqlTable* t = nullptr;
};

enum class Mode { kScan, kTag, kList, kOne, kNone };

// A comparison SQLite offered on a column the walk does not seek on, checked on the record's bytes
// before SQLite sees the row. Only pairings whose outcome is exactly SQLite's are kept: a text
// column (TEXT affinity, BINARY collation) against a text value, a number column against a
// number; for the rest, and for fields whose bytes take the general decoding, the row goes on.
struct RowFilter {
  int field = 0;
  PlanOp op = PlanOp::kEq;
  bool text = false;
  bool integer = false;  // a number value that is an integer (`i`); else `r`
  int64_t i = 0;
  double r = 0;
  std::string bytes;  // UTF-8, for text
  // A D field against a whole date 'YYYY-MM-DD': the stored digits compared as one number, which
  // orders as the texts do.
  bool rawDate = false;
  uint64_t dateDigits = 0;
};

// One field's value as SQL reads it, decoded straight from the record (see fastCell).
struct Cell {
  enum Kind { kInt, kReal, kText } kind = kInt;
  int64_t i = 0;
  double r = 0;
  const char* text = nullptr;
  uint32_t length = 0;
  char buf[10];  // a date's text
};

// A row's place in a sorted list: its value of the ordered column as SQL orders it (NULL, then
// numbers, then text by its UTF-8 bytes), then its record number. Text lies in an arena beside
// the keys; its first sixteen bytes, big-endian, decide most comparisons.
struct OrderKey {
  union {
    int64_t i = 0;
    double r;
    uint64_t prefix;  // text: its first eight bytes
  };
  uint64_t prefix2 = 0;  // text: the next eight
  uint32_t textAt = 0, textLen = 0;
  uint32_t recno = 0;
  uint32_t kept = 0;  // where its bytes start in DbfCursor::kept
  uint8_t rank = 0;   // 0 NULL, 1 number, 2 text
  bool isInt = false;
};

struct DbfCursor : sqlite3_vtab_cursor {
  DbfVtab* vt = nullptr;
  Mode mode = Mode::kNone;
  bool eof = true;
  uint32_t recno = 0;
  uint32_t end = 0;              // last record of a scan
  const uint8_t* row = nullptr;  // the current record: in `rec` or in `window`
  std::vector<uint8_t> rec;
  std::unique_ptr<CdxCursor> cdx;  // kept across xFilter calls on the same tag
  // Bytes of a record the statement's columns lie in ([0, used): the delete flag, the fields
  // SQLite said it uses (colUsed) and their null flags); a record read alone reads no more.
  uint32_t used = 0;
  // Records are read a window at a time, sized by how dense the walk is. A scan, and a tag walk
  // whose rows come close together (keys run in record order within a key), read windows that
  // start small, since the inner side of a join often wants a row or two, and double while the
  // walk goes on. A walk whose rows lie further apart than a window's worth reads each record
  // alone: a window would be mostly rows nobody asked for. It reads through the table's mapping
  // once the statement walks the table again (the inner side of a join), where the pages mapped
  // in for one walk serve the next; mapping a page in costs many reads, so a single walk reads,
  // and dense walks read windows, leaving nothing resident. A tag walk's window
  // stays good until the folder's reads end (readEpoch), so the next seek of a join may find its
  // record already read; a scan's, as the table's own cache, for the statement.
  std::vector<uint8_t> window;
  uint32_t windowFirst = 0, windowCount = 0;
  uint64_t windowEpoch = 0;
  size_t windowBytes = 0;
  uint32_t lastRecno = 0;  // the record read before in this walk, for the gap; 0 at its start
  double gap = 0;          // records from one row of the walk to the next, a running average; 0
                           // until the walk's second row
  bool denseWalk = false;  // a tag walk reading windows (kSparseBytes)
  uint64_t colUsed = ~uint64_t{0};  // SQLite's mask of the columns the statement reads
  // Byte runs of a record (offset, length) the used columns and the delete flag lie in: what a
  // read through the table's mapping copies into `rec`.
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  bool rowWhole = false;  // `row` holds the whole record, every column readable
  // Byte spans [from, to) of a record a read through the mapping touches, fetched ahead of the
  // walk so that waits for memory overlap (prefetchRecord).
  std::vector<std::pair<uint32_t, uint32_t>> touched;
  // A tag walk takes record numbers a leaf at a time: these, from `pendingAt` on, come next (the
  // tag cursor already stands on the last of them).
  std::vector<uint32_t> pending;
  size_t pendingAt = 0;
  // A text tag walked for ORDER BY: the field whose bytes each row's are checked, -1 for none.
  // Once a row holds a byte whose key order is not SQL's, the walk's other rows are sorted as SQL
  // would and given from `list` (kList, from `listAt`).
  int orderField = -1;
  std::vector<uint32_t> list;
  size_t listAt = 0;
  std::vector<RowFilter> filters;
  uint32_t filterCalls = 0;  // xFilter calls on this cursor: more than one on an inner join side
  // kPlanOtherEq: the equality's tag and key. A walk of the ordered tag gives the first rows, then
  // gives way to the rest of the key's own rows, sorted (giveWay).
  CdxTag* otherTag = nullptr;
  std::string otherLow;
  std::optional<std::string> otherHigh;
  bool walkGivesWay = false;
  int walkOrderField = -1;                 // the ordered column's field
  uint32_t walkVisited = 0, walkRows = 0;  // visited: in budget units
  std::vector<uint32_t> given;             // the rows the walk gave, at most its first screen
  // A sorted list's rows as read when it was made (the used bytes of row i from keptAt[i]), given
  // from here: each is read once, and comes with the value it was sorted by. Empty when there were
  // too many to keep: rows are then read again as they are given.
  std::vector<uint8_t> kept;
  std::vector<uint32_t> keptAt;
  // Columns decoded for the current row (rowSerial, bumped by every load), since SQLite asks for a
  // column again at each mention of it in the statement.
  struct CachedCell {
    uint64_t serial = 0;
    bool ok = false;
    Cell cell;
  };
  std::vector<CachedCell> cells;
  uint64_t rowSerial = 1;
};

// The eight bytes at `p` as a big-endian number, so that numbers compare as the bytes do.
inline uint64_t bigEndian8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

// Whether all eight bytes of `v` are ASCII digits.
inline bool eightDigits(uint64_t v) {
  return (((v - 0x3030303030303030ULL) | (v + 0x4646464646464646ULL)) & 0x8080808080808080ULL) == 0;
}

// Whether the walk's rows lie close enough together for windows.
inline bool dense(const DbfCursor& c) { return c.mode == Mode::kScan || c.denseWalk; }

// Whether SQLite's mask `colUsed` (bit i for column i, bit 63 for every column from 63 on) holds
// column `col`.
inline bool columnUsed(uint64_t colUsed, size_t col) {
  return colUsed & (uint64_t{1} << std::min<size_t>(col, 63));
}

// Sets the error message of `vt` and returns SQLITE_ERROR.
int fail(sqlite3_vtab* vt, const std::string& msg);
// As fail; a lock another process holds is kept in the folder (SqlFolder::locked).
int failStatus(sqlite3_vtab* vt, const Status& st);

// Seek keys (sql_vtab_keys.cpp).
enum class Bound { kEq, kLow, kHigh };
enum class KeyOutcome { kKey, kOpen, kNothing };

struct Keys {
  std::optional<std::string> low, high;
  bool nothing = false;
};

std::optional<double> asNumber(sqlite3_value* v);
bool addBound(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v, Bound b,
              Keys* keys);
bool addLike(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v,
             bool caseSensitive, Keys* keys);

// The plan (sql_vtab_plan.cpp).
int xBestIndex(sqlite3_vtab* p, sqlite3_index_info* info);
std::vector<RowFilter> parseFilters(const SqlTable& t, uint64_t colUsed, const char* idxStr,
                                    int argc, sqlite3_value** argv);

// Records read, columns given (sql_vtab_row.cpp).
bool fastCell(const TableSchema& s, const FieldDef& f, const uint8_t* rec, Cell* out);
Status load(DbfCursor& c, uint32_t recno, bool* skip);
uint32_t usedBytes(const SqlTable& t, uint64_t colUsed);
std::vector<std::pair<uint32_t, uint32_t>> usedRuns(const SqlTable& t, uint64_t colUsed);
void ensureMap(SqlTable& t);
int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out);
int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col);

// The walk (sql_vtab_walk.cpp).
int xFilter(sqlite3_vtab_cursor* cur, int idxNum, const char* idxStr, int argc,
            sqlite3_value** argv);
int xNext(sqlite3_vtab_cursor* cur);
int xEof(sqlite3_vtab_cursor* cur);

}  // namespace dbf::vtab
