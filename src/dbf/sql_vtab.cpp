#include "dbf/sql_vtab.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_key.h"
#include "dbf/cdx_tag.h"
#include "dbf/field_codec.h"
#include "dbf/file_map.h"
#include "dbf/find_file.h"
#include "dbf/sql_plan.h"
#include "dbf/sql_value.h"
#include "dbf/table.h"

namespace dbf {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// Fields whose tag keys can be built from an SQL value (see boundKey).
bool seekableType(const FieldDef& f) {
  switch (f.type) {
    case 'C':
      return !f.binary();
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I':
    case 'D':
    case 'L':
      return true;
    default:
      return false;
  }
}

// A tag the module can walk for `f`: over that field alone, every record in it (no filter, not
// unique), keys of the length the field gives.
CdxTag* usableTag(CdxIndex& index, const FieldDef& f) {
  if (!seekableType(f)) return nullptr;
  for (CdxTag* tag : index.file().tags()) {
    const KeyField* k = index.tagField(*tag);
    if (!k || k->offset != f.offset || k->length != f.length || k->type != f.type) continue;
    if (tag->filtered() || tag->unique()) continue;
    if (tag->keyLength() != k->keyLength() || tag->nullable() != k->nullable()) continue;
    return tag;
  }
  return nullptr;
}

// The share of the rows one key of `tag` holds: one over its distinct keys (cdx_tag.h). 0 when the
// tree cannot be read; the plan then takes its default.
double keyShare(CdxTag& tag) {
  CdxFile& f = tag.file();
  if (!f.beginRead().ok()) return 0;
  auto distinct = tag.distinctKeys();
  (void)f.endRead();
  return distinct.ok() && *distinct >= 1 ? 1.0 / *distinct : 0;
}

}  // namespace

Status SqlFolder::holdRead(CdxFile& f) {
  if (std::find(reading.begin(), reading.end(), &f) != reading.end()) return Status::OK();
  DBF_RETURN_IF_ERROR(f.beginRead());
  reading.push_back(&f);
  return Status::OK();
}

void SqlFolder::releaseReads() {
  // An unlock failure leaves nothing to repair: the next bracket takes the lock afresh.
  for (CdxFile* f : reading) (void)f->endRead();
  reading.clear();
  ++readEpoch;
}

void SqlFolder::releaseMaps() {
  for (auto& [name, t] : tables) {
    if (t->mapTouched) t->map->release();
    t->mapTouched = false;
    t->walks = 0;
  }
}

SqlTable* SqlFolder::find(const std::string& name) {
  const std::string key = upper(name);
  if (auto it = tables.find(key); it != tables.end()) return it->second.get();
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return nullptr;
  auto path = findFileCaseBlind(dir, name + ".dbf");
  if (!path.ok()) return nullptr;
  auto t = std::make_unique<SqlTable>();
  t->name = name;
  t->path = *path;
  SqlTable* raw = t.get();
  tables.emplace(key, std::move(t));
  return raw;
}

Status SqlFolder::open(SqlTable& t) {
  if (t.table) return Status::OK();
  // Files the user may only read open read-only, saying why (readOnlyReason below).
  auto opened = Table::open(t.path);
  std::string reason;
  if (!opened.ok()) return opened.status();
  std::unique_ptr<Table> table = std::move(*opened);
  CdxIndex* index = nullptr;
  auto attached = attachCdx(*table);
  if (attached.ok()) {
    index = *attached;
  } else if (attached.status().isLocked()) {
    // Another save is writing the index: a wait that ran out, not a reason to read only for ever.
    return attached.status();
  } else {
    // Writing without keeping the index would leave it wrong for every other program: read only.
    reason = attached.status().toString();
    auto again = Table::open(t.path, {.readOnly = true});
    if (!again.ok()) return again.status();
    table = std::move(*again);
  }
  if (reason.empty() && index && !index->maintainable()) reason = index->unmaintainableReason();
  if (reason.empty() && table->readOnly()) reason = table->readOnlyReason();

  t.columnField.clear();
  t.columnTag.clear();
  t.columnEqShare.clear();
  const TableSchema& s = table->schema();
  bool recnoField = false;
  for (size_t i = 0; i < s.fields.size(); ++i) {
    const FieldDef& f = s.fields[i];
    if (f.system()) continue;
    if (upper(f.name) == "RECNO") recnoField = true;
    t.columnField.push_back(static_cast<int>(i));
    CdxTag* tag = index ? usableTag(*index, f) : nullptr;
    t.columnTag.push_back(tag);
    t.columnEqShare.push_back(tag ? -1 : 0);
  }
  if (!recnoField) {
    t.columnField.push_back(-1);
    t.columnTag.push_back(nullptr);
    t.columnEqShare.push_back(0);
  }
  t.readOnlyReason = reason;
  t.index = index;
  t.table = std::move(table);
  t.refreshedAt = generation;
  return Status::OK();
}

namespace {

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

// The eight bytes at `p` as a big-endian number, so that numbers compare as the bytes do.
uint64_t bigEndian8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

// Whether all eight bytes of `v` are ASCII digits.
bool eightDigits(uint64_t v) {
  return (((v - 0x3030303030303030ULL) | (v + 0x4646464646464646ULL)) & 0x8080808080808080ULL) == 0;
}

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

constexpr size_t kFirstWindowBytes = 4 * 1024;
constexpr size_t kMaxWindowBytes = 64 * 1024;
// A walk whose rows lie further apart than this reads each record alone, and one that read
// windows goes on with them until its rows lie further apart than the second.
constexpr double kSparseBytes = 8 * 1024;
constexpr double kSparseLeaveBytes = 16 * 1024;

int fail(sqlite3_vtab* vt, const std::string& msg) {
  sqlite3_free(vt->zErrMsg);
  vt->zErrMsg = sqlite3_mprintf("%s", msg.c_str());
  return SQLITE_ERROR;
}

int failStatus(sqlite3_vtab* vt, const Status& st) {
  SqlFolder& folder = *static_cast<DbfVtab*>(vt)->folder;
  if (st.isLocked() && folder.locked.ok()) folder.locked = st;
  return fail(vt, st.toString());
}

// ---- seek keys ------------------------------------------------------------------------------
//
// SQLite hands xFilter the raw right-hand operand; the key is built after the column's own
// affinity is applied to it, as SQLite's re-check will (STORAGE-NOTES 4). A bound that the tag's
// byte order cannot express exactly is dropped (the walk gets wider, never narrower).

enum class Bound { kEq, kLow, kHigh };
enum class KeyOutcome { kKey, kOpen, kNothing };

// Text of a value as TEXT affinity makes it.
std::optional<std::string> asText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
    case SQLITE_BLOB:
      return std::nullopt;
    default: {
      sqlite3_value* d = sqlite3_value_dup(v);
      if (!d) return std::nullopt;
      const unsigned char* p = sqlite3_value_text(d);
      std::string s(p ? reinterpret_cast<const char*>(p) : "", sqlite3_value_bytes(d));
      sqlite3_value_free(d);
      return s;
    }
  }
}

// A number as numeric affinity makes it; nullopt when it stays text or blob.
std::optional<double> asNumber(sqlite3_value* v) {
  sqlite3_value* d = sqlite3_value_dup(v);
  if (!d) return std::nullopt;
  std::optional<double> out;
  switch (sqlite3_value_numeric_type(d)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      out = sqlite3_value_double(d);
      break;
    default:
      break;
  }
  sqlite3_value_free(d);
  return out;
}

bool printableAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

struct Keys {
  std::optional<std::string> low, high;
  bool nothing = false;
};

std::string withNullPrefix(const KeyField& k, std::string key) {
  return k.nullable() ? cdxkey::present(key) : key;
}

KeyOutcome textKey(const Table& table, const FieldDef& f, const KeyField& k, sqlite3_value* v,
                   Bound b, std::string* key) {
  const std::optional<std::string> text = asText(v);
  if (!text) return b == Bound::kEq ? KeyOutcome::kNothing : KeyOutcome::kOpen;
  if (b == Bound::kEq) {
    std::string bytes;
    // A value the code page cannot hold, or longer than the field, equals no stored value.
    if (!table.codepage().fromUtf8(*text, &bytes).ok() || bytes.size() > f.length)
      return KeyOutcome::kNothing;
    *key = withNullPrefix(k, cdxkey::character(bytes, f.length));
    return KeyOutcome::kKey;
  }
  // Stored keys are blank padded code-page bytes, SQL compares trimmed UTF-8; the two orders
  // agree against a bound of printable ASCII compared as a prefix (blank <= any printable).
  if (!printableAscii(*text)) return KeyOutcome::kOpen;
  *key = withNullPrefix(k, text->substr(0, f.length));
  return KeyOutcome::kKey;
}

KeyOutcome numberKey(const FieldDef& f, const KeyField& k, sqlite3_value* v, Bound b, Keys* keys) {
  const std::optional<double> n = asNumber(v);
  if (!n) {
    // Text or blob sorts after every number: col = 'x' and col > 'x' hold for no row.
    return b == Bound::kHigh ? KeyOutcome::kOpen : KeyOutcome::kNothing;
  }
  const double d = *n;
  if (f.type == 'L') {
    if (b != Bound::kEq) return KeyOutcome::kOpen;
    if (d != 0 && d != 1) return KeyOutcome::kNothing;
    keys->low = keys->high = withNullPrefix(k, cdxkey::logical(d == 1));
    return KeyOutcome::kKey;
  }
  if (f.type == 'I') {
    constexpr double kMin = -2147483648.0, kMax = 2147483647.0;
    if (b == Bound::kEq && (d != std::floor(d) || d < kMin || d > kMax))
      return KeyOutcome::kNothing;
    const auto clamp = [&](double x) { return static_cast<int32_t>(std::clamp(x, kMin, kMax)); };
    if (b != Bound::kHigh) keys->low = withNullPrefix(k, cdxkey::integer(clamp(std::floor(d))));
    if (b != Bound::kLow) keys->high = withNullPrefix(k, cdxkey::integer(clamp(std::ceil(d))));
    return KeyOutcome::kKey;
  }
  // N F B Y: stored keys are doubles parsed from the field; widen by a hair so a last-bit
  // difference between two parses cannot drop a row.
  const double eps = std::fabs(d) * 1e-12 + 1e-12;
  if (b != Bound::kHigh) keys->low = withNullPrefix(k, cdxkey::number(d - eps));
  if (b != Bound::kLow) keys->high = withNullPrefix(k, cdxkey::number(d + eps));
  return KeyOutcome::kKey;
}

KeyOutcome dateKey(const KeyField& k, sqlite3_value* v, Bound b, Keys* keys) {
  const std::optional<std::string> text = asText(v);
  int32_t jd = 0;
  // Stored dates read as '' or 'YYYY-MM-DD'; anything else equals none of them, and as a bound
  // is left to SQLite.
  if (!text || !parseDateText(*text, &jd))
    return b == Bound::kEq ? KeyOutcome::kNothing : KeyOutcome::kOpen;
  const std::string key = withNullPrefix(k, cdxkey::number(jd));
  if (b != Bound::kHigh) keys->low = key;
  if (b != Bound::kLow) keys->high = key;
  return KeyOutcome::kKey;
}

// Adds the bound `v` to `keys`. Returns false when no row can satisfy it.
bool addBound(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v, Bound b,
              Keys* keys) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return false;  // nothing compares true with NULL
  KeyOutcome out;
  if (f.type == 'C') {
    std::string key;
    out = textKey(*t.table, f, k, v, b, &key);
    if (out == KeyOutcome::kKey) {
      if (b != Bound::kHigh) keys->low = key;
      if (b != Bound::kLow) keys->high = key;
    }
  } else if (f.type == 'D') {
    out = dateKey(k, v, b, keys);
  } else {
    out = numberKey(f, k, v, b, keys);
  }
  return out != KeyOutcome::kNothing;
}

// A LIKE pattern that is a literal prefix and one final '%' narrows the walk to that prefix
// (LIKE is case-sensitive on these connections). Returns false when no row can match.
bool addLike(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v,
             bool caseSensitive, Keys* keys) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return false;
  const std::optional<std::string> pat = asText(v);
  if (!caseSensitive || !pat || pat->size() < 2 || pat->back() != '%') return true;
  const std::string prefix = pat->substr(0, pat->size() - 1);
  if (prefix.find_first_of("%_") != std::string::npos) return true;
  std::string bytes;
  if (!t.table->codepage().fromUtf8(prefix, &bytes).ok()) return false;
  if (bytes.size() > f.length) return false;
  keys->low = keys->high = withNullPrefix(k, bytes);
  return true;
}

// ---- module callbacks -----------------------------------------------------------------------

int xConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
             char** err) {
  try {
    auto* folder = static_cast<SqlFolder*>(aux);
    const std::string name = argc > 2 ? argv[2] : "";
    SqlTable* t = folder->find(name);
    if (!t) {
      *err = sqlite3_mprintf("no table %s in the data folder", name.c_str());
      return SQLITE_ERROR;
    }
    Status st = folder->open(*t);
    if (!st.ok()) {
      if (st.isLocked() && folder->locked.ok()) folder->locked = st;
      *err = sqlite3_mprintf("%s", st.toString().c_str());
      return SQLITE_ERROR;
    }
    const TableSchema& s = t->table->schema();
    std::string ddl = "CREATE TABLE x(";
    for (size_t c = 0; c < t->columnField.size(); ++c) {
      if (c) ddl += ", ";
      const int fi = t->columnField[c];
      if (fi < 0)
        ddl += "\"RECNO\" INTEGER HIDDEN";
      else
        ddl += quoted(s.fields[fi].name) + " " + sqlDeclaredType(s.fields[fi]);
    }
    ddl += ")";
    const int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
      *err = sqlite3_mprintf("%s: %s", t->name.c_str(), sqlite3_errmsg(db));
      return rc;
    }
    auto vt = std::make_unique<DbfVtab>();
    vt->folder = folder;
    vt->t = t;
    *out = vt.release();
    return SQLITE_OK;
  } catch (const std::exception& e) {
    *err = sqlite3_mprintf("%s", e.what());
  } catch (...) {
    *err = sqlite3_mprintf("unexpected failure opening a table");
  }
  return SQLITE_ERROR;
}

int xDisconnect(sqlite3_vtab* p) {
  delete static_cast<DbfVtab*>(p);
  return SQLITE_OK;
}

PlanOp planOp(unsigned char op) {
  switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
      return PlanOp::kEq;
    case SQLITE_INDEX_CONSTRAINT_LT:
      return PlanOp::kLt;
    case SQLITE_INDEX_CONSTRAINT_LE:
      return PlanOp::kLe;
    case SQLITE_INDEX_CONSTRAINT_GT:
      return PlanOp::kGt;
    case SQLITE_INDEX_CONSTRAINT_GE:
      return PlanOp::kGe;
    case SQLITE_INDEX_CONSTRAINT_LIKE:
      return PlanOp::kLike;
    default:
      return PlanOp::kOther;
  }
}

// False when constraint `i` compares a text column under a collation other than BINARY.
bool binaryText(const SqlTable& t, sqlite3_index_info* info, int i) {
  const int col = info->aConstraint[i].iColumn;
  if (col < 0 || col >= static_cast<int>(t.columnField.size()) || t.columnField[col] < 0)
    return true;
  const FieldDef& f = t.table->schema().fields[t.columnField[col]];
  if (sqlTypeOf(f) == SqlType::kInteger || sqlTypeOf(f) == SqlType::kReal) return true;
  const char* coll = sqlite3_vtab_collation(info, i);
  return !coll || sqlite3_stricmp(coll, "BINARY") == 0;
}

// The column whose tag walks the rows in the statement's ORDER BY, -1 when none does. The order
// is one ascending column (then, if named, the record number), whose tag holds every record in
// stored key order. Keys order as SQL orders the values: dates and integers always; numbers of
// up to 15 digits (a double holds them exactly); text (BINARY, as the column is declared) when
// its bytes are printable, which the walk checks row by row (see orderRest).
int orderColumn(const SqlTable& t, const sqlite3_index_info* info) {
  if (info->nOrderBy < 1 || info->nOrderBy > 2) return -1;
  const auto& first = info->aOrderBy[0];
  if (first.desc || first.iColumn < 0 || first.iColumn >= static_cast<int>(t.columnField.size()))
    return -1;
  if (info->nOrderBy == 2) {
    const auto& second = info->aOrderBy[1];
    const bool recno =
        second.iColumn < 0 || (second.iColumn < static_cast<int>(t.columnField.size()) &&
                               t.columnField[second.iColumn] < 0);
    if (second.desc || !recno) return -1;
  }
  const int fi = t.columnField[first.iColumn];
  const CdxTag* tag = t.columnTag[first.iColumn];
  if (fi < 0 || !tag || tag->descending()) return -1;
  const FieldDef& f = t.table->schema().fields[fi];
  switch (f.type) {
    case 'D':
    case 'I':
    case 'Y':
      return first.iColumn;
    case 'N':
    case 'F':
      return f.length <= 15 ? first.iColumn : -1;
    case 'C':
      return f.binary() ? -1 : first.iColumn;
    default:
      return -1;
  }
}

int xBestIndex(sqlite3_vtab* p, sqlite3_index_info* info) {
  auto* vt = static_cast<DbfVtab*>(p);
  try {
    SqlTable& t = *vt->t;
    std::vector<PlanConstraint> cons(info->nConstraint);
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      cons[i] = {c.iColumn, planOp(c.op), c.usable != 0};
      // A tag's keys are in byte order: text compared under another collation cannot be sought.
      if (cons[i].usable && cons[i].op != PlanOp::kLike && !binaryText(t, info, i))
        cons[i].usable = false;
      // A tag's keys are counted the first time an equality on it is planned.
      const int col = c.iColumn;
      if (c.usable && cons[i].op == PlanOp::kEq && col >= 0 &&
          col < static_cast<int>(t.columnEqShare.size()) && t.columnEqShare[col] < 0)
        t.columnEqShare[col] = keyShare(*t.columnTag[col]);
    }
    std::vector<PlanColumn> cols(t.columnField.size());
    const TableSchema& s = t.table->schema();
    for (size_t c = 0; c < cols.size(); ++c) {
      const int fi = t.columnField[c];
      cols[c].isRecno = fi < 0;
      cols[c].tagged = t.columnTag[c] != nullptr;
      cols[c].eqShare = std::max(0.0, t.columnEqShare[c]);
      cols[c].likeable = fi >= 0 && s.fields[fi].type == 'C';
    }
    const Plan plan = choosePlan(cons, cols, t.table->recordCount(), orderColumn(t, info));
    info->orderByConsumed = plan.ordered ? 1 : 0;
    for (size_t a = 0; a < plan.args.size(); ++a) {
      info->aConstraintUsage[plan.args[a]].argvIndex = static_cast<int>(a) + 1;
      info->aConstraintUsage[plan.args[a]].omit = 0;  // see sql_plan.h
    }
    info->idxNum = plan.idxNum;
    // The other comparisons on plain columns become row filters, passed after the plan's own
    // arguments (parseFilters); SQLite still checks them.
    std::string filters;
    int argv = static_cast<int>(plan.args.size());
    if (!(plan.idxNum & kPlanRowid)) {
      for (int i = 0; i < info->nConstraint && argv < 16; ++i) {
        const auto& c = info->aConstraint[i];
        const PlanOp op = planOp(c.op);
        if (!c.usable || c.iColumn < 0 || op == PlanOp::kLike || op == PlanOp::kOther ||
            info->aConstraintUsage[i].argvIndex > 0 || t.columnField[c.iColumn] < 0)
          continue;
        if (!binaryText(t, info, i)) continue;
        info->aConstraintUsage[i].argvIndex = ++argv;
        info->aConstraintUsage[i].omit = 0;
        filters += "," + std::to_string(c.iColumn) + ":" + std::to_string(static_cast<int>(op)) +
                   ":" + std::to_string(argv - 1);
      }
    }
    // The walk of the ordered tag checks the other tag's equality row by row, and the key's rows
    // the ordered column's bounds.
    if (plan.idxNum & kPlanOtherEq)
      for (size_t a = 0; a < plan.args.size(); ++a) {
        const auto& c = info->aConstraint[plan.args[a]];
        filters += "," + std::to_string(c.iColumn) + ":" +
                   std::to_string(static_cast<int>(planOp(c.op))) + ":" + std::to_string(a);
      }
    info->idxStr =
        sqlite3_mprintf("%llx%s", static_cast<unsigned long long>(info->colUsed), filters.c_str());
    info->needToFreeIdxStr = 1;
    info->estimatedCost = plan.cost;
    info->estimatedRows = plan.rows;
    if (plan.idxNum & kPlanRowid) info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
  } catch (const std::exception& e) {
    return fail(p, vt->t->name + ": " + e.what());
  } catch (...) {
    return fail(p, vt->t->name + ": unexpected failure while planning");
  }
}

int xOpen(sqlite3_vtab* p, sqlite3_vtab_cursor** out) {
  try {
    auto c = std::make_unique<DbfCursor>();
    c->vt = static_cast<DbfVtab*>(p);
    ++c->vt->folder->openCursors;
    *out = c.release();
    return SQLITE_OK;
  } catch (...) {
    return SQLITE_NOMEM;
  }
}

int xClose(sqlite3_vtab_cursor* cur) {
  auto* c = static_cast<DbfCursor*>(cur);
  SqlFolder& folder = *c->vt->folder;
  // The cursor's tag walk must not outlive the hold on its file.
  c->cdx.reset();
  delete c;
  // Statements stepped without SqlStatement end their reads here, when SQLite closes cursors.
  if (--folder.openCursors == 0) {
    folder.releaseReads();
    folder.releaseMaps();
  }
  return SQLITE_OK;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common field kinds straight from the bytes, without building a Value. False sends the
// field to the general path (non-ASCII text, NULL, odd numeric text...). A text cell points into
// `rec` or into the cell. Touches nothing but `rec` and `out` (FileMap::guard).
bool fastCell(const TableSchema& s, const FieldDef& f, const uint8_t* rec, Cell* out) {
  if (f.nullable() && fieldIsNull(s, f, rec)) return false;
  const uint8_t* p = rec + f.offset;
  switch (f.type) {
    case 'C': {
      if (f.binary()) return false;
      constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
      uint32_t n = f.length;
      for (uint64_t x; n >= 8 && (std::memcpy(&x, p + n - 8, 8), x == kOnes * ' ');) n -= 8;
      while (n > 0 && p[n - 1] == ' ') --n;
      uint32_t i = 0;
      for (uint64_t x; i + 8 <= n; i += 8) {
        std::memcpy(&x, p + i, 8);
        // Any byte >= 0x80, or any byte 0.
        if ((x & kHigh) || ((x - kOnes) & ~x & kHigh)) return false;
      }
      for (; i < n; ++i)
        if (p[i] >= 0x80 || p[i] == 0) return false;
      out->kind = Cell::kText;
      out->text = reinterpret_cast<const char*>(p);
      out->length = n;
      return true;
    }
    case 'N': {
      uint32_t i = 0, e = f.length;
      while (i < e && p[i] == ' ') ++i;
      while (e > i && p[e - 1] == ' ') --e;
      bool neg = false;
      if (i < e && p[i] == '-') neg = true, ++i;
      int64_t m = 0;
      int digits = 0, frac = -1;
      for (; i < e; ++i) {
        if (p[i] >= '0' && p[i] <= '9') {
          m = m * 10 + (p[i] - '0');
          ++digits;
          if (frac >= 0) ++frac;
        } else if (p[i] == '.' && frac < 0) {
          frac = 0;
        } else {
          return false;
        }
      }
      if (digits > 15) return false;
      if (digits == 0 && (neg || frac >= 0)) return false;  // damage: the engine reports it
      if (neg) m = -m;
      if (f.decimals == 0) {
        if (frac >= 0) return false;
        out->kind = Cell::kInt;  // blank reads 0
        out->i = m;
      } else {
        // Both exact, so one division rounds as parsing the text would.
        out->kind = Cell::kReal;
        out->r = frac > 0 ? static_cast<double>(m) / kPow10[frac] : static_cast<double>(m);
      }
      return true;
    }
    case 'I': {
      int32_t v;
      std::memcpy(&v, p, 4);
      out->kind = Cell::kInt;
      out->i = v;
      return true;
    }
    case 'D': {
      out->kind = Cell::kText;
      out->text = out->buf;
      // The empty date as the engine reads it: other programs write zeros too.
      if (std::all_of(p, p + 8, [](uint8_t b) { return b == ' ' || b == '0' || b == 0; })) {
        out->length = 0;
        return true;
      }
      if (!std::all_of(p, p + 8, [](uint8_t b) { return b >= '0' && b <= '9'; })) return false;
      const char buf[10] = {char(p[0]), char(p[1]), char(p[2]), char(p[3]), '-',
                            char(p[4]), char(p[5]), '-',        char(p[6]), char(p[7])};
      std::memcpy(out->buf, buf, 10);
      out->length = 10;
      return true;
    }
    default:
      return false;
  }
}

// Whether the row in `rec` may satisfy every filter: false only when SQLite's own check would
// refuse it. Touches nothing but `rec` (FileMap::guard).
bool filtersPass(const DbfCursor& c, const TableSchema& s, const uint8_t* rec) {
  for (const RowFilter& flt : c.filters) {
    int cmp = 0;
    Cell cell;
    if (flt.rawDate) {
      const uint64_t v = bigEndian8(rec + s.fields[flt.field].offset);
      if (v == 0x2020202020202020ULL || v == 0x3030303030303030ULL) {
        cmp = -1;  // the empty date reads '', before every date
      } else {
        if (!eightDigits(v)) continue;
        cmp = v < flt.dateDigits ? -1 : v > flt.dateDigits;
      }
    } else if (!fastCell(s, s.fields[flt.field], rec, &cell)) {
      continue;
    } else if (flt.text) {
      if (cell.kind != Cell::kText) continue;
      const size_t n = std::min<size_t>(cell.length, flt.bytes.size());
      cmp = n ? std::memcmp(cell.text, flt.bytes.data(), n) : 0;
      if (cmp == 0) cmp = cell.length < flt.bytes.size() ? -1 : cell.length > flt.bytes.size();
    } else if (cell.kind == Cell::kText) {
      continue;
    } else if (cell.kind == Cell::kInt && flt.integer) {
      cmp = cell.i < flt.i ? -1 : cell.i > flt.i;
    } else {
      // Exact: fast cells hold at most 15 digits, and integer values are kept only when a double
      // holds them exactly.
      const double v = cell.kind == Cell::kInt ? static_cast<double>(cell.i) : cell.r;
      const double w = flt.integer ? static_cast<double>(flt.i) : flt.r;
      cmp = v < w ? -1 : v > w;
    }
    bool ok = true;
    switch (flt.op) {
      case PlanOp::kEq:
        ok = cmp == 0;
        break;
      case PlanOp::kLt:
        ok = cmp < 0;
        break;
      case PlanOp::kLe:
        ok = cmp <= 0;
        break;
      case PlanOp::kGt:
        ok = cmp > 0;
        break;
      case PlanOp::kGe:
        ok = cmp >= 0;
        break;
      default:
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Whether the walk's rows lie close enough together for windows.
bool dense(const DbfCursor& c) { return c.mode == Mode::kScan || c.denseWalk; }

// Reads record `recno` into the cursor. *skip when it is to stay hidden.
Status load(DbfCursor& c, uint32_t recno, bool* skip) {
  Table& table = *c.vt->t->table;
  SqlFolder& folder = *c.vt->folder;
  ++c.rowSerial;
  *skip = false;
  if (recno == 0 || recno > table.recordCount()) {
    *skip = true;  // a tag entry for a row appended after this statement began
    return Status::OK();
  }
  const uint32_t len = table.schema().recordLength;
  SqlTable& t = *c.vt->t;
  c.rowWhole = false;
  if (c.mode != Mode::kOne) {
    if (c.lastRecno && recno > c.lastRecno) {
      const double step = recno - c.lastRecno;
      c.gap = c.gap > 0 ? std::min(0.75 * c.gap + 0.25 * step, 1e9) : step;
      // A wider bound to leave windows than to take them: a walk that goes back and forth
      // between them maps in pages for a row or two each time.
      if (c.gap * len <= kSparseBytes)
        c.denseWalk = true;
      else if (c.gap * len > kSparseLeaveBytes)
        c.denseWalk = false;
    }
    c.lastRecno = recno;
  }
  if (c.mode != Mode::kOne && !dense(c) && t.walks > 1 && t.map && recno <= t.mappedRecords &&
      !table.inBatch()) {
    t.mapTouched = true;
    const uint8_t* src = t.map->data() + table.schema().headerLength + uint64_t{recno - 1} * len;
    if (c.rec.size() != len) c.rec.assign(len, ' ');
    bool hidden = false, pass = false, odd = false;
    uint64_t copied = 1;  // a refused row: its flag or a field or two, counted as one byte
    const bool readable = t.map->guard([&] {
      // A record past a cut within the last page reads as zeros (file_map.h), which a filter
      // may refuse: the flag first.
      odd = src[0] != ' ' && src[0] != '*';
      if (odd) return;
      // Filters next: a row they refuse costs no look at the rest of its record.
      pass = filtersPass(c, table.schema(), src);
      if (!pass) return;
      hidden = src[0] == '*' && folder.hideDeleted;
      if (hidden) return;
      copied = 0;
      for (const auto& [at, n] : c.runs) std::memcpy(c.rec.data() + at, src + at, n), copied += n;
    });
    if (readable && !odd) {
      ++folder.counters.rowsVisited;
      folder.counters.bytesRead += copied;
      *skip = hidden || !pass;
      if (*skip) return Status::OK();
      c.recno = recno;
      c.row = c.rec.data();
      return Status::OK();
    }
    // The file was cut short under the mapping: read as below, which reports it.
  }
  const uint8_t* data = nullptr;
  RecordView view;
  bool inWindow = false;
  if (c.mode != Mode::kOne && !table.inBatch()) {
    inWindow = true;
    const uint64_t epoch = c.mode == Mode::kScan ? folder.generation : folder.readEpoch;
    if (c.windowEpoch != epoch) c.windowCount = 0, c.windowBytes = 0;
    if (recno < c.windowFirst || recno >= c.windowFirst + c.windowCount) {
      // A walk's first row is read alone: how far away the next one lies is not known yet.
      uint32_t n = 1;
      if (dense(c)) {
        c.windowBytes = std::clamp(c.windowBytes * 2, kFirstWindowBytes, kMaxWindowBytes);
        n = static_cast<uint32_t>(std::max<size_t>(1, c.windowBytes / len));
      }
      n = std::min(n, table.recordCount() - recno + 1);
      const size_t want = n == 1 ? c.used : size_t{n} * len;
      c.window.resize(want);
      size_t got = 0;
      c.windowCount = 0;
      DBF_RETURN_IF_ERROR(table.file().read(table.schema().headerLength + uint64_t{recno - 1} * len,
                                            c.window.data(), want, &got));
      folder.counters.bytesRead += got;
      if (got < std::min<size_t>(want, len))
        return table.read(recno, &view);  // let the table report the short file
      c.windowFirst = recno;
      c.windowCount = n == 1 ? 1 : static_cast<uint32_t>(got / len);
      c.windowEpoch = epoch;
    }
    data = c.window.data() + size_t{recno - c.windowFirst} * len;
  } else {
    DBF_RETURN_IF_ERROR(table.read(recno, &view));
    data = view.data();
    folder.counters.bytesRead += len;
  }
  ++folder.counters.rowsVisited;
  if ((data[0] == '*' && folder.hideDeleted) || !filtersPass(c, table.schema(), data)) {
    *skip = true;
    return Status::OK();
  }
  c.recno = recno;
  if (inWindow) {
    c.row = data;  // the window is this cursor's own
    return Status::OK();
  }
  // Another cursor on the same table may read before SQLite asks for this row's columns.
  c.rec.assign(data, data + c.used);
  c.row = c.rec.data();
  return Status::OK();
}

// The row this far ahead of the walk has its record's lines fetched, so that waits for memory
// overlap the rows between.
constexpr uint32_t kPrefetchRows = 8;
// Record numbers a tag walk takes from its cursor at a time, at most.
constexpr size_t kTagBatch = 64;

void prefetchRecord(const DbfCursor& c, uint32_t recno) {
  const SqlTable& t = *c.vt->t;
  if (!t.map || recno == 0 || recno > t.mappedRecords) return;
  const TableSchema& s = t.table->schema();
  if (dense(c) || t.walks < 2) return;  // read, not through the mapping
  const uint8_t* rec = t.map->data() + s.headerLength + uint64_t{recno - 1} * s.recordLength;
  // A prefetch never faults, even past the end of a file cut short.
  for (const auto& [from, to] : c.touched) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(rec + to);
    for (uintptr_t a = reinterpret_cast<uintptr_t>(rec + from) & ~uintptr_t{63}; a < end; a += 64)
      __builtin_prefetch(reinterpret_cast<const void*>(a));
  }
}

// The tag walk's next record number: from the batch taken, else a new batch from the cursor.
// False at the walk's end.
Result<bool> nextTagRow(DbfCursor& c, uint32_t* recno) {
  if (c.pendingAt >= c.pending.size()) {
    // The hold may have ended with the last step; the walk goes on under a new one.
    DBF_RETURN_IF_ERROR(c.vt->folder->holdRead(c.vt->t->index->file()));
    c.pending.resize(kTagBatch);
    size_t n = c.cdx->nextInLeaf(c.pending.data(), kTagBatch);
    if (n == 0) {
      auto moved = c.cdx->next();
      if (!moved.ok()) return moved.status();
      if (!*moved) {
        c.pending.clear();
        return false;
      }
      c.pending[0] = c.cdx->recno();
      n = 1 + c.cdx->nextInLeaf(c.pending.data() + 1, kTagBatch - 1);
    }
    c.pending.resize(n);
    c.pendingAt = 0;
    for (size_t i = 0; i < std::min<size_t>(n, kPrefetchRows); ++i) prefetchRecord(c, c.pending[i]);
  }
  if (c.pendingAt + kPrefetchRows < c.pending.size())
    prefetchRecord(c, c.pending[c.pendingAt + kPrefetchRows]);
  *recno = c.pending[c.pendingAt++];
  return true;
}

// Whether the current row's text in the ordered field keys as SQL orders it: NULL, or bytes that
// map to the same characters in the same order (printable ASCII, and the Latin-1 upper half in
// Windows-1252) padded with blanks, which sort below every other such byte.
bool keyOrdersAsText(const DbfCursor& c) {
  const TableSchema& s = c.vt->t->table->schema();
  const FieldDef& f = s.fields[static_cast<size_t>(c.orderField)];
  if (fieldIsNull(s, f, c.row)) return true;
  const bool latin = c.vt->t->table->codepage().mark() == 0x03;
  const uint8_t* p = c.row + f.offset;
  for (uint32_t i = 0; i < f.length; ++i)
    if (p[i] < 0x20 || (p[i] >= 0x80 && !(latin && p[i] >= 0xA0))) return false;
  return true;
}

// Whether SQL orders `a` before `b`: NULL first, then numbers by value, then text by its UTF-8
// bytes (the BINARY collation the columns are declared with).
bool sqlBefore(const SqlValue& a, const SqlValue& b) {
  auto rank = [](const SqlValue& v) {
    return std::holds_alternative<std::monostate>(v) ? 0
           : std::holds_alternative<std::string>(v)  ? 2
                                                     : 1;
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  if (ra == 2) return std::get<std::string>(a) < std::get<std::string>(b);
  if (ra == 0) return false;
  const auto* ia = std::get_if<int64_t>(&a);
  const auto* ib = std::get_if<int64_t>(&b);
  if (ia && ib) return *ia < *ib;
  // A long double holds every int64 exactly.
  const long double x = ia ? static_cast<long double>(*ia) : std::get<double>(a);
  const long double y = ib ? static_cast<long double>(*ib) : std::get<double>(b);
  return x < y;
}

// The ordered text walk met a row whose key order may not be SQL's. Every row given before keys
// in SQL's order below it (a printable key is below, in SQL too, every key after it in the tag),
// so the current row and the rest of the walk are sorted as SQL sorts them (text in UTF-8 byte
// order, NULL first, equal texts by record number) and given from the list.
Status orderRest(DbfCursor& c) {
  const Table& table = *c.vt->t->table;
  const size_t field = static_cast<size_t>(c.orderField);
  std::vector<std::pair<SqlValue, uint32_t>> rest;
  bool skip = false;
  while (true) {
    if (!skip) {
      SqlValue v;
      DBF_RETURN_IF_ERROR(fieldToSql(table, field, c.row, &v));
      rest.emplace_back(std::move(v), c.recno);
    }
    uint32_t recno = 0;
    auto more = nextTagRow(c, &recno);
    if (!more.ok()) return more.status();
    if (!*more) break;
    DBF_RETURN_IF_ERROR(load(c, recno, &skip));
  }
  std::stable_sort(rest.begin(), rest.end(),
                   [](const auto& x, const auto& y) { return sqlBefore(x.first, y.first); });
  c.list.clear();
  c.keptAt.clear();
  for (const auto& r : rest) c.list.push_back(r.second);
  c.listAt = 0;
  c.mode = Mode::kList;
  c.orderField = -1;
  return Status::OK();
}

// kPlanOtherEq. A key held by more than this share of the rows has its first rows found by
// walking the ordered tag: they come at once, where a sort waits for the last row. The walk gives
// way to the key's rows, sorted, after a window's first screen or after visiting a budget of rows:
// a tag walk reads records out of order, and over a whole table that costs far more than reading
// the key's rows and sorting them.
constexpr uint32_t kFewKeyDivisor = 16;
constexpr uint32_t kWalkFirstRows = 256;
// The visit budget, in rows read in windows; a row read alone (the walk's rows lie far apart)
// costs about eight of those.
constexpr uint32_t kWalkVisits = 8192;
constexpr uint32_t kSparseVisit = 8;
// The bytes a sorted list keeps of its rows at most; past it, rows are read again as they are
// given.
constexpr size_t kKeptBytesMax = size_t{64} << 20;

// The record numbers, in record order, of the rows the equality's tag holds under its key; false
// when there are more than `limit` (then `out` holds some of them).
Result<bool> keyRecnos(DbfCursor& c, size_t limit, std::vector<uint32_t>* out) {
  DBF_RETURN_IF_ERROR(c.vt->folder->holdRead(c.vt->t->index->file()));
  CdxCursor k(*c.otherTag);
  Result<bool> on = c.otherHigh ? k.range(c.otherLow, *c.otherHigh) : k.seekNearest(c.otherLow);
  if (!on.ok()) return on.status();
  out->clear();
  if (*on) out->push_back(k.recno());
  uint32_t batch[kTagBatch];
  while (*on && out->size() <= limit) {
    const size_t n = k.nextInLeaf(batch, kTagBatch);
    if (n > 0) {
      out->insert(out->end(), batch, batch + n);
      continue;
    }
    on = k.next();
    if (!on.ok()) return on.status();
    if (*on) out->push_back(k.recno());
  }
  if (out->size() > limit) return false;
  std::sort(out->begin(), out->end());
  return true;
}

// Whether `a` comes before `b`, their text in `texts`.
bool keyBefore(const OrderKey& a, const OrderKey& b, const char* texts) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.rank == 1) {
    if (a.isInt && b.isInt) {
      if (a.i != b.i) return a.i < b.i;
    } else {
      // A long double holds every int64 exactly.
      const long double x = a.isInt ? static_cast<long double>(a.i) : a.r;
      const long double y = b.isInt ? static_cast<long double>(b.i) : b.r;
      if (x != y) return x < y;
    }
  } else if (a.rank == 2) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    // Equal first sixteen bytes (a shorter text padded with zeros): the rest, then the length.
    const uint32_t n = std::min(a.textLen, b.textLen);
    if (n > 16) {
      const int cmp = std::memcmp(texts + a.textAt + 16, texts + b.textAt + 16, n - 16);
      if (cmp != 0) return cmp < 0;
    }
    if (a.textLen != b.textLen) return a.textLen < b.textLen;
  }
  return a.recno < b.recno;
}

// The ordered column's value in `row` as SQL orders it, its text added to `arena`.
Status orderKeyOf(const DbfCursor& c, size_t field, const uint8_t* row, uint32_t recno,
                  OrderKey* out, std::string* arena) {
  const Table& table = *c.vt->t->table;
  *out = OrderKey{};
  out->recno = recno;
  auto text = [&](const char* p, size_t n) {
    out->rank = 2;
    out->textAt = static_cast<uint32_t>(arena->size());
    out->textLen = static_cast<uint32_t>(n);
    arena->append(p, n);
    uint8_t b[16] = {};
    std::memcpy(b, p, std::min<size_t>(n, 16));
    out->prefix = bigEndian8(b);
    out->prefix2 = bigEndian8(b + 8);
  };
  Cell cell;
  if (fastCell(table.schema(), table.schema().fields[field], row, &cell)) {
    if (cell.kind == Cell::kText) {
      text(cell.text, cell.length);
    } else {
      out->rank = 1;
      out->isInt = cell.kind == Cell::kInt;
      if (out->isInt)
        out->i = cell.i;
      else
        out->r = cell.r;
    }
    return Status::OK();
  }
  SqlValue v;
  DBF_RETURN_IF_ERROR(fieldToSql(table, field, row, &v));
  if (const auto* t = std::get_if<std::string>(&v)) {
    text(t->data(), t->size());
  } else if (const auto* i = std::get_if<int64_t>(&v)) {
    out->rank = 1, out->isInt = true, out->i = *i;
  } else if (const auto* d = std::get_if<double>(&v)) {
    out->rank = 1, out->r = *d;
  }
  return Status::OK();
}

// The rows of `recnos` that pass the filters, but for those in `given` (sorted), put in the list
// in SQL's order of `field`'s values, equal values by record number.
Status listKeyRows(DbfCursor& c, const std::vector<uint32_t>& recnos, size_t field,
                   const std::vector<uint32_t>& given) {
  c.mode = Mode::kList;
  c.orderField = -1;
  c.lastRecno = 0;
  c.gap = 0;
  c.denseWalk = false;
  c.windowBytes = 0;
  size_t rowBytes = 0;
  for (const auto& run : c.runs) rowBytes += run.second;
  const bool keep = rowBytes * recnos.size() <= kKeptBytesMax;
  std::vector<OrderKey> rows;
  rows.reserve(recnos.size());
  std::string texts;
  c.kept.clear();
  if (keep) c.kept.reserve(rowBytes * recnos.size());
  for (const uint32_t recno : recnos) {
    if (std::binary_search(given.begin(), given.end(), recno)) continue;
    bool skip = false;
    DBF_RETURN_IF_ERROR(load(c, recno, &skip));
    if (skip) continue;
    OrderKey k;
    DBF_RETURN_IF_ERROR(orderKeyOf(c, field, c.row, recno, &k, &texts));
    if (keep) {
      k.kept = static_cast<uint32_t>(c.kept.size());
      for (const auto& [at, n] : c.runs) c.kept.insert(c.kept.end(), c.row + at, c.row + at + n);
    }
    rows.push_back(k);
  }
  const char* t = texts.data();
  std::sort(rows.begin(), rows.end(),
            [t](const OrderKey& a, const OrderKey& b) { return keyBefore(a, b, t); });
  c.list.clear();
  c.keptAt.clear();
  c.list.reserve(rows.size());
  if (keep) c.keptAt.reserve(rows.size());
  for (const OrderKey& k : rows) {
    c.list.push_back(k.recno);
    if (keep) c.keptAt.push_back(k.kept);
  }
  c.listAt = 0;
  return Status::OK();
}

// A row of a sorted list costs about two rows read in windows (read, keyed, sorted, given).
constexpr double kListRowCost = 2;

// The ordered walk's budget is spent (or, `mustSort`, its text keys stopped ordering as SQL
// does): the rest of the rows come from the key's own, sorted (true), unless the walk reads
// windows and what is left of it costs less than they would (false: the walk goes on). The rest
// is the key's rows the walk did not give: every row comes once, even one another writer moved
// across the walk's place meanwhile.
Result<bool> giveWay(DbfCursor& c, bool mustSort) {
  c.walkGivesWay = false;
  std::vector<uint32_t> recnos;
  auto all = keyRecnos(c, SIZE_MAX, &recnos);
  if (!all.ok()) return all.status();
  const double rest = double(c.vt->t->table->recordCount()) - c.walkRows;
  if (!mustSort && dense(c) && rest < double(recnos.size()) * kListRowCost) return false;
  std::sort(c.given.begin(), c.given.end());
  DBF_RETURN_IF_ERROR(listKeyRows(c, recnos, static_cast<size_t>(c.walkOrderField), c.given));
  return true;
}

// Moves to the next visible row from the current position (`first`: the position itself).
Status advance(DbfCursor& c, bool first) {
  bool skip = true;
  while (skip) {
    switch (c.mode) {
      case Mode::kNone:
        c.eof = true;
        return Status::OK();
      case Mode::kOne:
        if (!first) {
          c.eof = true;
          return Status::OK();
        }
        first = false;
        DBF_RETURN_IF_ERROR(load(c, c.recno, &skip));
        if (skip) c.mode = Mode::kNone;
        break;
      case Mode::kScan: {
        const uint32_t r = first ? c.recno : c.recno + 1;
        if (r + kPrefetchRows <= c.end) prefetchRecord(c, r + kPrefetchRows);
        first = false;
        if (r > c.end) {
          c.eof = true;
          return Status::OK();
        }
        c.recno = r;
        DBF_RETURN_IF_ERROR(load(c, r, &skip));
        break;
      }
      case Mode::kTag: {
        if (c.walkGivesWay && (c.given.size() >= kWalkFirstRows || c.walkVisited >= kWalkVisits)) {
          auto listed = giveWay(c, false);
          if (!listed.ok()) return listed.status();
          if (*listed) {
            first = true;
            break;
          }
        }
        uint32_t recno = c.cdx->recno();
        if (!first) {
          auto more = nextTagRow(c, &recno);
          if (!more.ok()) return more.status();
          if (!*more) {
            c.eof = true;
            return Status::OK();
          }
        }
        first = false;
        DBF_RETURN_IF_ERROR(load(c, recno, &skip));
        c.walkVisited += dense(c) ? 1 : kSparseVisit;
        ++c.walkRows;
        if (!skip && c.orderField >= 0 && !keyOrdersAsText(c)) {
          // This row and the rest are sorted as SQL sorts them.
          if (c.walkGivesWay) {
            auto listed = giveWay(c, true);
            if (!listed.ok()) return listed.status();
          } else {
            DBF_RETURN_IF_ERROR(orderRest(c));
          }
          first = true;
          skip = true;
        } else if (!skip && c.walkGivesWay) {
          c.given.push_back(c.recno);
        }
        break;
      }
      case Mode::kList: {
        if (!first) ++c.listAt;
        first = false;
        if (c.listAt >= c.list.size()) {
          c.eof = true;
          return Status::OK();
        }
        if (c.keptAt.empty()) {
          DBF_RETURN_IF_ERROR(load(c, c.list[c.listAt], &skip));
          break;
        }
        // Given as read when the list was made.
        const uint32_t len = c.vt->t->table->schema().recordLength;
        if (c.rec.size() != len) c.rec.assign(len, ' ');
        const uint8_t* from = c.kept.data() + c.keptAt[c.listAt];
        for (const auto& [at, n] : c.runs) std::memcpy(c.rec.data() + at, from, n), from += n;
        ++c.rowSerial;
        c.rowWhole = false;
        c.recno = c.list[c.listAt];
        c.row = c.rec.data();
        skip = false;
        break;
      }
    }
  }
  c.eof = false;
  return Status::OK();
}

// The bytes of a record that the columns in `colUsed` (SQLite's mask: bit i for column i, bit 63
// for every column from 63 on) lie in, the delete flag and their null flags included.
uint32_t usedBytes(const SqlTable& t, uint64_t colUsed) {
  const TableSchema& s = t.table->schema();
  uint32_t end = 1;
  for (size_t col = 0; col < t.columnField.size(); ++col) {
    const int fi = t.columnField[col];
    if (fi < 0 || !(colUsed & (uint64_t{1} << std::min<size_t>(col, 63)))) continue;
    const FieldDef& f = s.fields[fi];
    end = std::max(end, f.offset + f.length);
    if ((f.nullBit >= 0 || f.varBit >= 0) && s.nullFlagsField >= 0) {
      const FieldDef& nf = s.fields[s.nullFlagsField];
      end = std::max(end, nf.offset + nf.length);
    }
  }
  return std::min(end, s.recordLength);
}

bool columnUsed(uint64_t colUsed, size_t col) {
  return colUsed & (uint64_t{1} << std::min<size_t>(col, 63));
}

// The byte runs of a record holding the delete flag and the columns in `colUsed` with their null
// flags, in order, runs closer than a cache line merged.
std::vector<std::pair<uint32_t, uint32_t>> usedRuns(const SqlTable& t, uint64_t colUsed) {
  const TableSchema& s = t.table->schema();
  std::vector<std::pair<uint32_t, uint32_t>> spans = {{0, 1}};
  for (size_t col = 0; col < t.columnField.size(); ++col) {
    const int fi = t.columnField[col];
    if (fi < 0 || !columnUsed(colUsed, col)) continue;
    const FieldDef& f = s.fields[fi];
    spans.push_back({f.offset, f.offset + f.length});
    if ((f.nullBit >= 0 || f.varBit >= 0) && s.nullFlagsField >= 0) {
      const FieldDef& nf = s.fields[s.nullFlagsField];
      spans.push_back({nf.offset, nf.offset + nf.length});
    }
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // (offset, end) while merging
  for (const auto& sp : spans) {
    if (!runs.empty() && sp.first <= runs.back().second + 64)
      runs.back().second = std::max(runs.back().second, sp.second);
    else
      runs.push_back(sp);
  }
  for (auto& r : runs) r.second = std::min(r.second, s.recordLength) - r.first;
  return runs;
}

// The table's mapping as far as the records counted now. A refusal leaves reads to the windows.
void ensureMap(SqlTable& t) {
  Table& table = *t.table;
  if (table.inBatch() || table.recordCount() == 0 || table.recordCount() <= t.mappedRecords) return;
  t.map = table.mapping(table.recordCount());
  t.mappedRecords = t.map ? table.recordsIn(*t.map) : 0;
}

// The filters xBestIndex passed after the plan's own arguments: idxStr holds, after the column
// mask, ",column:op:argument" for each. Values SQLite's check would compare otherwise than a
// filter does are dropped (RowFilter).
std::vector<RowFilter> parseFilters(const SqlTable& t, uint64_t colUsed, const char* idxStr,
                                    int argc, sqlite3_value** argv) {
  std::vector<RowFilter> out;
  const char* p = idxStr ? std::strchr(idxStr, ',') : nullptr;
  const TableSchema& s = t.table->schema();
  while (p) {
    int col = 0, op = 0, arg = 0;
    if (std::sscanf(p, ",%d:%d:%d", &col, &op, &arg) != 3) break;
    p = std::strchr(p + 1, ',');
    if (col < 0 || col >= static_cast<int>(t.columnField.size()) || arg < 0 || arg >= argc ||
        t.columnField[col] < 0 || !columnUsed(colUsed, col))
      continue;
    RowFilter f;
    f.field = t.columnField[col];
    f.op = static_cast<PlanOp>(op);
    const FieldDef& fd = s.fields[f.field];
    sqlite3_value* v = argv[arg];
    const int vt = sqlite3_value_type(v);
    if (fd.type == 'C' || fd.type == 'D') {
      if (vt != SQLITE_TEXT) continue;
      const unsigned char* text = sqlite3_value_text(v);
      f.text = true;
      f.bytes.assign(text ? reinterpret_cast<const char*>(text) : "",
                     static_cast<size_t>(std::max(0, sqlite3_value_bytes(v))));
      const std::string& b = f.bytes;
      if (fd.type == 'D' && !fd.nullable() && b.size() == 10 && b[4] == '-' && b[7] == '-') {
        uint8_t digits[8];
        std::memcpy(digits, b.data(), 4);
        std::memcpy(digits + 4, b.data() + 5, 2);
        std::memcpy(digits + 6, b.data() + 8, 2);
        f.dateDigits = bigEndian8(digits);
        f.rawDate = eightDigits(f.dateDigits);
      }
    } else if (fd.type == 'N' || fd.type == 'I') {
      if (vt == SQLITE_INTEGER) {
        f.integer = true;
        f.i = sqlite3_value_int64(v);
        if (f.i > (int64_t{1} << 53) || f.i < -(int64_t{1} << 53)) continue;
      } else if (vt == SQLITE_FLOAT) {
        f.r = sqlite3_value_double(v);
        if (std::isnan(f.r)) continue;
      } else {
        continue;
      }
    } else {
      continue;
    }
    out.push_back(std::move(f));
  }
  return out;
}

int xFilter(sqlite3_vtab_cursor* cur, int idxNum, const char* idxStr, int argc,
            sqlite3_value** argv) {
  auto& c = *static_cast<DbfCursor*>(cur);
  SqlFolder& folder = *c.vt->folder;
  SqlTable& t = *c.vt->t;
  try {
    if (t.refreshedAt != folder.generation) {
      Status st = t.table->refresh();
      if (!st.ok()) return failStatus(c.pVtab, st);
      t.refreshedAt = folder.generation;
    }
    c.eof = true;
    ++c.filterCalls;
    uint64_t colUsed = idxStr ? std::strtoull(idxStr, nullptr, 16) : ~uint64_t{0};
    const int orderCol = (idxNum & kPlanRowid) || !(idxNum & kPlanOrdered)
                             ? -1
                             : (idxNum >> kPlanColumnShift) & kPlanColumnMask;
    c.orderField = -1;
    // An ordered text walk checks the bytes of its field in every row, used or not, and a walk
    // that may sort rows itself reads their values.
    const bool textOrder =
        orderCol >= 0 && t.table->schema().fields[t.columnField[orderCol]].type == 'C';
    if (textOrder) c.orderField = t.columnField[orderCol];
    if (textOrder || (orderCol >= 0 && (idxNum & kPlanOtherEq)))
      colUsed |= uint64_t{1} << std::min(orderCol, 63);
    c.list.clear();
    c.kept.clear();
    c.keptAt.clear();
    c.walkGivesWay = false;
    c.walkVisited = c.walkRows = 0;
    c.given.clear();
    const uint32_t used = usedBytes(t, colUsed);
    if (used != c.used) c.windowCount = 0;  // a record read alone holds only the bytes asked for
    c.used = used;
    if (colUsed != c.colUsed || c.runs.empty()) c.runs = usedRuns(t, colUsed);
    c.colUsed = colUsed;
    c.filters = parseFilters(t, colUsed, idxStr, argc, argv);
    c.cells.resize(t.columnField.size());
    c.touched.clear();
    for (const RowFilter& flt : c.filters) {
      const FieldDef& f = t.table->schema().fields[flt.field];
      c.touched.push_back({f.offset, f.offset + f.length});
    }
    for (const auto& [at, n] : c.runs) c.touched.push_back({at, at + n});
    c.pending.clear();
    c.pendingAt = 0;
    if (!(idxNum & kPlanRowid)) ensureMap(t);
    c.lastRecno = 0;
    c.gap = 0;
    c.denseWalk = false;
    // A new walk starts small, however far the last one's window had grown.
    c.windowBytes = 0;
    if (idxNum & kPlanRowid) {
      c.mode = Mode::kNone;
      if (argc > 0 && sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const std::optional<double> n = asNumber(argv[0]);
        if (n && *n >= 1 && *n <= t.table->recordCount() && *n == std::floor(*n)) {
          c.mode = Mode::kOne;
          c.recno = static_cast<uint32_t>(*n);
        }
      }
    } else if (idxNum == 0) {
      ++folder.counters.scans;
      c.mode = Mode::kScan;
      c.recno = 1;
      c.end = t.table->recordCount();
    } else {
      ++folder.counters.tagWalks;
      ++t.walks;
      const int column = (idxNum >> kPlanColumnShift) & kPlanColumnMask;
      const FieldDef& f = t.table->schema().fields[t.columnField[column]];
      CdxTag* tag = t.columnTag[column];
      const KeyField* k = t.index->tagField(*tag);
      Keys keys;
      bool possible = true;
      int a = 0;
      auto next = [&]() { return a < argc ? argv[a++] : nullptr; };
      const bool otherEq = idxNum & kPlanOtherEq;
      if (otherEq) {
        // The other tag's key comes first; the ordered column's own bounds follow.
        const int ocol = idxNum >> kPlanOtherShift;
        CdxTag* otag = t.columnTag[ocol];
        Keys okeys;
        sqlite3_value* v = next();
        possible = v && addBound(t, t.table->schema().fields[t.columnField[ocol]],
                                 *t.index->tagField(*otag), v, Bound::kEq, &okeys);
        c.otherTag = otag;
        c.otherLow = okeys.low.value_or(std::string());
        c.otherHigh = okeys.high;
        c.walkOrderField = t.columnField[column];
      }
      if (idxNum & kPlanEq) possible = possible && addBound(t, f, *k, next(), Bound::kEq, &keys);
      Keys range;
      if (idxNum & kPlanLow) possible = possible && addBound(t, f, *k, next(), Bound::kLow, &range);
      if (idxNum & kPlanHigh)
        possible = possible && addBound(t, f, *k, next(), Bound::kHigh, &range);
      Keys like;
      if (idxNum & kPlanLike)
        possible = possible && addLike(t, f, *k, next(), folder.caseSensitiveLike, &like);
      if (!(idxNum & kPlanEq)) keys = like.low ? like : range;
      bool listed = false;
      if (otherEq && possible) {
        // A later call on the same cursor is the inner side of a join or one value of an IN list,
        // whose order SQLite makes itself: the key's rows are taken however many.
        const size_t limit = c.filterCalls > 1 ? SIZE_MAX : t.table->recordCount() / kFewKeyDivisor;
        std::vector<uint32_t> few;
        auto all = keyRecnos(c, limit, &few);
        if (!all.ok()) return failStatus(c.pVtab, all.status());
        if (*all) {
          Status sorted = listKeyRows(c, few, static_cast<size_t>(c.walkOrderField), {});
          if (!sorted.ok()) return failStatus(c.pVtab, sorted);
          listed = true;
        } else {
          c.walkGivesWay = true;
        }
      }
      if (!listed) c.mode = possible ? Mode::kTag : Mode::kNone;
      if (possible && !listed) {
        Status held = folder.holdRead(t.index->file());
        if (!held.ok()) return failStatus(c.pVtab, held);
        if (!c.cdx || &c.cdx->tag() != tag) c.cdx = std::make_unique<CdxCursor>(*tag);
        c.cdx->clearRange();
        Result<bool> on = false;
        if (keys.high)
          on = c.cdx->range(keys.low ? *keys.low : std::string(), *keys.high);
        else if (keys.low)
          on = c.cdx->seekNearest(*keys.low);
        else
          on = c.cdx->first();
        if (!on.ok()) return failStatus(c.pVtab, on.status());
        if (!*on) c.mode = Mode::kNone;
      }
    }
    Status st = advance(c, true);
    if (!st.ok()) return failStatus(c.pVtab, st);
    return SQLITE_OK;
  } catch (const std::exception& e) {
    return fail(c.pVtab, t.name + ": " + e.what());
  } catch (...) {
    return fail(c.pVtab, t.name + ": unexpected failure while reading");
  }
}

int xNext(sqlite3_vtab_cursor* cur) {
  auto& c = *static_cast<DbfCursor*>(cur);
  try {
    Status st = advance(c, false);
    return st.ok() ? SQLITE_OK : failStatus(c.pVtab, st);
  } catch (...) {
    return fail(c.pVtab, c.vt->t->name + ": unexpected failure while reading");
  }
}

int xEof(sqlite3_vtab_cursor* cur) { return static_cast<DbfCursor*>(cur)->eof ? 1 : 0; }

int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out) {
  *out = static_cast<DbfCursor*>(cur)->recno;
  return SQLITE_OK;
}

void resultValue(sqlite3_context* ctx, const SqlValue& v, SqlType type) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    sqlite3_result_int64(ctx, *i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    sqlite3_result_double(ctx, *d);
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    if (type == SqlType::kBlob)
      sqlite3_result_blob64(ctx, s->data(), s->size(), SQLITE_TRANSIENT);
    else
      sqlite3_result_text64(ctx, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else {
    sqlite3_result_null(ctx);
  }
}

void resultCell(sqlite3_context* ctx, const Cell& cell) {
  switch (cell.kind) {
    case Cell::kInt:
      sqlite3_result_int64(ctx, cell.i);
      break;
    case Cell::kReal:
      sqlite3_result_double(ctx, cell.r);
      break;
    case Cell::kText:
      sqlite3_result_text(ctx, cell.length ? cell.text : "", static_cast<int>(cell.length),
                          SQLITE_TRANSIENT);
      break;
  }
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
  auto& c = *static_cast<DbfCursor*>(cur);
  try {
    const SqlTable& t = *c.vt->t;
    const int fi = t.columnField[col];
    if (fi < 0) {
      sqlite3_result_int64(ctx, c.recno);
      return SQLITE_OK;
    }
    const TableSchema& s = t.table->schema();
    const FieldDef& f = s.fields[fi];
    if (!c.rowWhole && !columnUsed(c.colUsed, col)) {
      // A column outside the statement's (colUsed): the whole record, from the table.
      RecordView view;
      Status st = t.table->read(c.recno, &view);
      if (!st.ok()) {
        sqlite3_result_error(ctx, st.toString().c_str(), -1);
        return SQLITE_ERROR;
      }
      c.rec.assign(view.data(), view.data() + s.recordLength);
      c.row = c.rec.data();
      c.used = s.recordLength;
      c.windowCount = 0;
      c.rowWhole = true;
      ++c.rowSerial;
    }
    DbfCursor::CachedCell& cc = c.cells[col];
    if (cc.serial != c.rowSerial) {
      cc.ok = fastCell(s, f, c.row, &cc.cell);
      cc.serial = c.rowSerial;
    }
    if (cc.ok) {
      resultCell(ctx, cc.cell);
      return SQLITE_OK;
    }
    SqlValue v;
    Status st = fieldToSql(*t.table, fi, c.row, &v);
    if (!st.ok()) {
      sqlite3_result_error(ctx, st.toString().c_str(), -1);
      return SQLITE_ERROR;
    }
    resultValue(ctx, v, sqlTypeOf(f));
    return SQLITE_OK;
  } catch (...) {
    sqlite3_result_error(ctx, "unexpected failure decoding a field", -1);
    return SQLITE_ERROR;
  }
}

constexpr sqlite3_module kModule = {
    .iVersion = 1,
    .xCreate = xConnect,
    .xConnect = xConnect,
    .xBestIndex = xBestIndex,
    .xDisconnect = xDisconnect,
    .xDestroy = xDisconnect,
    .xOpen = xOpen,
    .xClose = xClose,
    .xFilter = xFilter,
    .xNext = xNext,
    .xEof = xEof,
    .xColumn = xColumn,
    .xRowid = xRowid,
    // Read-only: live result sets write through the table layer (sql_context.h).
    .xUpdate = nullptr,
    .xBegin = nullptr,
    .xSync = nullptr,
    .xCommit = nullptr,
    .xRollback = nullptr,
    .xFindFunction = nullptr,
    .xRename = nullptr,
    .xSavepoint = nullptr,
    .xRelease = nullptr,
    .xRollbackTo = nullptr,
    .xShadowName = nullptr,
};

}  // namespace

Status registerDbfModule(sqlite3* db, SqlFolder* folder) {
  const int rc = sqlite3_create_module_v2(db, "dbf", &kModule, folder, nullptr);
  if (rc != SQLITE_OK)
    return Status::IOError(std::string("cannot register the dbf module: ") + sqlite3_errmsg(db));
  return Status::OK();
}

}  // namespace dbf
