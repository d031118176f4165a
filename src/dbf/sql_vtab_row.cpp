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
#include "dbf/sql_vtab_detail.h"
#include "dbf/table.h"

namespace dbf {

namespace vtab {

namespace {

constexpr size_t kFirstWindowBytes = 4 * 1024;
constexpr size_t kMaxWindowBytes = 64 * 1024;
// A walk whose rows lie further apart than this reads each record alone, and one that read
// windows goes on with them until its rows lie further apart than the second.
constexpr double kSparseBytes = 8 * 1024;
constexpr double kSparseLeaveBytes = 16 * 1024;

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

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

namespace {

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

}  // namespace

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

int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out) {
  *out = static_cast<DbfCursor*>(cur)->recno;
  return SQLITE_OK;
}

namespace {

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

}  // namespace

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

}  // namespace vtab

}  // namespace dbf
