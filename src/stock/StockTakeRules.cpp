/*
 * Fills the stock-take work table from a company's items, stores counts in it, and ends a take by
 * discarding its rows or by writing the counts into the items. The functions share no state in
 * memory: each opens the work table itself, and the rows in it carry a take from one call to the
 * next. Creating and ending each run in one transaction committed as the last step, so an early
 * return or a throw leaves the tables as they were. Both ways of ending first hold the table
 * alone, then list the company's rows, then remove them by record number.
 */
#include "stock/StockTakeRules.h"

#include <QHash>
#include <utility>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/StkTake.h"
#include "data/transaction.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StkTake = data::tables::StkTake;

namespace {

bool hasRows(data::Table& take, int coyCode) {
  return take.seek(coyCode);  // on the COYCODE tag
}

struct WorkRow {
  uint32_t recno;
  QString matCode;
  double counted;
};

// The company's rows of `take` (on the COYCODE tag), in stored order.
std::vector<WorkRow> companyRows(data::Table& take, int coyCode) {
  std::vector<WorkRow> rows;
  // Under the COYCODE tag a company's rows lie together, so the seek finds the first and the loop
  // can stop at the first row of another company.
  if (!take.seek(coyCode)) return rows;
  for (; !take.eof() && take.asInteger(StkTake::COYCODE) == coyCode; take.next())
    rows.push_back(
        {take.recno(), take.asString(StkTake::MATCODE), take.asFloat(StkTake::STKAMOUNT)});
  return rows;
}

// `StkTake` opened alone (4); false when someone else has it open.
bool openAlone(data::Table& take) {
  // Exclusive use has to be asked for before the open. Only a lock error means someone else has
  // the table; any other error is passed on, so a real fault is not reported as a table in use.
  take.setExclusive(true);
  try {
    take.open();
  } catch (const data::Error& e) {
    if (!e.isLocked()) throw;
    return false;
  }
  return true;
}

void removeRows(data::Table& take, const std::vector<WorkRow>& rows) {
  take.setIndex(QString());  // each removal then steps to the next record, not the next key
  for (const WorkRow& r : rows) {
    take.gotoBookmark({r.recno});
    take.remove();
  }
}

}  // namespace

TakeCreated createStockTake(data::Connection& conn, int coyCode, TakeSelection selection,
                            const QString& lineCode) {
  const QString line = lineCode.trimmed();
  if (selection == TakeSelection::kByLine && line.isEmpty()) return {TakeCreation::kNoLine, 0};

  data::Transaction txn(conn);
  data::Table take(conn, StkTake::kTable, StkTake::COYCODE);
  take.open();
  if (hasRows(take, coyCode)) return {TakeCreation::kRowsExist, 0};

  data::Query items(conn);
  // In stored order: the unary + keeps SQLite off the COYCODE tag.
  items.setSql({QStringLiteral("SELECT MATCODE, LINKCODE, BARCODE, MATDESC, NOITEMS, AUTHOR"),
                QStringLiteral("FROM MATERIALS WHERE +COYCODE = :iCoyCode")});
  items.setInteger(QStringLiteral("iCoyCode"), coyCode);
  if (selection == TakeSelection::kByLine) {
    // An item with a `SUBGROUP` is a package.
    items.sql().add(QStringLiteral("AND STKLINE = :sLine AND SUBGROUP = ''"));
    items.setString(QStringLiteral("sLine"), line);
  }
  items.open();
  if (items.isEmpty()) return {TakeCreation::kNoItems, 0};

  int stored = 0;
  for (items.first(); !items.eof(); items.next()) {
    auto row = data::appendRow(take);
    row.set(StkTake::MATCODE, items.value(Materials::MATCODE));
    row.set(StkTake::COYCODE, coyCode);
    row.set(StkTake::LINKCODE, items.value(Materials::LINKCODE));
    row.set(StkTake::BARCODE, items.value(Materials::BARCODE));
    row.set(StkTake::MATDESC, items.value(Materials::MATDESC));
    row.set(StkTake::NOITEMS, items.value(Materials::NOITEMS));
    row.set(StkTake::AUTHOR, items.value(Materials::AUTHOR));
    row.set(StkTake::STKAMOUNT, 0);
    row.post();
    ++stored;
  }
  txn.commit();
  return {TakeCreation::kCreated, stored};
}

bool saveCount(data::Connection& conn, int coyCode, uint32_t recno, const QString& matCode,
               double count) {
  data::Table take(conn, StkTake::kTable);
  take.open();
  try {
    take.gotoBookmark({recno});
  } catch (const data::Error& e) {
    if (e.isLocked()) throw;
    return false;  // deleted since the list was read
  }
  // A record number alone does not prove it is still the same row, so company and code must match
  // too before the count is written.
  if (take.asInteger(StkTake::COYCODE) != coyCode || take.asString(StkTake::MATCODE) != matCode)
    return false;
  auto row = data::editRow(take);
  row.set(StkTake::STKAMOUNT, count);
  row.post();
  return true;
}

TakeEnded clearStockTake(data::Connection& conn, int coyCode) {
  data::Table take(conn, StkTake::kTable, StkTake::COYCODE);
  if (!openAlone(take)) return {TakeEnd::kInUse};
  // Listed only once the table is held alone, so no row or count can change between this reading
  // and the removal.
  const std::vector<WorkRow> rows = companyRows(take, coyCode);
  if (rows.empty()) return {TakeEnd::kNoRows};
  data::Transaction txn(conn);
  removeRows(take, rows);
  txn.commit();
  return {TakeEnd::kDone, int(rows.size())};
}

TakeEnded updateStockFromTake(data::Connection& conn, int coyCode) {
  data::Table take(conn, StkTake::kTable, StkTake::COYCODE);
  if (!openAlone(take)) return {TakeEnd::kInUse};
  const std::vector<WorkRow> rows = companyRows(take, coyCode);
  if (rows.empty()) return {TakeEnd::kNoRows};

  data::Transaction txn(conn, {StkTake::kTable, Materials::kTable});
  // The company's items by code, read in one pass; the first in stored order answers for a code.
  struct Item {
    uint32_t recno;
    double inStock;
  };
  QHash<QString, Item> items;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT RECNO, MATCODE, NOITEMS FROM MATERIALS"),
              QStringLiteral("WHERE +COYCODE = :iCoyCode")});
    q.setInteger(QStringLiteral("iCoyCode"), coyCode);
    q.open();
    items.reserve(q.rowCount());
    const QString recno = QStringLiteral("RECNO");
    for (q.first(); !q.eof(); q.next()) {
      const QString code = q.asString(Materials::MATCODE);
      if (!items.contains(code))
        items.insert(code, {uint32_t(q.asInteger(recno)), q.asFloat(Materials::NOITEMS)});
    }
  }

  TakeEnded ended{TakeEnd::kDone, int(rows.size())};
  data::Table materials(conn, Materials::kTable);
  materials.open();
  for (const WorkRow& r : rows) {
    const auto at = items.find(r.matCode);
    if (at == items.end()) {
      ++ended.rowsSkipped;  // (5)
      continue;
    }
    // An equal quantity needs no write and is not counted as changed; its work row is still
    // removed below.
    if (at->inStock == r.counted) continue;
    materials.gotoBookmark({at->recno});
    auto row = data::editRow(materials);
    row.set(Materials::NOITEMS, r.counted);
    row.post();
    // Keeps the map level with the table when two rows carry one code. With 5 in stock and counts
    // of 7 then 5, the first row writes 7 and the second, compared with 7, writes 5; compared with
    // the old 5 it would be skipped and leave 7 in stock. itemsChanged is then 2.
    at->inStock = r.counted;
    ++ended.itemsChanged;
  }
  removeRows(take, rows);
  txn.commit();
  return ended;
}

}  // namespace stock
