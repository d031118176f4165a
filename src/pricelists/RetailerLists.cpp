/*
 * Turns the lines of two price lists, Voltaros and Zilcore, into stock items. For each line,
 * read() fills an ItemRead, or tells the Reading to pass the line over or to end the list. Work
 * beyond the stock items falls to a companion: BreakRows writes the price-break rows from what
 * Voltaros::read() put into item.side, and SupplierRecord makes the supplier record for a Zilcore
 * load. BreakRows needs begin() before any line(), since begin() opens the table, and end() last.
 * Both lists share one supplier code and one stock-code suffix.
 */
#include "pricelists/RetailerLists.h"

#include <QHash>
#include <cmath>

#include "data/connection.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/VOLTAROSPL.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"
#include "stock/StockKeys.h"
#include "suppliers/SupplierRules.h"

namespace pricelists {

namespace Materials = data::tables::Materials;
namespace VOLTAROSPL = data::tables::VOLTAROSPL;

namespace {

const QString kSuffix = QStringLiteral("VR");
// Rows an update walks forward to the next row rather than jumping to it.
constexpr uint32_t kShortWalk = 8;

// A whole number of a break; an empty field is 0.
int breakQuantity(Reading& r, const QString& what, const QString& text) {
  const double v = r.number(what, text);
  if (r.failed()) return 0;
  // The bound keeps the cast to int in range: "12" gives 12, while "12.5" and "2000000000" both
  // fail the reading.
  if (v != std::floor(v) || std::fabs(v) > 1e9) {
    r.fail(what + QStringLiteral(" \"") + text + QStringLiteral("\" is not a whole number"));
    return 0;
  }
  return int(v);
}

// The supplier record of the retailer, made when the company has none.
void makeSupplier(data::Connection& conn, int coyCode) {
  // An existing supplier record is left as it is. If a new one cannot be stored, the exception
  // stops the run, so no items are added for a supplier that is not there.
  if (suppliers::supplierExists(conn, coyCode, kVoltarosSupplier)) return;
  suppliers::SupplierValues v;
  v.code = kVoltarosSupplier;
  v.busName = QStringLiteral("Circuva Distribution");
  v.gstRegistered = true;
  if (suppliers::storeSupplier(conn, coyCode, v, true) != suppliers::SupplierRefusal::kNone)
    throw RunRefused{QStringLiteral("supplier record not created")};
}

// A code as the tables compare it.
QString folded(const QString& code) { return stock::storedMatCode(code); }

// The price breaks of a main-list run: the supplier record before the first line, then each
// line's row of the company.
class BreakRows : public RunCompanion {
 public:
  BreakRows(data::Connection& conn, RunKind kind, const RunOptions& o)
      : conn_(conn), kind_(kind), options_(o), table_(conn, VOLTAROSPL::kTable) {}

  void begin() override {
    if (kind_ == RunKind::kLoad) {
      // Asked again inside the save: the window's test stood outside it.
      if (hasPriceBreakRows(conn_, options_.coyCode))
        throw RunRefused{QStringLiteral("the company's price breaks are loaded already")};
      makeSupplier(conn_, options_.coyCode);
      table_.open();
      table_.beginAppends();
      return;
    }
    // One pass over the rows rather than a look-up per line.
    data::RecordPass pass(conn_, VOLTAROSPL::kTable, {VOLTAROSPL::COYCODE, VOLTAROSPL::PRODCODE});
    // Each part of the pass fills its own vector; rows_ is built only after the pass, so the
    // callback never touches the shared map.
    std::vector<std::vector<std::pair<QString, uint32_t>>> parts(pass.parts());
    pass.run([&](unsigned part, const data::RecordPass::Record& r) {
      if (r.asInteger(0) != options_.coyCode) return;
      parts[part].emplace_back(folded(r.asString(1)), r.recNo());
    });
    // Of several rows with the same folded code, the first in part order is kept and the others
    // stay as they are. Rows without a code are left out.
    for (const auto& part : parts)
      for (const auto& [key, recno] : part)
        if (!key.isEmpty() && !rows_.contains(key)) rows_.insert(key, recno);
    table_.open();
  }

  // A load appends a row without looking for an earlier one. An update edits the row it finds, and
  // adds a missing one only when the options allow new items.
  void line(const ItemRead& item) override {
    if (item.side.empty()) return;
    if (kind_ == RunKind::kLoad) {
      append(item.code.trimmed().left(VOLTAROSPL::PRODCODE.width), item);
      return;
    }
    // Folded because rows_ is keyed by folded codes, whereas a load stores the list's own
    // spelling. The cut to the field's width is needed for the look-up too: a stored code is never
    // longer, so an uncut one would not match.
    const QString code = folded(item.code).left(VOLTAROSPL::PRODCODE.width);
    if (const auto found = rows_.constFind(code); found != rows_.constEnd()) {
      moveTo(*found);
      auto row = data::editRow(table_);
      for (const auto& [field, value] : item.side) row.set(*field, value);
      row.post();
      return;
    }
    if (!options_.createItems) return;
    append(code, item);
    // A later line with the same code then edits this row instead of adding a second one.
    rows_.insert(code, table_.recno());
  }

  void end() override {
    // Pairs with beginAppends() in begin(), which only a load calls.
    if (kind_ == RunKind::kLoad) table_.endAppends();
    table_.close();
  }

 private:
  // A list mostly comes in the order it was loaded in: a step or two forward reads from the
  // table's cache, where a jump reads the record count and the record again.
  void moveTo(uint32_t recno) {
    // From record 100, record 105 is reached by walking, while 109 is nine away and gets a jump.
    // Going backwards, or starting from no record (0), jumps as well.
    const uint32_t here = table_.recno();
    if (here != 0 && recno > here && recno - here <= kShortWalk)
      while (!table_.eof() && table_.recno() < recno) table_.next();
    // Also covers a walk that stepped past the record or met the end of the table.
    if (table_.recno() != recno) table_.gotoBookmark({recno});
  }

  void append(const QString& code, const ItemRead& item) {
    auto row = data::appendRow(table_);
    row.set(VOLTAROSPL::COYCODE, options_.coyCode);
    row.set(VOLTAROSPL::PRODCODE, code);
    for (const auto& [field, value] : item.side) row.set(*field, value);
    row.post();
  }

  data::Connection& conn_;
  RunKind kind_;
  // A copy, so the companion does not depend on how long the caller's options live.
  const RunOptions options_;
  data::Table table_;
  QHash<QString, uint32_t> rows_;  // update: the company's rows by folded `PRODCODE`
};

// A Zilcore load's supplier record.
class SupplierRecord : public RunCompanion {
 public:
  SupplierRecord(data::Connection& conn, int coyCode) : conn_(conn), coyCode_(coyCode) {}
  void begin() override { makeSupplier(conn_, coyCode_); }
  void line(const ItemRead&) override {}
  void end() override {}

 private:
  data::Connection& conn_;
  int coyCode_;
};

// No supplier has to be picked for this list, because read() puts kVoltarosSupplier into each item
// itself.
class Voltaros : public ListSource {
 public:
  Voltaros()
      : ListSource({.name = QStringLiteral("Voltaros"),
                    .suffix = kSuffix,
                    .needsSupplier = false,
                    .headingLines = 1,
                    .passOver = true,
                    .options = SourceOptions::kMultiplier,
                    .key = ItemKey::kMatCode,
                    .loadFailure = QStringLiteral("Importing of Voltaros price list failed."),
                    .updateFailure = QStringLiteral("Updating of Voltaros price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.plain();
    // A blank code ends the list in a load and in an update alike.
    if (out.code.trimmed().isEmpty()) {
      r.endList();
      return;
    }
    f.skip();
    const QString desc = f.plain();
    const QString rrpText = f.plain();
    // This price may be quoted because it can hold a thousands comma: "$1,234.50" is cut after the
    // "$" to 1,234.50 and, once the comma is removed, read as 1234.50.
    QString first = f.quotedNext() ? f.quoted() : f.plain();
    if (const qsizetype dollar = first.indexOf(u'$'); dollar >= 0) first = first.mid(dollar + 1);
    // Compared as text, before any number is read: only exactly 0.00 passes the line over, and its
    // remaining fields are then not checked.
    if (first == QStringLiteral("0.00")) {
      r.passOver(QStringLiteral("its first price is $0.00"));
      return;
    }
    first.remove(u',');
    const QString break1 = f.plain();
    const QString price2 = f.plain();
    const QString break2 = f.plain();
    const QString price3 = f.plain();
    // Applies to the prices and not to the breaks, which are quantities: at 1.5 a price of 12.00
    // becomes 18.00, while a break of 10 stays 10.
    const double m = r.options().multiplier;
    const double rrp = r.price(QStringLiteral("retail price"), rrpText) * m;
    const double p1 = r.number(QStringLiteral("first price"), first) * m;
    const int b1 = breakQuantity(r, QStringLiteral("first break"), break1);
    const double p2 = r.number(QStringLiteral("second price"), price2) * m;
    const int b2 = breakQuantity(r, QStringLiteral("second break"), break2);
    const double p3 = r.number(QStringLiteral("third price"), price3) * m;
    // These name columns of VOLTAROSPL, so they go into side, which BreakRows::line() writes;
    // prices and fields name columns of Materials.
    out.side = {{&VOLTAROSPL::RRP, rrp},   {&VOLTAROSPL::PRICE1, p1}, {&VOLTAROSPL::BREAK1, b1},
                {&VOLTAROSPL::PRICE2, p2}, {&VOLTAROSPL::BREAK2, b2}, {&VOLTAROSPL::PRICE3, p3}};
    out.prices = {{&Materials::MATPRICE, rrp}, {&Materials::SUPPCODE, kVoltarosSupplier}};
    // Only an update hands over a stock code here, built from the folded code.
    if (r.updating())
      out.prices.emplace_back(&Materials::STOCKCODE,
                              stock::stockCode(stock::storedMatCode(out.code), kSuffix));
    out.fields = {{&Materials::MATDESC, desc},      {&Materials::UNITS, QStringLiteral("EA")},
                  {&Materials::MATBUY, 0},          {&Materials::MATCOST, 0},
                  {&Materials::STKLINE, QString()}, {&Materials::STKGROUP, QString()}};
    // NOITEMS gets its 0 only in a load; an update carries no value for it.
    if (!r.updating()) out.fields.emplace_back(&Materials::NOITEMS, 0);
  }

  QString refusal(data::Connection& conn, RunKind kind, const RunOptions& o) const override {
    const bool update = kind == RunKind::kUpdate;
    // Written as "not greater than 0" so that a multiplier that is not a number is refused as
    // well.
    if (!(o.multiplier > 0))
      return update ? QStringLiteral("Please enter the currency conversion multiplier.")
                    : QStringLiteral(
                          "Enter the currency conversion multiplier. Or supplier record not "
                          "created");
    // Has to come before the test for rows: hasPriceBreakRows() also answers false when the table
    // is missing, which would let a load through.
    if (!stock::hasPriceBreakTable(conn))
      return update ? QStringLiteral("Voltaros price list lookup not created.  Load it first.")
                    : QStringLiteral(
                          "The price-break table voltarospl.dbf is not in the data folder, so "
                          "this list cannot be loaded.");
    // A load needs a company without rows and an update one with rows. The empty string at the end
    // means no refusal.
    const bool rows = hasPriceBreakRows(conn, o.coyCode);
    if (update && !rows)
      return QStringLiteral("Voltaros price list lookup not created.  Load it first.");
    if (!update && rows)
      return QStringLiteral("Voltaros price list has already been loaded.  Use update instead.");
    return {};
  }

  std::unique_ptr<RunCompanion> companion(data::Connection& conn, RunKind kind,
                                          const RunOptions& o) const override {
    return std::make_unique<BreakRows>(conn, kind, o);
  }
};

class Zilcore : public ListSource {
 public:
  Zilcore()
      : ListSource({.name = QStringLiteral("Zilcore"),
                    .suffix = kSuffix,
                    .headingLines = 3,
                    .passOver = true,
                    .key = ItemKey::kMatCode,
                    .loadFailure = QStringLiteral("Importing of Zilcore price list failed."),
                    .updateFailure = QStringLiteral("Updating of Zilcore price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.plain();
    if (out.code.trimmed().isEmpty()) {
      // In an update a blank code costs only its own line, so the items after it are still read;
      // in a load it ends the list.
      if (r.updating())
        r.passOver(QStringLiteral("it has no product code"));
      else
        r.endList();
      return;
    }
    f.skip();
    const QString desc = f.plain();
    // Each price runs from its "$" to the next comma.
    QStringView rest = f.remaining();
    // Leaves rest just after the comma that ended the price, so the next call finds the next
    // price; without a "$" rest does not move. From "$12.50,$8.00,A,123" two calls take 12.50 and
    // 8.00 and leave "A,123".
    auto dollarField = [&rest]() -> std::optional<QString> {
      const qsizetype dollar = rest.indexOf(u'$');
      if (dollar < 0) return std::nullopt;
      rest = rest.sliced(dollar + 1);
      const qsizetype comma = rest.indexOf(u',');
      const QString value = (comma < 0 ? rest : rest.first(comma)).toString();
      rest = comma < 0 ? QStringView() : rest.sliced(comma + 1);
      return value;
    };
    const std::optional<QString> retailText = dollarField();
    const std::optional<QString> buyText = retailText ? dollarField() : std::nullopt;
    // A line with a single "$" ends up here too: its one price is taken as the retail price and
    // the buy price is missing.
    if (!retailText || !buyText) {
      r.passOver(QStringLiteral("a price lacks its \"$\""));
      return;
    }
    CommaFields tail(rest);
    // One field lies between the buy price and the bar code: of "A,123" the A is dropped and 123
    // is kept.
    tail.skip();
    const QString barCode = tail.rest();
    out.prices = {{&Materials::MATPRICE, r.price(kRetailPrice, *retailText)},
                  {&Materials::MATBUY, r.price(kBuyPrice, *buyText)}};
    out.fields = {{&Materials::MATDESC, desc},
                  {&Materials::UNITS, QStringLiteral("EA")},
                  {&Materials::MATCOST, 0},
                  {&Materials::STKLINE, QString()},
                  {&Materials::STKGROUP, QString()}};
    if (!r.updating()) out.fields.emplace_back(&Materials::NOITEMS, 0);
    // The stock code is built from the folded code in an update, and from the code as the list
    // spells it in a load.
    out.fillBlanks = {
        {&Materials::SUPPCODE, kVoltarosSupplier},
        {&Materials::BARCODE, barCode},
        {&Materials::STOCKCODE,
         stock::stockCode(r.updating() ? stock::storedMatCode(out.code) : out.code, kSuffix)}};
  }

  std::unique_ptr<RunCompanion> companion(data::Connection& conn, RunKind kind,
                                          const RunOptions& o) const override {
    // An update gets no companion, so it never makes the supplier record.
    if (kind == RunKind::kUpdate) return nullptr;
    return std::make_unique<SupplierRecord>(conn, o.coyCode);
  }
};

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference; zilcoreList() works the same way. The constructor copies kSuffix, so the first call
// must come after this file's constants are initialised.
const ListSource& voltarosList() {
  static const Voltaros s;
  return s;
}

const ListSource& zilcoreList() {
  static const Zilcore s;
  return s;
}

// A missing table counts as no rows and is tested first, because the query names that table. One
// row is enough to answer, hence the LIMIT 1.
bool hasPriceBreakRows(data::Connection& conn, int coyCode) {
  if (!stock::hasPriceBreakTable(conn)) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT COYCODE FROM VOLTAROSPL WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

}  // namespace pricelists
