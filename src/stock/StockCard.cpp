/*
 * Gathers the order, invoice and cash-sale lines of one item and totals them for the stock card.
 * Each public reader supplies its own SQL but names the result columns NUMBER, LINEDATE, UNITS and
 * AMOUNT, so one routine can bind and open any of the three and another can sum it. Cash sales
 * differ in two ways: their files may be absent, and a negative amount turns the units round.
 */
#include "stock/StockCard.h"

#include "common/folder_file.h"
#include "common/link_key.h"
#include "data/connection.h"
#include "data/query.h"

namespace stock {

namespace {

bool fileThere(data::Connection& conn, const char* name) {
  return common::findFileCaseBlind(conn.folder(), QString::fromLatin1(name)).has_value();
}

// The lines of `q` (NUMBER, LINEDATE, UNITS, AMOUNT) summed (1), (3).
CardFigures sum(data::Query& q, bool sales) {
  CardFigures f;
  for (q.first(); !q.eof(); q.next()) {
    CardLine l{q.asString(QStringLiteral("NUMBER")), q.asDate(QStringLiteral("LINEDATE")),
               q.asFloat(QStringLiteral("UNITS")), q.asFloat(QStringLiteral("AMOUNT"))};
    // Done before the units are summed, so both the total and the kept line show the return: 5
    // units sold and 2 returned at -20.00 give 3. Order and invoice lines keep their units as
    // stored.
    if (sales && l.amount < 0) l.units = -l.units;
    f.units += l.units;
    f.value += l.amount;
    // Compared line by line because cash sales arrive in stored order, where the last line need
    // not be the latest. Lines without a valid date are passed over.
    if (l.date.isValid() && (!f.last.isValid() || l.date > f.last)) f.last = l.date;
    f.lines.push_back(std::move(l));
  }
  // Selling 2 and taking 2 back gives 0 units and so no last date, while the value and the lines
  // stay.
  if (f.units == 0) f.last = QDate();
  return f;
}

CardFigures read(data::Connection& conn, const QStringList& sql, int coyCode,
                 const QString& matCode, bool sales) {
  data::Query q(conn);
  q.setSql(sql);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  // The order and invoice headers are matched on the company as text, their detail lines on the
  // number, so those statements need both parameters. The cash-sale SQL compares the two company
  // columns directly and has no :sCoyCode to set.
  if (!sales) q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sCode"), matCode);
  q.open();
  return sum(q, sales);
}

}  // namespace

CardFigures readItemOrders(data::Connection& conn, int coyCode, const QString& matCode) {
  return read(conn,
              {QStringLiteral("SELECT O.ORDERNO AS NUMBER, O.ORDDATE AS LINEDATE,"),
               QStringLiteral("D.LINEUNITS AS UNITS, D.LINEAMT AS AMOUNT"),
               QStringLiteral("FROM ORDDETAIL D, STKORDER O"),
               QStringLiteral("WHERE D.STOCKNO = :sCode AND D.COYCODE = :iCoyCode"),
               QStringLiteral("AND O.ORDERNO = D.ORDNUM AND O.COYCODE = :sCoyCode"),
               QStringLiteral("ORDER BY O.ORDDATE")},
              coyCode, matCode, false);
}

CardFigures readItemInvoices(data::Connection& conn, int coyCode, const QString& matCode) {
  return read(conn,
              {QStringLiteral("SELECT I.INVOICENO AS NUMBER, I.INVDATE AS LINEDATE,"),
               QStringLiteral("D.LINEUNITS AS UNITS, D.LINEAMT AS AMOUNT"),
               QStringLiteral("FROM INVDETAIL D, CBINVOICE I"),
               QStringLiteral("WHERE D.STOCKNO = :sCode AND D.COYCODE = :iCoyCode"),
               QStringLiteral("AND I.INVOICENO = D.INVNUM AND I.COYCODE = :sCoyCode"),
               QStringLiteral("ORDER BY I.INVDATE")},
              coyCode, matCode, false);
}

bool hasCashSales(data::Connection& conn) { return fileThere(conn, "CshSales.dbf"); }

std::optional<CardFigures> readItemSales(data::Connection& conn, int coyCode,
                                         const QString& matCode) {
  if (!hasCashSales(conn)) return std::nullopt;
  // Empty figures, not none: the caller can still tell that cash sales are in use.
  if (!fileThere(conn, "SalesDet.dbf")) return CardFigures{};
  return read(conn,
              {QStringLiteral("SELECT D.SLIPNO AS NUMBER, D.SALEDATE AS LINEDATE,"),
               QStringLiteral("D.NOITEMS AS UNITS, D.NETPRICE AS AMOUNT"),
               QStringLiteral("FROM SALESDET D, CSHSALES S"),
               QStringLiteral("WHERE D.MATCODE = :sCode AND D.COYCODE = :iCoyCode"),
               QStringLiteral("AND S.SLIPNO = D.SLIPNO AND S.COYCODE = D.COYCODE"),
               QStringLiteral("ORDER BY D.RECNO")},
              coyCode, matCode, true);
}

}  // namespace stock
