/*
 * Turns one line of a stock export into an ItemRead, with one class per layout. A read() walks the
 * line with its own CommaFields, and since taking a field consumes it, the calls must stand in the
 * file's column order, unused columns included. Where a value is put decides what a run writes:
 * `fields` reach new items, `prices` new and existing ones, `fillBlanks` new ones and the blank
 * fields of existing ones, and `create` asks for a stock line and group. The classes add no data
 * members, so one object per list serves repeated runs.
 */
#include "pricelists/ExportLists.h"

#include "data/tables/Materials.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"
#include "stock/StockKeys.h"

namespace pricelists {

namespace Materials = data::tables::Materials;

namespace {

// Given as a pass-over reason, so the run goes on. A reader that does not test its code leaves an
// empty one to ListRun, which ends the run on it.
const QString kEmptyCode = QStringLiteral("its item code is empty");

// A number the file gives as it is: no GST.
double number(Reading& r, const QString& what, QStringView text) { return r.number(what, text); }

// "Pumps large" gives "Pumps". A text that begins with a blank gives an empty word, which
// fileUnder takes as no name.
QString firstWord(const QString& s) {
  const qsizetype blank = s.indexOf(u' ');
  return blank < 0 ? s : s.left(blank);
}

// For a last field taken with rest(), which may or may not have a comma behind it: "3" and "3,x"
// both give "3".
QString upToComma(const QString& s) {
  const qsizetype comma = s.indexOf(u',');
  return comma < 0 ? s : s.left(comma);
}

// The settings the four exports share; a constructor changes what differs before handing them to
// ListSource. With passOver set, an item an update cannot find is recorded and the run continues
// instead of failing.
SourceInfo exportInfo(const char* name, const char* loadFailure, const char* updateFailure) {
  SourceInfo info;
  info.name = QString::fromLatin1(name);
  info.needsSupplier = false;
  info.headingLines = 1;
  info.passOver = true;
  info.key = ItemKey::kMatCode;
  info.loadsEmptyStockOnly = true;
  info.loadFailure = QString::fromLatin1(loadFailure);
  info.updateFailure = QString::fromLatin1(updateFailure);
  return info;
}

// The stock line and group a category name files an item under: made by a load with the tick
// (descriptions `lineDesc` and `groupDesc`), named only by an update.
void fileUnder(const Reading& r, const QString& name, const QString& lineDesc,
               const QString& groupDesc, ItemRead& out) {
  // Call this after `out.fields` has been assigned: it appends two entries, and a later assignment
  // would drop them.
  const bool load = !r.updating();
  // For the name "Pumps", a load without the tick files the item under an empty line and group,
  // while a load with it, or an update, uses "Pumps". A blank name gives empty values in either
  // run.
  const QString under =
      !name.trimmed().isEmpty() && (!load || r.options().createLines) ? name : QString();
  out.fields.push_back({&Materials::STKLINE, under});
  out.fields.push_back({&Materials::STKGROUP, under});
  // An update leaves `create` unset, so its new item carries the name without a line or group
  // record being made for it.
  if (load && !under.isEmpty())
    out.create = ItemRead::LineAndGroup{under, under, lineDesc, groupDesc};
}

class OwnExport : public ListSource {
 public:
  OwnExport()
      : ListSource([] {
          SourceInfo i = exportInfo("Tarvex Inventory", "Importing of Tarvex Inventory failed.",
                                    "Updating of Tarvex's price list failed.");
          i.addsGst = false;
          i.options = SourceOptions::kOwnExport;
          i.progress = QStringLiteral("Loading....please wait. %1 records loaded.");
          return i;
        }()) {}

  // The two options move the later columns. With neither, the supplier is field 4 and the in-stock
  // count field 9; with both, the supplier is field 6, the distributor price 11 and the in-stock
  // count 12. Options that do not match the file therefore shift what is read after the
  // description.
  void read(Reading& r, const QString& line, ItemRead& out) const override {
    const RunOptions& o = r.options();
    CommaFields f(line);
    out.code = f.plain();
    const QString barCode = f.plain();
    const QString desc = f.plainOrQuoted();
    QString stkLine, stkGroup;
    if (o.linesAndGroups) {
      stkLine = f.plain();
      stkGroup = f.plain();
    }
    const QString supplier = f.plain();
    const QString units = f.plain();
    const double retail = number(r, kRetailPrice, f.plain());
    const double trade = number(r, QStringLiteral("trade price"), f.plain());
    const double buy = number(r, kBuyPrice, f.plain());
    // The field is taken from the line only with the option. The 0 used otherwise is not stored,
    // as the price is added below under the same condition.
    const double distributor =
        o.distributorPrice ? number(r, QStringLiteral("distributor price"), f.plain()) : 0;
    const double inStock = number(r, QStringLiteral("in stock"), f.plain());
    const double onOrder = number(r, QStringLiteral("on order"), upToComma(f.rest()));
    // An update stores a new item under storedMatCode(), so the stock code is built from that form
    // too; a load uses the code as read.
    const QString code = r.updating() ? stock::storedMatCode(out.code) : out.code;
    // ListRun::Impl::insert writes these after its own defaults, so the file's supplier and this
    // stock code replace the ones it sets from the run's options.
    out.fields = {{&Materials::BARCODE, barCode},
                  {&Materials::MATDESC, desc},
                  {&Materials::STKLINE, stkLine},
                  {&Materials::STKGROUP, stkGroup},
                  {&Materials::SUPPCODE, supplier},
                  {&Materials::UNITS, units},
                  {&Materials::STOCKCODE, stock::stockCode(code, supplier)},
                  {&Materials::RETURNED, 0}};
    // The two stock counts stand among the prices because an update must refresh them on existing
    // items as well.
    out.prices = {{&Materials::MATPRICE, retail},
                  {&Materials::MATCOST, trade},
                  {&Materials::MATBUY, buy},
                  {&Materials::NOITEMS, inStock},
                  {&Materials::ITEMSOLD, onOrder}};
    // insert() writes prices after fields, so this replaces the 0 given to `RETURNED` above; on an
    // existing item it is the one value written there.
    if (o.distributorPrice) out.prices.push_back({&Materials::RETURNED, distributor});
    if (o.linesAndGroups)
      out.fillBlanks = {{&Materials::STKLINE, stkLine}, {&Materials::STKGROUP, stkGroup}};
  }
};

class Myob : public ListSource {
 public:
  Myob()
      : ListSource([] {
          SourceInfo i = exportInfo("MYOB", "Importing of MYOB stock file did not finish.",
                                    "Updating from MYOB export stock list failed.");
          i.addsGst = false;
          i.options = SourceOptions::kLineFromName;
          // Makes ListRun name `StkItems` in its transaction, which a prompt row is written to. A
          // source that fills `out.prompt` needs this.
          i.writesPrompts = true;
          return i;
        }()) {}

  // quoted() jumps to the next double quote and takes the comma behind the closing one, so plain()
  // then starts exactly at the price. The line "A1 ","Pump 5","Pumps
  // large","Ea","x",12.50,0,"Active","" gives code A1, description Pump 5, name Pumps, unit Ea,
  // retail 12.50 and an empty prompt.
  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.quoted().trimmed();
    const QString desc = f.quoted();
    const QString name = firstWord(f.quoted());
    const QString units = f.quoted();
    (void)f.quoted();
    const double retail = number(r, kRetailPrice, f.plain());
    f.skip();
    const QString status = f.quoted();
    // The item gets just a 1 or 0 made from this text, so the text itself is named here for the
    // layout probe to find its column.
    r.note(QStringLiteral("status (\"Active\")"), status);
    const bool active = status == QStringLiteral("Active");
    out.prompt = f.quoted();
    // Buy price and cost are set to 0 here and not among the prices, so an update leaves an
    // existing item's values alone.
    out.fields = {{&Materials::BARCODE, QString()},  {&Materials::MATACTIVE, active ? 1 : 0},
                  {&Materials::SUPPCODE, QString()}, {&Materials::STOCKCODE, QString()},
                  {&Materials::MATDESC, desc},       {&Materials::MATBUY, 0},
                  {&Materials::MATCOST, 0},          {&Materials::UNITS, units}};
    fileUnder(r, name, QStringLiteral("Stock line-") + name, QStringLiteral("Stock group: ") + name,
              out);
    out.prices = {{&Materials::MATPRICE, retail}};
  }
};

class Balvo : public ListSource {
 public:
  Balvo()
      : ListSource([] {
          SourceInfo i = exportInfo("Balvo", "Importing of Balvo stock file did not finish.",
                                    "Updating from Balvo stock list failed.");
          i.options = SourceOptions::kLineFromName;
          return i;
        }()) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    const QString name = firstWord(f.plain());
    out.code = f.plain();
    // Tested before the numbers are read: a line without a code is passed over even if its prices
    // are unreadable, where a failed number would end the run.
    if (out.code.trimmed().isEmpty()) {
      r.passOver(kEmptyCode);
      return;
    }
    const QString desc = f.plainOrQuoted();
    const QString units = f.plain();
    const double buy = r.price(kBuyPrice, f.plain());
    const double retail = r.price(kRetailPrice, f.plain());
    f.skip();
    const double inStock = number(r, QStringLiteral("in stock"), f.plain());
    // plain() needs a comma behind the field; an on-order count that ends the line reads as empty.
    const double onOrder = number(r, QStringLiteral("on order"), f.plain());
    out.fields = {{&Materials::BARCODE, QString()},   {&Materials::SUPPCODE, QString()},
                  {&Materials::STOCKCODE, QString()}, {&Materials::MATDESC, desc},
                  {&Materials::MATCOST, 0},           {&Materials::UNITS, units},
                  {&Materials::ITEMSTOCK, onOrder},   {&Materials::NOITEMS, inStock}};
    fileUnder(r, name, name, name, out);
    out.prices = {{&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
  }
};

class QuickBooks : public ListSource {
 public:
  QuickBooks()
      : ListSource(exportInfo("QuickBooks",
                              "Importing of Quickbooks export stock file did not finish.",
                              "Updating from QuickBooks IIF to CSV stock list failed.")) {}

  // Follows the 35 columns by position, and the loop counters below are the field numbers being
  // skipped. Adding or removing a call moves the columns after it.
  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    f.skip();
    const QString named = f.plain();
    // "Pumps:Jet 5" gives the line "Pumps" and, if the description is empty, the description "Jet
    // 5". Without a colon the line is empty and the whole text is the fallback. The first colon
    // splits, so later ones stay in the description.
    const qsizetype colon = named.indexOf(u':');
    const QString name = colon < 0 ? QString() : named.left(colon);
    out.code = f.plain();
    f.skip();
    f.skip();
    QString desc = f.plainOrQuoted();
    if (desc.isEmpty()) desc = colon < 0 ? named : named.mid(colon + 1);
    (void)f.plainOrQuoted();
    for (int i = 8; i <= 12; ++i) f.skip();
    const double retail = r.price(kRetailPrice, f.plain());
    f.skip();
    const double buy = r.price(kBuyPrice, f.plain());
    for (int i = 16; i <= 34; ++i) f.skip();
    const QString rest = f.rest();
    const qsizetype tilde = rest.indexOf(u'~');
    // The tilde is looked for in the whole rest, beyond commas too: "x~123,y" and "a,b~123" both
    // give 123, and "123,y" without a tilde gives 123 as well.
    const QString barCode = upToComma(tilde < 0 ? rest : rest.mid(tilde + 1));
    // Checked once all fields are taken, as the headline needs code and description, and before
    // the price is compared, as a failed number has no usable value.
    if (r.failed()) {
      r.setHeadline((r.updating() ? QStringLiteral("Could not import/update item number:  ")
                                  : QStringLiteral("Could not import item number:  ")) +
                    out.code + u' ' + desc);
      return;
    }
    if (out.code.trimmed().isEmpty()) {
      r.passOver(kEmptyCode);
      return;
    }
    if (retail == 0) {
      r.passOver(QStringLiteral("its retail price is 0"));
      return;
    }
    out.fields = {{&Materials::BARCODE, barCode},     {&Materials::SUPPCODE, QString()},
                  {&Materials::STOCKCODE, QString()}, {&Materials::MATDESC, desc},
                  {&Materials::MATCOST, 0},           {&Materials::UNITS, QStringLiteral("Ea")},
                  {&Materials::NOITEMS, 0},           {&Materials::STKLINE, name},
                  {&Materials::STKGROUP, name}};
    // Unlike fileUnder, this asks for no tick and is set in updates as well. The run acts on it
    // when it adds the item, not when it changes an existing one.
    if (!name.trimmed().isEmpty()) out.create = ItemRead::LineAndGroup{name, name, name, name};
    out.prices = {{&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
  }
};

}  // namespace

// Built at the first call and kept until the program ends, so a ListRun may hold the reference for
// as long as it lives. The other three accessors work the same way.
const ListSource& ownExportList() {
  static const OwnExport s;
  return s;
}

const ListSource& myobList() {
  static const Myob s;
  return s;
}

const ListSource& balvoList() {
  static const Balvo s;
  return s;
}

const ListSource& quickBooksList() {
  static const QuickBooks s;
  return s;
}

}  // namespace pricelists
