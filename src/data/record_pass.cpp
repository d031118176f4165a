#include "data/record_pass.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <variant>

#include "data/connection.h"
#include "data/error.h"
#include "data/raw_field.h"
#include "dbf/find_file.h"
#include "dbf/sql_value.h"
#include "dbf/table.h"

namespace data {

namespace {

struct Column {
  size_t field = 0;
  uint32_t offset = 0, length = 0;
  char type = 'C';
  bool plainText = false;    // a character field neither nullable nor binary
  bool plainNumber = false;  // a numeric field, not nullable
  bool memo = false;         // value from its bytes alone: decoded once per distinct bytes
};

}  // namespace

struct RecordPass::State {
  QString table;
  std::unique_ptr<dbf::Table> t;
  std::vector<Column> cols;
  bool hideDeleted = true;
  unsigned parts = 1;
  std::mutex engine;  // the engine's decoding is not shared between threads
};

struct RecordPass::Record::Part {
  State* s = nullptr;
  // Per column: stored bytes -> the value SQL gives for them.
  std::vector<std::unordered_map<std::string, dbf::SqlValue>> memo;
  mutable dbf::SqlValue scratch;
  dbf::Status status;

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

  void decode(const Column& c, const uint8_t* rec, dbf::SqlValue* out) {
    const std::lock_guard hold(s->engine);
    const dbf::Status st = dbf::fieldToSql(*s->t, c.field, rec, out);
    if (!st.ok()) {
      if (status.ok()) status = st;
      *out = std::monostate{};
    }
  }
};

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
  auto opened = dbf::Table::open(*path, {.readOnly = true});
  throwIfError(opened.status(), table, QStringLiteral("cannot open the table"));
  s_->t = std::move(*opened);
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
    c.memo = !def.nullable() && !def.isMemo() && def.length <= 64 &&
             (def.type == 'C' || def.type == 'D' || def.type == 'L');
    s_->cols.push_back(c);
  }
  const uint32_t n = s_->t->recordCount();
  s_->parts = std::clamp<unsigned>(n / detail::kRecordsPerRange, 1,
                                   std::min({detail::kMaxRanges, std::max(1u, maxParts),
                                             std::max(1u, std::thread::hardware_concurrency())}));
}

RecordPass::~RecordPass() {
  if (s_ && s_->t) (void)s_->t->close();
}

unsigned RecordPass::parts() const { return s_->parts; }

bool RecordPass::isNumber(int col) const {
  const char type = s_->cols[size_t(col)].type;
  return type == 'N' || type == 'F' || type == 'B' || type == 'Y' || type == 'I' || type == 'L';
}

std::string RecordPass::dateText(const QDate& d) {
  return d.isValid() ? dbf::dateText(int32_t(d.toJulianDay())) : std::string();
}

void RecordPass::run(const std::function<void(unsigned, const Record&)>& each) {
  State& s = *s_;
  dbf::Table& t = *s.t;
  const dbf::TableSchema& schema = t.schema();
  const uint32_t n = t.recordCount();
  const uint32_t reclen = schema.recordLength;
  std::vector<Record::Part> parts(s.parts);
  auto readRange = [&](unsigned r) {
    Record::Part& part = parts[r];
    part.s = &s;
    part.memo.resize(s.cols.size());
    const uint32_t first = uint32_t(uint64_t(n) * r / s.parts);
    const uint32_t end = uint32_t(uint64_t(n) * (r + 1) / s.parts);
    const uint32_t perChunk = std::max<uint32_t>(1, uint32_t(detail::kChunkBytes / reclen));
    std::vector<uint8_t> buf(size_t(perChunk) * reclen);
    Record rec;
    rec.part_ = &part;
    for (uint32_t from = first; from < end; from += perChunk) {
      const uint32_t many = std::min(perChunk, end - from);
      const dbf::Status st = t.file().readExact(schema.headerLength + uint64_t(from) * reclen,
                                                buf.data(), size_t(many) * reclen);
      if (!st.ok()) {
        part.status = st;
        return;
      }
      for (uint32_t k = 0; k < many; ++k) {
        rec.rec_ = buf.data() + size_t(k) * reclen;
        if (s.hideDeleted && rec.rec_[0] == '*') continue;
        rec.recNo_ = from + k + 1;
        each(r, rec);
        if (!part.status.ok()) return;
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    unsigned r = 1;
    try {
      for (; r < s.parts; ++r) workers.emplace_back(readRange, r);
    } catch (const std::system_error&) {
      // No thread to be had: this one reads the ranges left.
      for (; r < s.parts; ++r) readRange(r);
    }
    readRange(0);
  }
  for (const Record::Part& part : parts)
    throwIfError(part.status, s.table, QStringLiteral("cannot read the table"));
}

}  // namespace data
