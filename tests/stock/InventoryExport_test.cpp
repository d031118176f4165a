// The inventory export rule without a window: the file's bytes by choice, the items left out, and
// an export that writes nothing or fails leaving the earlier file as it was.

#include "stock/InventoryExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace stock {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as stored, so the tests can check for "\r\n". A file that cannot
// be opened gives an empty string.
std::string inventoryBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The tables and the exported file live in separate folders, so the entries counted in the output
// folder come from the export or from the test itself. The data folder is declared before the
// connection: it exists when the constructor connects, and it outlives the connection at the end.
class InventoryExportRule : public ::testing::Test {
 protected:
  InventoryExportRule() { conn.connect(); }
  // Extra fields go after the defaults, and where a name occurs twice the later value counts. That
  // is how a test replaces the description or sets MATACTIVE to 0.
  void addItem(const char* code, testsupport::FieldValues more = {}, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c + "-" + QString::number(coy)},
                                  {"MATDESC", "Item " + c},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // The description holds both a comma and quotes, so it must come out quoted with its inner
  // quotes doubled.
  void addPaint() {
    addItem("GL20", {{"BARCODE", "9400001"},
                     {"MATDESC", "Gloss paint \"white\", 2L"},
                     {"STKLINE", "PAINT"},
                     {"STKGROUP", "GLOSS"},
                     {"SUPPCODE", "SUP1"},
                     {"UNITS", "TIN"},
                     {"MATPRICE", 45.90},
                     {"MATCOST", 38.00},
                     {"MATBUY", 30.25},
                     {"RETURNED", 41.5},
                     {"NOITEMS", 12},
                     {"ITEMSOLD", 1.5}});
  }
  QString file() const { return QString::fromStdString((out / "TQInventory.csv").string()); }
  std::string written() const { return inventoryBytes(out / "TQInventory.csv"); }
  // Counts every entry in the folder, so a temporary file left next to the export would raise the
  // number.
  long filesInOut() const {
    return long(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()));
  }

  testsupport::DataFolder df;
  testsupport::TempDir out;
  data::Connection conn;
};

TEST_F(InventoryExportRule, WritesEachChoiceOfColumns) {
  addPaint();
  struct Case {
    InventoryChoice choice;
    std::string header;
    std::string line;
  };
  // Headers are compared byte for byte, including the spaces before some names. RETURNED, 41.5
  // here, is the distributor price and appears only when that choice is set. 45.90 is written as
  // 45.9 and 38.00 as 38. The one line case asks for PAINT, the item's own line, and leaves out
  // the line and group columns because linesAndGroups is not set.
  const Case cases[] = {
      {{.linesAndGroups = true},
       "Stock code,Barcode,Description, Line, Group, Supplier Code, UOM, RRP,Trade Price, Buy "
       "Price, In Stock, On Order",
       "GL20,9400001,\"Gloss paint \"\"white\"\", 2L\",PAINT,GLOSS,SUP1,TIN,45.9,38,30.25,12,1.5"},
      {{.linesAndGroups = true, .distributorPrice = true},
       "Stock code,Barcode,Description, Line, Group, Supplier Code, UOM, RRP,Trade Price, Buy "
       "Price, Distributor Price, In Stock, On Order",
       "GL20,9400001,\"Gloss paint \"\"white\"\", 2L\",PAINT,GLOSS,SUP1,TIN,45.9,38,30.25,41.5,12,"
       "1.5"},
      {{.distributorPrice = true},
       "Stock code,Barcode,Description, Supplier Code, UOM, RRP,Trade Price, Buy Price, "
       "Distributor Price, In Stock, On Order",
       "GL20,9400001,\"Gloss paint \"\"white\"\", 2L\",SUP1,TIN,45.9,38,30.25,41.5,12,1.5"},
      {{.oneLine = true, .lineCode = QStringLiteral("PAINT")},
       "Stock code,Barcode,Description, Supplier Code, UOM, RRP,Trade Price, Buy Price, In "
       "Stock, On Order",
       "GL20,9400001,\"Gloss paint \"\"white\"\", 2L\",SUP1,TIN,45.9,38,30.25,12,1.5"},
      {{.website = true},
       "Stock code,Description, UOM, RRP,In Stock",
       "GL20,\"Gloss paint \"\"white\"\", 2L\",TIN,45.9,12"},
  };
  // The cases write to the same path in turn, so each export must replace the file before it. That
  // is also why one file remains after five exports.
  for (const Case& c : cases) {
    const InventoryResult r = exportInventory(conn, 2, c.choice, file());
    ASSERT_EQ(r.outcome, InventoryResult::Outcome::kWritten) << r.why.toStdString();
    EXPECT_EQ(r.items, 1);
    // The last line ends with "\r\n" as well.
    EXPECT_EQ(written(), c.header + "\r\n" + c.line + "\r\n") << c.header;
  }
  EXPECT_EQ(filesInOut(), 1);
}

// Inactive items and other companies' items are never written; one line keeps its own items;
// numbers take their shortest form and text the code page, a character it lacks as "?".
TEST_F(InventoryExportRule, WritesTheCompanysActiveItemsInStoredOrder) {
  // B2 is stored before A1, so output sorted by code would fail the comparison below.
  addItem("B2", {{"STKLINE", "TOOLS"}, {"MATPRICE", 12.50}, {"NOITEMS", 3}});
  addItem("OFF", {{"MATACTIVE", 0}, {"NOITEMS", 50}});
  addItem("A1", {{"MATDESC", QStringLiteral(u"Caf\u00E9 \u20AC")}, {"NOITEMS", -2.5}});
  addItem("ELSE", {}, 3);
  // Starting at -1 shows whether the progress callback ran at all. The total is 2 because the
  // inactive item and the one of company 3 are left out of the count.
  int last = -1, total = -1;
  InventoryResult r = exportInventory(conn, 2, {.website = true}, file(), [&](int done, int of) {
    last = done;
    total = of;
  });
  ASSERT_EQ(r.outcome, InventoryResult::Outcome::kWritten);
  EXPECT_EQ(r.items, 2);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(total, 2);
  // The accented letter becomes the single byte E9 and the euro sign the byte 80, as in
  // Windows-1252. A unit that was never set leaves its field empty, while a price that was never
  // set is written as 0.
  EXPECT_EQ(written(),
            "Stock code,Description, UOM, RRP,In Stock\r\n"
            "B2,\"Item B2\",,12.5,3\r\n"
            "A1,\"Caf\xE9 \x80\",,0,-2.5\r\n");

  r = exportInventory(
      conn, 2, {.website = true, .oneLine = true, .lineCode = QStringLiteral("TOOLS")}, file());
  EXPECT_EQ(r.items, 1);
  EXPECT_EQ(written(), "Stock code,Description, UOM, RRP,In Stock\r\nB2,\"Item B2\",,12.5,3\r\n");
}

// Nothing to write, a folder that is gone, a folder that may not be written: no file is made, an
// earlier one stays byte for byte, and no temporary file is left.
TEST_F(InventoryExportRule, NoItemOrAFailedWriteLeavesTheEarlierFile) {
  // The stream is a temporary, closed at the end of this statement, so its bytes are on disk
  // before the export runs.
  std::ofstream(out / "TQInventory.csv", std::ios::binary) << "earlier\r\n";
  addItem("OFF", {{"MATACTIVE", 0}});
  InventoryResult r = exportInventory(conn, 2, {}, file());
  EXPECT_EQ(r.outcome, InventoryResult::Outcome::kNoItems);
  EXPECT_EQ(written(), "earlier\r\n");

  // This item is active but has no line, so asking for the line NONE still finds nothing to write.
  addItem("ON");
  r = exportInventory(conn, 2, {.oneLine = true, .lineCode = QStringLiteral("NONE")}, file());
  EXPECT_EQ(r.outcome, InventoryResult::Outcome::kNoItems);

  // The folder "gone" was never created, so the target has no place to be written.
  r = exportInventory(conn, 2, {},
                      QString::fromStdString((out / "gone" / "TQInventory.csv").string()));
  EXPECT_EQ(r.outcome, InventoryResult::Outcome::kFailed);
  EXPECT_FALSE(r.why.isEmpty());

  // A folder the file cannot be put in: made and written, the rename at the end fails.
  testsupport::TempDir other;
  // A directory already bears the target's name, so a file cannot be renamed onto it. The one
  // entry counted afterwards is this directory, which shows that the temporary file was removed.
  fs::create_directory(other / "TQInventory.csv");
  r = exportInventory(conn, 2, {}, QString::fromStdString((other / "TQInventory.csv").string()));
  EXPECT_EQ(r.outcome, InventoryResult::Outcome::kFailed);
  EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(written(), "earlier\r\n");
  EXPECT_EQ(filesInOut(), 1);
}

}  // namespace
}  // namespace stock
