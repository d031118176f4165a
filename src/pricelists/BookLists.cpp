/*
 * Turns one line of a book publisher's list into an item: a code, field values and prices. Each
 * list is a ListSource whose constructor sets how the run treats headings, unmatched titles and an
 * empty list, and whose read() takes the line apart. read() gathers the title's data in a Title,
 * puts prices straight into the item, and lets fill() add what book titles share. Problems are
 * reported through the Reading passed in. The sources hold no state between lines.
 */
#include "pricelists/BookLists.h"

#include "data/tables/Materials.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"
#include "stock/StockKeys.h"

namespace pricelists {

namespace Materials = data::tables::Materials;

namespace {

const QString kPrice = QStringLiteral("price");

// A price the list must give.
double requiredPrice(Reading& r, const QString& what, const QString& text) {
  // Tested before r.price(), which takes an empty text as 0, as Dunmore's list relies on. The 0
  // returned here is only a filler, since the failure is already recorded in r and read() carries
  // on to its end.
  if (text.isEmpty()) {
    r.fail(what + QStringLiteral(" is empty"));
    return 0;
  }
  return r.price(what, text);
}

// Sets what the book lists have in common. Heading lines, passOver and emptyListSucceeds keep
// their SourceInfo defaults unless the list's constructor changes them.
SourceInfo bookInfo(const char* name, const char* suffix, const char* loadFailure,
                    const char* updateFailure) {
  SourceInfo info;
  info.name = QString::fromLatin1(name);
  info.suffix = QString::fromLatin1(suffix);
  info.book = true;
  info.loadFailure = QString::fromLatin1(loadFailure);
  info.updateFailure = QString::fromLatin1(updateFailure);
  return info;
}

// What every title takes from its list and the common values.
struct Title {
  QString isbn;
  QString desc;
  // Lists without a status column leave both flags at 1, so their titles count as in stock and
  // active.
  int openStock = 1;
  int active = 1;
  FieldValues more;  // `AUTHOR`, `PUBLISHER`, `SRCHNAME`
};

// Comes last in each read(), because the Title is moved into it. It replaces out.fields as a
// whole, so a list's own fields must travel in Title::more; out.prices is left alone.
void fill(const Reading& r, Title t, ItemRead& out) {
  out.code = t.isbn;
  const bool update = r.kind() == RunKind::kUpdate;
  // In an update the bar code takes the stored form of the code, in capitals: "080442957x" becomes
  // "080442957X". A load keeps it as read, and out.code is the text as read in both.
  out.fields = {{&Materials::BARCODE, update ? stock::storedMatCode(t.isbn) : t.isbn},
                {&Materials::MATDESC, t.desc},
                {&Materials::STKLINE, QString()},
                {&Materials::STKGROUP, QString()},
                {&Materials::OPENSTK, t.openStock},
                {&Materials::MATACTIVE, t.active},
                {&Materials::UNITS, QStringLiteral("EA")},
                {&Materials::MATCOST, 0},
                {&Materials::MATBUY, 0},
                {&Materials::NOITEMS, 0}};
  for (auto& v : t.more) out.fields.push_back(std::move(v));
}

class Scholara : public ListSource {
 public:
  // The base class needs the finished SourceInfo at once, so a lambda run in the initializer adds
  // this list's settings to those of bookInfo().
  Scholara()
      : ListSource([] {
          SourceInfo i =
              bookInfo("Scholara Distributors", "SCL", "Some SCL items were not imported.",
                       "Updating of SCL stock list did not complete.");
          i.headingLines = 12;
          i.passOver = true;
          return i;
        }()) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    Title t;
    t.isbn = f.plain();
    t.desc = f.plainOrQuoted();
    // The CommaFields calls consume the line from left to right. These two step over fields 3 and
    // 4; without them the status and price would be read from the wrong fields.
    f.skip();
    f.skip();
    const QString stockStatus = f.plain();
    r.note(QStringLiteral("stock status (\"In Stock\")"), stockStatus);
    // The match is exact and case-sensitive: "IN STOCK" gives 0 for both flags.
    const bool inStock = stockStatus == QStringLiteral("In Stock");
    t.openStock = t.active = inStock ? 1 : 0;
    out.prices = {{&Materials::MATPRICE, requiredPrice(r, kPrice, f.plain())}};
    fill(r, std::move(t), out);
  }
};

class Pellam : public ListSource {
 public:
  Pellam()
      : ListSource([] {
          SourceInfo i = bookInfo("Pellam", "PJ", "Importing of Pellam stock list failed.",
                                  "Updating of Pellam stock list did not complete.");
          i.passOver = true;
          return i;
        }()) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    Title t;
    // columns() takes a first column counted from 1 and a length, so 21 and 40 below mean columns
    // 21 to 60. The ISBN is trimmed because its padding would otherwise become part of the code.
    t.isbn = columns(line, 1, 20).trimmed();
    t.desc = columns(line, 21, 40);
    // Stays 0 whatever the status says; the status decides only whether the title is active.
    t.openStock = 0;
    const QString status = columns(line, 161, 7).trimmed();
    r.note(QStringLiteral("status"), status);
    static const QStringList kInactive = {"A", "D", "V", "Y"};
    // A blank or unlisted status leaves the title active. The trim above matters here, as a padded
    // "A" would not match.
    t.active = kInactive.contains(status) ? 0 : 1;
    t.more = {{&Materials::AUTHOR, columns(line, 61, 40)},
              {&Materials::SRCHNAME, columns(line, 101, 20)},
              {&Materials::PUBLISHER, QStringLiteral("Pellam")}};
    out.prices = {{&Materials::MATPRICE, requiredPrice(r, kPrice, columnsFrom(line, 168))}};
    fill(r, std::move(t), out);
  }
};

class Dunmore : public ListSource {
 public:
  Dunmore()
      : ListSource(bookInfo("Dunmore", "DQ", "Importing of Dunmore stock list failed.",
                            "Updating of Dunmore did not complete.")) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    Title t;
    t.isbn = f.plain();
    const QString author = f.quoted();
    const QString title = f.quoted();
    const QString publisher = f.quoted();
    for (int i = 0; i < 4; ++i) f.skip();
    // The title was read before the skips because it stands earlier on the line. "Sea" with
    // edition "2nd ed" becomes "Sea 2nd ed".
    t.desc = title + u' ' + f.quoted();
    t.more = {{&Materials::AUTHOR, author}, {&Materials::PUBLISHER, publisher}};
    // Calls r.price() directly, so an empty price is 0 here and does not refuse the line.
    out.prices = {{&Materials::MATPRICE, r.price(kPrice, f.plain())}};
    fill(r, std::move(t), out);
  }
};

class Quenby : public ListSource {
 public:
  Quenby()
      : ListSource([] {
          SourceInfo i = bookInfo("Quenby", "QB", "Importing of Quenby stock list failed.",
                                  "Updating Quenby stock list failed.");
          i.headingLines = 1;
          i.emptyListSucceeds = true;
          return i;
        }()) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    Title t;
    t.isbn = f.plain();
    t.desc = f.plainOrQuoted();
    // Takes all that remains, so a price holding a comma reaches the check whole: "1,250" is not
    // cut to "1".
    out.prices = {{&Materials::MATPRICE, requiredPrice(r, kPrice, f.rest())}};
    fill(r, std::move(t), out);
  }
};

class Orrin : public ListSource {
 public:
  Orrin()
      : ListSource([] {
          SourceInfo i = bookInfo("Orrin", "RN", "Importing of Orrin stock list failed.",
                                  "Updating of Orrin stock list failed.");
          i.headingLines = 1;
          i.passOver = true;
          i.emptyListSucceeds = true;
          return i;
        }()) {}

  void read(Reading& r, const QString& line, ItemRead& out) const override {
    CommaFields f(line);
    f.skip();
    Title t;
    t.isbn = f.plain();
    // Returns before fill(), so a passed-over line leaves the item without code or fields.
    if (t.isbn.trimmed().isEmpty()) {
      r.passOver(QStringLiteral("its ISBN is blank"));
      return;
    }
    t.desc = f.plainOrQuoted();
    // Two reads in one braced list are safe in order, since C++ evaluates its elements left to
    // right. As plain function arguments they could swap author and publisher.
    t.more = {{&Materials::AUTHOR, f.plainOrQuoted()}, {&Materials::PUBLISHER, f.plain()}};
    // The buying price comes first on the line, so both are read into variables before the list
    // below, which names the retail price first. Reading inside that list would exchange them.
    const double buy = requiredPrice(r, kBuyPrice, f.plain());
    const double retail = requiredPrice(r, kPrice, f.plain());
    out.prices = {{&Materials::MATPRICE, retail}, {&Materials::MATBUY, buy}};
    fill(r, std::move(t), out);
  }
};

}  // namespace

// The source is built at the first call and lives until the program ends, so callers may keep the
// reference. The four functions below work the same way.
const ListSource& scholaraList() {
  static const Scholara s;
  return s;
}

const ListSource& pellamList() {
  static const Pellam s;
  return s;
}

const ListSource& dunmoreList() {
  static const Dunmore s;
  return s;
}

const ListSource& quenbyList() {
  static const Quenby s;
  return s;
}

const ListSource& orrinList() {
  static const Orrin s;
  return s;
}

}  // namespace pricelists
