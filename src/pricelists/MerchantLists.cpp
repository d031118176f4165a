/*
 * Turns one line of a merchant's list into an item: its code, its prices and the stock fields that
 * go with it. Each read takes the line and a Reading, which tells an update from a load and
 * carries the options chosen, and fills the ItemRead. The sources change nothing in themselves
 * while reading, so one shared constant object per layout is enough. Comma fields are consumed
 * from left to right, so the reading statements must stay in the order of the fields in the line.
 */
#include "pricelists/MerchantLists.h"

#include "data/tables/Materials.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"
#include "stock/StockKeys.h"

namespace pricelists {

namespace Materials = data::tables::Materials;

namespace {

class Praxton : public ListSource {
 public:
  Praxton()
      : ListSource({.name = QStringLiteral("Praxton"),
                    .suffix = QStringLiteral("PX"),
                    .loadFailure = QStringLiteral("Importing of Praxton stock list failed."),
                    .updateFailure = QStringLiteral("Updating of Praxton price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    out.code = columns(line, 1, 8);
    // The arguments are start and width, so 73 and 10 take bytes 73 to 82.
    const double retail = r.price(kRetailPrice, columns(line, 73, 10));
    const double buy = r.price(kBuyPrice, columns(line, 88, 11));
    const double trade = r.price(kTradePrice, columns(line, 99, 11));
    out.prices = {
        {&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}, {&Materials::MATCOST, trade}};
    // The barcode is the code's stored form in an update but the code as read in a load; out.code
    // stays as read in both. A record that ends before column 150 still gets a line code, the bare
    // "-PX".
    out.fields = {{&Materials::BARCODE, r.updating() ? stock::storedMatCode(out.code) : out.code},
                  {&Materials::MATDESC, columns(line, 9, 60)},
                  {&Materials::STKGROUP, columns(line, 69, 4)},
                  {&Materials::UNITS, columns(line, 83, 5)},
                  {&Materials::STKLINE, columnsFrom(line, 150) + QStringLiteral("-PX")}};
  }
};

class Haldens : public ListSource {
 public:
  explicit Haldens(bool groups)
      : ListSource({.name = QStringLiteral("Haldens"),
                    .suffix = QStringLiteral("HN"),
                    .options = groups ? SourceOptions::kLinesAndGroups : SourceOptions::kNone,
                    .loadFailure = QStringLiteral("Importing of Haldens stock list failed."),
                    .updateFailure = groups
                                         ? QStringLiteral("Updating of Haldens price list failed.")
                                         : QString()}),
        groups_(groups) {}

  // With groups, "A1,Bolt,EA,L7,G2,3.50,5.25" gives code A1, line L7-HG and group G2, and passes
  // 3.50 as buy and 5.25 as retail price.
  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    out.code = f.plain();
    const QString desc = f.plain();
    const QString units = f.plain();
    QString lineCode, group;
    // Both fields must be taken even when they are then ignored, or the buy price would be read
    // from the stock line's field.
    if (groups_) {
      lineCode = f.plain() + QStringLiteral("-HG");
      group = f.plain();
    }
    const double buy = r.price(kBuyPrice, f.plain());
    const double retail = r.price(kRetailPrice, f.rest());
    out.prices = {{&Materials::MATBUY, buy}, {&Materials::MATPRICE, retail}};
    // An update hands on the line and group whatever createLines says; a load does so only with it
    // set.
    const bool keep = groups_ && (r.updating() || r.options().createLines);
    out.fields = {{&Materials::MATDESC, desc},
                  {&Materials::UNITS, units},
                  {&Materials::STKLINE, keep ? lineCode : QString()},
                  {&Materials::STKGROUP, keep ? group : QString()}};
    // Only a load asks for the line and group to be made. L7-HG and G2 are described as "Haldens
    // stock line -L7-HG" and "Haldens stock group- G2-L7-HG".
    if (keep && !r.updating())
      out.create =
          ItemRead::LineAndGroup{lineCode, group, QStringLiteral("Haldens stock line -") + lineCode,
                                 QStringLiteral("Haldens stock group- ") + group + u'-' + lineCode};
  }

 private:
  bool groups_;
};

class Korimart : public ListSource {
 public:
  Korimart()
      : ListSource({.name = QStringLiteral("Korimart"),
                    .suffix = QStringLiteral("KT"),
                    .options = SourceOptions::kImportDivision,
                    .loadFailure = QStringLiteral("Importing of Korimart stock list failed."),
                    .updateFailure = QStringLiteral("Updating of Korimart price list failed.")}) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    // Every skip counts: leaving one out would shift all the later fields by one.
    f.skip();
    f.skip();
    out.code = f.plain();
    const QString desc = f.plain();
    const QString units = f.plain();
    f.skip();
    f.skip();
    const double trade = r.price(kTradePrice, f.plain());
    f.skip();
    const double retail = r.price(kRetailPrice, f.plain());
    const double buy = r.price(kBuyPrice, f.rest());
    out.prices = {
        {&Materials::MATCOST, trade}, {&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
    // Without this choice the line and group stay empty, even if the window still holds a line
    // code.
    const bool chosen = !r.updating() && r.options().byLineAndGroup;
    out.fields = {{&Materials::MATDESC, desc},
                  {&Materials::UNITS, units},
                  {&Materials::STKLINE, chosen ? r.options().line : QString()},
                  {&Materials::STKGROUP, chosen ? r.options().group : QString()}};
  }
};

}  // namespace

// Built on the first call and the same object from then on, so callers may keep its address and
// compare sources by it.
const ListSource& praxtonList() {
  static const Praxton s;
  return s;
}

const ListSource& haldensList() {
  static const Haldens s(true);
  return s;
}

const ListSource& haldensPlainList() {
  static const Haldens s(false);
  return s;
}

const ListSource& korimartList() {
  static const Korimart s;
  return s;
}

}  // namespace pricelists
