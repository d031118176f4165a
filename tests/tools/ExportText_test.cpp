/*
 * Compares the text exports (CashMan.txt, TQXtoQuik.qif and TQXExcel.csv) with lines worked out by
 * hand. The rows are built in memory from one example expense, which the helpers turn into an
 * income or a private-use expense, so no tables are involved. Single lines are checked through
 * cashManLine, quickenEntry and excelLine, and whole files through the export functions, which
 * write into a temporary folder.
 */
#include "tools/ExportText.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/export_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::csvFields;
using testing::fileLines;

// The expense of the examples: 57.50 with GST 7.50 on TOOLS, 12 June 2024, number 5120.
JournalRow drillBits() {
  JournalRow r;
  r.acctCode = QStringLiteral("TOOLS");
  r.desc = QStringLiteral("Drill bits");
  r.amount = 57.5;
  r.gstAmt = 7.5;
  r.tranNum = 5120;
  r.tranDate = QDate(2024, 6, 12);
  r.tranType = QStringLiteral("E");
  r.typeCode = QStringLiteral("EXP");
  return r;
}

// Changes the transaction type and the account type together, so that the row is an income by
// either of them.
JournalRow income(JournalRow r) {
  r.tranType = QStringLiteral("I");
  r.typeCode = QStringLiteral("INC");
  return r;
}

// An expense of 200, no GST, on a private-use account kept `allocPer` % private.
JournalRow privateUse(int allocPer) {
  JournalRow r = drillBits();
  r.amount = 200;
  r.gstAmt = 0;
  // With no business amount stored, the share has to come from allocPer: 200 at 30 % private
  // leaves 140.
  r.busAmt = 0;
  r.domestic = 1;
  r.allocPer = allocPer;
  return r;
}

TEST(ExportText, CashManLinesSignExpensesAndTakeTheBusinessShare) {
  // The line has no quotes round its fields, so a comma in the text must become a semicolon or it
  // would start another field.
  JournalRow nails = drillBits();
  nails.desc = QStringLiteral("Nails, 50mm \"long\"");
  const struct {
    const char* what;
    JournalRow row;
    const char* line;
  } cases[] = {
      {"expense", drillBits(), "12/06/2024,5120,TOOLS,-50,-7.5,0,Drill bits"},
      {"income", income(drillBits()), "12/06/2024,5120,TOOLS,50,7.5,0,Drill bits"},
      {"private use 30 %", privateUse(30), "12/06/2024,5120,TOOLS,-140,0,0,Drill bits"},
      {"wholly private", privateUse(100), ""},
      {"comma and quote", nails, "12/06/2024,5120,TOOLS,-50,-7.5,0,Nails; 50mm 'long'"},
  };
  // Amounts are net of GST and negative for an expense: 57.50 less 7.50 gives -50, with -7.5
  // beside it. A wholly private row gives an empty line, which the file writer leaves out.
  for (const auto& c : cases) EXPECT_EQ(cashManLine(c.row), c.line) << c.what;
}

TEST(ExportText, QuickenEntriesTurnBothSignsForAnExpense) {
  // The T line holds the whole amount including GST, and the split's $ line holds the same figure
  // with the opposite sign. The entry ends at ^ without a line break of its own.
  EXPECT_EQ(
      quickenEntry(drillBits()).split(QStringLiteral("\r\n")),
      (QStringList{"D12/06/2024", "T-57.50", "N5120", "MDrill bits", "S[Cash]", "$57.50", "^"}));
  const QStringList in = quickenEntry(income(drillBits())).split(QStringLiteral("\r\n"));
  ASSERT_EQ(in.size(), 7);
  EXPECT_EQ(in[1], "T57.50");
  EXPECT_EQ(in[5], "$-57.50");
  EXPECT_EQ(quickenEntry(privateUse(100)), "");
}

TEST(ExportText, EachFileKeepsOrLeavesOutTheWhollyPrivateRow) {
  testsupport::TempDir dir;
  JournalRow shop = income(drillBits());
  shop.desc = QStringLiteral("Shop, \"front\"");
  shop.suppCode = QStringLiteral("MITRE10");
  shop.bankAcct = QStringLiteral("12-3100-0012345-00");
  shop.splitDest = QStringLiteral("S1");
  shop.reason = QStringLiteral("DEP");
  // The wholly private row stands between the other two, so a writer that stopped there instead of
  // skipping it would lose the last one.
  JournalRows rows{shop, privateUse(100), privateUse(30)};

  ASSERT_TRUE(exportCashMan(dir.path(), rows).written);
  EXPECT_EQ(fileLines(dir.path() / "CashMan.txt").size(), 2);

  ASSERT_TRUE(exportQIF(dir.path(), rows).written);
  const QStringList qif = fileLines(dir.path() / "TQXtoQuik.qif");
  // One heading and two entries of seven lines. The second entry therefore starts at index 8, and
  // its amount is the business 140, not 200.
  ASSERT_EQ(qif.size(), 1 + 2 * 7);
  EXPECT_EQ(qif[0], "!Type:Cash");
  EXPECT_EQ(qif[8], "D12/06/2024");
  EXPECT_EQ(qif[9], "T-140.00");

  ASSERT_TRUE(exportExcel(dir.path(), rows).written);
  const QStringList csv = fileLines(dir.path() / "TQXExcel.csv");
  ASSERT_EQ(csv.size(), 4);
  // A heading that names each column, for the user who opens the file in a spreadsheet.
  EXPECT_EQ(csvFields(csv[0]),
            (QStringList{"Transaction Number", "Date", "Account", "Supplier", "Client", "",
                         "Bank Account", "Description", "Amount", "Business Amount", "GST",
                         "Split Destination", "Origin"}));
  const QStringList first = csvFields(csv[1]);
  EXPECT_EQ(first,
            (QStringList{"5120", "12/06/2024", "TOOLS", "MITRE10", "", "", "12-3100-0012345-00",
                         "Shop, 'front'", "57.5", "57.5", "7.5", "S1", "DEP"}));
  const QStringList whollyPrivate = csvFields(csv[2]);
  ASSERT_EQ(whollyPrivate.size(), 13);
  // The spreadsheet keeps the wholly private row, at its full amount and without the minus sign
  // the other two files give an expense.
  EXPECT_EQ(whollyPrivate[8], "200");
  EXPECT_EQ(csvFields(csv[3])[9], "140");  // the business amount
}

// A text cell that begins with =, +, - or @ was written as it stood, and a spreadsheet opening
// TQXExcel.csv ran it as a formula.
TEST(ExportText, SpreadsheetTextsThatReadAsAFormulaGetALeadingApostrophe) {
  JournalRow r = drillBits();
  r.acctCode = QStringLiteral("-FUEL");
  r.suppCode = QStringLiteral("+6421");
  r.clientCode = QStringLiteral("@SUM(A1)");
  // The dash here is not the first character, so this text stays as it is.
  r.bankAcct = QStringLiteral("12-3100");
  r.desc = QStringLiteral("=HYPERLINK(\"http://x\", \"y\")");
  r.splitDest = QStringLiteral(" =kept");  // not at the start
  r.reason = QStringLiteral("CHQ");
  r.amount = -57.5;  // numbers stay numbers
  // The apostrophe is added to texts alone; the amount of -57.5 also starts with a minus and must
  // remain a number.
  const QStringList fields = csvFields(excelLine(r));
  EXPECT_EQ(fields, (QStringList{"5120", "12/06/2024", "'-FUEL", "'+6421", "'@SUM(A1)", "",
                                 "12-3100", "'=HYPERLINK('http://x', 'y')", "-57.5", "-57.5", "7.5",
                                 " =kept", "CHQ"}));
}

TEST(ExportText, AFileThatCannotBeWrittenFailsTheWriter) {
  testsupport::TempDir dir;
  // A folder of the same name keeps the file from being created, whichever user runs the test.
  fs::create_directory(dir.path() / "TQXExcel.csv");  // in the file's way
  const ExportOutcome out = exportExcel(dir.path(), {drillBits()});
  EXPECT_FALSE(out.written);
  EXPECT_TRUE(out.why.contains("TQXExcel.csv")) << out.why.toStdString();
}

}  // namespace
}  // namespace tools
