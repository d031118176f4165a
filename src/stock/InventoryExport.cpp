/*
 * Writes a company's active stock items to a comma-separated file. exportInventory goes through
 * the table twice with the same filter, first to count and then to write; inventoryHeader and
 * itemLine turn the choice into matching captions and fields. Text gathers in a buffer that is
 * converted and written in pieces, and the target file is replaced only by the final commit.
 */
#include "stock/InventoryExport.h"

#include <QStringList>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "common/format.h"
#include "data/table.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString number(double v) { return common::formatFloat(u"", v); }

// The text 5" pipe comes out as "5"" pipe".
QString quoted(const QString& text) {
  QString out = text;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

// Fields must follow the order of inventoryHeader: a column added or moved here needs the same
// change there. The website form returns early, so the other two flags have no effect on it.
QString itemLine(const data::Table& t, const InventoryChoice& choice) {
  QStringList f;
  f << t.asString(Materials::MATCODE);
  if (choice.website) {
    f << quoted(t.asString(Materials::MATDESC)) << t.asString(Materials::UNITS)
      << number(t.asFloat(Materials::MATPRICE)) << number(t.asFloat(Materials::NOITEMS));
    return f.join(u',');
  }
  f << t.asString(Materials::BARCODE) << quoted(t.asString(Materials::MATDESC));
  if (choice.linesAndGroups) f << t.asString(Materials::STKLINE) << t.asString(Materials::STKGROUP);
  f << t.asString(Materials::SUPPCODE) << t.asString(Materials::UNITS)
    << number(t.asFloat(Materials::MATPRICE)) << number(t.asFloat(Materials::MATCOST))
    << number(t.asFloat(Materials::MATBUY));
  if (choice.distributorPrice) f << number(t.asFloat(Materials::RETURNED));
  f << number(t.asFloat(Materials::NOITEMS)) << number(t.asFloat(Materials::ITEMSOLD));
  return f.join(u',');
}

}  // namespace

QString inventoryHeader(const InventoryChoice& c) {
  if (c.website) return QStringLiteral("Stock code,Description, UOM, RRP,In Stock");
  QString h = QStringLiteral("Stock code,Barcode,Description, ");
  if (c.linesAndGroups) h += QStringLiteral("Line, Group, ");
  h += QStringLiteral("Supplier Code, UOM, RRP,Trade Price, Buy Price, ");
  if (c.distributorPrice) h += QStringLiteral("Distributor Price, ");
  return h + QStringLiteral("In Stock, On Order");
}

InventoryResult exportInventory(data::Connection& conn, int coyCode, const InventoryChoice& choice,
                                const QString& path, const InventoryProgress& progress) {
  InventoryResult r;
  data::Table t(conn, Materials::kTable);
  t.open();
  // Counted first, so that no file is made when there is none and the progress knows its end;
  // then read again in the same order as they are written.
  const QString line = choice.lineCode.trimmed();
  // Both passes use this one test, so the count and the written lines follow the same rule.
  auto exported = [&] {
    return t.asInteger(Materials::COYCODE) == coyCode && t.asInteger(Materials::MATACTIVE) != 0 &&
           (!choice.oneLine || t.asString(Materials::STKLINE).trimmed() == line);
  };
  int total = 0;
  for (t.first(); !t.eof(); t.next())
    if (exported()) ++total;
  if (total == 0) {
    r.outcome = InventoryResult::Outcome::kNoItems;
    return r;
  }

  common::WholeFile file(path.toStdString());
  if (!file.open()) {
    // The outcome is already kFailed from its initializer, so only the reason is filled in.
    r.why = file.reason();
    return r;
  }
  if (progress) progress(0, total);
  QString text = inventoryHeader(choice) + kLineEnd;
  QByteArray bytes;
  bool ok = true;
  int done = 0;
  // Stopping at total keeps the progress within its announced end if items were added since the
  // count; if some went, done ends smaller and r.items reports that.
  for (t.first(); !t.eof() && ok && done < total; t.next()) {
    if (!exported()) continue;
    text += itemLine(t, choice) + kLineEnd;
    // Written in pieces, so a large company does not hold its whole file twice.
    if (text.size() > 1 << 16) {
      bytes = common::toCp1252(text);
      ok = file.write(bytes) == bytes.size();
      text.clear();
    }
    ++done;
    if (progress) progress(done, total);
  }
  if (ok) {
    // The rest, at most 65536 characters, which includes the header when the file is small.
    bytes = common::toCp1252(text);
    ok = file.write(bytes) == bytes.size();
  }
  if (ok && file.commit()) {
    r.outcome = InventoryResult::Outcome::kWritten;
    r.items = done;
    return r;
  }
  r.why = file.reason();
  file.cancel();
  return r;
}

}  // namespace stock
