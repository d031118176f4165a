/*
 * Checks the text form in which journal and bank rows leave the program and come back. Two sample
 * rows go through journalLine() and bankLine(), which give quoted, comma-separated lines, and
 * readJournalLine() and readBankLine() turn such lines into rows again or refuse them with a text
 * naming line and field. The readers take numbered lines, which readPairFile() makes from a file.
 * Writing changes some characters so that a text stays one field on one line, so a round trip
 * gives back equal texts only where nothing had to be changed.
 */
#include "tools/TQXPair.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tools {
namespace {

// Leaves the GST date, the supplier and some other fields unset, so the written line also shows
// what an empty field looks like. The description has a comma and double quotes, the two
// characters that could break the layout.
JournalRow fuelRow() {
  JournalRow r;
  r.acctCode = "FUEL";
  r.ref = "880";
  r.gstType = "I";
  r.lineNo = 2;
  r.bankAcct = "02-0500-7654321-00";
  r.desc = "Diesel, \"van\" 2";
  r.amount = 69;
  r.busAmt = 69;
  r.gstAmt = 9;
  r.tranNum = 880;
  r.tranDate = QDate(2024, 7, 3);
  r.hasBnkAcct = 1;
  r.tranType = "E";
  r.reason = "WD";
  return r;
}

BankRow eftposRow() {
  BankRow b;
  b.bankCode = "ASB";
  b.bankAcct = "12-3100-0123456-00";
  b.reason = "Eftpos, shop 3";
  b.amount = -1043.75;
  b.confirmed = 1;
  b.tranDate = QDate(2025, 2, 28);
  b.tranNum = 4100;
  b.tranType = "WD";
  b.tranRef = "A7";
  b.cshAccDet = 1;
  return b;
}

// The number matters only to the texts of refusals, so tests that expect a good line leave it at
// 1.
PairFileLine lineOf(const QString& text, int number = 1) { return {number, text}; }

TEST(TQXPair, JournalAndBankLinesHaveTheirLayout) {
  // The unset GST date is written as 30/12/1899, day zero. Dates in a journal line have no quotes
  // and no leading zero in the day (3/07/2024), while the bank line below quotes its date.
  EXPECT_EQ(journalLine(fuelRow()),
            "\"FUEL\",\"880\",\"\",\"\",\"I\",2,\"02-0500-7654321-00\",\"Diesel, 'van' 2\",69,69,0,"
            "9,30/12/1899,880,3/07/2024,1,\"E\",\"\",\"\",\"WD\",\"\"");
  EXPECT_EQ(
      bankLine(eftposRow()),
      "\"ASB\",\"12-3100-0123456-00\",\"\",\"\",\"\",\"\",\"\",\"Eftpos, shop 3\",-1043.75,1,0,"
      "\"28/02/2025\",4100,\"WD\",\"A7\",1");
}

TEST(TQXPair, LinesReadBackAsWritten) {
  // The optional fields are filled in here and two amounts are negative, one with a fraction, so
  // signs, decimals and a real GST date are seen to come back.
  JournalRow j = fuelRow();
  j.desc = "Diesel, van 2";  // no quote: nothing to change on the way
  j.suppCode = "BP";
  j.amount = -40;
  j.busAmt = -12.5;
  j.gstDate = QDate(2024, 7, 31);
  QString why;
  const auto jl = readJournalLine(lineOf(journalLine(j)), &why);
  ASSERT_TRUE(jl) << why.toStdString();
  EXPECT_EQ(jl->acctCode, "FUEL");
  EXPECT_EQ(jl->suppCode, "BP");
  EXPECT_EQ(jl->lineNo, 2);
  EXPECT_EQ(jl->desc, "Diesel, van 2");
  EXPECT_EQ(jl->amount, -40);
  EXPECT_EQ(jl->busAmt, -12.5);
  EXPECT_EQ(jl->gstAmt, 9);
  EXPECT_EQ(jl->gstDate, QDate(2024, 7, 31));
  EXPECT_EQ(jl->tranNum, 880);
  EXPECT_EQ(jl->tranDate, QDate(2024, 7, 3));
  EXPECT_EQ(jl->hasBnkAcct, 1);
  EXPECT_EQ(jl->tranType, "E");
  EXPECT_EQ(jl->reason, "WD");

  // Day zero reads as the empty date it was written for.
  const auto empty = readJournalLine(lineOf(journalLine(fuelRow())), &why);
  ASSERT_TRUE(empty) << why.toStdString();
  EXPECT_FALSE(empty->gstDate.isValid());
  // The double quotes became single ones when the line was written, and reading doesn't turn them
  // back.
  EXPECT_EQ(empty->desc, "Diesel, 'van' 2");

  const auto bl = readBankLine(lineOf(bankLine(eftposRow())), &why);
  ASSERT_TRUE(bl) << why.toStdString();
  EXPECT_EQ(bl->bankCode, "ASB");
  EXPECT_EQ(bl->reason, "Eftpos, shop 3");
  EXPECT_EQ(bl->amount, -1043.75);
  EXPECT_EQ(bl->confirmed, 1);
  EXPECT_EQ(bl->reconciled, 0);
  EXPECT_EQ(bl->tranDate, QDate(2025, 2, 28));
  EXPECT_EQ(bl->tranNum, 4100);
  EXPECT_EQ(bl->tranType, "WD");
  EXPECT_EQ(bl->tranRef, "A7");
  EXPECT_EQ(bl->cshAccDet, 1);
}

TEST(TQXPair, TextsStayOneFieldOnOneLine) {
  BankRow b = eftposRow();
  b.reason = "Line one\r\nline \"two\"";
  b.tranRef = "Te Wh\u0101nau";  // ā: Windows-1252 has no such letter
  const QString line = bankLine(b);
  EXPECT_TRUE(
      line.startsWith("\"ASB\",\"12-3100-0123456-00\",\"\",\"\",\"\",\"\",\"\","
                      "\"Line one  line 'two'\",-1043.75,"))
      << line.toStdString();
  QString why;
  const auto read = readBankLine(lineOf(line), &why);
  ASSERT_TRUE(read) << why.toStdString();
  // Carriage return and line feed each become one space, which makes the two spaces after "one".
  EXPECT_EQ(read->reason, "Line one  line 'two'");
  // This is the sixteenth and last field; it reads right only if no text before it was split into
  // two.
  EXPECT_EQ(read->cshAccDet, 1);
}

TEST(TQXPair, TextAfterTheLastFieldIsIgnored) {
  const QString journal = journalLine(fuelRow()) + ",\"extra\",99";
  EXPECT_TRUE(readJournalLine(lineOf(journal)));
  // The bank line's last field is its first character alone.
  const auto bank = readBankLine(lineOf(bankLine(eftposRow()) + "7,more"));
  // With the tail added the last field is 17 and not 1, yet the row still gets 1.
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->cshAccDet, 1);
}

TEST(TQXPair, ALineOfAnotherLayoutIsRefusedNamingItsLine) {
  struct Case {
    const char* name;
    QString line;
    const char* why;
  };
  const QString bank = bankLine(eftposRow());
  BankRow fractional = eftposRow();
  fractional.tranNum = 117;
  // Each line breaks one rule. The cut line ends after field 8, just before the amount, so field 9
  // is the first one missing; the flag case swaps the final 1 for an x.
  const Case cases[] = {
      {"a journal line read as a bank line", journalLine(fuelRow()),
       "Line 7: field 9 (AMOUNT) is not a number: \"\""},
      {"a hand-edited transaction number", bankLine(fractional).replace(",117,", ",117.5,"),
       "Line 7: field 13 (TRANNUM) is not a whole transaction number: 117.5"},
      {"a line cut short", bank.left(bank.indexOf(",-1043.75")),
       "Line 7: field 9 (AMOUNT) is missing"},
      {"a date of another form", QString(bank).replace("28/02/2025", "2025-02-28"),
       "Line 7: field 12 (TRANDATE) is not a date: 2025-02-28"},
      {"a flag that is not a number", bank.chopped(1) + "x",
       "Line 7: field 16 (CSHACCDET) is not a whole number: x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_FALSE(readBankLine(lineOf(c.line, 7), &why));
    EXPECT_EQ(why.toStdString(), c.why);
  }
  QString why;
  // The other way round, a bank line given to the journal reader; only the line number in the
  // refusal is fixed here.
  EXPECT_FALSE(readJournalLine(lineOf(bank, 3), &why));
  EXPECT_TRUE(why.startsWith("Line 3: ")) << why.toStdString();
}

TEST(TQXPair, AFileIsReadInLinesWithTheirNumbers) {
  testsupport::TempDir dir;
  const auto path = dir / "TQXBnk.csv";
  {
    std::ofstream out(path, std::ios::binary);
    // The quote opened in the first line is never closed. The lines must be cut at the line ends
    // before quotes are looked at, or the first line would run on into the third.
    out << "\"a\r\n\r\n\"b\xE9\"\n\"c\"";  // é in Windows-1252; an empty line; LF alone; no end
  }
  const auto lines = readPairFile(path);
  ASSERT_TRUE(lines);
  // The empty line is left out but still counted, so the three lines have the numbers 1, 3 and 4,
  // as a user sees them in an editor.
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0].number, 1);
  EXPECT_EQ((*lines)[1].number, 3);
  EXPECT_EQ((*lines)[1].text, "\"b\u00e9\"");
  EXPECT_EQ((*lines)[2].number, 4);
  QString why;
  EXPECT_FALSE(readPairFile(dir / "missing.csv", &why));
  EXPECT_TRUE(why.contains("missing.csv")) << why.toStdString();
}

}  // namespace
}  // namespace tools
