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

  // Calls `each(part, record)` for every live record from record `first` + 1 on, each range's on
  // its own thread; returns once every range is read. `each` touches only what its part owns and
  // throws nothing. Throws Error when the file cannot be read.
  void run(const std::function<void(unsigned part, const Record& record)>& each,
           uint32_t first = 0);

  // What the file held when the pass opened it, so that a later pass can tell whether it has
  // only grown since by records appended after those (and then read the new ones alone).
  struct FileState {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtime = 0, ctime = 0;  // nanoseconds
    uint32_t count = 0;
    bool racy = true;  // written within a tick of the look: its times may not move at a write
    std::string head;  // the header, its date and record count aside
    std::string last;  // the last record
  };
  [[nodiscard]] const FileState& fileState() const;
  // How the file stands against `before`, a state of the same table taken earlier:
  //   Same: the same file, size, times, header and records;
  //   Appended: the same file, its header the same but for the date and count, with more
  //     records, the size theirs, and the old last record as it was;
  //   Changed: anything else (a deletion mark or an edit moves the times and keeps the count).
  // An edit among the old records made together with an append shows only when it touches the
  // old last record.
  enum class Since { Same, Appended, Changed };
  [[nodiscard]] Since since(const FileState& before) const;

  // The text SQL compares a date parameter with.
  [[nodiscard]] static std::string dateText(const QDate& d);
  // A date as the number YYYYMMDD, which orders as dateText does; 0 for an invalid date, as the
  // empty text orders before every date.
  [[nodiscard]] static int32_t dateKey(const QDate& d);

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
    // A date field's value as dateKey gives it (0 for a blank or NULL date), read in place from
    // its eight digits.
    [[nodiscard]] int32_t dateKey(int col) const;
    // A number field's value rounded to cents (common::roundCents), as a count of cents.
    [[nodiscard]] int64_t cents(int col) const;
    // A field's stored bytes (empty for NULL), for callers that map them to a meaning once per
    // distinct value.
    [[nodiscard]] std::string_view bytes(int col) const;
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
