/*
 * Reads the records of one table straight from its file, split into ranges that may run on several
 * threads, and hands each record to a callback. The constructor opens the table, sorts the wanted
 * fields by how their bytes can be read and notes the file's state; run() then does the reading.
 * Record's getters parse plain bytes themselves and turn to the engine for the rest, one thread at
 * a time. A failure is kept in its range's Part and thrown by run() after the ranges have ended.
 * since() compares an earlier file state with this one, telling a caller whether earlier results
 * still hold or records were appended.
 */
#include "data/record_pass.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <variant>

#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/raw_field.h"
#include "dbf/date.h"
#include "dbf/file.h"
#include "dbf/find_file.h"
#include "dbf/sql_value.h"
#include "dbf/table.h"

namespace data {

namespace {

// How one requested field is read. The flags are worked out once in the constructor, so the
// getters can choose between raw bytes, remembered values and the engine without looking at the
// schema for each record.
struct Column {
  size_t field = 0;
  uint32_t offset = 0, length = 0;
  char type = 'C';
  bool plainText = false;    // a character field neither nullable nor binary
  bool plainNumber = false;  // a numeric field, not nullable
  bool memo = false;         // value from its bytes alone: decoded once per distinct bytes
  bool nullable = false;
};

int64_t nanos(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// A write in the same tick of the file system's clock as a look may leave the times unchanged.
constexpr int64_t kRacyNanos = 2'000'000'000;

// The state of `t`'s file; `st` its stat taken before it was opened (null: none to be had).
void stateOf(dbf::Table& t, const struct stat* st, const struct timespec& now,
             RecordPass::FileState* out) {
  const dbf::TableSchema& schema = t.schema();
  out->count = t.recordCount();
  out->head.resize(schema.headerLength);
  // An unreadable header leaves `head` empty, which marks the state racy below and makes since()
  // answer Changed.
  if (!t.file().readExact(0, out->head.data(), out->head.size()).ok()) out->head.clear();
  // The date of the last write and the record count move at every append.
  for (size_t i = 1; i < 8 && i < out->head.size(); ++i) out->head[i] = 0;
  if (out->count > 0) {
    out->last.resize(schema.recordLength);
    if (!t.file()
             .readExact(schema.headerLength + uint64_t(out->count - 1) * schema.recordLength,
                        out->last.data(), out->last.size())
             .ok())
      out->last.clear();
  }
  // Without a stat, the fields from `dev` on keep their defaults.
  if (!st) return;
  out->dev = uint64_t(st->st_dev);
  out->ino = uint64_t(st->st_ino);
  out->size = uint64_t(st->st_size);
  out->mtime = nanos(st->st_mtim);
  out->ctime = nanos(st->st_ctim);
  // A file written less than two seconds before the look is marked racy: a later write could leave
  // the same times, so since() does not rely on such a state.
  out->racy = nanos(now) - out->mtime < kRacyNanos || out->head.empty();
}

}  // namespace

// What the ranges of a pass share. While they run it is read without a lock, except that decoding
// through `t` takes `engine`.
struct RecordPass::State {
  QString table;
  FileState file;
  std::unique_ptr<dbf::Table> t;
  std::vector<Column> cols;
  bool hideDeleted = true;
  unsigned parts = 1;
  std::mutex engine;  // the engine's decoding is not shared between threads
};

// The working state of one range, used by the one thread that reads it, so `memo`, `scratch` and
// `status` need no lock.
struct RecordPass::Record::Part {
  State* s = nullptr;
  // Per column: stored bytes -> the value SQL gives for them.
  std::vector<std::unordered_map<std::string, dbf::SqlValue>> memo;
  // Holds the last value that was not remembered in `memo`; the next such decode overwrites it,
  // whichever column it is for.
  mutable dbf::SqlValue scratch;
  dbf::Status status;

  // The reference stays good for the whole run when the column is remembered, as map entries do
  // not move when others are added; otherwise it points at `scratch` and lasts until the next
  // decode into it.
  const dbf::SqlValue& value(int col, const uint8_t* rec) {
    const Column& c = s->cols[size_t(col)];
    if (c.memo) {
      auto& m = memo[size_t(col)];
      const std::string key(reinterpret_cast<const char*>(rec + c.offset), c.length);
      auto it = m.find(key);
      if (it == m.end()) {
        dbf::SqlValue v;
        decode(c, rec, &v);
        it = m.emplace(key, std::move(v)).first;
      }
      return it->second;
    }
    decode(c, rec, &scratch);
    return scratch;
  }

  // A value that fails to decode becomes NULL and its error is kept in `status`, the first one
  // winning. The getters therefore return normally, and run() stops the range once the callback is
  // back.
  void decode(const Column& c, const uint8_t* rec, dbf::SqlValue* out) {
    const std::lock_guard hold(s->engine);
    const dbf::Status st = dbf::fieldToSql(*s->t, c.field, rec, out);
    if (!st.ok()) {
      if (status.ok()) status = st;
      *out = std::monostate{};
    }
  }
};

// The view points into the read buffer, a remembered value or `scratch`, so a caller copies what
// it wants to keep past the current record or the next value asked for. Text with a byte above 127
// goes to the engine for conversion, and a value that is not text gives an empty view.
std::string_view RecordPass::Record::text(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  if (c.plainText) {
    const uint8_t* p = rec_ + c.offset;
    const size_t n = detail::textLength(p, c.length);
    if (detail::isAscii(p, n)) return {reinterpret_cast<const char*>(p), n};
  }
  const auto* s = std::get_if<std::string>(&part_->value(col, rec_));
  return s ? std::string_view(*s) : std::string_view();
}

bool RecordPass::Record::isNull(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  if (c.plainText || c.plainNumber) return false;
  return std::holds_alternative<std::monostate>(part_->value(col, rec_));
}

double RecordPass::Record::asFloat(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  double d = 0;
  // An integer field holds four binary bytes; they are copied out because a field may start at an
  // unaligned address.
  if (c.plainNumber && c.type == 'I') {
    int32_t whole;
    std::memcpy(&whole, rec_ + c.offset, 4);
    return double(whole);
  }
  if (c.plainNumber && detail::plainNumber(rec_ + c.offset, c.length, &d)) return d;
  const dbf::SqlValue& v = part_->value(col, rec_);
  if (const auto* x = std::get_if<double>(&v)) return *x;
  if (const auto* i = std::get_if<int64_t>(&v)) return double(*i);
  if (const auto* t = std::get_if<std::string>(&v))
    return QString::fromStdString(*t).trimmed().toDouble();
  return 0;
}

// The date as the number YYYYMMDD, 0 for an empty one: the bytes "20240315" give 20240315 without
// the engine or a QDate.
int32_t RecordPass::Record::dateKey(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  if (c.type == 'D' && c.memo) {
    const uint8_t* p = rec_ + c.offset;
    int digits[8];
    bool blank = true, plain = true;
    for (int i = 0; i < 8; ++i) {
      // Blanks, zeros and NUL bytes in any mix count as the empty date.
      blank = blank && (p[i] == ' ' || p[i] == '0' || p[i] == 0);
      plain = plain && p[i] >= '0' && p[i] <= '9';
      digits[i] = p[i] - '0';
    }
    if (blank) return 0;
    if (plain) {
      const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
      const int m = digits[4] * 10 + digits[5], d = digits[6] * 10 + digits[7];
      // Eight digits that form no real date, such as 20240230, fall through to the engine.
      if (dbf::isValidYmd(y, m, d)) return y * 10000 + m * 100 + d;
    }
  }
  // Anything else as SQL reads it (a damaged date fails the pass there).
  return RecordPass::dateKey(asDate(col));
}

// The amount in whole cents, taken from the digits where possible so that no binary fraction comes
// into it.
int64_t RecordPass::Record::cents(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  if (c.plainNumber && c.type == 'N') {
    // "  -123.45": two decimals or fewer are cents as they stand.
    const uint8_t* p = rec_ + c.offset;
    size_t i = 0, n = c.length;
    while (i < n && p[i] == ' ') ++i;
    const bool negative = i < n && p[i] == '-';
    if (negative) ++i;
    int64_t v = 0;
    int count = 0, decimals = -1;
    for (; i < n; ++i) {
      const uint8_t ch = p[i];
      if (ch >= '0' && ch <= '9') {
        v = v * 10 + (ch - '0');
        ++count;
        if (decimals >= 0) ++decimals;
      } else if (ch == '.' && decimals < 0) {
        decimals = 0;
      } else {
        count = 99;  // another form: read below
        break;
      }
    }
    if (count > 0 && count <= 15 && decimals <= 2) {
      // Fills up to two decimals: "12.5" has v = 125 and one decimal, so one step gives 1250; "12"
      // has none (-1, taken as 0), so two steps give 1200. Three or more decimals need rounding
      // and go the way below.
      for (int k = std::max(decimals, 0); k < 2; ++k) v *= 10;
      return negative ? -v : v;
    }
  }
  return std::llround(common::roundCents(asFloat(col)) * 100);
}

// The field as stored, trailing blanks included, lasting no longer than the read buffer's
// contents.
std::string_view RecordPass::Record::bytes(int col) const {
  const Column& c = part_->s->cols[size_t(col)];
  if (c.nullable && isNull(col)) return {};  // a NULL's bytes mean nothing
  return {reinterpret_cast<const char*>(rec_ + c.offset), c.length};
}

QDate RecordPass::Record::asDate(int col) const {
  const std::string_view t = text(col);
  return QDate::fromString(QString::fromLatin1(t.data(), qsizetype(t.size())).trimmed(),
                           Qt::ISODate);
}

RecordPass::RecordPass(Connection& conn, const QString& table, const std::vector<QString>& fields,
                       unsigned maxParts)
    : s_(new State) {
  s_->table = table;
  s_->hideDeleted = conn.hidesDeleted();
  std::string file = table.toStdString();
  if (!table.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) file += ".dbf";
  auto path = dbf::findFileCaseBlind(conn.folder(), file);
  if (path.status().isNotFound())
    throw Error(table, QStringLiteral("no such table in the data folder"), path.status());
  throwIfError(path.status(), table);
  // The clock is read before the stat, and the stat before the open. A write that slips in between
  // then makes the noted times older than the contents, so a later comparison errs towards
  // Changed.
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  const bool stamped = ::stat(path->c_str(), &st) == 0;
  auto opened = dbf::Table::open(*path, {.readOnly = true});
  throwIfError(opened.status(), table, QStringLiteral("cannot open the table"));
  s_->t = std::move(*opened);
  stateOf(*s_->t, stamped ? &st : nullptr, now, &s_->file);
  const dbf::TableSchema& schema = s_->t->schema();
  for (const QString& f : fields) {
    const int i = schema.fieldIndex(f.toStdString());
    if (i < 0) throw Error(table, QStringLiteral("no field %1").arg(f));
    const dbf::FieldDef& def = schema.fields[size_t(i)];
    Column c;
    c.field = size_t(i);
    c.offset = def.offset;
    c.length = def.length;
    c.type = def.type;
    c.plainText = def.type == 'C' && !def.nullable() && !def.isBinaryData();
    c.plainNumber = (def.type == 'N' || def.type == 'I') && !def.nullable();
    c.nullable = def.nullable();
    // Remembering needs a value that depends on the field's own bytes. A nullable field's NULL
    // mark lies outside them and a memo field's text is stored elsewhere, so both are left out;
    // the length limit keeps the keys short.
    c.memo = !def.nullable() && !def.isMemo() && def.length <= 64 &&
             (def.type == 'C' || def.type == 'D' || def.type == 'L');
    s_->cols.push_back(c);
  }
  const uint32_t n = s_->t->recordCount();
  // One range per 16384 records: 50,000 records give 3, if the limits allow.
  // hardware_concurrency() may return 0, and the inner max() calls keep the upper bound from
  // falling below 1, which clamp requires.
  s_->parts = std::clamp<unsigned>(n / detail::kRecordsPerRange, 1,
                                   std::min({detail::kMaxRanges, std::max(1u, maxParts),
                                             std::max(1u, std::thread::hardware_concurrency())}));
}

RecordPass::~RecordPass() {
  if (s_ && s_->t) (void)s_->t->close();
}

unsigned RecordPass::parts() const { return s_->parts; }

const RecordPass::FileState& RecordPass::fileState() const { return s_->file; }

// `before` is the state noted by an earlier pass. Any doubt gives Changed, so the caller reads the
// table anew.
RecordPass::Since RecordPass::since(const FileState& before) const {
  const FileState& now = s_->file;
  if (before.racy || now.head.empty() || now.dev != before.dev || now.ino != before.ino ||
      now.head != before.head)
    return Since::Changed;
  if (now.count == before.count)
    return now.size == before.size && now.mtime == before.mtime && now.ctime == before.ctime
               ? Since::Same
               : Since::Changed;
  if (now.count < before.count) return Since::Changed;
  // The size holds the records, with or without the end-of-file mark, before and now.
  const dbf::TableSchema& schema = s_->t->schema();
  // With a 100-byte header and 50-byte records, 10 records must make a file of 600 or 601 bytes.
  auto holds = [&](uint64_t size, uint32_t count) {
    const uint64_t bytes = schema.headerLength + uint64_t(count) * schema.recordLength;
    return size == bytes || size == bytes + 1;
  };
  if (!holds(before.size, before.count) || !holds(now.size, now.count)) return Since::Changed;
  // The record that was last then must still read the same. If it could not be read at the time,
  // `before.last` is empty and cannot match.
  if (before.count > 0) {
    std::string last(schema.recordLength, '\0');
    if (!s_->t->file()
             .readExact(schema.headerLength + uint64_t(before.count - 1) * schema.recordLength,
                        last.data(), last.size())
             .ok() ||
        last != before.last)
      return Since::Changed;
  }
  return Since::Appended;
}

// Logicals count as numbers here.
bool RecordPass::isNumber(int col) const {
  const char type = s_->cols[size_t(col)].type;
  return type == 'N' || type == 'F' || type == 'B' || type == 'Y' || type == 'I' || type == 'L';
}

std::string RecordPass::dateText(const QDate& d) {
  return d.isValid() ? dbf::dateText(int32_t(d.toJulianDay())) : std::string();
}

int32_t RecordPass::dateKey(const QDate& d) {
  return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

// Starts after the first `first` records, 0 meaning the whole table. `each` gets the range's
// index, below parts(), and may run for several ranges at once; a caller that keeps separate
// totals per index needs no lock for them. Within a range, records come in ascending order.
void RecordPass::run(const std::function<void(unsigned, const Record&)>& each, uint32_t first) {
  State& s = *s_;
  dbf::Table& t = *s.t;
  const dbf::TableSchema& schema = t.schema();
  const uint32_t n = t.recordCount();
  first = std::min(first, n);
  const uint32_t reclen = schema.recordLength;
  // A few new records are read on this thread alone.
  const unsigned active = std::clamp<unsigned>((n - first) / detail::kRecordsPerRange, 1, s.parts);
  std::vector<Record::Part> parts(s.parts);
  auto readRange = [&](unsigned r) {
    Record::Part& part = parts[r];
    part.s = &s;
    part.memo.resize(s.cols.size());
    // Each range ends where the next begins: 50,000 records in 3 ranges split at 16,666 and
    // 33,333. The product is taken in 64 bits, since it can exceed 32.
    const uint32_t begin = first + uint32_t(uint64_t(n - first) * r / active);
    const uint32_t end = first + uint32_t(uint64_t(n - first) * (r + 1) / active);
    // At least one record, even when a single one is longer than a chunk.
    const uint32_t perChunk = std::max<uint32_t>(1, uint32_t(detail::kChunkBytes / reclen));
    // Plain reads into a buffer used again: a mapping made for the pass costs more in faults
    // and page tables than the copy, and one kept would hold the whole file resident.
    std::vector<uint8_t> buf(size_t(perChunk) * reclen);
    Record rec;
    rec.part_ = &part;
    for (uint32_t from = begin; from < end; from += perChunk) {
      const uint32_t many = std::min(perChunk, end - from);
      const dbf::Status st = t.file().readExact(schema.headerLength + uint64_t(from) * reclen,
                                                buf.data(), size_t(many) * reclen);
      if (!st.ok()) {
        part.status = st;
        return;
      }
      for (uint32_t k = 0; k < many; ++k) {
        rec.rec_ = buf.data() + size_t(k) * reclen;
        // The first byte of a record is its deletion mark.
        if (s.hideDeleted && rec.rec_[0] == '*') continue;
        // `from` and `k` count from 0, record numbers from 1.
        rec.recNo_ = from + k + 1;
        each(r, rec);
        // Catches a decoding error met while `each` asked for values; the other ranges read on.
        if (!part.status.ok()) return;
      }
    }
  };
  {
    // The end of this block joins the workers, so the statuses are looked at only when no range is
    // still running.
    std::vector<std::jthread> workers;
    unsigned r = 1;
    try {
      for (; r < active; ++r) workers.emplace_back(readRange, r);
    } catch (const std::system_error&) {
      // No thread to be had: this one reads the ranges left.
      for (; r < active; ++r) readRange(r);
    }
    readRange(0);
  }
  // When several ranges failed, the error of the lowest one is thrown.
  for (const Record::Part& part : parts)
    throwIfError(part.status, s.table, QStringLiteral("cannot read the table"));
}

}  // namespace data
