#include "orders/OrderSelection.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/link_key.h"
#include "data/column_snapshot.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/record_pass.h"
#include "data/tables/StkOrder.h"

namespace orders {

namespace StkOrder = data::tables::StkOrder;

namespace {

// The records of the company's headers that the test made by `makeKeep(snapshot)` keeps, in stored
// order.
template <class MakeKeep>
std::vector<uint32_t> select(const data::ColumnSnapshot& s, const data::Connection& conn,
                             int coyCode, MakeKeep makeKeep) {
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

// "YYYY-MM-DD" as a number that sorts as the text does; the empty date first.
int32_t dateKey(std::string_view text) {
  if (text.size() != 10) return 0;
  int32_t key = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') key = key * 10 + (c - '0');
  return key;
}

// `ORDDATE` of every record of `snap`, read in one pass and kept while the same snapshot is in use:
// the snapshot cannot hold dates, and a list ordered by date would otherwise read every header.
const std::vector<int32_t>& orderDates(data::Connection& conn,
                                       const std::shared_ptr<const data::ColumnSnapshot>& snap) {
  static std::shared_ptr<const data::ColumnSnapshot> readFor;
  static std::vector<int32_t> dates;
  if (readFor == snap) return dates;
  std::vector<int32_t> read(snap->count(), 0);
  data::RecordPass pass(conn, StkOrder::kTable, {StkOrder::ORDDATE});
  pass.run([&read](unsigned, const data::RecordPass::Record& r) {
    const uint32_t i = r.recNo() - 1;  // each part writes only its own records
    if (i < read.size()) read[i] = dateKey(r.text(0));
  });
  dates = std::move(read);
  readFor = snap;
  return dates;
}

}  // namespace

std::shared_ptr<const data::ColumnSnapshot> orderColumns(data::Connection& conn) {
  return data::ColumnSnapshot::get(
      conn, StkOrder::kTable,
      {StkOrder::COYCODE, StkOrder::SUPPCODE, StkOrder::CLICODE, StkOrder::ORDERNO});
}

std::vector<uint32_t> supplierOrders(data::Connection& conn, int coyCode, const QString& suppCode) {
  const std::string wanted = suppCode.toStdString();
  const auto snap = orderColumns(conn);
  return select(*snap, conn, coyCode, [&wanted](const data::ColumnSnapshot& s) {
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
  const auto snap = orderColumns(conn);
  return select(*snap, conn, coyCode, [&](const data::ColumnSnapshot& s) {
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
  const auto snap = orderColumns(conn);
  const data::ColumnSnapshot& s = *snap;
  const int code = s.column(sort == OrderSort::kClient ? StkOrder::CLICODE : StkOrder::SUPPCODE);
  const std::string wanted = key.toStdString();
  const bool filtered = !wanted.empty() && sort != OrderSort::kDate;
  std::vector<uint32_t> recnos = select(s, conn, coyCode, [&](const data::ColumnSnapshot&) {
    return
        [&](uint32_t i) { return !filtered || (!s.isNull(code, i) && s.text(code, i) == wanted); };
  });
  const std::vector<int32_t>& dates = orderDates(conn, snap);
  auto date = [&dates](uint32_t recno) { return recno <= dates.size() ? dates[recno - 1] : 0; };
  // Equal keys stay in stored order.
  if (sort == OrderSort::kDate) {
    std::stable_sort(recnos.begin(), recnos.end(),
                     [&](uint32_t a, uint32_t b) { return date(a) < date(b); });
  } else {
    // std::string_view compares bytes as unsigned, as SQL compares UTF-8 text.
    std::stable_sort(recnos.begin(), recnos.end(), [&](uint32_t a, uint32_t b) {
      const std::string_view ta = s.text(code, a - 1), tb = s.text(code, b - 1);
      return ta != tb ? ta < tb : date(a) < date(b);
    });
  }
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
