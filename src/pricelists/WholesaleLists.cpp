/*
 * Describes four suppliers' comma-separated price lists, each as a ListSource that hands its
 * settings to the base class and overrides read() to turn one line into an ItemRead. read() walks
 * the line from left to right through a CommaFields, and every call moves on by a field, so the
 * order of the statements is the column layout of the file. It then fills in the product code, the
 * prices and the other item columns. The objects hold no state of their own between lines; what
 * belongs to a run comes in through Reading.
 */
#include "pricelists/WholesaleLists.h"

#include "data/tables/Materials.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"

namespace pricelists {

namespace Materials = data::tables::Materials;

namespace {

class Pluvo : public ListSource {
 public:
  Pluvo()
      : ListSource({.name = QStringLiteral("Pluvo"),
                    .suffix = QStringLiteral("PV"),
                    .options = SourceOptions::kPluvoLines,
                    .loadFailure = QStringLiteral("Importing of Pluvo stock list failed."),
                    .updateFailure = QStringLiteral("Updating of Pluvo price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.plain();
    (void)f.quoted();
    // The field before this one is read and dropped to keep the later reads in step with their
    // columns.
    const QString desc = f.quoted();
    const QString units = f.quoted();
    const double retail = r.price(kRetailPrice, f.plain());
    const double buy = r.price(kBuyPrice, f.plain());
    const QString lineCode = f.quoted();
    const QString group = f.quoted();
    out.prices = {{&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
    out.fields = {{&Materials::MATDESC, desc},
                  {&Materials::UNITS, units},
                  {&Materials::STKLINE, lineCode},
                  {&Materials::STKGROUP, group}};
    // Stock lines and groups are made only by a load, and only when the run's option asks for
    // them; otherwise `create` is left as it came. Line code "A1" with group "G2" gives the
    // descriptions "Pluvo stock line -A1" and "Pluvo stock group- G2-A1".
    if (!r.updating() && r.options().createLines)
      out.create =
          ItemRead::LineAndGroup{lineCode, group, QStringLiteral("Pluvo stock line -") + lineCode,
                                 QStringLiteral("Pluvo stock group- ") + group + u'-' + lineCode};
  }
};

class Ostrand : public ListSource {
 public:
  Ostrand()
      : ListSource({.name = QStringLiteral("Ostrand"),
                    .suffix = QStringLiteral("OT"),
                    .loadFailure = QStringLiteral("Importing of Ostrand stock list failed."),
                    .updateFailure = QStringLiteral("Updating of Ostrand price list failed.")}) {}

  // The skip() calls stand for unused columns and hold the places of the others; dropping one
  // would shift every later value, putting a wrong column into the prices.
  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.plain();
    const QString desc = f.plain();
    const QString units = f.plain();
    f.skip();
    const QString barCode = f.plain();
    f.skip();
    const double retail = r.price(kRetailPrice, f.plain());
    f.skip();
    f.skip();
    const QString more = f.plain();
    f.skip();
    f.skip();
    // The buy price ends the line, so it is taken as the remainder and not as a field with a comma
    // after it.
    const double buy = r.price(kBuyPrice, f.rest());
    out.prices = {{&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
    // The description comes in two separate columns, joined by a space: "Cable" and "2 m" become
    // "Cable 2 m".
    out.fields = {{&Materials::MATDESC, desc + u' ' + more},
                  {&Materials::UNITS, units},
                  {&Materials::BARCODE, barCode}};
  }
};

class Lumex : public ListSource {
 public:
  Lumex()
      : ListSource(
            {.name = QStringLiteral("Lumex Electrical"),
             .suffix = QStringLiteral("LX"),
             .headingLines = 1,
             .progress = QStringLiteral("Loading....please wait. %1 records loaded."),
             .loadFailure = QStringLiteral("Importing of Lumex Electrical stock list failed."),
             .updateFailure = QStringLiteral("Updating of Lumex Electrical price list failed. Did "
                                             "you download this from the Lumex web site?")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.quoted();
    const QString desc = f.quoted();
    const QString units = f.quoted();
    // Every column is read as quoted here, prices included. This is the one list of the four with
    // a separate trade price, which goes to `MATCOST`.
    const double retail = r.price(kRetailPrice, f.quoted());
    const double trade = r.price(kTradePrice, f.quoted());
    const double buy = r.price(kBuyPrice, f.quoted());
    out.prices = {
        {&Materials::MATPRICE, retail}, {&Materials::MATCOST, trade}, {&Materials::MATBUY, buy}};
    out.fields = {{&Materials::MATDESC, desc}, {&Materials::UNITS, units}};
  }
};

class Brisko : public ListSource {
 public:
  Brisko()
      : ListSource({.name = QStringLiteral("Brisko"),
                    .suffix = QStringLiteral("BZ"),
                    .headingLines = 1,
                    .passOver = true,
                    .loadFailure = QStringLiteral("Importing of Brisko stock list failed."),
                    .updateFailure = QStringLiteral("Updating of Brisko's price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    // The bar code comes before the product code in this layout, so these two reads must not be
    // swapped.
    const QString barCode = f.quoted();
    out.code = f.quoted();
    const QString desc = f.quoted();
    const QString units = f.quoted();
    const double price = r.price(kRetailPrice, f.plain());
    const double buy = r.price(kBuyPrice, f.rest());
    // The line has a single selling price, which fills both `MATPRICE` and `MATCOST`; the buy
    // price goes to `MATBUY` alone.
    out.prices = {
        {&Materials::MATPRICE, price}, {&Materials::MATCOST, price}, {&Materials::MATBUY, buy}};
    // `NOITEMS` is a constant 0, not a value from the line.
    out.fields = {{&Materials::BARCODE, barCode},
                  {&Materials::MATDESC, desc},
                  {&Materials::UNITS, units},
                  {&Materials::NOITEMS, 0}};
  }
};

}  // namespace

// Builds the source on the first call and returns that same object from then on, as do the three
// functions below. Callers such as the tables in Sources.cpp keep its address, so it must remain a
// static and not become a temporary.
const ListSource& pluvoList() {
  static const Pluvo s;
  return s;
}

const ListSource& ostrandList() {
  static const Ostrand s;
  return s;
}

const ListSource& lumexList() {
  static const Lumex s;
  return s;
}

const ListSource& briskoList() {
  static const Brisko s;
  return s;
}

}  // namespace pricelists
