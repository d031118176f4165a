/*
 * Checks adding, changing and deleting stock lines in StkLine and their groups in StckGrp. A
 * line's code and company make its key, as PAINT and 3 make PAINT-3, and groups are tied to their
 * line by that key, so a test adds the line before its groups. Changes and deletions name a row by
 * the record number that the add returned, together with the code or key expected there. Results
 * are judged by the refusal returned and by the rows read back from the tables.
 */
#include "stock/StockLineRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/transaction.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rowCount;
using testsupport::rows;

class StockLineRulesTest : public ::testing::Test {
 protected:
  StockLineRulesTest() { conn.connect(); }

  // Company 4 has a PAINT line with a GLOSS group of its own.
  void addOtherCompany() {
    df.addRow("StkLine", {{"COYCODE", 4}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-4"}});
    df.addRow("StckGrp", {{"COYCODE", 4},
                          {"CNTRLCODE", "PAINT"},
                          {"STKCOY", "PAINT-4"},
                          {"STKGRP", "GLOSS"}});
  }
  // The sale mark and the sales tax mark keep their defaults, which the tests see stored as 0 in
  // GRPSALE and YES in STKSUBGRP.
  static GroupValues group(const char* code) {
    GroupValues g;
    g.code = QString::fromLatin1(code);
    g.description = QStringLiteral("High gloss");
    g.percent = 12.5;
    g.saleStart = {2024, 5, 1};
    g.saleEnd = {2024, 5, 31};
    return g;
  }

  // Declared before the connection, so the folder is built first and is destroyed last.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(StockLineRulesTest, LineAndGroupCarryTheLineKeyOfTheirCompany) {
  addOtherCompany();
  const AddedRow line = addStockLine(conn, 3, QStringLiteral("PAINT"), QStringLiteral("Paints"));
  ASSERT_EQ(line.refusal, LineRefusal::kNone);
  // The other company's GLOSS does not block this one's.
  const AddedRow grp = addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("GLOSS"));
  ASSERT_EQ(grp.refusal, LineRefusal::kNone);
  // Rows come back in stored order, so company 4's line, added first, leads; its description was
  // never set and reads as empty.
  EXPECT_EQ(rows("StkLine", {"COYCODE", "CNTRLCODE", "STKCOY", "STKDESC"}),
            QStringList({"4|PAINT|PAINT-4|", "3|PAINT|PAINT-3|Paints"}));
  EXPECT_EQ(rows("StckGrp", {"COYCODE", "CNTRLCODE", "STKCOY", "STKGRP", "GRPDESC", "GRPSALE",
                             "GRPPERCENT", "SALESTART", "SALEEND", "STKSUBGRP"})
                .last(),
            "3|PAINT|PAINT-3|GLOSS|High gloss|0|12.5|2024-05-01|2024-05-31|YES");
  EXPECT_EQ(addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("GLOSS")).refusal,
            LineRefusal::kDuplicate);
  EXPECT_EQ(addStockGroup(conn, 3, QStringLiteral("NONE-3"), group("MATT")).refusal,
            LineRefusal::kNotFound);
  // A line of company 4 is not one of company 3's.
  EXPECT_EQ(addStockGroup(conn, 3, QStringLiteral("PAINT-4"), group("MATT")).refusal,
            LineRefusal::kNotFound);
  // Two rows are company 4's GLOSS and company 3's, which shows that the three refused adds wrote
  // nothing.
  EXPECT_EQ(rowCount("StckGrp"), 2);
}

TEST_F(StockLineRulesTest, LineCodesAreUniqueWithinTheCompanyBlanksTrimmed) {
  addOtherCompany();
  ASSERT_EQ(addStockLine(conn, 3, QStringLiteral("PAINT"), {}).refusal, LineRefusal::kNone);
  // Taken after the first PAINT, so the comparison further down shows that the duplicates and the
  // blank code left the table as it was.
  const QStringList before = rows("StkLine", {"COYCODE", "CNTRLCODE", "STKCOY"});
  for (const char* code : {"PAINT", " PAINT", "PAINT  "})
    EXPECT_EQ(addStockLine(conn, 3, QString::fromLatin1(code), {}).refusal,
              LineRefusal::kDuplicate)
        << code;
  EXPECT_EQ(addStockLine(conn, 3, QStringLiteral("  "), {}).refusal, LineRefusal::kNoCode);
  EXPECT_EQ(rows("StkLine", {"COYCODE", "CNTRLCODE", "STKCOY"}), before);
  // Small letters are another code.
  EXPECT_EQ(addStockLine(conn, 3, QStringLiteral("paint"), {}).refusal, LineRefusal::kNone);
}

TEST_F(StockLineRulesTest, ChangingALineRewritesOnlyItsDescription) {
  const uint32_t recno = addStockLine(conn, 3, QStringLiteral("PAINT"), {}).recno;
  // The code goes along with the record number as a check that the row still holds the line meant.
  // The next two calls name the right record with a wrong company and a wrong code, and both get
  // kNotFound without storing their x.
  EXPECT_EQ(changeStockLine(conn, 3, recno, QStringLiteral("PAINT"), QStringLiteral("Paints")),
            LineRefusal::kNone);
  EXPECT_EQ(changeStockLine(conn, 4, recno, QStringLiteral("PAINT"), QStringLiteral("x")),
            LineRefusal::kNotFound);
  EXPECT_EQ(changeStockLine(conn, 3, recno, QStringLiteral("TOOLS"), QStringLiteral("x")),
            LineRefusal::kNotFound);
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE", "STKCOY", "STKDESC"}),
            QStringList({"PAINT|PAINT-3|Paints"}));
}

TEST_F(StockLineRulesTest, ALineGoesOnlyWithoutGroupsOfItsOwnKey) {
  addOtherCompany();
  const uint32_t recno = addStockLine(conn, 3, QStringLiteral("PAINT"), {}).recno;
  // Company 4's GLOSS (same line code) does not hold company 3's line.
  EXPECT_EQ(deleteStockLine(conn, 3, recno, QStringLiteral("PAINT")), LineRefusal::kNone);
  // The deletion above freed the code, so PAINT can be added again; the new row's own record
  // number is the one to use from here.
  const uint32_t again = addStockLine(conn, 3, QStringLiteral("PAINT"), {}).recno;
  ASSERT_EQ(addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("MATT")).refusal,
            LineRefusal::kNone);
  // MATT carries the key PAINT-3, so it holds this line, where company 4's GLOSS under PAINT-4 did
  // not.
  EXPECT_EQ(deleteStockLine(conn, 3, again, QStringLiteral("PAINT")), LineRefusal::kHasGroups);
  EXPECT_EQ(rows("StkLine", {"STKCOY"}), QStringList({"PAINT-4", "PAINT-3"}));
}

TEST_F(StockLineRulesTest, GroupSaveWritesTheSaleFieldsAndDeleteChecksEveryItemOfTheCompany) {
  ASSERT_EQ(addStockLine(conn, 3, QStringLiteral("PAINT"), {}).refusal, LineRefusal::kNone);
  ASSERT_EQ(addStockLine(conn, 3, QStringLiteral("TOOLS"), {}).refusal, LineRefusal::kNone);
  const uint32_t gloss = addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("GLOSS")).recno;
  const uint32_t matt = addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("MATT")).recno;
  // The code stays GLOSS while the other values differ from those stored, so the row read back
  // must show Gloss, 1 for the sale and NO for the tax.
  GroupValues g = group("GLOSS");
  g.onSale = true;
  g.salesTax = false;
  g.description = QStringLiteral("Gloss");
  EXPECT_EQ(changeStockGroup(conn, 3, gloss, QStringLiteral("PAINT-3"), g), LineRefusal::kNone);
  // TOOLS-3 is a real line of the company, but this group is not in it, so the key given must
  // match the one in the group's row.
  EXPECT_EQ(changeStockGroup(conn, 3, gloss, QStringLiteral("TOOLS-3"), g),
            LineRefusal::kNotFound);
  EXPECT_EQ(rows("StckGrp", {"STKGRP", "GRPDESC", "GRPSALE", "STKSUBGRP"}).first(),
            "GLOSS|Gloss|1|NO");
  // An item of another line, and one of another company, name the groups.
  df.addRow("Materials",
            {{"COYCODE", 3}, {"MATCODE", "HAMMER"}, {"STKLINE", "TOOLS"}, {"STKGROUP", "GLOSS"}});
  df.addRow("Materials", {{"COYCODE", 4}, {"MATCODE", "BRUSH"}, {"STKGROUP", "MATT"}});
  // HAMMER is on the TOOLS line and still blocks the deletion: an item counts by company and group
  // code, whatever its line. MATT is named by company 4's BRUSH alone, so it can go.
  EXPECT_EQ(deleteStockGroup(conn, 3, gloss, QStringLiteral("PAINT-3"), QStringLiteral("GLOSS")),
            LineRefusal::kInUse);
  EXPECT_EQ(deleteStockGroup(conn, 3, matt, QStringLiteral("PAINT-3"), QStringLiteral("MATT")),
            LineRefusal::kNone);
  EXPECT_EQ(rows("StckGrp", {"STKGRP"}), QStringList({"GLOSS"}));
}

// A refusal returned inside a caller's save used to end its own joined save unfinished, which
// failed the caller's: a price-list run that met an existing line lost everything at its commit.
TEST_F(StockLineRulesTest, RefusalsLeaveACallersSaveToCommit) {
  // Stored before the caller's transaction begins, so that the first add inside it meets an
  // existing line.
  ASSERT_EQ(addStockLine(conn, 3, QStringLiteral("PAINT"), QString()).refusal, LineRefusal::kNone);
  {
    data::Transaction txn(conn);
    EXPECT_EQ(addStockLine(conn, 3, QStringLiteral("PAINT"), QString()).refusal,
              LineRefusal::kDuplicate);
    EXPECT_EQ(addStockLine(conn, 3, QStringLiteral(" "), QString()).refusal, LineRefusal::kNoCode);
    // The one add that succeeds, set between refusals, so its row shows whether the caller's work
    // outlives those before and after it.
    ASSERT_EQ(addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("GLOSS")).refusal,
              LineRefusal::kNone);
    EXPECT_EQ(addStockGroup(conn, 3, QStringLiteral("PAINT-3"), group("GLOSS")).refusal,
              LineRefusal::kDuplicate);
    EXPECT_EQ(addStockGroup(conn, 3, QStringLiteral("NONE-3"), group("MATT")).refusal,
              LineRefusal::kNotFound);
    EXPECT_NO_THROW(txn.commit());
  }
  // Read after the transaction object is gone, so the row seen is one that the commit kept.
  EXPECT_EQ(rows("StckGrp", {"STKCOY", "STKGRP"}), QStringList({"PAINT-3|GLOSS"}));
}

}  // namespace
}  // namespace stock
