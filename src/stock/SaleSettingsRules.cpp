/*
 * Reads and writes the Materials fields behind the sale, price and replenishment utilities, and
 * the extras prompt row in StkItems. The savers that take a record number share one path: refuse
 * bad values before touching the database, open a transaction, fetch the row with openItem(),
 * confirm it with isItem(), set the fields, post and commit. A refusal returns before the commit.
 * No state is kept between calls, so each one looks its row up again.
 */
#include "stock/SaleSettingsRules.h"

#include <QStringList>

#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/StkItems.h"
#include "data/transaction.h"
#include "stock/ItemDetailRules.h"
#include "stock/StockKeys.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StkItems = data::tables::StkItems;

namespace {

constexpr int kExpiryDaysBack = 30;
constexpr int kFinishDaysAhead = 10;
const QString kScale = QStringLiteral("SC");

// Opened live because the save functions edit the row through this same query.
void openItem(data::Query& item, int coyCode, uint32_t recno) {
  item.setLive(true);
  item.setSql({QStringLiteral("SELECT * FROM MATERIALS"),
               QStringLiteral("WHERE RECNO = :iRecNo AND COYCODE = :iCoyCode")});
  item.setInteger(QStringLiteral("iRecNo"), recno);
  item.setInteger(QStringLiteral("iCoyCode"), coyCode);
  item.open();
}

// The record number alone does not prove the item is the one shown, so the code must agree too.
// Only the caller's code is trimmed: a shown "AB1 " matches a stored "AB1", while "ab1" does not.
bool isItem(const data::Query& item, const QString& matCode) {
  return !item.isEmpty() && item.asString(Materials::MATCODE) == matCode.trimmed();
}

// Another program writes 30 December 1899 for "no date".
QDate shownDate(const QDate& stored, const QDate& unset) {
  return !stored.isValid() || stored == QDate(1899, 12, 30) ? unset : stored;
}

void openPrompt(data::Query& q, int coyCode, const QString& matCode) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM STKITEMS"),
            QStringLiteral("WHERE MATCODECOY = :sKey AND ITEMCODE = :sMatCode"),
            QStringLiteral("AND COYCODE = :iCoyCode")});
  // saveExtrasPrompt() writes MATCODECOY and ITEMCODE with these same values, so a row it adds is
  // found here the next time.
  q.setString(QStringLiteral("sKey"), matCodeCoy(matCode, coyCode));
  q.setString(QStringLiteral("sMatCode"), matCode);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
}

}  // namespace

std::optional<ShownSaleSettings> readSaleSettings(data::Connection& conn, int coyCode,
                                                  uint32_t recno, const QString& matCode,
                                                  const QDate& today) {
  data::Query item(conn);
  openItem(item, coyCode, recno);
  if (!isItem(item, matCode)) return std::nullopt;
  ShownSaleSettings shown;
  SaleSettings& s = shown.settings;
  // Kept as the raw number because two tests read it differently: a stored 2 leaves extrasPrompt
  // false, yet scaleBoxShown() still hides the scale box.
  shown.hasItems = static_cast<int>(item.asInteger(Materials::HASITEMS));
  s.extrasPrompt = shown.hasItems == 1;
  // The on/off settings sit in numeric columns whose names speak of other things. Exactly 1 means
  // on; every other number reads as off.
  s.onSpecial = item.asFloat(Materials::WARNPER) == 1;
  s.buyPriceVisible = item.asFloat(Materials::OPENSTK) == 1;
  s.warnOnDiscount = item.asFloat(Materials::NO_SOLD) == 1;
  s.priceCalculation = item.asFloat(Materials::TOTALSOLD) == 1;
  s.weighOnScale = item.asString(Materials::LINKCODE).trimmed() == kScale;
  s.percentOff = item.asFloat(Materials::MATNUM);
  s.dollarOff = item.asFloat(Materials::ITEMLIFE);
  // With 31 May as today, an item with no dates stored shows a start of 31 May, a finish of 10
  // June and an expiry of 1 May.
  s.specialStarts = shownDate(item.asDate(Materials::ITEMDATE), today);
  s.finishes = shownDate(item.asDate(Materials::LAST_ORD), today.addDays(kFinishDaysAhead));
  s.expiresBy = shownDate(item.asDate(Materials::REPLACE), today.addDays(-kExpiryDaysBack));
  return shown;
}

bool scaleBoxShown(int hasItems, bool useScales) { return hasItems == 0 && useScales; }

SaleSettingsRefusal saveSaleSettings(data::Connection& conn, int coyCode, uint32_t recno,
                                     const QString& matCode, const SaleSettings& s) {
  // Two amounts conflict only while the item is on special; otherwise both are stored as given.
  if (s.onSpecial && s.percentOff != 0 && s.dollarOff != 0)
    return SaleSettingsRefusal::kBothDiscounts;
  data::Transaction txn(conn);
  data::Query item(conn);
  openItem(item, coyCode, recno);
  if (!isItem(item, matCode)) return SaleSettingsRefusal::kNotFound;
  // With the box cleared but pieces on file, 1 is written all the same, so the box shows ticked at
  // the next read. hasPieces() is asked only when the box is not ticked.
  const bool flagged =
      s.extrasPrompt || hasPieces(conn, coyCode, item.asString(Materials::MATCODE));
  auto row = data::editRow(item);
  row.set(Materials::HASITEMS, flagged ? 1 : 0);
  row.set(Materials::WARNPER, s.onSpecial ? 1 : 0);
  row.set(Materials::OPENSTK, s.buyPriceVisible ? 1 : 0);
  row.set(Materials::NO_SOLD, s.warnOnDiscount ? 1 : 0);
  row.set(Materials::TOTALSOLD, s.priceCalculation ? 1 : 0);
  // LINKCODE is overwritten either way: other text that stood there is replaced by the scale mark
  // or emptied.
  row.set(Materials::LINKCODE, s.weighOnScale ? kScale : QString());
  row.set(Materials::MATNUM, s.percentOff);
  row.set(Materials::ITEMLIFE, s.dollarOff);
  // The dates are stored as passed, so a default from shownDate() that the caller hands back
  // becomes the item's stored date.
  row.set(Materials::ITEMDATE, s.specialStarts);
  row.set(Materials::LAST_ORD, s.finishes);
  row.set(Materials::REPLACE, s.expiresBy);
  row.post();
  txn.commit();
  return SaleSettingsRefusal::kNone;
}

std::optional<QString> readExtrasPrompt(data::Connection& conn, int coyCode,
                                        const QString& matCode) {
  data::Query prompt(conn);
  openPrompt(prompt, coyCode, matCode);
  if (prompt.isEmpty()) return std::nullopt;
  return prompt.asString(StkItems::ITEMDESC);
}

bool saveExtrasPrompt(data::Connection& conn, int coyCode, const QString& matCode,
                      const QString& text, const QString& barCode) {
  data::Transaction txn(conn);
  data::Query item(conn);
  item.setSql({QStringLiteral("SELECT MATCODE FROM MATERIALS"),
               QStringLiteral("WHERE MATCODECOY = :sKey AND COYCODE = :iCoyCode")});
  item.setString(QStringLiteral("sKey"), matCodeCoy(matCode, coyCode));
  item.setInteger(QStringLiteral("iCoyCode"), coyCode);
  item.open();
  // The prompt hangs on its item, so nothing is added or deleted once the item has gone; the
  // transaction ends without a commit.
  if (item.isEmpty()) return false;
  data::Query prompt(conn);
  openPrompt(prompt, coyCode, matCode);
  if (text.isEmpty()) {
    if (!prompt.isEmpty()) prompt.remove();
    txn.commit();
    return true;
  }
  const QString key = matCodeCoy(matCode, coyCode);
  // Generic so that the appended and the edited row go through the same assignments. An edit
  // therefore also sets ITEMPRICE and SOLD back to 0 and replaces the bar code, not only the text.
  auto write = [&](auto& row) {
    row.set(StkItems::COYCODE, coyCode);
    row.set(StkItems::STKCODE, matCode);
    row.set(StkItems::ITEMCODE, matCode);
    row.set(StkItems::MATCODECOY, key);
    row.set(StkItems::ITEMDESC, text);
    row.set(StkItems::ITEMPRICE, 0);
    row.set(StkItems::BARCODE, barCode);
    row.set(StkItems::SOLD, 0);
    row.post();
  };
  if (prompt.isEmpty()) {
    data::Table items(conn, StkItems::kTable);
    items.open();
    auto row = data::appendRow(items);
    write(row);
  } else {
    auto row = data::editRow(prompt);
    write(row);
  }
  txn.commit();
  return true;
}

int updateStockPrices(data::Connection& conn, int coyCode, double percent, PriceCoverage coverage) {
  QStringList fields;
  switch (coverage) {
    case PriceCoverage::kAllPrices:
      fields = {Materials::MATBUY, Materials::MATCOST, Materials::MATPRICE, Materials::RETURNED};
      break;
    case PriceCoverage::kNotBuyPrice:
      fields = {Materials::MATCOST, Materials::MATPRICE, Materials::RETURNED};
      break;
    case PriceCoverage::kRetailOnly:
      fields = {Materials::MATPRICE};
      break;
    case PriceCoverage::kRetailAndDistributor:
      fields = {Materials::MATPRICE, Materials::RETURNED};
      break;
  }
  // No change asked for: returning here saves posting every item with the prices it already has.
  if (percent == 0) return 0;
  data::Transaction txn(conn);
  // Walked as a table: a live query reads its result again after every post.
  data::Table items(conn, Materials::kTable);
  items.open();
  int changed = 0;
  for (items.first(); !items.eof(); items.next()) {
    // The table holds every company's items, so the company is tested row by row.
    if (items.asInteger(Materials::COYCODE) != coyCode) continue;
    auto row = data::editRow(items);
    for (const QString& f : fields) {
      const double old = items.asFloat(f);
      // With 12.5 percent, 80 becomes 80 + 80 x 0.125 = 90; with -10 percent it becomes 72. The
      // result is not rounded here.
      if (old != 0) row.set(f, old + old * (percent / 100));
    }
    row.post();
    // Counts posted items: one whose covered prices are all 0 is posted and counted too.
    ++changed;
  }
  // The single commit after the loop is what makes the change all or nothing; an error thrown
  // midway never reaches it.
  txn.commit();
  return changed;
}

std::optional<ReplenishRules> readReplenishRules(data::Connection& conn, int coyCode,
                                                 uint32_t recno, const QString& matCode) {
  data::Query item(conn);
  openItem(item, coyCode, recno);
  if (!isItem(item, matCode)) return std::nullopt;
  // Filled by position: flag, minimum, maximum. Reordering the members of ReplenishRules would
  // swap the two levels without a compile error.
  return ReplenishRules{item.asInteger(Materials::AUTOLOAD) == 1, item.asFloat(Materials::ITEMWARN),
                        item.asFloat(Materials::TOTAL_ORD)};
}

ReplenishRefusal saveReplenishRules(data::Connection& conn, int coyCode, uint32_t recno,
                                    const QString& matCode, const ReplenishRules& rules) {
  // Written as "not above 0" so that a maximum that is not a number is refused along with 0 and
  // negatives. With the automatic order off, the maximum is not checked.
  if (rules.autoReplenish && !(rules.maximum > 0)) return ReplenishRefusal::kNoMaximum;
  data::Transaction txn(conn);
  data::Query item(conn);
  openItem(item, coyCode, recno);
  if (!isItem(item, matCode)) return ReplenishRefusal::kNotFound;
  auto row = data::editRow(item);
  row.set(Materials::AUTOLOAD, rules.autoReplenish ? 1 : 0);
  row.set(Materials::ITEMWARN, rules.minimum);
  row.set(Materials::TOTAL_ORD, rules.maximum);
  row.post();
  txn.commit();
  return ReplenishRefusal::kNone;
}

}  // namespace stock
