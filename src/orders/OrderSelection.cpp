#include "orders/OrderSelection.h"

#include <string>

#include "common/link_key.h"
#include "data/column_snapshot.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/StkOrder.h"

namespace orders {

namespace StkOrder = data::tables::StkOrder;

namespace {

// The records of the company's headers that the test made by `makeKeep(snapshot)` keeps, in stored
// order.
template <class MakeKeep>
std::vector<uint32_t> select(data::Connection& conn, int coyCode, MakeKeep makeKeep) {
  const std::shared_ptr<const data::ColumnSnapshot> snap = orderColumns(conn);
  const data::ColumnSnapshot& s = *snap;
  const auto keep = makeKeep(s);
  const int coy = s.column(StkOrder::COYCODE);
  const std::string coyText = common::coyText(coyCode).toStdString();
  const bool hideDeleted = conn.hidesDeleted();
  std::vector<uint32_t> recnos;
  for (uint32_t i = 0; i < s.count(); ++i) {
    if (hideDeleted && s.deleted(i)) continue;
    if (s.isNull(coy, i) || s.text(coy, i) != coyText) continue;
    if (keep(i)) recnos.push_back(i + 1);
  }
  return recnos;
}

}  // namespace

std::shared_ptr<const data::ColumnSnapshot> orderColumns(data::Connection& conn) {
  return data::ColumnSnapshot::get(
      conn, StkOrder::kTable,
      {StkOrder::COYCODE, StkOrder::SUPPCODE, StkOrder::CLICODE, StkOrder::ORDERNO});
}

std::vector<uint32_t> supplierOrders(data::Connection& conn, int coyCode, const QString& suppCode) {
  const std::string wanted = suppCode.toStdString();
  return select(conn, coyCode, [&wanted](const data::ColumnSnapshot& s) {
    const int supp = s.column(StkOrder::SUPPCODE);
    // SQL compares text without its trailing blanks, as the snapshot holds it.
    return [&s, &wanted, supp](uint32_t i) {
      if (s.isNull(supp, i)) return false;
      return wanted.empty() ? !s.text(supp, i).empty() : s.text(supp, i) == wanted;
    };
  });
}

std::vector<uint32_t> ordersContaining(data::Connection& conn, int coyCode, const QString& field,
                                       const QString& text) {
  const data::LikePattern pattern(u'%' + text.trimmed() + u'%');
  return select(conn, coyCode, [&](const data::ColumnSnapshot& s) {
    const int col = s.column(field);
    if (col < 0)
      throw data::Error(StkOrder::kTable, QStringLiteral("no column %1 kept").arg(field));
    return [&s, &pattern, col](uint32_t i) {
      return !s.isNull(col, i) && pattern.matches(s.folded(col, i));
    };
  });
}

std::vector<uint32_t> sortedOrders(data::Connection& conn, int coyCode, OrderSort sort,
                                   const QString& key) {
  data::Query q(conn);
  q.sql().add(QStringLiteral("SELECT RECNO FROM STKORDER WHERE COYCODE = :sCoyCode"));
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  const bool filtered = !key.isEmpty() && sort != OrderSort::kDate;
  if (filtered) {
    q.sql().add(sort == OrderSort::kSupplier ? QStringLiteral("AND SUPPCODE = :sKeyCode")
                                             : QStringLiteral("AND CLICODE = :sKeyCode"));
    q.setString(QStringLiteral("sKeyCode"), key);
  }
  switch (sort) {
    case OrderSort::kSupplier:
      q.sql().add(QStringLiteral("ORDER BY SUPPCODE, ORDDATE, RECNO"));
      break;
    case OrderSort::kDate:
      q.sql().add(QStringLiteral("ORDER BY ORDDATE, RECNO"));
      break;
    case OrderSort::kClient:
      q.sql().add(QStringLiteral("ORDER BY CLICODE, ORDDATE, RECNO"));
      break;
  }
  std::vector<uint32_t> recnos;
  q.forEachRow([&recnos](const data::RowView& r) { recnos.push_back(uint32_t(r.asInteger(0))); });
  return recnos;
}

int rowOfOrder(const data::ColumnSnapshot& s, const std::vector<uint32_t>& recnos,
               const QString& orderNo) {
  const std::string wanted = orderNo.trimmed().toStdString();
  if (wanted.empty()) return -1;
  const int col = s.column(StkOrder::ORDERNO);
  for (size_t r = 0; r < recnos.size(); ++r) {
    const uint32_t i = recnos[r] - 1;
    if (i < s.count() && !s.isNull(col, i) && s.text(col, i) == wanted) return int(r);
  }
  return -1;
}

}  // namespace orders
