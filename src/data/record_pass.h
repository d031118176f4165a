#pragma once
// data::RecordPass: one pass over the live records of a table, a few fields of each read straight
// from the file, for sums over a million rows where SQL's per-value cost would dominate. Values
// are those SQL gives (query.h, RowView): text UTF-8 without trailing blanks, dates as their text
// "YYYY-MM-DD" (a blank date the empty text), numbers as double. Nothing is kept: the caller sums
// as the records come.
//
// The records are split into a few ranges read at once, each on a thread of its own; a range's
// records come in record order, and the caller keeps a sum of its own for each range and joins
// them afterwards. Deleted records are left out when the connection hides them.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class Connection;

class RecordPass {
 public:
  class Record;

  // Opens `table` of `conn`'s folder and finds `fields` (any case). Throws Error naming the table
  // when it is missing, lacks a field or cannot be read.
  // The pass reads at most `maxParts` ranges at once (1: all on the calling thread).
  RecordPass(Connection& conn, const QString& table, const std::vector<QString>& fields,
             unsigned maxParts = 4);
  ~RecordPass();
  RecordPass(const RecordPass&) = delete;
  RecordPass& operator=(const RecordPass&) = delete;

  // How many ranges run() reads: part numbers are 0 to parts() - 1, in record order.
  [[nodiscard]] unsigned parts() const;
  // Whether field `col` gives a number (else a text or a date).
  [[nodiscard]] bool isNumber(int col) const;

  // Calls `each(part, record)` for every live record, each range's on its own thread; returns
  // once every range is read. `each` touches only what its part owns and throws nothing. Throws
  // Error when the file cannot be read.
  void run(const std::function<void(unsigned part, const Record& record)>& each);

  // The text SQL compares a date parameter with.
  [[nodiscard]] static std::string dateText(const QDate& d);

  class Record {
   public:
    // A text or date field's value; empty for a NULL or a number.
    [[nodiscard]] std::string_view text(int col) const;
    [[nodiscard]] QString asString(int col) const {
      const std::string_view t = text(col);
      return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    // Whether the field holds NULL (only a nullable field can).
    [[nodiscard]] bool isNull(int col) const;
    // A number field's value, 0 for NULL.
    [[nodiscard]] double asFloat(int col) const;
    [[nodiscard]] qint64 asInteger(int col) const { return qint64(asFloat(col)); }
    [[nodiscard]] QDate asDate(int col) const;
    [[nodiscard]] uint32_t recNo() const { return recNo_; }

   private:
    friend class RecordPass;
    struct Part;
    Part* part_ = nullptr;
    const uint8_t* rec_ = nullptr;
    uint32_t recNo_ = 0;
  };

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace data
