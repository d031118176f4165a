/*
 * Resolves a typed code to one stock item of a company. findOrderItemRecno tries single-field
 * queries in order of precedence and stops at the first hit; only when they fail does it scan the
 * item table, comparing without regard to ASCII letter case. findOrderItem builds on that result
 * and reads the full record into an OrderItem. An empty optional means that no item was found.
 */
#include "orders/OrderItems.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/tables/Materials.h"
#include "stock/StockKeys.h"

namespace orders {

namespace Materials = data::tables::Materials;

namespace {

// `field` is spliced into the SQL because a column name cannot be a bound parameter, so pass only
// fixed names from the code, never typed text. The value itself is bound.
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

// `text` equals `upper` (a code as storedMatCode keeps it) with its letters a to z in capitals.
bool sameCode(std::string_view text, const std::string& upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a to z are raised, so "ab-1" equals "AB-1", while an accented letter must already match
    // byte for byte.
    const char c = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The last step of (1): one pass over the items straight from the file (2), the earliest record
// of each field kept; ranges come in record order.
std::optional<uint32_t> firstCaseBlind(data::Connection& conn, int coyCode, const QString& upper) {
  const std::string code = upper.toStdString();
  data::RecordPass pass(
      conn, Materials::kTable,
      {Materials::COYCODE, Materials::MATCODE, Materials::BARCODE, Materials::BUSCODE});
  // Each part of the pass writes only its own slots, so parts do not compete for a result. A slot
  // of 0 means nothing found yet, and the first match in a part stays.
  std::vector<std::array<uint32_t, 3>> best(pass.parts());  // by field: MATCODE, BARCODE, BUSCODE
  pass.run([&](unsigned part, const data::RecordPass::Record& r) {
    if (r.asInteger(0) != coyCode) return;
    // Field 0 of the record is the company, hence f + 1 for the three codes.
    for (int f = 0; f < 3; ++f)
      if (best[part][size_t(f)] == 0 && sameCode(r.text(f + 1), code))
        best[part][size_t(f)] = r.recNo();
  });
  // Fields are the outer loop, so a `MATCODE` match in the last part beats a `BARCODE` match in
  // the first. Within a field the parts are taken in order, which yields the earliest record.
  for (size_t f = 0; f < 3; ++f)
    for (const auto& part : best)
      if (part[f] != 0) return part[f];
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
  // Skipped when the code is already in capitals, as it would repeat the query just made. "ab12"
  // is tried again as "AB12".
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
  // The record is read by a second query, so it may have gone since the lookup; that counts as not
  // found.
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
  // The flags are read differently: any nonzero value means active, but only exactly 1 means the
  // item has pieces.
  item.active = q.asInteger(Materials::MATACTIVE) != 0;
  item.hasItems = q.asInteger(Materials::HASITEMS) == 1;
  return item;
}

}  // namespace orders
