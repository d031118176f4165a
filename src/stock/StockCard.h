#pragma once
// What the stock card shows of one item besides the item itself: the order, invoice and cash-sale
// lines of the company that name it, with their totals.
//
//  (1) Orders: `OrdDetail` lines with `STOCKNO` = the code, each joined with its order `StkOrder`
//      (`ORDERNO` = `ORDNUM`) of the same company; units = sum of `LINEUNITS`, value = sum of
//      `LINEAMT`, by `ORDDATE`. Invoices the same from `InvDetail` and `CBInvoice` (`INVOICENO` =
//      `INVNUM`, `INVDATE`).
//  (2) Cash sales: `SalesDet` lines with `MATCODE` = the code, joined with their slip `CshSales`
//      on `SLIPNO` within the company, in stored order. A line whose `NETPRICE` is below 0 is a
//      return: its `NOITEMS` count against the units and show negated; every other line counts
//      for them, one at a price of 0 included. Value = sum of `NETPRICE`.
//  (3) The last date is the latest date among the lines, shown only when the units are not 0.
//  (4) Cash sales are read only when `CshSales.dbf` is in the data folder; without `SalesDet.dbf`
//      beside it they are empty.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace stock {

struct CardLine {
  QString number;  // order, invoice or slip number
  QDate date;
  double units = 0;  // cash sales: negated for a return
  double amount = 0;
};

struct CardFigures {
  double units = 0;
  double value = 0;
  QDate last;  // (3): invalid when the units are 0
  std::vector<CardLine> lines;
};

// REQUIRES: `conn` is connected. Throws data::Error when a table cannot be read.
[[nodiscard]] CardFigures readItemOrders(data::Connection& conn, int coyCode,
                                         const QString& matCode);
[[nodiscard]] CardFigures readItemInvoices(data::Connection& conn, int coyCode,
                                           const QString& matCode);
// `CshSales.dbf` is in the data folder (4).
[[nodiscard]] bool hasCashSales(data::Connection& conn);
// None without `CshSales.dbf` (4).
[[nodiscard]] std::optional<CardFigures> readItemSales(data::Connection& conn, int coyCode,
                                                       const QString& matCode);

}  // namespace stock
