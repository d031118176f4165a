#pragma once
// The company's stock items as the lists, searches and the stock value find them: from a snapshot
// of a few `Materials` fields (data/column_snapshot.h) rather than by reading every item, which
// at 1.3 KB a row makes each pass over 200,000 items some 260 MB. The rows kept and their order
// are what SQL gives for the same `WHERE` and `ORDER BY` (equal values by record number).

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class ColumnSnapshot;
class Connection;
}  // namespace data

namespace stock {

// The item fields the snapshot holds, read once for every stock window of the process.
[[nodiscard]] std::shared_ptr<const data::ColumnSnapshot> itemColumns(data::Connection& conn);

// `COYCODE` = coyCode, and each term that is set.
struct ItemSelection {
  int coyCode = 0;
  std::optional<QString> line{};  // `STKLINE` = line
  std::optional<int> warnPer{};   // `WARNPER` = warnPer
  std::optional<QString> code{};  // `MATCODE` = code
  std::optional<double> below{};  // `NOITEMS` < below
  QString likeField{};            // when set: UPPER(likeField) LIKE UPPER(likePattern)
  QString likePattern{};
  std::vector<QString> orderBy{};  // fields of the snapshot; empty: stored order
  bool firstOnly = false;          // only the first row
};

// The record numbers of the items `sel` keeps, in its order. Deleted items count only when the
// connection shows them. Throws data::Error.
[[nodiscard]] std::vector<uint32_t> selectItems(data::Connection& conn, const ItemSelection& sel);

}  // namespace stock
