// The write-off rules: which invoices may be written off and how far, the GST share, and the
// invoice's written-off total moved with each save and deletion in one transaction.

#include "debtors/WriteOffRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "debtors/writeoff_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"

namespace debtors {
namespace {

using namespace writeofftest;
using State = WriteOffInvoiceState;

// The invoices are headers without lines, numbered past the counter, as another program left them.
const testsupport::BooksFamilies kHeadersByHand{.lines = false, .numbers = false};
// And where invoices are left without a debtor row, or settled by hand, to be refused.
const testsupport::BooksFamilies kUnbilled{.lines = false, .numbers = false, .debtors = false};
// For the test that sets payments, credits and refunds straight on the debtor row, with no entries
// behind them.
const testsupport::BooksFamilies kSettledByHand{
    .lines = false, .numbers = false, .settlements = false};

class WriteOffRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addCompany(df);
    addInvoice(df, 8120, "Hedge trimming");
    addInvoice(df, 8121, "Lawn mowing");
    conn.setHideDeleted(true);
    conn.connect();
  }
  // A recno of 0 adds a write-off; any other value changes that row. The client code and narrative
  // carry extra blanks on purpose, and gst is read at the time of the call, so a test can replace
  // it first.
  WriteOffOutcome save(double amount, uint32_t recno = 0, const char* invoice = "8120") {
    WriteOff w;
    w.coyCode = 3;
    w.cliCode = QStringLiteral("TOTARA ");
    w.invoiceNo = QString::fromLatin1(invoice);
    w.amount = amount;
    w.date = QDate(2027, 5, 3);
    w.narrative = QStringLiteral("  Bad debt  ");
    w.gst = gst;
    return saveWriteOff(conn, w, recno);
  }
  // For saves that must succeed. It uses EXPECT because ASSERT cannot be used in a function that
  // returns a value, and hands back the row number for a later change or deletion.
  uint32_t saved(double amount, uint32_t recno = 0, const char* invoice = "8120") {
    const WriteOffOutcome out = save(amount, recno, invoice);
    EXPECT_EQ(out.refusal, WriteOffRefusal::kNone) << amount;
    return out.recno;
  }

  testsupport::DataFolder df;
  data::Connection conn;
  // Registered, amounts including GST, at 15 percent. GstShareInCents puts other settings here.
  WriteOffGst gst{true, false, 15.0};
};

TEST_F(WriteOffRulesTest, LooksUpTheClientsBilledInvoice) {
  addInvoice(df, 8150, "Rimu's", 90.0, "U", "RIMU");
  addInvoice(df, 8160, "Coupon", 50.0, "C");
  addInvoice(df, 8170, "Project work", 80.0, "U", "TOTARA", true, "J7");
  addInvoice(df, 8180, "Not billed", 80.0, "U", "TOTARA", false);
  addInvoice(df, 8190, "Status B", 80.0, "B");
  addInvoice(df, 8191, "No status", 80.0, "");
  struct Case {
    const char* invoice;
    State state;
  } cases[] = {{"", State::kEmpty},      {"9999", State::kNotFound}, {"8150", State::kOtherClient},
               {"8160", State::kCoupon}, {"8170", State::kProject},  {"8180", State::kNotBilled},
               {" 8190 ", State::kOk},   {"8191", State::kOk}};
  // The client asked for is TOTARA throughout, so 8150, which belongs to RIMU, is refused. Blanks
  // around 8190 do not matter, and neither status B nor an empty status stands in the way, whereas
  // status C marks a coupon.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    EXPECT_EQ(lookUpWriteOffInvoice(conn, 3, QStringLiteral("TOTARA"), c.invoice).state, c.state);
  }
  const WriteOffInvoice found = lookUpWriteOffInvoice(conn, 3, "TOTARA", "8120");
  EXPECT_EQ(found.description, "Hedge trimming");
  EXPECT_EQ(found.invAmount, 250.0);
  EXPECT_EQ(found.balance, 250.0);
  EXPECT_EQ(found.writtenOff, 0.0);
  EXPECT_EQ(lookUpWriteOffInvoice(conn, 4, "TOTARA", "8120").state, State::kNotFound)
      << "another company's invoice";
  EXPECT_EQ(testsupport::booksCheck(df.path(), kUnbilled), "");
}

TEST_F(WriteOffRulesTest, WritesOffUpToTheOutstandingBalance) {
  // 250 less 100 and 90 leaves 60. One cent more is refused and leaves the total alone, while
  // exactly 60 is accepted: the limit itself is still allowed.
  saved(100.0);
  saved(90.0);
  EXPECT_EQ(debtor(8120, "WROFF"), 190.0);
  EXPECT_EQ(save(60.01).refusal, WriteOffRefusal::kExceedsDue);
  EXPECT_EQ(debtor(8120, "WROFF"), 190.0);
  const uint32_t last = saved(60.0);
  EXPECT_EQ(debtor(8120, "WROFF"), 250.0);
  EXPECT_EQ(lookUpWriteOffInvoice(conn, 3, "TOTARA", "8120").balance, 0.0);

  EXPECT_EQ(testsupport::rowCount("Writeoff"), 3);
  data::Table t(conn, "Writeoff");
  t.open();
  t.gotoBookmark({last});
  EXPECT_EQ(t.asString("COYCODE").trimmed(), "3");
  EXPECT_EQ(t.asString("CLICODE").trimmed(), "TOTARA");
  // The client code was passed with a trailing blank, which must be dropped before the company
  // number is joined on.
  EXPECT_EQ(t.asString("CLIENTCOY").trimmed(), "TOTARA-3");
  EXPECT_EQ(t.asString("INVOICENO").trimmed(), "8120");
  EXPECT_EQ(t.asString("NARRATIVE").trimmed(), "Bad debt");
  EXPECT_EQ(t.asString("CLIJOBNO").trimmed(), "");
  EXPECT_EQ(t.asFloat("AMOUNT"), 60.0);
  // The amount includes GST: 60 x 15 / 115 = 7.826, stored as 7.83.
  EXPECT_EQ(t.asFloat("GSTAMT"), 7.83);
  EXPECT_EQ(t.asDate("ENT_DATE"), QDate(2027, 5, 3));
  // A new write-off starts at 0; a row holding 1 can no longer be changed or deleted, as
  // LockedAndProjectRowsStayAsTheyAre shows.
  EXPECT_EQ(t.asInteger("GSTCALC"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

// The limit used to be the invoice total less its write-offs, so receipts, credits and refunds
// were written off a second time and the balance went below zero.
TEST_F(WriteOffRulesTest, PaymentsCreditsAndRefundsLowerTheLimit) {
  // 250 less the 80 paid leaves 170, tried one cent above and then exactly.
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"AMTPAID", 80.0}});
  EXPECT_EQ(save(170.01).refusal, WriteOffRefusal::kExceedsDue);
  saved(170.0);
  EXPECT_EQ(debtor(8120, "WROFF"), 170.0);

  // A debit raises the limit while credits and refunds lower it: 250 - 20 + 5 - 10 = 225.
  testsupport::updateRows("Debtors", "INVOICENO", 8121,
                          {{"TOTCREDIT", 20.0}, {"TOTDEBIT", 5.0}, {"REFUND", 10.0}});
  EXPECT_EQ(save(225.01, 0, "8121").refusal, WriteOffRefusal::kExceedsDue);
  saved(225.0, 0, "8121");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kSettledByHand), "");
}

// When amounts include GST the share is amount x 15 / 115, so 46 gives 6.00 and 50 gives 6.52.
// When they exclude it the share is amount x 15 / 100, so 40 gives 6.00. Without registration it
// is zero.
TEST_F(WriteOffRulesTest, GstShareInCents) {
  struct Case {
    const char* name;
    WriteOffGst gst;
    double amount;
    double share;
  } cases[] = {{"inclusive", {true, false, 15.0}, 46.0, 6.0},
               {"inclusive, rounded", {true, false, 15.0}, 50.0, 6.52},
               {"exclusive", {true, true, 15.0}, 40.0, 6.0},
               {"not registered", {false, false, 15.0}, 46.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gst = c.gst;
    const uint32_t recno = saved(c.amount, 0, "8121");
    // The calculated share may differ from the expected one by up to half a cent; the stored
    // GSTAMT below must match it exactly.
    EXPECT_NEAR(writeOffGst(c.amount, c.gst), c.share, 0.005);
    data::Table t(conn, "Writeoff");
    t.open();
    t.gotoBookmark({recno});
    EXPECT_EQ(t.asFloat("GSTAMT"), c.share);
    // Takes the row out again, so the next case meets the full balance and 8121 ends with nothing
    // written off.
    ASSERT_EQ(deleteWriteOff(conn, 3, recno), WriteOffRefusal::kNone);
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

TEST_F(WriteOffRulesTest, ChangingMovesTheDifferenceOrTheWholeAmount) {
  saved(100.0);
  const uint32_t row = saved(90.0);
  // Its own old amount is within the limit: 60 left plus the 90 it had.
  EXPECT_EQ(save(150.01, row).refusal, WriteOffRefusal::kExceedsDue);
  // Saving the same amount again moves the total by nothing and keeps the row number. Going from
  // 90 to 95 then adds only the 5 between them, so 190 becomes 195.
  EXPECT_EQ(saved(90.0, row), row);
  EXPECT_EQ(debtor(8120, "WROFF"), 190.0);
  saved(95.0, row);
  EXPECT_EQ(debtor(8120, "WROFF"), 195.0);

  // Moved to another invoice: the old one gives back all 95, the new one takes it whole.
  EXPECT_EQ(save(250.01, row, "8121").refusal, WriteOffRefusal::kExceedsDue);
  // On another invoice the row's old amount does not widen the limit: it is the plain 250 of 8121,
  // not 250 plus 95, which is why 250.01 was refused.
  saved(95.0, row, "8121");
  EXPECT_EQ(debtor(8120, "WROFF"), 100.0);
  EXPECT_EQ(debtor(8121, "WROFF"), 95.0);
  // The row was moved, not copied, so there are still two.
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 2);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

TEST_F(WriteOffRulesTest, TakingAmountsBackNeverGoesBelowZero) {
  const uint32_t row = saved(100.0);
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"WROFF", 70.0}});
  // Going from 100 to 20 takes back 80, but the total holds only 70, so it stops at 0 instead of
  // reaching -10.
  saved(20.0, row);
  EXPECT_EQ(debtor(8120, "WROFF"), 0.0) << "a smaller amount, on a total lowered elsewhere";
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"WROFF", 10.0}});
  // The row now stands at 20 against a total of 10, so deletion meets the same floor.
  EXPECT_EQ(deleteWriteOff(conn, 3, row), WriteOffRefusal::kNone);
  EXPECT_EQ(debtor(8120, "WROFF"), 0.0);
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  // Deleting the same row twice is answered with kNotFound and takes nothing more off the invoice.
  EXPECT_EQ(deleteWriteOff(conn, 3, row), WriteOffRefusal::kNotFound);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

TEST_F(WriteOffRulesTest, LockedAndProjectRowsStayAsTheyAre) {
  const uint32_t locked = saved(30.0);
  const uint32_t project = saved(20.0);
  // The rows are picked out by their amounts, so 30 and 20 must stay different. One gets the GST
  // lock, the other a project job number.
  testsupport::updateRows("Writeoff", "AMOUNT", 30.0, {{"GSTCALC", 1}});
  testsupport::updateRows("Writeoff", "AMOUNT", 20.0, {{"CLIJOBNO", "J7"}});
  EXPECT_EQ(mayChangeWriteOff(conn, 3, locked), WriteOffRefusal::kGstLocked);
  EXPECT_EQ(mayChangeWriteOff(conn, 3, project), WriteOffRefusal::kProject);
  // The locked row asked for under another company is reported as not found, not as locked.
  EXPECT_EQ(mayChangeWriteOff(conn, 4, locked), WriteOffRefusal::kNotFound) << "other company";
  // Save and delete refuse for the same reasons mayChangeWriteOff gives, so the rule holds even
  // when a caller has not asked first.
  EXPECT_EQ(save(10.0, locked).refusal, WriteOffRefusal::kGstLocked);
  EXPECT_EQ(save(10.0, project).refusal, WriteOffRefusal::kProject);
  EXPECT_EQ(deleteWriteOff(conn, 3, locked), WriteOffRefusal::kGstLocked);
  EXPECT_EQ(deleteWriteOff(conn, 3, project), WriteOffRefusal::kProject);
  EXPECT_EQ(debtor(8120, "WROFF"), 50.0);
  EXPECT_EQ(testsupport::rows("Writeoff", {"AMOUNT"}), (QStringList{"30", "20"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

TEST_F(WriteOffRulesTest, RefusedSavesWriteNothing) {
  addInvoice(df, 8160, "Coupon", 50.0, "C");
  addInvoice(df, 8180, "Not billed", 80.0, "U", "TOTARA", false);
  EXPECT_EQ(save(0.0).refusal, WriteOffRefusal::kNoAmount);
  EXPECT_EQ(save(-5.0).refusal, WriteOffRefusal::kNoAmount);
  // The amount is positive but comes to 0.00 in whole cents, so it counts as no amount.
  EXPECT_EQ(save(0.004).refusal, WriteOffRefusal::kNoAmount) << "no cent";
  const WriteOffOutcome coupon = save(10.0, 0, "8160");
  // kInvoice says only that the invoice is at fault; the invoice field of the outcome carries the
  // reason, here a coupon.
  EXPECT_EQ(coupon.refusal, WriteOffRefusal::kInvoice);
  EXPECT_EQ(coupon.invoice, State::kCoupon);
  EXPECT_EQ(save(10.0, 0, "8180").invoice, State::kNotBilled);
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kUnbilled), "");
}

TEST_F(WriteOffRulesTest, DebtorRowHeldElsewhereLeavesNoWriteOffBehind) {
  data::Connection other;
  other.connect();
  data::Table held(other, "Debtors", "INVOICENO");
  held.open();
  ASSERT_TRUE(held.seek(8120));
  // The second connection keeps the debtor row in edit until cancel, so the save cannot update
  // WROFF. That is thrown as data::Error, not returned as a refusal.
  held.edit();
  EXPECT_THROW((void)save(40.0), data::Error);
  held.cancel();
  // A save touches both the write-off row and the invoice total. As the second could not be
  // written, neither may remain: no row, and a total still at 0.
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  EXPECT_EQ(debtor(8120, "WROFF"), 0.0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeadersByHand), "");
}

}  // namespace
}  // namespace debtors
