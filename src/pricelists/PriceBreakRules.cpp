/*
 * Reads, adds, reprices and deletes the row that holds an item's quantity price breaks. The three
 * functions that act on an existing row first ask stock::findPriceBreakRow for its record number,
 * where 0 means no row, and then go to that record. Each writer opens its transaction before it
 * looks or appends, and commits only after the table is closed.
 */
#include "pricelists/PriceBreakRules.h"

#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/VOLTAROSPL.h"
#include "data/transaction.h"
#include "stock/StockKeys.h"

namespace pricelists {

namespace VOLTAROSPL = data::tables::VOLTAROSPL;

namespace {

// The values are positional: their order must stay that of the members of PriceBreakValues, or
// prices and breaks would silently change places.
PriceBreakValues readRow(const data::Table& t) {
  return {t.asFloat(VOLTAROSPL::RRP),           t.asFloat(VOLTAROSPL::PRICE1),
          int(t.asInteger(VOLTAROSPL::BREAK1)), t.asFloat(VOLTAROSPL::PRICE2),
          int(t.asInteger(VOLTAROSPL::BREAK2)), t.asFloat(VOLTAROSPL::PRICE3)};
}

}  // namespace

std::optional<PriceBreakValues> readPriceBreaks(data::Connection& conn, int coyCode,
                                                const QString& code) {
  const uint32_t recno = stock::findPriceBreakRow(conn, coyCode, code);
  if (recno == 0) return std::nullopt;
  data::Table t(conn, VOLTAROSPL::kTable);
  t.open();
  t.gotoBookmark({recno});
  return readRow(t);
}

// Does not look for an existing row, so a caller that must not end up with two rows for one code
// has to test first.
void addPriceBreaks(data::Connection& conn, int coyCode, const QString& code,
                    const PriceBreakValues& v) {
  data::Transaction txn(conn, {VOLTAROSPL::kTable});
  data::Table t(conn, VOLTAROSPL::kTable);
  t.open();
  auto row = data::appendRow(t);
  row.set(VOLTAROSPL::COYCODE, coyCode);
  row.set(VOLTAROSPL::PRODCODE, code.trimmed().left(VOLTAROSPL::PRODCODE.width));
  row.set(VOLTAROSPL::RRP, v.rrp);
  row.set(VOLTAROSPL::PRICE1, v.price1);
  row.set(VOLTAROSPL::BREAK1, v.break1);
  row.set(VOLTAROSPL::PRICE2, v.price2);
  row.set(VOLTAROSPL::BREAK2, v.break2);
  row.set(VOLTAROSPL::PRICE3, v.price3);
  row.post();
  t.close();
  txn.commit();
}

bool savePriceBreakPrices(data::Connection& conn, int coyCode, const QString& code, double price1,
                          double price2, double price3) {
  data::Transaction txn(conn, {VOLTAROSPL::kTable});
  const uint32_t recno = stock::findPriceBreakRow(conn, coyCode, code);
  if (recno == 0) return false;
  data::Table t(conn, VOLTAROSPL::kTable);
  t.open();
  t.gotoBookmark({recno});
  // The stored row decides which prices are written: with PRICE1 5.00, BREAK1 10 and BREAK2 0,
  // price1 and price2 are set and price3 is ignored.
  const PriceBreakValues shown = readRow(t);
  auto row = data::editRow(t);
  if (shown.price1 != 0) row.set(VOLTAROSPL::PRICE1, price1);
  if (shown.break1 != 0) row.set(VOLTAROSPL::PRICE2, price2);
  if (shown.break2 != 0) row.set(VOLTAROSPL::PRICE3, price3);
  row.post();
  t.close();
  txn.commit();
  return true;
}

bool deletePriceBreaks(data::Connection& conn, int coyCode, const QString& code) {
  data::Transaction txn(conn, {VOLTAROSPL::kTable});
  const uint32_t recno = stock::findPriceBreakRow(conn, coyCode, code);
  if (recno == 0) return false;
  data::Table t(conn, VOLTAROSPL::kTable);
  t.open();
  t.gotoBookmark({recno});
  t.remove();
  t.close();
  txn.commit();
  return true;
}

}  // namespace pricelists
