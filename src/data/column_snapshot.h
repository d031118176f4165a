#pragma once
// data::ColumnSnapshot: some fields of every record of one table, read in one pass over the file
// and kept in memory, for lists and searches that would otherwise read every record of a large
// table at each use (a search keystroke, a list in another order, a total at open).
//
// Values are as SQL gives them (query.h): text UTF-8 without trailing blanks; numbers as double;
// a NULL (a nullable field's flag) apart. Orders are SQL's `ORDER BY` on text (byte order of the
// UTF-8, NULL first), equal values by record number.
//
// Freshness. get() hands back the snapshot this process holds for the table while the file is
// as it was read: same file, size, modification and change times. Any write to the file, by this
// process or another, moves those times. A snapshot read while the file's modification time was
// within kRacyWindow of the read is never trusted again (a write in the same tick of the file
// system's clock would leave the times as they were), so right after a save each use reads the
// table again, as SQL would. On a network share whose client caches file times, another
// machine's write shows once that cache expires (about a second).
//
// Record i + 1 is at index i. A snapshot is immutable and shared; the process keeps the last few
// used (a window opened again finds its table's snapshot while the file is unchanged), each about
// 150 bytes an item for the stock items' fields. One thread (the program's GUI thread) uses them;
// a large table is read by a few threads at once, inside get().

#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {
class Table;
}

namespace data {

class Connection;

class ColumnSnapshot {
 public:
  static constexpr std::chrono::seconds kRacyWindow{2};

  // The snapshot of `fields` (names as in the table, any case) of `table` in `conn`'s folder: the
  // one held for this process when it is fresh (see above) and holds those fields, else read now.
  // Fields must be character, numeric, float, double, currency, integer or logical. Throws Error
  // (missing table or field, a field of another type, a damaged file).
  static std::shared_ptr<const ColumnSnapshot> get(Connection& conn, const QString& table,
                                                   const std::vector<QString>& fields);

  ColumnSnapshot(const ColumnSnapshot&) = delete;
  ColumnSnapshot& operator=(const ColumnSnapshot&) = delete;
  ~ColumnSnapshot();

  [[nodiscard]] uint32_t count() const { return count_; }
  [[nodiscard]] bool deleted(uint32_t i) const { return deleted_[i] != 0; }
  // The column of `field` (any case); -1 when the snapshot lacks it.
  [[nodiscard]] int column(const QString& field) const;
  [[nodiscard]] bool isNull(int col, uint32_t i) const {
    const Column& c = cols_[size_t(col)];
    return !c.nulls.empty() && c.nulls[i] != 0;
  }
  // A number column's value (0 when NULL). REQUIRES: a numeric field.
  [[nodiscard]] double number(int col, uint32_t i) const { return cols_[size_t(col)].numbers[i]; }
  // A text column's value, and the same with the letters a-z as A-Z (SQL's UPPER()). Views stay
  // valid while the snapshot lives. REQUIRES: a character field.
  [[nodiscard]] std::string_view text(int col, uint32_t i) const {
    const Column& c = cols_[size_t(col)];
    const uint32_t from = i == 0 ? 0 : c.ends[i - 1];
    return std::string_view(c.texts).substr(from, c.ends[i] - from);
  }
  [[nodiscard]] std::string_view folded(int col, uint32_t i) const;
  // Every record index, ordered by the text columns `cols` in turn, then by record number. Made at
  // the first call for those columns and kept.
  [[nodiscard]] const std::vector<uint32_t>& order(const std::vector<int>& cols) const;

  // Whether the file still holds what was read (one stat of the file).
  [[nodiscard]] bool fresh() const;

 private:
  struct Column {
    QString name;  // as the table spells it
    size_t field = 0;
    bool isText = false;
    bool plain = false;  // neither nullable nor binary text: most values decode without the engine
    std::vector<double> numbers;
    std::string texts;                // every value, one after another
    mutable std::string foldedTexts;  // made at the first search
    std::vector<uint32_t> ends;       // where value i ends in texts (starts at ends[i-1] or 0)
    std::vector<uint8_t> nulls;       // empty when the field is not nullable
  };
  struct Range;
  struct Stamp;
  ColumnSnapshot();
  // Reads the records of `part` into the columns (text into the part's own arenas, their ends
  // relative to them). Decodes through the engine under `engine`.
  void readRange(dbf::Table& t, Range& part, std::mutex& engine);
  // Dense ranks of a text column's values in order (equal values share one).
  const std::vector<uint32_t>& ranks(int col) const;

  std::string path_;
  std::unique_ptr<Stamp> stamp_;  // null when racy: never fresh
  uint32_t count_ = 0;
  std::vector<uint8_t> deleted_;
  std::vector<Column> cols_;
  mutable std::map<std::vector<int>, std::vector<uint32_t>> orders_;
  mutable std::map<int, std::vector<uint32_t>> ranks_;
};

// SQL's `UPPER(x) LIKE UPPER(pattern)`: '%' any run of characters, '_' one character, letters a-z
// matched in either case, every other character exactly.
class LikePattern {
 public:
  explicit LikePattern(const QString& pattern);
  // `folded` is the value with a-z as A-Z (ColumnSnapshot::folded).
  [[nodiscard]] bool matches(std::string_view folded) const;

 private:
  std::string pattern_;  // UTF-8, folded
  std::string inner_;    // when the pattern is '%' + plain text + '%': that text
  bool plainInner_ = false;
};

}  // namespace data
