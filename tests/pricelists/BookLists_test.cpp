/*
 * Runs the book suppliers' lists end to end: a test writes lines to a file, hands it with a source
 * and options to runList as a load or an update, then compares the result and the Materials rows,
 * whose fields rows() joins with '|'. The runs work for company 2, seen in COYCODE and in the -2
 * ending of MATCODECOY. Stored rows stay for the rest of a test, so where successful runs follow
 * one another the earlier rows are first moved to company 9. Several checks pick rows by position
 * and so depend on the order in which they were added.
 */
#include "pricelists/BookLists.h"

#include <gtest/gtest.h>

#include "pricelists/ListSource.h"
#include "pricelists_fixture.h"

namespace pricelists {
namespace {

using testing::PriceListTest;
using testsupport::rowCount;
using testsupport::rows;

// A Pellam record: each field padded to its columns, the status at 161 and the price from 168.
QString pellamRecord(const char* isbn, const char* title, const char* status, const char* price) {
  // The widths 20, 40, 40, 20 and 40 add up to 160, which puts the status at 161 and, seven wide,
  // the price at 168. leftJustified pads but does not cut, so an argument longer than its field
  // would push the later columns to the right.
  return QString::fromLatin1(isbn).leftJustified(20) +
         QString::fromLatin1(title).leftJustified(40) +
         QStringLiteral("Ann Author").leftJustified(40) +
         QStringLiteral("AUTHOR").leftJustified(20) + QString(40, u' ') +
         QString::fromLatin1(status).leftJustified(7) + QString::fromLatin1(price);
}

QStringList scholaraHeading() {
  QStringList lines;
  for (int i = 1; i <= 12; ++i) lines << QStringLiteral("Scholara stock list, heading %1").arg(i);
  return lines;
}

// Fixture for loads. A test may call load more than once; rows stored by an earlier call are still
// in Materials for the next one.
class BookLoad : public PriceListTest {
 protected:
  RunResult load(const ListSource& s, const QStringList& lines, RunOptions o = {}) {
    return runList(s, RunKind::kLoad, writeList(lines), o);
  }
};

// The status is matched with its capitals: "In Stock" sets OPENSTK and MATACTIVE to 1, "In stock"
// leaves both at 0. The comma inside the quoted title must not end the field.
TEST_F(BookLoad, ScholaraTitlesTakeTheirIsbnStatusAndPrice) {
  RunOptions o;
  o.invLine = 5;
  const RunResult r =
      load(scholaraList(),
           scholaraHeading() << "9780000000017,\"River, Stone\",x,y,In Stock,24.99,"
                             << "9780000000024,Lower case status,x,y,In stock,10.00,",
           o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // One ISBN fills four columns: as it is in MATCODE and BARCODE, with the company in MATCODECOY
  // and with the list's suffix in STOCKCODE. LINENO is the invLine given above, and 10.00 comes
  // back as 10 because prices are stored as numbers.
  EXPECT_EQ(rows("Materials", {"COYCODE", "MATCODE", "BARCODE", "MATCODECOY", "MATDESC", "OPENSTK",
                               "MATACTIVE", "MATPRICE", "STOCKCODE", "UNITS", "SUPPCODE", "LINENO",
                               "AUTOLOAD", "STKLINE", "MATBUY", "NOITEMS"}),
            QStringList({"2|9780000000017|9780000000017|9780000000017-2|River, Stone|1|1|24.99|"
                         "9780000000017-SCL|EA|BOLTCO|5|1||0|0",
                         "2|9780000000024|9780000000024|9780000000024-2|Lower case status|0|0|10|"
                         "9780000000024-SCL|EA|BOLTCO|5|1||0|0"}));
}

// Status D or Y makes a title inactive, while a blank or X leaves it active. OPENSTK stays 0
// whatever the status.
TEST_F(BookLoad, PellamReadsItsColumnsAndTrimsTheIsbn) {
  // The two leading blanks lie within the 20 columns of the ISBN, so they are trimmed without
  // moving the fields after it.
  const RunResult r = load(pellamList(), {pellamRecord("  9780000000031", "Tides", "D", "19.95"),
                                          pellamRecord("9780000000048", "Hills", "", "12"),
                                          pellamRecord("9780000000055", "Plains", "Y", "8.50"),
                                          pellamRecord("9780000000062", "Coast", "X", "7")});
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(rows("Materials", {"MATCODE", "BARCODE", "MATDESC", "AUTHOR", "SRCHNAME", "PUBLISHER",
                               "MATACTIVE", "OPENSTK", "MATPRICE", "STOCKCODE"}),
            QStringList({"9780000000031|9780000000031|Tides|Ann Author|AUTHOR|Pellam|0|0|19.95|"
                         "9780000000031-PJ",
                         "9780000000048|9780000000048|Hills|Ann Author|AUTHOR|Pellam|1|0|12|"
                         "9780000000048-PJ",
                         "9780000000055|9780000000055|Plains|Ann Author|AUTHOR|Pellam|0|0|8.5|"
                         "9780000000055-PJ",
                         "9780000000062|9780000000062|Coast|Ann Author|AUTHOR|Pellam|1|0|7|"
                         "9780000000062-PJ"}));
}

TEST_F(BookLoad, DunmoreAndQuenbyAndOrrinTitlesAreInStockWithTheirPeople) {
  ASSERT_EQ(load(dunmoreList(),
                 {"9780000000024,\"Hale, T\",\"Tides\",\"Kea Press\",a,b,c,d,\"3rd ed\",32.00,"})
                .state,
            RunState::kCompleted);
  // Dunmore's second field is the author and its third the title; the edition in the ninth is
  // added to the title after a blank.
  EXPECT_EQ(rows("Materials",
                 {"MATCODE", "MATDESC", "AUTHOR", "PUBLISHER", "OPENSTK", "MATACTIVE", "MATPRICE"}),
            QStringList({"9780000000024|Tides 3rd ed|Hale, T|Kea Press|1|1|32"}));

  // With its rows moved to company 9, company 2 has no items when the next list is loaded. The
  // moved rows stay in the table, which is why the next check takes the last row.
  testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
  ASSERT_EQ(load(quenbyList(), {"ISBN,Title,Price", "9780000000055,\"Hills, Far\",15.50"}).state,
            RunState::kCompleted);
  EXPECT_EQ(
      rows("Materials", {"COYCODE", "MATDESC", "OPENSTK", "MATACTIVE", "MATPRICE", "STOCKCODE"})
          .last(),
      "2|Hills, Far|1|1|15.5|9780000000055-QB");

  testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
  RunOptions gst;
  gst.addGst = true;
  gst.gstPercent = 15;
  // GST of 15 percent is added to both prices: 12.00 becomes 13.8 and 20.00 becomes 23, 4 becomes
  // 4.6 and 8 becomes 9.2.
  const RunResult orrin =
      load(orrinList(),
           {"No,ISBN,Title,Author,Publisher,Buy,Retail",
            "1,9780000000062,Deep Water,\"Lee, Ann\",Kea,12.00,20.00,",
            "2,   ,Blank ISBN,Nobody,Kea,1,2,", "3,030640615x,\"Small, Book\",Ann Lee,Kea,4,8,"},
           gst);
  ASSERT_EQ(orrin.state, RunState::kCompleted) << orrin.failure.toStdString();
  EXPECT_EQ(orrin.stored, 2);
  ASSERT_EQ(orrin.passed.size(), 1U);
  EXPECT_EQ(orrin.passed[0].line, 3);
  // A load keeps the small x in MATCODE but puts capitals in MATCODECOY. mid(2) skips the Dunmore
  // and Quenby rows now under company 9.
  EXPECT_EQ(rows("Materials", {"COYCODE", "MATCODE", "MATCODECOY", "MATDESC", "AUTHOR", "PUBLISHER",
                               "MATBUY", "MATPRICE", "OPENSTK"})
                .mid(2),
            QStringList({"2|9780000000062|9780000000062-2|Deep Water|Lee, Ann|Kea|13.8|23|1",
                         "2|030640615x|030640615X-2|Small, Book|Ann Lee|Kea|4.6|9.2|1"}));
}

TEST_F(BookLoad, APriceMissingOrNoNumberStopsTheLoadNamingTheLine) {
  struct Case {
    const ListSource* source;
    QStringList lines;
    const char* failure;
  };
  // Scholara and Pellam put a good title before the bad one, to show that it is not kept either.
  // Cutting the Pellam record at 150 removes the status and the price together. Orrin has a retail
  // price but no buy price, and Dunmore's price holds the letter O in place of a zero.
  const Case cases[] = {
      {&scholaraList(),
       scholaraHeading() << "9780000000017,Title,x,y,In Stock,24.99,"
                         << "9780000000024,Title,x,y,In Stock,,",
       "Line 14, item 9780000000024: price is empty."},
      {&pellamList(),
       {pellamRecord("9780000000031", "Tides", "", "1"),
        pellamRecord("9780000000048", "Hills", "", "").left(150)},
       "Line 2, item 9780000000048: price is empty."},
      {&quenbyList(),
       {"heading", "9780000000055,Hills,"},
       "Line 2, item 9780000000055: price is empty."},
      {&orrinList(),
       {"heading", "1,9780000000062,Deep,Lee,Kea,,20,"},
       "Line 2, item 9780000000062: buy price is empty."},
      {&dunmoreList(),
       {"9780000000024,\"A\",\"T\",\"P\",a,b,c,d,\"\",3O.00,"},
       "Line 1, item 9780000000024: price \"3O.00\" is not a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source->info().name.toStdString());
    const RunResult r = load(*c.source, c.lines);
    EXPECT_EQ(r.state, RunState::kFailed);
    EXPECT_EQ(r.failure, c.failure);
    // A failed load must leave nothing behind, and the next case relies on it too, as no rows are
    // cleared between cases.
    EXPECT_EQ(rowCount("Materials"), 0);
  }
}

TEST_F(BookLoad, AListWithNoTitleLineFailsOnlyScholaraPellamAndDunmore) {
  struct Case {
    const ListSource* source;
    QStringList lines;
    RunState state;
  };
  // Scholara gets its twelve headings and no title. Pellam and Dunmore have no heading line, so
  // their list is an empty file. Quenby and Orrin complete with nothing stored.
  const Case cases[] = {{&scholaraList(), scholaraHeading(), RunState::kFailed},
                        {&pellamList(), {}, RunState::kFailed},
                        {&dunmoreList(), {}, RunState::kFailed},
                        {&quenbyList(), {"heading"}, RunState::kCompleted},
                        {&orrinList(), {"heading"}, RunState::kCompleted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source->info().name.toStdString());
    // The load and the update read the same file, and both must end in the same state.
    const QString path = writeList(c.lines);
    EXPECT_EQ(runList(*c.source, RunKind::kLoad, path).state, c.state);
    EXPECT_EQ(runList(*c.source, RunKind::kUpdate, path).state, c.state);
  }
  EXPECT_EQ(rowCount("Materials"), 0);
}

class BookUpdate : public PriceListTest {};

// Each list names a title in stock at a new price, then one that is not.
TEST_F(BookUpdate, KnownTitlesAreRepricedAndUnknownOnesPassedOverOrStopTheUpdate) {
  struct Case {
    const ListSource* source;
    QStringList lines;
    RunState state;  // with the unknown title not created
  };
  // The first title is seeded below at 20 and the second is unknown. Without createItems, Dunmore
  // and Quenby fail on the unknown title where the other three complete.
  const Case cases[] = {
      {&scholaraList(),
       scholaraHeading() << "9780000000017,T,x,y,In Stock,30.00,"
                         << "9780000000999,New,x,y,In Stock,5,",
       RunState::kCompleted},
      {&pellamList(),
       {pellamRecord("9780000000017", "T", "", "30"),
        pellamRecord("9780000000999", "New", "", "5")},
       RunState::kCompleted},
      {&orrinList(),
       {"h", "1,9780000000017,T,A,P,18,30,", "2,9780000000999,New,A,P,2,5,"},
       RunState::kCompleted},
      {&dunmoreList(),
       {"9780000000017,\"A\",\"T\",\"P\",a,b,c,d,\"\",30,",
        "9780000000999,\"A\",\"New\",\"P\",a,b,c,d,\"\",5,"},
       RunState::kFailed},
      {&quenbyList(), {"h", "9780000000017,T,30", "9780000000999,New,5"}, RunState::kFailed},
  };
  for (const Case& c : cases) {
    const QString suffix = c.source->info().suffix;
    SCOPED_TRACE(suffix.toStdString());
    // Takes the previous case's rows out of company 2, so that the same ISBN can be seeded afresh
    // and the second title is unknown again.
    testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
    addItem("9780000000017", qPrintable(suffix), {{"MATPRICE", 20}, {"MATBUY", 10}});
    const QString path = writeList(c.lines);
    const RunResult r = runList(*c.source, RunKind::kUpdate, path);
    EXPECT_EQ(r.state, c.state) << r.failure.toStdString();
    const bool orrin = c.source == &orrinList();
    // The seeded row is still the last, since nothing was created. Orrin's list also changes the
    // buy price, from 10 to 18; the others leave it at 10. After a failure the known title is back
    // at 20, although its line came before the unknown one.
    EXPECT_EQ(rows("Materials", {"COYCODE", "MATCODE", "MATPRICE", "MATBUY"}).last(),
              c.state == RunState::kCompleted
                  ? (orrin ? "2|9780000000017|30|18" : "2|9780000000017|30|10")
                  : "2|9780000000017|20|10");

    // The same file is run again, now with leave to create, and even the lists that failed must
    // complete. The new row is then the last one and takes its supplier and line number from these
    // options.
    RunOptions create;
    create.createItems = true;
    create.suppCode = "BOLTCO";
    create.invLine = 6;
    ASSERT_EQ(runList(*c.source, RunKind::kUpdate, path, create).state, RunState::kCompleted);
    EXPECT_EQ(
        rows("Materials", {"COYCODE", "MATCODE", "STOCKCODE", "SUPPCODE", "LINENO", "MATPRICE"})
            .last(),
        "2|9780000000999|9780000000999-" + suffix + "|BOLTCO|6|5");
  }
}

// An update stores the new code in capitals, where a load keeps the letters as listed. The second
// run must match 030640615x to the stored 030640615X.
TEST_F(BookUpdate, ANewTitleIsStoredInCapitalsAndFoundAgainBlindToCase) {
  RunOptions create;
  create.createItems = true;
  create.suppCode = "BOLTCO";
  const QString list = writeList({"h", "1,030640615x,Small,A,P,2,5,"});
  ASSERT_EQ(runList(orrinList(), RunKind::kUpdate, list, create).state, RunState::kCompleted);
  ASSERT_EQ(runList(orrinList(), RunKind::kUpdate, list, create).state, RunState::kCompleted);
  // One row after two runs: had the second run missed the stored title, it would have had to
  // create another.
  EXPECT_EQ(rows("Materials", {"MATCODE", "BARCODE", "MATCODECOY", "STOCKCODE"}),
            QStringList({"030640615X|030640615X|030640615X-2|030640615X-RN"}));
}

}  // namespace
}  // namespace pricelists
