/*
 * Adds, changes and deletes stock items, and answers two read-only questions: whether a bar code
 * is taken and what the stock on hand is worth. Each writing rule opens a transaction, makes its
 * checks against the stored rows, and commits only after its last write, so an early return leaves
 * nothing behind. Changing and deleting share openItem() and isItem(), which find the row again by
 * record number, company and code before it is touched. Adding and changing share
 * writeItemFields() for the fields the window edits.
 */
#include "stock/StockRules.h"

#include <QStringList>
#include <QVariant>
#include <set>

#include "common/folder_file.h"
#include "data/column_snapshot.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/VOLTAROSPL.h"
#include "data/transaction.h"
#include "stock/ItemColumns.h"
#include "stock/StockKeys.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {

constexpr int kNewItemLineNo = 4;
constexpr int kExpiryDaysBack = 30;
const QString kPackage = QStringLiteral("PACKAGE");

// True when `sql`, bound to the company and `code`, finds a row.
bool anyRow(data::Connection& conn, const QStringList& sql, int coyCode, const QString& code) {
  // The statement passed in must use both :sCode and :iCoyCode, and end where a LIMIT clause may
  // follow, since one found row settles the question.
  data::Query q(conn);
  q.setSql(sql);
  q.sql().add(QStringLiteral("LIMIT 1"));
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sCode"), code);
  q.open();
  return !q.isEmpty();
}

bool fileThere(data::Connection& conn, const char* file) {
  return common::findFileCaseBlind(conn.folder(), QString::fromLatin1(file)).has_value();
}

// The item at `recno` as a live result of one row (none when it is gone or not the company's).
void openItem(data::Query& item, int coyCode, uint32_t recno) {
  // Live, because the callers edit or remove the stored row through this same result.
  item.setLive(true);
  item.setSql({QStringLiteral("SELECT * FROM MATERIALS"),
               QStringLiteral("WHERE RECNO = :iRecNo AND COYCODE = :iCoyCode")});
  item.setInteger(QStringLiteral("iRecNo"), recno);
  item.setInteger(QStringLiteral("iCoyCode"), coyCode);
  item.open();
}

// An empty result and a row now holding another code both count as not found. The comparison is
// case-sensitive, and only the caller's code is trimmed here.
bool isItem(const data::Query& item, const QString& matCode) {
  return !item.isEmpty() && item.asString(Materials::MATCODE) == matCode.trimmed();
}

// The fields every save writes (the store order of the window's boxes).
template <class Row>
void writeItemFields(Row& row, const StockItemValues& item) {
  // A template so that the row being appended and the row being edited take the same path. The
  // keys, the count on hand and the active flag are left to the callers, which treat them
  // differently.
  row.set(Materials::BUSCODE, item.busCode);
  row.set(Materials::BARCODE, item.barCode);
  row.set(Materials::MATDESC, item.description);
  row.set(Materials::STKLINE, item.line);
  row.set(Materials::STKGROUP, item.group);
  row.set(Materials::SUPPCODE, item.suppCode);
  row.set(Materials::MATCOST, item.trade);
  row.set(Materials::MATPRICE, item.retail);
  row.set(Materials::MATBUY, item.buy);
  row.set(Materials::ITEMSTOCK, item.onOrder);
  row.set(Materials::RETURNED, item.distributor);
  row.set(Materials::UNITS, item.units);
  row.set(Materials::SRCHNAME, item.srchName);
  if (item.modeFields) {
    row.set(Materials::AUTHOR, item.author);
    row.set(Materials::EDITION, item.edition);
    row.set(Materials::PUBLISHER, item.publisher);
  }
}

}  // namespace

AddedItem addStockItem(data::Connection& conn, int coyCode, const StockItemValues& item,
                       double inStock, const QDate& today) {
  const QString code = storedMatCode(item.code);
  // Measured on the code as it will be stored, not as typed.
  if (code.size() < kMinCodeLength) return {StockRefusal::kShortCode};
  const QString key = matCodeCoy(code, coyCode);
  // Opened before the duplicate checks, so that they and the insert belong to one transaction.
  data::Transaction txn(conn);
  // The key is unique too: another program may have stored a code in small letters.
  if (anyRow(conn,
             {QStringLiteral("SELECT MATCODE FROM MATERIALS"),
              QStringLiteral("WHERE MATCODE = :sCode AND COYCODE = :iCoyCode")},
             coyCode, code) ||
      anyRow(conn,
             {QStringLiteral("SELECT MATCODECOY FROM MATERIALS"),
              QStringLiteral("WHERE MATCODECOY = :sCode AND COYCODE = :iCoyCode")},
             coyCode, key))
    return {StockRefusal::kDuplicate};

  data::Table materials(conn, Materials::kTable);
  materials.open();
  auto row = data::appendRow(materials);
  row.set(Materials::COYCODE, coyCode);
  row.set(Materials::MATCODE, code);
  row.set(Materials::MATCODECOY, key);
  row.set(Materials::AUTOLOAD, 0);
  row.set(Materials::MATACTIVE, 1);
  // Puts the expiry in the past from the start: an item added on 31 March gets 1 March.
  row.set(Materials::REPLACE, today.addDays(-kExpiryDaysBack));
  writeItemFields(row, item);
  row.set(Materials::STOCKCODE, stockCode(code, item.suppCode));
  row.set(Materials::NOITEMS, inStock);
  row.set(Materials::LINENO, kNewItemLineNo);
  // deleteStockItem() later refuses items by this same mark.
  if (item.package) row.set(Materials::SUBGROUP, kPackage);
  row.post();
  // Read after post(), while the table is still on the new row.
  const uint32_t recno = materials.recno();
  txn.commit();
  return {StockRefusal::kNone, recno};
}

StockRefusal changeStockItem(data::Connection& conn, int coyCode, uint32_t recno,
                             const StockItemValues& item, double newStock, bool discontinued) {
  if (item.code.trimmed().isEmpty()) return StockRefusal::kNoCode;
  data::Transaction txn(conn);
  data::Query stored(conn);
  openItem(stored, coyCode, recno);
  if (!isItem(stored, item.code)) return StockRefusal::kNotFound;
  // Both this and the count on hand are read before writeItemFields() overwrites the row;
  // afterwards the old supplier could no longer be compared.
  const bool supplierChanged =
      stored.asString(Materials::SUPPCODE).trimmed() != item.suppCode.trimmed();
  const double onHand = stored.asFloat(Materials::NOITEMS);

  auto row = data::editRow(stored);
  writeItemFields(row, item);
  if (supplierChanged)
    row.set(Materials::STOCKCODE, stockCode(stored.asString(Materials::MATCODE), item.suppCode));
  // Adds to the count just read, not to the one the window showed. If the window showed 10, a sale
  // has since left 7 and the user enters 5, the result is 12. A negative figure takes stock off,
  // and 0 leaves the field unwritten.
  if (newStock != 0) row.set(Materials::NOITEMS, onHand + newStock);
  row.set(Materials::MATACTIVE, discontinued ? 0 : 1);
  row.post();
  txn.commit();
  return StockRefusal::kNone;
}

StockRefusal deleteStockItem(data::Connection& conn, int coyCode, uint32_t recno,
                             const QString& matCode) {
  // Names both tables because the price-break rows and the item are removed together.
  data::Transaction txn(conn, {Materials::kTable, data::tables::VOLTAROSPL::kTable});
  data::Query stored(conn);
  openItem(stored, coyCode, recno);
  if (!isItem(stored, matCode)) return StockRefusal::kNotFound;
  if (stored.asString(Materials::SUBGROUP) == kPackage) return StockRefusal::kIsPackage;
  if (stored.asInteger(Materials::HASITEMS) != 0) return StockRefusal::kHasDetails;

  // The use checks and the price-break search go by the code as stored in the row.
  const QString code = stored.asString(Materials::MATCODE);
  struct UseCheck {
    const char* file;  // checked only when the file is there; null: always
    QStringList sql;
  };
  // The ledger and the sale lines may be absent from a data folder, so their files are looked for
  // before they are queried. The invoice lines have no such test and are queried every time.
  const UseCheck checks[] = {
      {"Matledg.dbf",
       {QStringLiteral("SELECT MATCODE FROM MATLEDG"),
        QStringLiteral("WHERE MATCODE = :sCode AND COYCODE = :iCoyCode")}},
      {nullptr,
       {QStringLiteral("SELECT STOCKNO FROM INVDETAIL"),
        QStringLiteral("WHERE STOCKNO = :sCode AND COYCODE = :iCoyCode")}},
      {"SalesDet.dbf",
       {QStringLiteral("SELECT MATCODE FROM SALESDET"),
        QStringLiteral("WHERE MATCODE = :sCode AND COYCODE = :iCoyCode")}},
  };
  // The file test comes first in the condition, so a query on an absent table is never run. The
  // first use found ends the search.
  for (const UseCheck& c : checks)
    if ((!c.file || fileThere(conn, c.file)) && anyRow(conn, c.sql, coyCode, code))
      return StockRefusal::kInUse;

  // A break item is one with a row of its company, whoever supplies it now.
  if (hasPriceBreakTable(conn)) {
    data::Table breaks(conn, data::tables::VOLTAROSPL::kTable);
    breaks.open();
    // A removed row may still be found where the connection shows deleted rows.
    std::set<uint32_t> removed;
    // Each pass looks for a matching row afresh and removes it. The loop ends when the search
    // returns 0, or when it returns a record already in `removed`, which would otherwise repeat
    // forever.
    for (uint32_t row;
         (row = findPriceBreakRow(conn, coyCode, code)) != 0 && removed.insert(row).second;) {
      breaks.gotoBookmark({row});
      breaks.remove();
    }
  }
  // The item goes last, after its price breaks, and the single commit makes both removals final
  // together.
  stored.remove();
  txn.commit();
  return StockRefusal::kNone;
}

bool barCodeInUse(data::Connection& conn, int coyCode, const QString& barCode) {
  // Items without a bar code do not clash with one another.
  if (barCode.isEmpty()) return false;
  return anyRow(conn,
                {QStringLiteral("SELECT BARCODE FROM MATERIALS"),
                 QStringLiteral("WHERE BARCODE = :sCode AND COYCODE = :iCoyCode")},
                coyCode, barCode);
}

StockValue readStockValue(data::Connection& conn, int coyCode) {
  // SQL's SUM over the company's items in stored order, as its COYCODE tag walks them.
  const std::shared_ptr<const data::ColumnSnapshot> snap = itemColumns(conn);
  const data::ColumnSnapshot& s = *snap;
  // Column positions are looked up once, before the pass over all rows.
  const int coy = s.column(Materials::COYCODE);
  const int items = s.column(Materials::NOITEMS);
  const int buy = s.column(Materials::MATBUY);
  const bool hideDeleted = conn.hidesDeleted();
  StockValue v;
  for (uint32_t i = 0; i < s.count(); ++i) {
    // A null company, count or buy price drops the row from both totals.
    if ((hideDeleted && s.deleted(i)) || s.isNull(coy, i) || s.number(coy, i) != coyCode ||
        s.isNull(items, i) || s.isNull(buy, i))
      continue;
    const double n = s.number(items, i), b = s.number(buy, i);
    // Items 3 at 2.50, -1 at 4.00 and 2 at 0 give 3 units worth 7.50: the second fails on its
    // count, the third on its price. Written as !(n > 0), the test also drops a count that is not
    // a number.
    if (b == 0 || !(n > 0)) continue;
    v.items += n;
    v.value += n * b;
  }
  return v;
}

}  // namespace stock
