#pragma once
// Which orders (`StkOrder` headers) the order windows list, as record numbers: from a snapshot of
// the few header fields the lists filter on (data/column_snapshot.h), so that a company of
// 100,000 orders is filtered, searched and ordered at each keystroke without reading every
// header. The snapshot holds no dates: the orderings read `ORDDATE` of every header in one pass
// and keep it while the snapshot is fresh. The rows kept and their order are those SQL gives for
// the same `WHERE` and `ORDER BY` (equal values in stored order); without an `ORDER BY` that is
// stored order. Deleted headers count only when the connection shows them. Every function throws
// data::Error.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace data {
class ColumnSnapshot;
class Connection;
}  // namespace data

namespace orders {

// The header fields the snapshot holds: `COYCODE`, `SUPPCODE`, `CLICODE`, `ORDERNO`.
[[nodiscard]] std::shared_ptr<const data::ColumnSnapshot> orderColumns(data::Connection& conn);

// The stock order window's list: `COYCODE` = the company and `SUPPCODE` = `suppCode`, or, with
// `suppCode` empty, `SUPPCODE` <> '' (every supplier stock order, no client order); stored order.
[[nodiscard]] std::vector<uint32_t> supplierOrders(data::Connection& conn, int coyCode,
                                                   const QString& suppCode);

// The company's orders whose `field` (`SUPPCODE` or `CLICODE`) holds `text` (trimmed) anywhere,
// in any letter case: SQL's `UPPER(field) LIKE UPPER('%text%')`; stored order.
[[nodiscard]] std::vector<uint32_t> ordersContaining(data::Connection& conn, int coyCode,
                                                     const QString& field, const QString& text);

enum class OrderSort { kSupplier, kDate, kClient };

// The company's orders by `SUPPCODE, ORDDATE`, `ORDDATE` or `CLICODE, ORDDATE`; with `key` not
// empty, kSupplier keeps `SUPPCODE` = key and kClient `CLICODE` = key (the whole text, exact).
[[nodiscard]] std::vector<uint32_t> sortedOrders(data::Connection& conn, int coyCode,
                                                 OrderSort sort, const QString& key);

// The first of `recnos` whose `ORDERNO` is `orderNo` (trimmed); -1 when none is.
[[nodiscard]] int rowOfOrder(const data::ColumnSnapshot& columns,
                             const std::vector<uint32_t>& recnos, const QString& orderNo);

}  // namespace orders
