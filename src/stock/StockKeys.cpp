#include "stock/StockKeys.h"

#include "common/folder_file.h"
#include "common/link_key.h"
#include "data/connection.h"
#include "data/table.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/StkCntrl.h"

namespace stock {

namespace KNGlobal = data::tables::KNGlobal;
namespace Materials = data::tables::Materials;
namespace StkCntrl = data::tables::StkCntrl;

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
