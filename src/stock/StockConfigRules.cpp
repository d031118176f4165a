/*
 * Writes and deletes a company's stock configuration row and its customer numbers at suppliers.
 * Each rule opens a transaction, reads the company's rows as a live result, changes them in place
 * or appends through the table, and commits last; a refusal returns before the commit. The
 * customer numbers take their key from the configuration row, which ties the two tables together.
 */
#include "stock/StockConfigRules.h"

#include <QStringList>

#include "common/link_key.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/StkCust.h"
#include "data/transaction.h"

namespace stock {

namespace StkCntrl = data::tables::StkCntrl;
namespace StkCust = data::tables::StkCust;

namespace {

// Key "AB" of company 3 gives "AB-3".
QString keyCoy(const QString& key, int coyCode) {
  return common::joinKey({key, QString::number(coyCode)});
}

// The company's rows of `table` as a live result, in stored order.
void openCompanyRows(data::Query& q, const char* table, int coyCode, const QString& more = {}) {
  q.setLive(true);
  q.setSql(
      {QStringLiteral("SELECT * FROM %1 WHERE COYCODE = :iCoyCode").arg(QLatin1String(table))});
  // The extra condition has to go in before ORDER BY, or the statement would not parse.
  if (!more.isEmpty()) q.sql().add(more);
  q.sql().add(QStringLiteral("ORDER BY RECNO"));
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
}

}  // namespace

ConfigRefusal saveStockConfig(data::Connection& conn, int coyCode,
                              const StockConfigValues& config) {
  if (config.key.trimmed().isEmpty()) return ConfigRefusal::kNoKey;
  data::Transaction txn(conn);
  data::Query stored(conn);
  openCompanyRows(stored, "STKCNTRL", coyCode);
  stored.open();
  auto write = [&](auto& row) {
    row.set(StkCntrl::COYCODE, coyCode);
    row.set(StkCntrl::STKKEY, config.key);
    // Rebuilt from the key at each save so the two fields cannot drift apart. Customer numbers
    // already on file are not touched here: they keep the old key until they are saved again.
    row.set(StkCntrl::STKKEYCOY, keyCoy(config.key, coyCode));
    row.set(StkCntrl::DESC, config.description);
    row.set(StkCntrl::LASTBARC, config.lastBarCode);
    // Without a value the field is not set, so an existing row keeps the number it has.
    if (config.lastStockOrder) row.set(StkCntrl::LASTSTKORD, *config.lastStockOrder);
    row.set(StkCntrl::LASTSLIPNO, config.lastSlipNo);
    row.set(StkCntrl::BOOKLIST, config.bookList ? 1 : 0);
    row.post();
  };
  if (stored.isEmpty()) {
    data::Table table(conn, StkCntrl::kTable);
    table.open();
    auto row = data::appendRow(table);
    write(row);
  } else {
    // If the company has several rows, the first in stored order is rewritten and the others stay
    // as they are.
    stored.first();
    auto row = data::editRow(stored);
    write(row);
  }
  txn.commit();
  return ConfigRefusal::kNone;
}

void deleteStockConfig(data::Connection& conn, int coyCode) {
  data::Transaction txn(conn, {StkCntrl::kTable, StkCust::kTable});
  // Customer numbers go first and the configuration they copy their key from goes second, both
  // under one commit.
  for (const char* table : {"STKCUST", "STKCNTRL"}) {
    data::Query rows(conn);
    openCompanyRows(rows, table, coyCode);
    rows.open();
    // The first configuration row only: every reader takes the first.
    const bool all = QLatin1String(table) == QLatin1String("STKCUST");
    // Takes the first row again and again until none is left, so it relies on a removed row
    // leaving the live result.
    while (!rows.isEmpty()) {
      rows.first();
      rows.remove();
      if (!all) break;
    }
  }
  txn.commit();
}

ConfigRefusal saveCustomerNumber(data::Connection& conn, int coyCode, uint32_t recno,
                                 const CustomerNumber& value) {
  if (value.suppCode.trimmed().isEmpty()) return ConfigRefusal::kNoSupplier;
  data::Transaction txn(conn);
  data::Query config(conn);
  openCompanyRows(config, "STKCNTRL", coyCode);
  config.open();
  // A company without a configuration can still save customer numbers; they then carry an empty
  // STKKEY.
  const QString key = config.isEmpty() ? QString() : config.asString(StkCntrl::STKKEY);
  auto write = [&](auto& row) {
    row.set(StkCust::COYCODE, coyCode);
    row.set(StkCust::STKKEY, key);
    row.set(StkCust::STKKEYCOY, keyCoy(key, coyCode));
    row.set(StkCust::CUSTNUM, value.number);
    row.set(StkCust::SUPPCODE, value.suppCode);
    row.post();
  };
  if (recno == 0) {
    data::Table table(conn, StkCust::kTable);
    table.open();
    auto row = data::appendRow(table);
    write(row);
  } else {
    data::Query stored(conn);
    // The company condition stays beside the record number, so a record of another company is
    // reported as not found instead of being overwritten.
    openCompanyRows(stored, "STKCUST", coyCode, QStringLiteral("AND RECNO = :iRecNo"));
    stored.setInteger(QStringLiteral("iRecNo"), recno);
    stored.open();
    if (stored.isEmpty()) return ConfigRefusal::kNotFound;
    auto row = data::editRow(stored);
    write(row);
  }
  txn.commit();
  return ConfigRefusal::kNone;
}

bool deleteCustomerNumber(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction txn(conn);
  data::Query stored(conn);
  openCompanyRows(stored, "STKCUST", coyCode, QStringLiteral("AND RECNO = :iRecNo"));
  stored.setInteger(QStringLiteral("iRecNo"), recno);
  stored.open();
  // Returning here leaves the transaction uncommitted, with nothing changed.
  if (stored.isEmpty()) return false;
  stored.remove();
  txn.commit();
  return true;
}

}  // namespace stock
