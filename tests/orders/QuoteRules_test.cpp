/*
 * Saves and deletes quote lines and whole quotes through the rule functions, without a window, and
 * checks the totals, line numbers and text files that result. The fixture keeps one connection
 * open and offers short calls for a line of QUO-2100, which a test must first add itself. Each
 * save or delete returns a refusal or the new quote total, and most checks build on the total left
 * by the step before, so the steps cannot be reordered freely.
 */
#include "orders/QuoteRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ini_file.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "invoicing/InvoiceTexts.h"
#include "orders/quote_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"

namespace orders {
namespace {

using testsupport::booksCheck;
using testsupport::rows;

class QuoteRulesTest : public ::testing::Test, protected testing::QuoteData {
 protected:
  QuoteRulesTest() { conn.connect(); }

  // A line of QUO-2100 of TOTARA as the editor saves it; `recno` 0 adds one.
  QuoteLineOutcome save(double charge, double gst, bool stock = false, uint32_t recno = 0,
                        qint64 proposed = 0) {
    QuoteLineValues v;
    v.coyCode = 3;
    v.cliCode = QStringLiteral("TOTARA");
    v.quoteNo = QStringLiteral("QUO-2100");
    v.lineRecno = recno;
    v.proposedLineNo = proposed;
    v.desc = QStringLiteral("Line");
    v.stockNo = stock ? QStringLiteral("WX45") : QString();
    v.stockLine = stock;
    v.quantity = 1;
    v.unitPrice = charge;
    v.charge = charge;
    v.gst = gst;
    return saveQuoteLine(conn, v);
  }
  QuoteDeleteOutcome removeLine(uint32_t recno) {
    return deleteQuoteLine(conn, 3, QStringLiteral("TOTARA"), QStringLiteral("QUO-2100"), recno);
  }
  // Reads the whole table, so the answer stands for one quote only while no other quote has lines.
  static QStringList lineNumbers() { return rows("QuoteDet", {"QUOLINENUM"}); }

  data::Connection conn;
};

TEST_F(QuoteRulesTest, EachLineSaveAndDeleteMovesTheTotalByItsGstInclusiveAmount) {
  addQuote("QUO-2100", "TOTARA", 0);
  EXPECT_EQ(save(92.00, 12.00).total, 92.00);
  // 92 + 69 = 161. The record number is kept because the next save replaces this same line.
  const QuoteLineOutcome second = save(69.00, 9.00, true);
  EXPECT_EQ(second.total, 161.00);
  // Saving over a line takes its old amount off before adding the new one: 161 - 69 + 92 = 184.
  EXPECT_EQ(save(92.00, 12.00, true, second.recno).total, 184.00);

  // A credit line lowers the total when saved and raises it by as much when deleted.
  const QuoteLineOutcome credit = save(-15.00, -1.96);
  // 184 - 15 = 169, and deleting the credit gives the 15 back.
  EXPECT_EQ(credit.total, 169.00);
  EXPECT_EQ(removeLine(credit.recno).total, 184.00);
  EXPECT_EQ(quoteAmount("QUO-2100"), 184.00);

  // Prices without GST: a line's GST is added to its amount, and taken off with it.
  setCompany({{"GSTEXCL", 1}});
  const QuoteLineOutcome exclusive = save(80.00, 12.00);
  // 184 + 80 + 12 = 276. The line itself is stored with 80 and 12 apart, and it takes number 3
  // again because the credit line that had it is gone.
  EXPECT_EQ(exclusive.total, 276.00);
  EXPECT_EQ(rows("QuoteDet", {"QUOLINENUM", "LINEAMT", "LINEGST"}).last(), "3|80|12");
  invoicing::InvoiceTexts texts(df.path(), 3, invoicing::LineTexts::kQuote);
  ASSERT_TRUE(texts.writeLineText("QUO-2100", 3, "Supply only"));
  ASSERT_TRUE(texts.writeLineText("QUO-2100", 1, "First line"));
  EXPECT_EQ(removeLine(exclusive.recno).total, 184.00);
  const common::IniFile ini(df.path() / "QuoteTxt3.ini");
  EXPECT_FALSE(ini.hasKey(u"QUO-2100", u"3"));
  EXPECT_EQ(ini.readString(u"QUO-2100", u"1"), "First line");

  // A line of another quote, or a quote that is not there, is refused with nothing written.
  addQuote("QUO-2101", "TOTARA", 5);
  // A real record, but of another quote: its record number alone must not be enough to change or
  // delete it through QUO-2100.
  const uint32_t other = addQuoteLine("QUO-2101", 1, "Other", 5.0, 0.65);
  EXPECT_EQ(removeLine(other).refusal, QuoteRefusal::kNoLine);
  EXPECT_EQ(save(10.0, 1.3, false, other).refusal, QuoteRefusal::kNoLine);
  EXPECT_EQ(save(0.0, 0.0).refusal, QuoteRefusal::kNoCharge);
  // The missing quote is reported in preference to the line, although the line's record exists.
  EXPECT_EQ(deleteQuoteLine(conn, 3, "TOTARA", "QUO-9999", other).refusal, QuoteRefusal::kNoQuote);
  EXPECT_EQ(quoteAmount("QUO-2100"), 184.00);
  EXPECT_EQ(quoteAmount("QUO-2101"), 5.00);
  EXPECT_EQ(booksCheck(df.path()), "");
}

TEST_F(QuoteRulesTest, ANewLineFollowsTheLastOneAndTakesAHigherNumberProposed) {
  addQuote("QUO-2100", "TOTARA", 0);
  std::vector<uint32_t> recnos;
  for (int i = 0; i < 5; ++i) recnos.push_back(save(1.0, 0.13).recno);
  EXPECT_EQ(lineNumbers(), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(lastQuoteLine(conn, 3, "TOTARA", "QUO-2100"), 5);

  // The last line's number comes back; another one's does not.
  (void)removeLine(recnos[4]);
  EXPECT_EQ(save(1.0, 0.13).lineNo, 5);
  (void)removeLine(recnos[1]);
  EXPECT_EQ(save(1.0, 0.13).lineNo, 6);
  // The editor's count of its attempts: one that failed leaves its number unused.
  EXPECT_EQ(save(1.0, 0.13, false, 0, 9).lineNo, 9);
  // A proposal of 9 beats the next free number, 7, so 7 and 8 are skipped along with the deleted
  // 2.
  EXPECT_EQ(lineNumbers(), (QStringList{"1", "3", "4", "5", "6", "9"}));
}

TEST_F(QuoteRulesTest, DeletingAQuoteTakesItsLinesTextsAndCommentAndLeavesTheOthers) {
  addQuote("QUO-2100", "TOTARA", 184.00);
  addQuoteLine("QUO-2100", 1, "Cable run", 92.00, 12.00);
  addQuoteLine("QUO-2100", 2, "Mixer tap", 92.00, 12.00);
  // The second quote has a line, a line text and a comment of its own, so that a deletion reaching
  // too far would show in each place.
  addQuote("QUO-2101", "TOTARA", 5.00);
  addQuoteLine("QUO-2101", 1, "Other", 5.0, 0.65);
  invoicing::InvoiceTexts texts(df.path(), 3, invoicing::LineTexts::kQuote);
  ASSERT_TRUE(texts.writeLineText("QUO-2100", 2, "Chrome finish"));
  ASSERT_TRUE(texts.writeLineText("QUO-2101", 1, "Kept"));
  ASSERT_TRUE(texts.writeComment("QUO-2100", "Valid while stocks last"));
  ASSERT_TRUE(texts.writeComment("QUO-2101", "Kept too"));

  const QuoteDeleteOutcome out = deleteQuote(conn, 3, "TOTARA", "QUO-2100");
  EXPECT_EQ(out.refusal, QuoteRefusal::kNone);
  EXPECT_EQ(out.fileError, "");
  EXPECT_EQ(rows("CBQuotes", {"QUOTENO"}), QStringList{"QUO-2101"});
  EXPECT_EQ(rows("QuoteDet", {"QUONUM", "LINEDESC"}), QStringList{"QUO-2101|Other"});
  const common::IniFile lines(df.path() / "QuoteTxt3.ini");
  // Comments live in a different file from the line texts, with a section per quote, so the
  // deletion has to clear two files.
  const common::IniFile comments(df.path() / "InvComments.ini");
  EXPECT_FALSE(lines.hasKey(u"QUO-2100", u"2"));
  EXPECT_FALSE(comments.hasSection(u"QUO-2100"));
  EXPECT_EQ(lines.readString(u"QUO-2101", u"1"), "Kept");
  EXPECT_EQ(comments.readString(u"QUO-2101", u"Comment"), "Kept too");
  // A second deletion finds no quote and is refused.
  EXPECT_EQ(deleteQuote(conn, 3, "TOTARA", "QUO-2100").refusal, QuoteRefusal::kNoQuote);
  EXPECT_EQ(booksCheck(df.path()), "");
}

}  // namespace
}  // namespace orders
