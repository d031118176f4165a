#include "stock/StockKeys.h"

#include <functional>

#include "common/folder_file.h"
#include "common/link_key.h"
#include "data/connection.h"
#include "data/table.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/VOLTAROSPL.h"

namespace stock {

namespace KNGlobal = data::tables::KNGlobal;
namespace Materials = data::tables::Materials;
namespace StkCntrl = data::tables::StkCntrl;
namespace VOLTAROSPL = data::tables::VOLTAROSPL;

QString storedMatCode(QStringView typed) {
  QString code = typed.trimmed().toString();
  for (QChar& c : code)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return code;
}

QString matCodeCoy(QStringView matCode, int coyCode) {
  const QString code = storedMatCode(matCode);
  return common::joinKey({code, QString::number(coyCode)});
}

QString stockCode(QStringView matCode, QStringView suppCode) {
  // A code and a supplier of full width do not fit; the key is cut rather than the save refused.
  return common::joinKey({matCode.trimmed(), suppCode.trimmed()}).left(Materials::STOCKCODE.width);
}

namespace {

// The record of company `coyCode` whose `field` (the tag `table` is open on) holds `key`, compared
// as (5): the spelling in capitals first, then every other spelling the tag holds.
uint32_t findBlindToCase(data::Table& table, const data::Field& field, const data::Field& coyField,
                         int coyCode, const QString& key) {
  // The company's first row of exactly this spelling; the tag gives equal keys in stored order.
  auto exactly = [&](const QString& spelt) -> uint32_t {
    if (!table.seek(spelt)) return 0;
    for (; !table.eof() && table.asString(field).trimmed() == spelt; table.next())
      if (table.asInteger(coyField) == coyCode) return table.recno();
    return 0;
  };
  const QString capitals = storedMatCode(key);
  if (const uint32_t found = exactly(capitals)) return found;
  // Every other spelling that the tag holds: each letter both ways, a prefix followed only while
  // some key begins with it, so a code costs a few seeks however many rows there are.
  uint32_t best = 0;
  std::function<void(const QString&)> walk = [&](const QString& prefix) {
    if (prefix.size() == key.size()) {
      if (prefix == capitals) return;
      const uint32_t found = exactly(prefix);
      if (found != 0 && (best == 0 || found < best)) best = found;
      return;
    }
    const QChar c = key.at(prefix.size());
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const QChar upper = letter && c >= u'a' ? QChar(c.unicode() - u'a' + u'A') : c;
    for (const QChar next : {upper, letter ? QChar(upper.unicode() - u'A' + u'a') : QChar()}) {
      if (next.isNull()) continue;
      const QString longer = prefix + next;
      if (table.seek(longer, data::SeekMode::kPartial)) walk(longer);
    }
  };
  walk(QString());
  return best;
}

}  // namespace

uint32_t findItemByCode(data::Connection& conn, int coyCode, const data::Field& field,
                        const QString& code) {
  const QString key = code.trimmed();
  if (key.isEmpty()) return 0;
  data::Table items(conn, Materials::kTable, field);
  items.open();
  return findBlindToCase(items, field, Materials::COYCODE, coyCode, key);
}

bool hasPriceBreakTable(data::Connection& conn) {
  return common::findFileCaseBlind(conn.folder(), QStringLiteral("voltarospl.dbf")).has_value();
}

uint32_t findPriceBreakRow(data::Connection& conn, int coyCode, const QString& code) {
  const QString key = code.trimmed();
  if (key.isEmpty() || !hasPriceBreakTable(conn)) return 0;
  data::Table breaks(conn, VOLTAROSPL::kTable, VOLTAROSPL::PRODCODE);
  breaks.open();
  return findBlindToCase(breaks, VOLTAROSPL::PRODCODE, VOLTAROSPL::COYCODE, coyCode, key);
}

StockMode readStockMode(data::Connection& conn, int coyCode) {
  data::Table config(conn, StkCntrl::kTable, StkCntrl::COYCODE);
  config.open();
  if (config.seek(coyCode) && config.asInteger(StkCntrl::BOOKLIST) == 1) return StockMode::kBook;
  // The companion program's table is read only when its file is there.
  if (!common::findFileCaseBlind(conn.folder(), QStringLiteral("KNGlobal.dbf")))
    return StockMode::kPlain;
  data::Table global(conn, KNGlobal::kTable);
  global.open();
  if (!global.isEmpty() && global.asInteger(KNGlobal::CLOTHING) == 1) return StockMode::kClothing;
  return StockMode::kPlain;
}

}  // namespace stock
