/*
 * Reads and writes the STKITEMS rows under a stock item, and the long descriptions kept in an ini
 * file. Pieces and components are found through openUnder, which tells the two kinds apart by
 * their mark, while openItem fetches the parent row in MATERIALS. A save opens a transaction,
 * looks its rows up again, returns before the first write if one is gone, and otherwise posts and
 * commits. Component saves also move the package's prices in that transaction. Piece saves leave
 * the item's NOITEMS alone; storePieceTotal writes it.
 */
#include "stock/ItemDetailRules.h"

#include <QStringList>
#include <algorithm>

#include "common/ini_file.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/StkItems.h"
#include "data/transaction.h"
#include "stock/StockKeys.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StkItems = data::tables::StkItems;

namespace {

// Written by addPiece and searched for by openUnder, so pieces on file are found only while this
// value stays the same.
const QString kPieceEdition = QStringLiteral("CLSH");
// The same for components, which carry their mark in ITEMCOY instead of EDITION.
const QString kPackage = QStringLiteral("PACKAGE");

// The rows under item `matCode` of one kind: pieces (EDITION) or components (ITEMCOY).
void openUnder(data::Query& q, int coyCode, const QString& matCode, bool pieces,
               const QString& columns = QStringLiteral("*"), uint32_t recno = 0) {
  // The column list becomes part of the SQL text, so it takes fixed names only; the values are
  // bound as parameters.
  q.setSql(
      {QStringLiteral("SELECT %1 FROM STKITEMS").arg(columns),
       QStringLiteral("WHERE COYCODE = :iCoyCode AND STKCODE = :sMatCode"),
       pieces ? QStringLiteral("AND EDITION = :sKind") : QStringLiteral("AND ITEMCOY = :sKind")});
  // A record number narrows the query to one row and makes it live, so that it can be edited or
  // removed. With 0 the query lists the whole kind, for reading.
  if (recno != 0) {
    q.setLive(true);
    q.sql().add(QStringLiteral("AND RECNO = :iRecNo"));
    q.setInteger(QStringLiteral("iRecNo"), recno);
  }
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sMatCode"), matCode);
  q.setString(QStringLiteral("sKind"), pieces ? kPieceEdition : kPackage);
  q.open();
}

// The stock item `matCode` of the company as a live row (empty when gone).
void openItem(data::Query& q, int coyCode, const QString& matCode) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM MATERIALS"),
            QStringLiteral("WHERE MATCODECOY = :sKey AND COYCODE = :iCoyCode")});
  q.setString(QStringLiteral("sKey"), matCodeCoy(matCode, coyCode));
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
}

// Shared by addPiece and changePiece, so it leaves out what only an add may set, such as ITEMCODE
// and EDITION. The code the user typed goes to BARCODE; ITEMCODE holds the generated number.
template <class Row>
void writePieceFields(Row& row, const PieceValues& v) {
  row.set(StkItems::ITEMDESC, v.description);
  row.set(StkItems::ITEMPRICE, v.retail);
  row.set(StkItems::BARCODE, v.itemCode);
  row.set(StkItems::ITEMBUY, v.buy);
  row.set(StkItems::ITEMIN, v.purchased);
  row.set(StkItems::ITEMSTKD, v.stockLevel);
}

// The number n of a piece code "<matCode>-n"; 0 for any other code.
int pieceNumber(const QString& itemCode, const QString& matCode) {
  // For item AB1, "AB1-7" gives 7, while "AB1-x", "AB1-0" and "AB1-2-3" give 0 and so have no
  // effect on the numbering.
  const QString prefix = matCode + u'-';
  if (!itemCode.startsWith(prefix)) return 0;
  bool ok = false;
  const int n = itemCode.mid(prefix.size()).trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

}  // namespace

AddedPiece addPiece(data::Connection& conn, int coyCode, const QString& matCode,
                    const PieceValues& values) {
  data::Transaction txn(conn);
  data::Query item(conn);
  openItem(item, coyCode, matCode);
  if (item.isEmpty()) return {PieceRefusal::kNotFound};
  data::Query pieces(conn);
  openUnder(pieces, coyCode, matCode, true, QStringLiteral("ITEMCODE"));
  // With pieces 1 and 3 on file the new one becomes 4, as gaps are not filled; with no pieces it
  // becomes 1.
  int highest = 0;
  for (int i = 0; i < pieces.rowCount(); ++i)
    highest =
        std::max(highest, pieceNumber(pieces.valueAt(i, StkItems::ITEMCODE).toString(), matCode));
  data::Table items(conn, StkItems::kTable);
  items.open();
  auto row = data::appendRow(items);
  row.set(StkItems::COYCODE, coyCode);
  row.set(StkItems::STKCODE, matCode);
  row.set(StkItems::ITEMCODE, QStringLiteral("%1-%2").arg(matCode).arg(highest + 1));
  // Copied from the item row rather than built again, so that piece and item carry the same key.
  row.set(StkItems::MATCODECOY, item.asString(Materials::MATCODECOY));
  writePieceFields(row, values);
  row.set(StkItems::SOLD, 0);
  row.set(StkItems::EDITION, kPieceEdition);
  row.post();
  const uint32_t recno = items.recno();
  txn.commit();
  return {PieceRefusal::kNone, recno};
}

PieceRefusal changePiece(data::Connection& conn, int coyCode, uint32_t recno,
                         const QString& matCode, const PieceValues& values) {
  data::Transaction txn(conn);
  data::Query piece(conn);
  openUnder(piece, coyCode, matCode, true, QStringLiteral("*"), recno);
  if (piece.isEmpty()) return PieceRefusal::kNotFound;
  auto row = data::editRow(piece);
  writePieceFields(row, values);
  row.post();
  txn.commit();
  return PieceRefusal::kNone;
}

PieceRefusal deletePiece(data::Connection& conn, int coyCode, uint32_t recno,
                         const QString& matCode) {
  data::Transaction txn(conn);
  data::Query piece(conn);
  openUnder(piece, coyCode, matCode, true, QStringLiteral("*"), recno);
  if (piece.isEmpty()) return PieceRefusal::kNotFound;
  piece.remove();
  txn.commit();
  return PieceRefusal::kNone;
}

PieceRefusal markPiece(data::Connection& conn, int coyCode, uint32_t recno, const QString& matCode,
                       bool sold, const QDate& today) {
  data::Transaction txn(conn);
  data::Query piece(conn);
  openUnder(piece, coyCode, matCode, true, QStringLiteral("*"), recno);
  if (piece.isEmpty()) return PieceRefusal::kNotFound;
  auto row = data::editRow(piece);
  // Only the date of this move is set. The other keeps its value, so a returned piece still shows
  // when it last went out.
  row.set(sold ? StkItems::ITEMOUT : StkItems::ITEMIN, today);
  row.set(StkItems::SOLD, sold ? 1 : 0);
  row.post();
  txn.commit();
  return PieceRefusal::kNone;
}

double piecesTotal(data::Connection& conn, int coyCode, const QString& matCode) {
  data::Query pieces(conn);
  openUnder(pieces, coyCode, matCode, true, QStringLiteral("ITEMSTKD"));
  double total = 0;
  for (int i = 0; i < pieces.rowCount(); ++i)
    total += pieces.valueAt(i, StkItems::ITEMSTKD).toDouble();
  return total;
}

bool hasPieces(data::Connection& conn, int coyCode, const QString& matCode) {
  data::Query pieces(conn);
  openUnder(pieces, coyCode, matCode, true, QStringLiteral("ITEMCODE"));
  return !pieces.isEmpty();
}

bool storePieceTotal(data::Connection& conn, int coyCode, const QString& matCode, double total,
                     bool hadPieces) {
  // A zero total alone does not tell an item that never had pieces from one whose last piece has
  // gone, so hadPieces decides whether a zero may replace NOITEMS.
  if (total == 0 && !hadPieces) return true;
  data::Transaction txn(conn);
  data::Query item(conn);
  openItem(item, coyCode, matCode);
  if (item.isEmpty()) return false;
  // A non-zero total sets the flag by itself; the prompt row has to be looked up only when the
  // total is zero.
  bool flagged = total != 0;
  if (!flagged) {
    // The extras prompt row: the item's key, and the item's own code as its ITEMCODE.
    data::Query prompt(conn);
    // Pieces carry the same MATCODECOY, but their ITEMCODE has a number after the item's code, so
    // they are not taken for the prompt row.
    prompt.setSql({QStringLiteral("SELECT ITEMCODE FROM STKITEMS"),
                   QStringLiteral("WHERE MATCODECOY = :sKey AND ITEMCODE = :sMatCode"),
                   QStringLiteral("AND COYCODE = :iCoyCode LIMIT 1")});
    prompt.setString(QStringLiteral("sKey"), item.asString(Materials::MATCODECOY));
    prompt.setString(QStringLiteral("sMatCode"), matCode);
    prompt.setInteger(QStringLiteral("iCoyCode"), coyCode);
    prompt.open();
    flagged = !prompt.isEmpty();
  }
  auto row = data::editRow(item);
  row.set(Materials::NOITEMS, total);
  row.set(Materials::HASITEMS, flagged ? 1 : 0);
  row.post();
  txn.commit();
  return true;
}

PromptAction promptAction(const QString& sAction) {
  // The comparison is exact, case included: "sale" gives kOther.
  if (sAction == u"SALE") return PromptAction::kSale;
  if (sAction == u"ORDER") return PromptAction::kOrder;
  if (sAction == u"INV") return PromptAction::kInvoice;
  if (sAction == u"RETURN") return PromptAction::kReturn;
  return PromptAction::kOther;
}

// kReturn and kOther both give false, so takePiece adds to the stock for either.
bool takesOut(PromptAction action) {
  return action == PromptAction::kSale || action == PromptAction::kOrder ||
         action == PromptAction::kInvoice;
}

PromptTaken takePiece(data::Connection& conn, int coyCode, uint32_t recno, const QString& matCode,
                      PromptAction action, double quantity, const QDate& today) {
  data::Transaction txn(conn);
  data::Query piece(conn);
  openUnder(piece, coyCode, matCode, true, QStringLiteral("*"), recno);
  PromptTaken taken;
  if (piece.isEmpty()) {
    taken.refusal = PieceRefusal::kNotFound;
    return taken;
  }
  const double level = piece.asFloat(StkItems::ITEMSTKD);
  // A price of 12.50 and a quantity of 3 give 37.50. The amount goes back to the caller and is not
  // written to the piece.
  taken.salesValue = common::roundCents(piece.asFloat(StkItems::ITEMPRICE) * quantity);
  taken.itemDesc = piece.asString(StkItems::ITEMDESC);
  auto row = data::editRow(piece);
  // From a level of 5, a quantity of 2 leaves 3 on a sale and 7 on a return. The return leaves
  // ITEMOUT as it was.
  if (takesOut(action)) {
    row.set(StkItems::ITEMSTKD, level - quantity);
    row.set(StkItems::SOLD, 1);
    row.set(StkItems::ITEMOUT, today);
  } else {
    row.set(StkItems::ITEMSTKD, level + quantity);
    row.set(StkItems::SOLD, 0);
  }
  row.post();
  txn.commit();
  return taken;
}

ComponentItem findComponentItem(data::Connection& conn, int coyCode, const QString& code) {
  ComponentItem found;
  // An empty code could otherwise match an item whose BARCODE is empty.
  if (code.isEmpty()) return found;
  // The first hit ends the search. For AB1 in company 2 the keys are "AB1-2" against MATCODECOY,
  // then "AB1" against BARCODE, so a code that is one item's stock code and another's bar code
  // names the former.
  for (const auto& [field, key] :
       {std::pair{QStringLiteral("MATCODECOY"), code + u'-' + QString::number(coyCode)},
        std::pair{QStringLiteral("BARCODE"), code}}) {
    data::Query item(conn);
    // Only the field name goes into the SQL text, and it is one of the two fixed names above; the
    // typed code is bound.
    item.setSql({QStringLiteral("SELECT MATCODE, MATDESC, MATPRICE, MATCOST FROM MATERIALS"),
                 QStringLiteral("WHERE %1 = :sKey AND COYCODE = :iCoyCode LIMIT 1").arg(field)});
    item.setString(QStringLiteral("sKey"), key);
    item.setInteger(QStringLiteral("iCoyCode"), coyCode);
    item.open();
    if (item.isEmpty()) continue;
    found.found = true;
    found.matCode = item.asString(Materials::MATCODE);
    found.description = item.asString(Materials::MATDESC);
    found.unitRetail = item.asFloat(Materials::MATPRICE);
    found.unitTrade = item.asFloat(Materials::MATCOST);
    break;
  }
  return found;
}

UnitPrices lineUnitPrices(double lineRetail, double lineTrade, double units) {
  // Without units there is nothing to divide by, so the line prices come back as they are.
  // Otherwise 30.00 over 4 units gives 7.50, and the result is not rounded.
  if (units == 0) return {lineRetail, lineTrade};
  return {lineRetail / units, lineTrade / units};
}

namespace {

// The first failing test is the one reported, so a line with neither units nor price gives
// kNoUnits. The trade price is not tested. Outer spaces are ignored in comparing the codes, though
// the code is stored as typed.
PackageRefusal checkComponent(const ComponentValues& v, const QString& packageCode) {
  if (v.units == 0) return PackageRefusal::kNoUnits;
  if (v.retail == 0) return PackageRefusal::kNoPrice;
  if (v.retail < 0) return PackageRefusal::kPriceNotPositive;
  if (v.code.trimmed() == packageCode.trimmed()) return PackageRefusal::kOwnCode;
  return PackageRefusal::kNone;
}

// With `fromZero` the package's prices become the line's instead of taking it on top.
void movePackagePrices(data::Query& package, double retail, double trade, bool fromZero = false) {
  auto row = data::editRow(package);
  // With 100.00 on file, a line of 25.00 makes the price 125.00, or 25.00 with `fromZero`.
  // Negative amounts take a line off again.
  const double price = fromZero ? 0 : package.asFloat(Materials::MATPRICE);
  const double cost = fromZero ? 0 : package.asFloat(Materials::MATCOST);
  // Rounded at each move, so that small binary fractions do not build up over many changes.
  row.set(Materials::MATPRICE, common::roundCents(price + retail));
  row.set(Materials::MATCOST, common::roundCents(cost + trade));
  row.post();
}

// The prices are rounded here just as in the amounts given to movePackagePrices; if the two
// differed, the package would drift away from the sum of its lines.
template <class Row>
void writeComponentFields(Row& row, const ComponentValues& v) {
  row.set(StkItems::ITEMCODE, v.code);
  row.set(StkItems::ITEMDESC, v.description);
  row.set(StkItems::ITEMSTKD, v.units);
  row.set(StkItems::ITEMPRICE, common::roundCents(v.retail));
  row.set(StkItems::ITEMBUY, common::roundCents(v.trade));
}

}  // namespace

AddedComponent addComponent(data::Connection& conn, int coyCode, const QString& packageCode,
                            const ComponentValues& values) {
  if (const auto r = checkComponent(values, packageCode); r != PackageRefusal::kNone) return {r};
  // Both tables are named because the component goes to one and the package's prices to the other.
  data::Transaction txn(conn, {Materials::kTable, StkItems::kTable});
  data::Query package(conn);
  openItem(package, coyCode, packageCode);
  if (package.isEmpty()) return {PackageRefusal::kNotFound};
  // The stock window asks for a package's prices before it has components; those prices are no
  // component's, and adding to them would count the package twice on every invoice.
  const bool first = !hasComponents(conn, coyCode, packageCode);
  data::Table items(conn, StkItems::kTable);
  items.open();
  // Appended only after `first` is known. The other way round, the look for components would find
  // this very row and the prices already on the package would not be replaced.
  auto row = data::appendRow(items);
  row.set(StkItems::COYCODE, coyCode);
  row.set(StkItems::ITEMCOY, kPackage);
  row.set(StkItems::STKCODE, packageCode);
  writeComponentFields(row, values);
  row.post();
  const uint32_t recno = items.recno();
  movePackagePrices(package, common::roundCents(values.retail), common::roundCents(values.trade),
                    first);
  txn.commit();
  return {PackageRefusal::kNone, recno, first};
}

PackageRefusal changeComponent(data::Connection& conn, int coyCode, uint32_t recno,
                               const QString& packageCode, const ComponentValues& values) {
  if (const auto r = checkComponent(values, packageCode); r != PackageRefusal::kNone) return r;
  data::Transaction txn(conn, {Materials::kTable, StkItems::kTable});
  data::Query package(conn);
  openItem(package, coyCode, packageCode);
  data::Query line(conn);
  openUnder(line, coyCode, packageCode, false, QStringLiteral("*"), recno);
  if (package.isEmpty() || line.isEmpty()) return PackageRefusal::kNotFound;
  // The package moves by the change from the line as stored, not as the boxes showed it.
  const double retail = common::roundCents(values.retail) - line.asFloat(StkItems::ITEMPRICE);
  const double trade = common::roundCents(values.trade) - line.asFloat(StkItems::ITEMBUY);
  // The differences must be taken before this edit, while the line still holds its old prices. A
  // line going from 20.00 to 25.50 moves a package at 100.00 to 105.50.
  auto row = data::editRow(line);
  writeComponentFields(row, values);
  row.post();
  movePackagePrices(package, retail, trade);
  txn.commit();
  return PackageRefusal::kNone;
}

PackageRefusal deleteComponent(data::Connection& conn, int coyCode, uint32_t recno,
                               const QString& packageCode) {
  data::Transaction txn(conn, {Materials::kTable, StkItems::kTable});
  data::Query package(conn);
  openItem(package, coyCode, packageCode);
  data::Query line(conn);
  openUnder(line, coyCode, packageCode, false, QStringLiteral("*"), recno);
  if (package.isEmpty() || line.isEmpty()) return PackageRefusal::kNotFound;
  // Kept before the row is removed, because the stored prices are what comes off the package:
  // 45.50 less a line of 20.00 leaves 25.50.
  const double retail = line.asFloat(StkItems::ITEMPRICE);
  const double trade = line.asFloat(StkItems::ITEMBUY);
  line.remove();
  movePackagePrices(package, -retail, -trade);
  // Asked after the removal, so that the deleted line no longer counts as a component.
  if (!hasComponents(conn, coyCode, packageCode)) {
    auto row = data::editRow(package);
    row.set(Materials::SUBGROUP, QString());
    row.post();
  }
  txn.commit();
  return PackageRefusal::kNone;
}

bool hasComponents(data::Connection& conn, int coyCode, const QString& packageCode) {
  data::Query lines(conn);
  openUnder(lines, coyCode, packageCode, false, QStringLiteral("ITEMCODE"));
  return !lines.isEmpty();
}

bool unmarkPackage(data::Connection& conn, int coyCode, const QString& packageCode) {
  data::Transaction txn(conn);
  data::Query package(conn);
  openItem(package, coyCode, packageCode);
  // The look for components is made inside the transaction that takes the mark off, and either
  // reason for false returns before anything is written.
  if (package.isEmpty() || hasComponents(conn, coyCode, packageCode)) return false;
  auto row = data::editRow(package);
  row.set(Materials::SUBGROUP, QString());
  row.post();
  txn.commit();
  return true;
}

// Makes a text fit on one ini line. Backslashes are doubled so that a typed backslash followed by
// the letter n stays distinct from an encoded line break.
QString encodeLongDesc(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\r') {
      // Steps over the line feed of a CR LF pair, which would otherwise give two breaks. CR, LF
      // and CR LF are stored alike, and each comes back as a plain line feed.
      if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\\n");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QString decodeLongDesc(const QString& stored) {
  QString out;
  out.reserve(stored.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QChar c = stored.at(i);
    // A backslash before another character, or at the very end, is no escape and is kept, so a
    // stored C:\temp reads unchanged.
    if (c == u'\\' && i + 1 < stored.size()) {
      const QChar next = stored.at(i + 1);
      if (next == u'n' || next == u'\\') {
        out += next == u'n' ? QChar(u'\n') : QChar(u'\\');
        // Skips the second character of the escape. In a doubled backslash followed by n, the n
        // thus stays a letter instead of forming a line break with the second backslash.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

namespace {

const QString kCoy = QStringLiteral("Coy");
const QString kStockCode = QStringLiteral("StockCode");
const QString kDesc = QStringLiteral("Desc");

common::IniFile longDescFile(const std::filesystem::path& dataFolder) {
  return common::IniFile(dataFolder / "LongDesc.ini");
}

// The section of `stockCode` for company `coyCode`: the code alone when it is free or the
// company's (its `Coy`, default the reader's company), else the code with the company number,
// so one company's text never shows or overwrites another's.
QString sectionFor(const common::IniFile& ini, const QString& stockCode, int coyCode) {
  // If section AB1 has Coy 1, company 1 uses AB1 and company 2 uses AB1-2.
  if (!ini.hasSection(stockCode) || ini.readInteger(stockCode, kCoy, coyCode) == coyCode)
    return stockCode;
  return stockCode + u'-' + QString::number(coyCode);
}

}  // namespace

QString readLongDesc(const std::filesystem::path& dataFolder, const QString& stockCode,
                     int coyCode) {
  const common::IniFile ini = longDescFile(dataFolder);
  const QString section = sectionFor(ini, stockCode, coyCode);
  // A name with the company number added can also be a whole stock code: AB1-2 may stand for item
  // AB1 of company 2 or for an item called AB1-2. Coy and StockCode tell them apart, and a text
  // that belongs to another item is not returned. A missing key takes the expected value as its
  // default and so passes.
  if (section != stockCode && (ini.readInteger(section, kCoy, coyCode) != coyCode ||
                               ini.readString(section, kStockCode, stockCode) != stockCode))
    return {};
  return decodeLongDesc(ini.readString(section, kDesc));
}

QString writeLongDesc(const std::filesystem::path& dataFolder, const QString& stockCode,
                      int coyCode, const QString& text) {
  // An empty text does not clear the stored one, which stays until clearLongDesc removes it.
  if (text.isEmpty()) return {};
  common::IniFile ini = longDescFile(dataFolder);
  const QString section = sectionFor(ini, stockCode, coyCode);
  // The chain stops at the first write that fails, so lastError is asked right after the failing
  // call.
  if (ini.writeInteger(section, kCoy, coyCode) && ini.writeString(section, kStockCode, stockCode) &&
      ini.writeString(section, kDesc, encodeLongDesc(text)))
    return {};
  return ini.lastError();
}

QString clearLongDesc(const std::filesystem::path& dataFolder, const QString& stockCode,
                      int coyCode) {
  common::IniFile ini = longDescFile(dataFolder);
  const QString section = sectionFor(ini, stockCode, coyCode);
  // Without a section there is nothing to remove, which counts as success. Coy and StockCode are
  // not erased, so sectionFor still finds the section to be this company's.
  if (!ini.hasSection(section) || ini.eraseKey(section, kDesc)) return {};
  return ini.lastError();
}

}  // namespace stock
