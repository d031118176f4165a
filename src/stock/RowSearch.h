#pragma once
// stock::RowSearch: the search-as-you-type of a list of a company's rows: the first row, in
// stored order, whose field contains a text in any case. The field's texts are read once, at the
// first search of that field, and kept (12 MB for 200,000 descriptions), so each keystroke after
// the first costs a walk through memory, not through the table. A text that extends the one
// searched before starts where that search stopped, and finds nothing when it found nothing.
//
// The texts are those of the last read: reset() (after the list was read again) forgets them.
// Borrows the connection, which must outlive it.

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace data {
class Connection;
}

namespace stock {

class RowSearch {
 public:
  // The company's rows of `table`.
  RowSearch(data::Connection& conn, QString table);

  void setCompany(int coyCode);
  // The record number of the first row whose `field` contains `text`; 0 when none does.
  // REQUIRES: `text` is not empty. Throws data::Error when the table cannot be read.
  [[nodiscard]] uint32_t first(const QString& field, const QString& text);
  void reset();

 private:
  struct Texts {
    std::vector<uint32_t> recnos;  // stored order
    std::vector<QString> texts;
    QString lastText;   // searched last
    size_t lastAt = 0;  // where it was found; recnos.size() when nowhere
  };

  data::Connection& conn_;
  QString table_;
  int coyCode_ = 0;
  std::map<QString, Texts> fields_;
};

}  // namespace stock
