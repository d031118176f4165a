#include "data/column_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "data/connection.h"
#include "data/error.h"
#include "data/raw_field.h"
#include "dbf/find_file.h"
#include "dbf/sql_value.h"
#include "dbf/table.h"

namespace data {

namespace {

void foldInto(std::string_view s, std::string* out) {
  for (char c : s) out->push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
}

int64_t nanos(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Snapshots kept for the process, of any tables.
constexpr size_t kKept = 4;

}  // namespace

struct ColumnSnapshot::Range {
  uint32_t first = 0;
  uint32_t end = 0;
  std::vector<std::string> texts;  // per column: this range's values, one after another
  dbf::Status status;
};

struct ColumnSnapshot::Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime = 0;
  int64_t ctime = 0;
  friend bool operator==(const Stamp&, const Stamp&) = default;

  static bool of(const std::string& path, Stamp* out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *out = {st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
    return true;
  }
};

ColumnSnapshot::ColumnSnapshot() = default;
ColumnSnapshot::~ColumnSnapshot() = default;

std::shared_ptr<const ColumnSnapshot> ColumnSnapshot::get(Connection& conn, const QString& table,
                                                          const std::vector<QString>& fields) {
  std::string file = table.toStdString();
  if (!table.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) file += ".dbf";
  auto path = dbf::findFileCaseBlind(conn.folder(), file);
  if (path.status().isNotFound())
    throw Error(table, QStringLiteral("no such table in the data folder"), path.status());
  throwIfError(path.status(), table);

  // The snapshots kept, the last used last; a stale one goes at the next look.
  static std::vector<std::pair<std::string, std::shared_ptr<const ColumnSnapshot>>> kept;
  const std::string key = path->string();
  for (auto it = kept.begin(); it != kept.end();) {
    if (it->first != key) {
      ++it;
    } else if (!it->second->fresh()) {
      it = kept.erase(it);
    } else if (std::all_of(fields.begin(), fields.end(),
                           [&](const QString& f) { return it->second->column(f) >= 0; })) {
      std::shared_ptr<const ColumnSnapshot> s = it->second;
      kept.erase(it);
      kept.emplace_back(key, s);
      return s;
    } else {
      ++it;
    }
  }

  std::shared_ptr<ColumnSnapshot> s(new ColumnSnapshot);
  s->path_ = key;
  Stamp before;
  struct timespec start {};
  clock_gettime(CLOCK_REALTIME, &start);
  const bool stamped = Stamp::of(key, &before);
  auto opened = dbf::Table::open(*path, {.readOnly = true});
  throwIfError(opened.status(), table, QStringLiteral("cannot open the table"));
  dbf::Table& t = **opened;
  const dbf::TableSchema& schema = t.schema();
  for (const QString& f : fields) {
    const int i = schema.fieldIndex(f.toStdString());
    if (i < 0) throw Error(table, QStringLiteral("no field %1").arg(f));
    const dbf::FieldDef& def = schema.fields[size_t(i)];
    Column c;
    c.name = QString::fromStdString(def.name);
    c.field = size_t(i);
    switch (def.type) {
      case 'C':
        c.isText = true;
        break;
      case 'N':
      case 'F':
      case 'B':
      case 'Y':
      case 'I':
      case 'L':
        break;
      default:
        throw Error(table, QStringLiteral("field %1 is neither text nor a number").arg(f));
    }
    s->cols_.push_back(std::move(c));
  }

  const uint32_t n = t.recordCount();
  s->count_ = n;
  s->deleted_.resize(n);
  for (Column& c : s->cols_) {
    if (c.isText)
      c.ends.resize(n);
    else
      c.numbers.resize(n);
    const dbf::FieldDef& def = schema.fields[c.field];
    if (def.nullable()) c.nulls.resize(n);
    c.plain = !def.nullable() && !(c.isText && def.isBinaryData());
  }
  // A table of many records is read in a few ranges at once, each into arenas of its own that
  // are joined afterwards; the file is read with pread, so the ranges share it safely.
  const unsigned ranges =
      std::clamp<unsigned>(n / detail::kRecordsPerRange, 1,
                           std::min(detail::kMaxRanges,
                                    std::max(1u, std::thread::hardware_concurrency())));
  std::vector<Range> parts(ranges);
  for (unsigned r = 0; r < ranges; ++r) {
    parts[r].first = uint32_t(uint64_t(n) * r / ranges);
    parts[r].end = uint32_t(uint64_t(n) * (r + 1) / ranges);
    parts[r].texts.resize(s->cols_.size());
  }
  std::mutex engine;  // the engine's decoding is not shared between threads
  {
    std::vector<std::jthread> workers;
    unsigned r = 1;
    try {
      for (; r < ranges; ++r) workers.emplace_back([&, r] { s->readRange(t, parts[r], engine); });
    } catch (const std::system_error&) {
      // No thread to be had: this one reads the ranges left.
      for (; r < ranges; ++r) s->readRange(t, parts[r], engine);
    }
    s->readRange(t, parts[0], engine);
  }
  for (const Range& part : parts)
    throwIfError(part.status, table, QStringLiteral("cannot read the table"));
  for (size_t c = 0; c < s->cols_.size(); ++c) {
    Column& col = s->cols_[c];
    if (!col.isText) continue;
    size_t total = 0;
    for (const Range& part : parts) total += part.texts[c].size();
    col.texts.reserve(total);
    for (const Range& part : parts) {
      const uint32_t base = uint32_t(col.texts.size());
      col.texts += part.texts[c];
      for (uint32_t i = part.first; i < part.end; ++i) col.ends[i] += base;
    }
  }
  (void)t.close();

  // Trusted later only when nothing wrote the file during the read, nor in the clock ticks just
  // before it (a write there may have left the times unchanged).
  Stamp after;
  const int64_t racyFrom =
      nanos(start) - std::chrono::duration_cast<std::chrono::nanoseconds>(kRacyWindow).count();
  if (stamped && Stamp::of(key, &after) && after == before && before.mtime < racyFrom)
    s->stamp_ = std::make_unique<Stamp>(before);
  kept.emplace_back(key, s);
  if (kept.size() > kKept) kept.erase(kept.begin());
  return s;
}

void ColumnSnapshot::readRange(dbf::Table& t, Range& part, std::mutex& engine) {
  const dbf::TableSchema& schema = t.schema();
  const uint32_t reclen = schema.recordLength;
  const uint32_t perChunk = std::max<uint32_t>(1, uint32_t(detail::kChunkBytes / reclen));
  std::vector<uint8_t> buf(size_t(perChunk) * reclen);
  for (size_t ci = 0; ci < cols_.size(); ++ci)
    if (cols_[ci].isText)
      part.texts[ci].reserve(size_t(part.end - part.first) *
                             std::min<size_t>(32, schema.fields[cols_[ci].field].length));
  dbf::SqlValue v;
  for (uint32_t first = part.first; first < part.end; first += perChunk) {
    const uint32_t many = std::min(perChunk, part.end - first);
    part.status = t.file().readExact(schema.headerLength + uint64_t(first) * reclen, buf.data(),
                                     size_t(many) * reclen);
    if (!part.status.ok()) return;
    for (uint32_t k = 0; k < many; ++k) {
      const uint8_t* rec = buf.data() + size_t(k) * reclen;
      const uint32_t i = first + k;
      deleted_[i] = rec[0] == '*';
      for (size_t ci = 0; ci < cols_.size(); ++ci) {
        Column& c = cols_[ci];
        std::string& texts = part.texts[ci];
        const dbf::FieldDef& def = schema.fields[c.field];
        const uint8_t* p = rec + def.offset;
        if (c.plain) {
          if (c.isText) {
            const size_t len = detail::textLength(p, def.length);
            if (detail::isAscii(p, len)) {
              texts.append(reinterpret_cast<const char*>(p), len);
              c.ends[i] = uint32_t(texts.size());
              continue;
            }
          } else if (def.type == 'I') {
            int32_t whole;
            std::memcpy(&whole, p, 4);
            c.numbers[i] = double(whole);
            continue;
          } else if (def.type == 'N' && detail::plainNumber(p, def.length, &c.numbers[i])) {
            continue;
          }
        }
        {
          const std::lock_guard hold(engine);
          part.status = dbf::fieldToSql(t, c.field, rec, &v);
        }
        if (!part.status.ok()) return;
        const bool null = std::holds_alternative<std::monostate>(v);
        if (!c.nulls.empty()) c.nulls[i] = null;
        if (c.isText) {
          if (const auto* text = std::get_if<std::string>(&v)) texts += *text;
          c.ends[i] = uint32_t(texts.size());
        } else if (const auto* d = std::get_if<double>(&v)) {
          c.numbers[i] = *d;
        } else if (const auto* whole = std::get_if<int64_t>(&v)) {
          c.numbers[i] = double(*whole);
        } else {
          c.numbers[i] = 0;
        }
      }
    }
  }
}

int ColumnSnapshot::column(const QString& field) const {
  for (size_t i = 0; i < cols_.size(); ++i)
    if (cols_[i].name.compare(field, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

std::string_view ColumnSnapshot::folded(int col, uint32_t i) const {
  const Column& c = cols_[size_t(col)];
  if (c.foldedTexts.size() != c.texts.size()) {
    c.foldedTexts.resize(c.texts.size());
    std::transform(c.texts.begin(), c.texts.end(), c.foldedTexts.begin(),
                   [](char x) { return x >= 'a' && x <= 'z' ? char(x - 'a' + 'A') : x; });
  }
  const uint32_t from = i == 0 ? 0 : c.ends[i - 1];
  return std::string_view(c.foldedTexts).substr(from, c.ends[i] - from);
}

const std::vector<uint32_t>& ColumnSnapshot::ranks(int col) const {
  auto it = ranks_.find(col);
  if (it != ranks_.end()) return it->second;
  // Sorted on the first eight bytes as one number, the rest compared only on a tie there.
  std::vector<uint64_t> prefix(count_);
  for (uint32_t i = 0; i < count_; ++i) {
    const std::string_view t = text(col, i);
    uint8_t b[8] = {};
    std::memcpy(b, t.data(), std::min<size_t>(8, t.size()));
    uint64_t p = 0;
    for (uint8_t x : b) p = p << 8 | x;
    prefix[i] = p;
  }
  std::vector<uint32_t> idx(count_);
  for (uint32_t i = 0; i < count_; ++i) idx[i] = i;
  const std::vector<uint8_t>& nulls = cols_[size_t(col)].nulls;
  auto cmp = [&](uint32_t a, uint32_t b) {
    // NULL first, as SQL sorts it.
    if (!nulls.empty() && nulls[a] != nulls[b]) return nulls[a] > nulls[b];
    if (prefix[a] != prefix[b]) return prefix[a] < prefix[b];
    const int c = text(col, a).compare(text(col, b));
    return c != 0 ? c < 0 : a < b;
  };
  std::sort(idx.begin(), idx.end(), cmp);
  std::vector<uint32_t> rank(count_);
  uint32_t r = 0;
  for (uint32_t k = 0; k < count_; ++k) {
    if (k > 0) {
      const uint32_t a = idx[k - 1], b = idx[k];
      if (isNull(col, a) != isNull(col, b) || text(col, a) != text(col, b)) ++r;
    }
    rank[idx[k]] = r;
  }
  orders_.emplace(std::vector<int>{col}, std::move(idx));
  return ranks_.emplace(col, std::move(rank)).first->second;
}

const std::vector<uint32_t>& ColumnSnapshot::order(const std::vector<int>& cols) const {
  auto it = orders_.find(cols);
  if (it != orders_.end()) return it->second;
  std::vector<const std::vector<uint32_t>*> rs;
  for (int c : cols) rs.push_back(&ranks(c));
  it = orders_.find(cols);  // one column: made with its ranks
  if (it != orders_.end()) return it->second;
  std::vector<uint32_t> idx(count_);
  for (uint32_t i = 0; i < count_; ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
    for (const auto* r : rs)
      if ((*r)[a] != (*r)[b]) return (*r)[a] < (*r)[b];
    return a < b;
  });
  return orders_.emplace(cols, std::move(idx)).first->second;
}

bool ColumnSnapshot::fresh() const {
  Stamp now;
  return stamp_ && Stamp::of(path_, &now) && now == *stamp_;
}

LikePattern::LikePattern(const QString& pattern) {
  foldInto(pattern.toStdString(), &pattern_);
  if (pattern_.size() >= 2 && pattern_.front() == '%' && pattern_.back() == '%') {
    inner_ = pattern_.substr(1, pattern_.size() - 2);
    plainInner_ = inner_.find_first_of("%_") == std::string::npos;
  }
}

namespace {

// Bytes of the UTF-8 character that starts with `lead`.
size_t charLength(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

bool LikePattern::matches(std::string_view s) const {
  if (plainInner_) return s.find(inner_) != std::string_view::npos;
  // A glob match with backtracking to the last '%': each '%' only ever needs to grow.
  const std::string_view p = pattern_;
  size_t pi = 0, si = 0;
  size_t starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '%') {
      starP = ++pi;
      starS = si;
      continue;
    }
    if (pi < p.size() && p[pi] == '_') {
      ++pi;
      si = std::min(s.size(), si + charLength(uint8_t(s[si])));
      continue;
    }
    if (pi < p.size() && p[pi] == s[si]) {
      ++pi;
      ++si;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    pi = starP;
    starS = std::min(s.size(), starS + charLength(uint8_t(s[starS])));
    si = starS;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size() && si == s.size();
}

}  // namespace data
