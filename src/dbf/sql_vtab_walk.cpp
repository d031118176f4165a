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

}  // namespace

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

}  // namespace vtab

}  // namespace dbf
