/*
 * Turns a record number or an order key into rows: single-row live queries through which the rules
 * edit, and a copied list of an order's lines that stays as it was while those lines change.
 */
#include "orders/OrderRules_internal.h"

#include "common/link_key.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tables/StkOrder.h"

namespace orders::internal {

namespace StkOrder = data::tables::StkOrder;

void openByRecno(data::Query& q, const char* table, uint32_t recno) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM %1 WHERE RECNO = :iRecno").arg(QLatin1String(table))});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
}

bool openHeader(data::Query& q, int coyCode, uint32_t recno) {
  // 0 stands for a header not stored yet, so no query is opened for it.
  if (recno == 0) return false;
  openByRecno(q, "STKORDER", recno);
  // A header whose order number is blank does not count as an order, even in the right company.
  return !q.isEmpty() && q.asString(StkOrder::COYCODE).trimmed() == common::coyText(coyCode) &&
         !q.asString(StkOrder::ORDERNO).trimmed().isEmpty();
}

std::vector<StoredLine> orderLines(data::Connection& conn, const QString& key) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, STOCKNO, LINEUNITS, ORDPROV, LINEAMT FROM ORDDETAIL"),
            QStringLiteral("WHERE ORDNOCOY = :sOrdNoCoy ORDER BY RECNO")});
  q.setString(QStringLiteral("sOrdNoCoy"), key);
  std::vector<StoredLine> lines;
  q.forEachRow([&lines](const data::RowView& r) {
    lines.push_back({uint32_t(r.asInteger(0)), r.asString(1).trimmed(), r.asFloat(2), r.asFloat(3),
                     r.asFloat(4)});
  });
  return lines;
}

}  // namespace orders::internal
