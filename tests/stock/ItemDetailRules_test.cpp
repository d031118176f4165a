/*
 * Exercises the rules behind an item's details against real tables: numbered pieces, the prompt
 * that takes pieces out or puts them back, packages priced from their components, and long
 * descriptions kept in an ini file. Pieces and components are both rows of StkItems, tied to their
 * item in Materials by company and code. The tests call a rule, check its refusal value and then
 * read the stored rows back, so they cover what was written as well as what was returned.
 */
#include "stock/ItemDetailRules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/connection.h"
#include "data/error.h"
#include "dbf/file.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rows;

// A fixed day, passed in by the tests, makes the stored dates predictable.
const QDate kToday(2026, 12, 17);

class ItemDetailRulesTest : public ::testing::Test {
 protected:
  ItemDetailRulesTest() { conn.connect(); }

  // The bar code is "B" before the code, so BOLT can also be looked up as BBOLT.
  void addItem(const char* code, double price, double cost, int coy = 3) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", coy},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-" + QString::number(coy)},
                            {"MATDESC", c + " desc"},
                            {"BARCODE", "B" + c},
                            {"MATPRICE", price},
                            {"MATCOST", cost}});
  }
  // Adds a piece of KT77 at a price of 20 straight into the table, past the rules, and returns its
  // record number, by which the rules address a piece.
  uint32_t addPieceRow(const char* itemCode, double level, int sold = 0) {
    return df.addRow("StkItems", {{"COYCODE", 3},
                                  {"STKCODE", "KT77"},
                                  {"ITEMCODE", QString::fromLatin1(itemCode)},
                                  {"MATCODECOY", "KT77-3"},
                                  {"ITEMPRICE", 20.0},
                                  {"ITEMSTKD", level},
                                  {"SOLD", sold},
                                  {"EDITION", "CLSH"}});
  }
  // Gives the item's row as code, retail, trade, subgroup, stock and HASITEMS. The bar after the
  // code keeps KT7 from matching KT77. An item that is not there gives an empty string.
  static QString item(const char* code) {
    return rows("Materials", {"MATCODE", "MATPRICE", "MATCOST", "SUBGROUP", "NOITEMS", "HASITEMS"})
        .filter(QString::fromLatin1(code) + "|")
        .value(0);
  }
  // Describes a piece at stock level 1. Using it for an edit therefore sets the level to 1 as well
  // as the price.
  static PieceValues piece(double retail) {
    return {QStringLiteral("Red shirt"), retail, 9.5, QStringLiteral("KT77"), {2026, 1, 5}, 1};
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ItemDetailRulesTest, PiecesAreNumberedAboveTheHighestAndAnEditKeepsCodeAndSold) {
  addItem("KT77", 20, 9.5);
  const uint32_t first = addPieceRow("KT77-1", 2);
  const uint32_t second = addPieceRow("KT77-2", 3);
  EXPECT_EQ(piecesTotal(conn, 3, "KT77"), 5);
  // The total 2 + 3 = 5 goes into the item's NOITEMS and HASITEMS becomes 1. The rule returns true
  // when the item was found.
  ASSERT_TRUE(storePieceTotal(conn, 3, "KT77", piecesTotal(conn, 3, "KT77"), true));
  EXPECT_EQ(item("KT77"), "KT77|20|9.5||5|1");

  // KT77-1 is removed before the next piece is added, leaving a free number. The new piece still
  // becomes KT77-3, one above the highest, and the total is 3 + 1 = 4.
  ASSERT_EQ(deletePiece(conn, 3, first, "KT77"), PieceRefusal::kNone);
  const AddedPiece added = addPiece(conn, 3, "KT77", piece(20));
  ASSERT_EQ(added.refusal, PieceRefusal::kNone);
  EXPECT_EQ(piecesTotal(conn, 3, "KT77"), 4);

  // 'Sold' and 'Return' change the dates and flag, never the level.
  ASSERT_EQ(markPiece(conn, 3, second, "KT77", true, kToday), PieceRefusal::kNone);
  // The edit comes after the sale, so it could lose the mark. Price and level take the new values
  // (20 to 25, 3 to 1), while SOLD, the date out, the code and EDITION stay.
  ASSERT_EQ(changePiece(conn, 3, second, "KT77", piece(25)), PieceRefusal::kNone);
  EXPECT_EQ(rows("StkItems", {"ITEMCODE", "ITEMPRICE", "ITEMSTKD", "SOLD", "ITEMOUT", "BARCODE",
                              "MATCODECOY", "EDITION"}),
            QStringList(
                {"KT77-2|25|1|1|2026-12-17|KT77|KT77-3|CLSH", "KT77-3|20|1|0||KT77|KT77-3|CLSH"}));
  // Returning the piece clears SOLD and puts the day in ITEMIN.
  ASSERT_EQ(markPiece(conn, 3, second, "KT77", false, kToday), PieceRefusal::kNone);
  EXPECT_EQ(rows("StkItems", {"ITEMCODE", "SOLD", "ITEMIN", "ITEMSTKD"}).first(),
            "KT77-2|0|2026-12-17|1");

  // A piece of another item, or one gone, is not taken for this item's.
  EXPECT_EQ(changePiece(conn, 3, second, "KT78", piece(1)), PieceRefusal::kNotFound);
  EXPECT_EQ(deletePiece(conn, 3, first, "KT77"), PieceRefusal::kNotFound);
  // There is no item NONE in Materials, so no piece can be added to it.
  EXPECT_EQ(addPiece(conn, 3, "NONE", piece(1)).refusal, PieceRefusal::kNotFound);
}

TEST_F(ItemDetailRulesTest, TheLastPieceGoneLetsTheItemGoUnlessItHasAnExtrasPrompt) {
  addItem("KT77", 20, 9.5);
  addItem("KT78", 20, 9.5);
  addItem("KT79", 20, 9.5);
  // This row carries the item's own code in ITEMCODE, with no number after it. It is the extras
  // prompt, not a piece, and it keeps HASITEMS at 1 for KT78 when the total drops to 0.
  df.addRow("StkItems", {{"COYCODE", 3},
                         {"STKCODE", "KT78"},
                         {"ITEMCODE", "KT78"},
                         {"MATCODECOY", "KT78-3"},
                         {"ITEMDESC", "Ask the size"}});
  // All three items start at 4 in stock with HASITEMS 1, so the differences below come from the
  // rule alone.
  testsupport::updateRows("Materials", "COYCODE", 3, {{"NOITEMS", 4.0}, {"HASITEMS", 1}});
  EXPECT_TRUE(storePieceTotal(conn, 3, "KT77", 0, true));
  EXPECT_TRUE(storePieceTotal(conn, 3, "KT78", 0, true));
  EXPECT_TRUE(storePieceTotal(conn, 3, "KT79", 0, false));  // never had pieces: unchanged
  EXPECT_EQ(item("KT77"), "KT77|20|9.5||0|0");
  EXPECT_EQ(item("KT78"), "KT78|20|9.5||0|1");
  EXPECT_EQ(item("KT79"), "KT79|20|9.5||4|1");
  EXPECT_FALSE(storePieceTotal(conn, 3, "GONE", 2, true));
}

TEST_F(ItemDetailRulesTest, ThePromptTakesOutOrPutsBack) {
  addItem("KT77", 20, 9.5);
  const uint32_t recno = addPieceRow("KT77-1", 3);
  EXPECT_EQ(promptAction("ORDER"), PromptAction::kOrder);
  EXPECT_EQ(promptAction("what"), PromptAction::kOther);
  // Two of the three pieces go out: the level drops to 1, SOLD is set and the sales value is 2 x
  // 20 = 40.
  const PromptTaken taken = takePiece(conn, 3, recno, "KT77", PromptAction::kOrder, 2, kToday);
  ASSERT_EQ(taken.refusal, PieceRefusal::kNone);
  EXPECT_EQ(taken.salesValue, 40.0);
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD", "ITEMOUT"}), QStringList({"1|1|2026-12-17"}));
  // Putting one back raises the level to 2 and clears SOLD.
  ASSERT_EQ(takePiece(conn, 3, recno, "KT77", PromptAction::kReturn, 1, kToday).refusal,
            PieceRefusal::kNone);
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD"}), QStringList({"2|0"}));
  // A failed row change takes nothing.
  EXPECT_EQ(takePiece(conn, 3, recno, "KT78", PromptAction::kInvoice, 1, kToday).refusal,
            PieceRefusal::kNotFound);
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD"}), QStringList({"2|0"}));
}

// While an object of this class lives, each change to the Materials file fails and other files are
// written as usual. The destructor sets the injector to null and not to an earlier one, so two of
// them must not be nested.
class FailMaterialsWrites : public dbf::FaultInjector {
 public:
  FailMaterialsWrites() { dbf::setFaultInjector(this); }
  ~FailMaterialsWrites() override { dbf::setFaultInjector(nullptr); }
  dbf::Status beforeChange(const dbf::File& file) override {
    // Returning an error here makes the change fail. The name is compared by its start and without
    // case, so the extension does not matter.
    if (QString::fromStdString(file.name()).startsWith("materials", Qt::CaseInsensitive))
      return dbf::Status::IOError(file.name() + ": injected write error");
    return dbf::Status::OK();
  }
};

TEST_F(ItemDetailRulesTest, ComponentsMoveThePackagePricesTogetherWithTheirLine) {
  addItem("PK1", 100, 60);
  addItem("BOLT", 4, 2.5);
  testsupport::updateRows("Materials", "MATCODE", "PK1", {{"SUBGROUP", "PACKAGE"}});
  // The amounts are for the whole line: 3 bolts at 4 and 2.5 each give 12 and 7.5.
  ComponentValues v{QStringLiteral("BOLT"), QStringLiteral("Bolt"), 3, 12, 7.5};
  const AddedComponent added = addComponent(conn, 3, "PK1", v);
  ASSERT_EQ(added.refusal, PackageRefusal::kNone);
  EXPECT_EQ(rows("StkItems", {"COYCODE", "ITEMCOY", "STKCODE", "ITEMCODE", "ITEMSTKD", "ITEMPRICE",
                              "ITEMBUY", "SOLD"}),
            QStringList({"3|PACKAGE|PK1|BOLT|3|12|7.5|0"}));
  // The prices the package had without components were no component's: they used to stay, and
  // the package was priced 100.00 on top of its components.
  EXPECT_TRUE(added.pricesSet);
  EXPECT_EQ(item("PK1"), "PK1|12|7.5|PACKAGE|0|0");

  v.units = 1;
  v.retail = 4;
  v.trade = 2.5;
  // The package price moves by the difference between the old and new line: 12 - 12 + 4 = 4
  // retail, and 7.5 - 7.5 + 2.5 = 2.5 trade.
  ASSERT_EQ(changeComponent(conn, 3, added.recno, "PK1", v), PackageRefusal::kNone);
  EXPECT_EQ(item("PK1"), "PK1|4|2.5|PACKAGE|0|0");

  {
    // The inner block ends the fault before the next rule runs; otherwise the later changes to the
    // package would fail too.
    FailMaterialsWrites faults;
    v.units = 5;
    v.retail = 20;
    // The component row is in StkItems, which the injector lets through. That it still reads 1 and
    // 4 afterwards shows that the line and the package price are changed together or not at all.
    EXPECT_THROW((void)changeComponent(conn, 3, added.recno, "PK1", v), data::Error);
  }
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "ITEMPRICE"}), QStringList({"1|4"}));
  EXPECT_EQ(item("PK1"), "PK1|4|2.5|PACKAGE|0|0");

  // The package's prices already come from a component, so this line is added to them: 4 + 8 = 12
  // and 2.5 + 5 = 7.5. That is why pricesSet is false here and true for the first component.
  const AddedComponent second =
      addComponent(conn, 3, "PK1", {QStringLiteral("BOLT"), QString(), 2, 8, 5});
  EXPECT_FALSE(second.pricesSet);
  EXPECT_EQ(item("PK1"), "PK1|12|7.5|PACKAGE|0|0");
  ASSERT_EQ(deleteComponent(conn, 3, second.recno, "PK1"), PackageRefusal::kNone);
  // Removing the last component brings both prices to 0 and clears the PACKAGE mark in SUBGROUP,
  // so the item is an ordinary one again.
  ASSERT_EQ(deleteComponent(conn, 3, added.recno, "PK1"), PackageRefusal::kNone);
  EXPECT_EQ(item("PK1"), "PK1|0|0||0|0");
  EXPECT_FALSE(hasComponents(conn, 3, "PK1"));
  EXPECT_EQ(deleteComponent(conn, 3, added.recno, "PK1"), PackageRefusal::kNotFound);
}

TEST_F(ItemDetailRulesTest, ComponentChecksAndLookUps) {
  addItem("PK1", 0, 0);
  addItem("BOLT", 4, 2.5);
  addItem("NUT", 1, 0.5, 4);  // another company's
  // Each case breaks one condition and is otherwise valid, so the refusal can have one cause. A
  // price of 0 and a negative price have refusals of their own, and a package may not contain
  // itself.
  const struct {
    ComponentValues values;
    PackageRefusal refusal;
  } cases[] = {
      {{"BOLT", "", 0, 4, 2.5}, PackageRefusal::kNoUnits},
      {{"BOLT", "", 1, 0, 2.5}, PackageRefusal::kNoPrice},
      {{"BOLT", "", 1, -1, 2.5}, PackageRefusal::kPriceNotPositive},
      {{"PK1", "", 1, 4, 2.5}, PackageRefusal::kOwnCode},
  };
  for (const auto& c : cases)
    EXPECT_EQ(addComponent(conn, 3, "PK1", c.values).refusal, c.refusal) << c.values.code.size();
  EXPECT_EQ(addComponent(conn, 3, "GONE", {"BOLT", "", 1, 4, 2.5}).refusal,
            PackageRefusal::kNotFound);
  // No refused call may leave a row behind or mark PK1 as a package.
  EXPECT_EQ(rows("StkItems", {"ITEMCODE"}), QStringList());
  EXPECT_EQ(item("PK1"), "PK1|0|0||0|0");

  EXPECT_TRUE(findComponentItem(conn, 3, "BOLT").found);
  // The code is tried as a bar code too, and the result carries the item's real code and its
  // prices for one unit.
  const ComponentItem byBarCode = findComponentItem(conn, 3, "BBOLT");
  EXPECT_TRUE(byBarCode.found);
  EXPECT_EQ(byBarCode.matCode, "BOLT");
  EXPECT_EQ(byBarCode.unitRetail, 4);
  EXPECT_EQ(byBarCode.unitTrade, 2.5);
  // The lookup minds letter case, and NUT is not found because it belongs to company 4.
  EXPECT_FALSE(findComponentItem(conn, 3, "bolt").found);
  EXPECT_FALSE(findComponentItem(conn, 3, "NUT").found);

  // The reverse of a line's totals: 12 / 3 = 4 and 7.5 / 3 = 2.5.
  const UnitPrices unit = lineUnitPrices(12, 7.5, 3);
  EXPECT_EQ(unit.retail, 4);
  EXPECT_EQ(unit.trade, 2.5);
}

TEST_F(ItemDetailRulesTest, LongDescriptionsKeepTheirLinesAndTheirCompany) {
  // The memo contains what could break an ini file: a line like a section header, one like the Coy
  // key, real line ends, a backslash, and a typed backslash followed by n. A "\r\n" comes back as
  // "\n", so the expected text is adjusted the same way.
  const QString memo = QStringLiteral("[X]\nCoy=9\r\nback\\slash \\n");
  EXPECT_EQ(decodeLongDesc(encodeLongDesc(memo)), QString(memo).replace("\r\n", "\n"));
  EXPECT_FALSE(encodeLongDesc(memo).contains(u'\n'));

  // An empty string returned means the write succeeded.
  ASSERT_EQ(writeLongDesc(df.path(), "KT77", 3, memo), "");
  // The same code in a second company must not overwrite the first. It gets a section of its own,
  // [KT77-4], beside [KT77].
  ASSERT_EQ(writeLongDesc(df.path(), "KT77", 4, "Company four"), "");
  EXPECT_EQ(readLongDesc(df.path(), "KT77", 3), QString(memo).replace("\r\n", "\n"));
  EXPECT_EQ(readLongDesc(df.path(), "KT77", 4), "Company four");
  EXPECT_EQ(readLongDesc(df.path(), "KT78", 3), "");
  EXPECT_EQ(writeLongDesc(df.path(), "KT78", 3, ""), "");  // an empty memo writes nothing

  std::ifstream in(df.path() / "LongDesc.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A line end is stored as a backslash and n, and a backslash is doubled. The typed backslash and
  // n is thus stored with two backslashes, and decoding can tell it from a real line end.
  EXPECT_EQ(text,
            "[KT77]\r\nCoy=3\r\nStockCode=KT77\r\nDesc=[X]\\nCoy=9\\nback\\\\slash \\\\n\r\n"
            "\r\n[KT77-4]\r\nCoy=4\r\nStockCode=KT77\r\nDesc=Company four\r\n");

  // Clearing company 4's text must leave the plain [KT77] section of company 3 readable.
  ASSERT_EQ(clearLongDesc(df.path(), "KT77", 4), "");
  EXPECT_EQ(readLongDesc(df.path(), "KT77", 4), "");
  EXPECT_EQ(readLongDesc(df.path(), "KT77", 3), QString(memo).replace("\r\n", "\n"));
}

}  // namespace
}  // namespace stock
