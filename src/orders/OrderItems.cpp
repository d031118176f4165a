#include "orders/OrderItems.h"

#include <array>

#include "data/connection.h"
#include "data/query.h"
#include "data/tables/Materials.h"
#include "stock/StockKeys.h"

namespace orders {

namespace Materials = data::tables::Materials;

namespace {

std::optional<uint32_t> firstWith(data::Connection& conn, const char* field, int coyCode,
                                  const QString& value) {
  data::Query q(conn);
  q.setSql(
      {QStringLiteral("SELECT RECNO FROM MATERIALS WHERE %1 = :sCode").arg(QLatin1String(field)),
       QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCode"), value);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return uint32_t(q.asInteger(QStringLiteral("RECNO")));
}

// The last step of (1): one pass over the company's items, the best field kept.
std::optional<uint32_t> firstCaseBlind(data::Connection& conn, int coyCode, const QString& upper) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, MATCODE, BARCODE, BUSCODE FROM MATERIALS"),
            QStringLiteral("WHERE COYCODE = :iCoyCode AND (UPPER(MATCODE) = :sCode"),
            QStringLiteral("  OR UPPER(BARCODE) = :sCode OR UPPER(BUSCODE) = :sCode)"),
            QStringLiteral("ORDER BY RECNO")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sCode"), upper);
  std::array<uint32_t, 3> best{};  // by field: MATCODE, BARCODE, BUSCODE
  q.forEachRow([&](const data::RowView& r) {
    for (int f = 0; f < 3; ++f)
      if (best[size_t(f)] == 0 && stock::storedMatCode(r.asString(f + 1)) == upper)
        best[size_t(f)] = uint32_t(r.asInteger(0));
  });
  for (uint32_t recno : best)
    if (recno != 0) return recno;
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> findOrderItemRecno(data::Connection& conn, int coyCode,
                                           const QString& code) {
  const QString typed = code.trimmed();
  if (typed.isEmpty()) return std::nullopt;
  const QString upper = stock::storedMatCode(typed);
  if (auto r = firstWith(conn, "MATCODECOY", coyCode, stock::matCodeCoy(typed, coyCode))) return r;
  if (auto r = firstWith(conn, "MATCODE", coyCode, typed)) return r;
  if (auto r = firstWith(conn, "BARCODE", coyCode, typed)) return r;
  if (upper != typed)
    if (auto r = firstWith(conn, "BARCODE", coyCode, upper)) return r;
  return firstCaseBlind(conn, coyCode, upper);
}

std::optional<OrderItem> findOrderItem(data::Connection& conn, int coyCode, const QString& code) {
  const auto recno = findOrderItemRecno(conn, coyCode, code);
  if (!recno) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM MATERIALS WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), *recno);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  OrderItem item;
  item.recno = *recno;
  item.matCode = q.asString(Materials::MATCODE).trimmed();
  item.desc = q.asString(Materials::MATDESC).trimmed();
  item.busCode = q.asString(Materials::BUSCODE).trimmed();
  item.suppCode = q.asString(Materials::SUPPCODE).trimmed();
  item.buyPrice = q.asFloat(Materials::MATBUY);
  item.retail = q.asFloat(Materials::MATPRICE);
  item.inStock = q.asFloat(Materials::NOITEMS);
  item.onOrder = q.asFloat(Materials::ITEMSTOCK);
  item.active = q.asInteger(Materials::MATACTIVE) != 0;
  item.hasItems = q.asInteger(Materials::HASITEMS) == 1;
  return item;
}

}  // namespace orders
