#include "common/business_share.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(BusinessShare, FollowsTheReaderRule) {
  struct Case {
    const char* name;
    CashLineShareInput in;
    double share;
  };
  const Case cases[] = {
      {"split by its writer", {.amount = 115.00, .gst = 15.00, .busAmt = 57.50}, 57.50},
      {"whole amount stored", {.amount = 50.00, .busAmt = 50.00, .allocPer = 40}, 30.00},
      {"private counterpart", {.amount = 50.00, .busAmt = 50.00, .privateRow = true}, 0.00},
      {"nothing stored", {.amount = 80.00, .busAmt = 0}, 80.00},
      {"rounded to cents", {.amount = 33.33, .allocPer = 40}, 20.00},
      {"wholly private account", {.amount = 50.00, .busAmt = 50.00, .allocPer = 100}, 0.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(businessShare(c.in).amount, c.share);
  }
}

TEST(BusinessShare, GstOfTheBusinessShare) {
  struct Case {
    const char* name;
    CashLineShareInput in;
    double gst;
  };
  const Case cases[] = {
      {"split by its writer: its stored GST",
       {.amount = 115.00, .gst = 10.50, .busAmt = 80.50, .allocPer = 30},
       10.50},
      {"nothing stored, half away from zero",
       {.amount = 86.25, .gst = 11.25, .allocPer = 30},
       7.88},
      {"whole amount stored",
       {.amount = 57.50, .gst = 7.50, .busAmt = 57.50, .allocPer = 30},
       5.25},
      {"private counterpart",
       {.amount = 57.50, .gst = 7.50, .allocPer = 30, .privateRow = true},
       0},
      {"wholly private account", {.amount = 50.00, .gst = 6.52, .allocPer = 100}, 0},
      {"against the account's type",
       {.amount = 86.25, .gst = 11.25, .allocPer = 30, .against = true},
       -7.88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(businessGst(c.in), c.gst);
  }
}

TEST(BusinessShare, AWithdrawalOnAnIncomeAccountCountsNegative) {
  const bool against = movesAgainstType(true, u"E", u"BNK");
  ASSERT_TRUE(against);
  const BusinessShare s = businessShare({.amount = 46.00, .gst = 6.00, .against = against});
  EXPECT_DOUBLE_EQ(s.amount, -46.00);
  EXPECT_DOUBLE_EQ(s.gst, -6.00);
  EXPECT_DOUBLE_EQ(s.net(), -40.00);
  EXPECT_TRUE(movesAgainstType(true, u"I", u"CHQ ")) << "a payment on an income account";
  EXPECT_TRUE(movesAgainstType(false, u"I", u""));
  EXPECT_FALSE(movesAgainstType(false, u"E", u"CHQ"));
  EXPECT_FALSE(movesAgainstType(true, u"I", u"REC"));
}

TEST(BusinessShare, IncomeCountsWholeWhateverThePrivatePercent) {
  const CashLineShareInput sale{
      .amount = 115.00, .gst = 15.00, .busAmt = 115.00, .allocPer = 10, .income = true};
  EXPECT_DOUBLE_EQ(businessShare(sale).amount, 115.00);
  EXPECT_DOUBLE_EQ(businessGst(sale), 15.00);
  CashLineShareInput split = sale;
  split.busAmt = 80.50;
  split.gst = 10.50;
  EXPECT_DOUBLE_EQ(businessShare(split).amount, 80.50) << "a writer's split still holds";
  EXPECT_DOUBLE_EQ(businessGst(split), 10.50);
}

// Journals store a credit as +amount and a debit as -amount on any account.
TEST(BusinessShare, AJournalRowTakesItsSideFromItsSignAndItsAccount) {
  struct Case {
    const char* name;
    CashLineShareInput in;
    double share, gst, businessGst;
  };
  const Case cases[] = {
      {"debit on an expense account raises it",
       {.amount = -115.00, .gst = -15.00, .busAmt = -115.00, .journal = true},
       115.00,
       15.00,
       15.00},
      {"credit on an expense account lowers it",
       {.amount = 115.00, .gst = 15.00, .busAmt = 115.00, .journal = true},
       -115.00,
       -15.00,
       -15.00},
      {"credit on an income account raises it",
       {.amount = 500.00, .busAmt = 500.00, .income = true, .journal = true},
       500.00,
       0,
       0},
      {"debit on an income account lowers it",
       {.amount = -500.00, .busAmt = -500.00, .income = true, .journal = true},
       -500.00,
       0,
       0},
      {"debit on a 40 % private expense account: its business share",
       {.amount = -115.00, .gst = -15.00, .busAmt = -115.00, .allocPer = 40, .journal = true},
       69.00,
       15.00,
       9.00},
      {"the type flag of a foreign row does not turn it",
       {.amount = -115.00, .gst = -15.00, .against = true, .journal = true},
       115.00,
       15.00,
       15.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BusinessShare s = businessShare(c.in);
    EXPECT_DOUBLE_EQ(s.amount, c.share);
    EXPECT_DOUBLE_EQ(s.gst, c.gst);
    EXPECT_DOUBLE_EQ(businessGst(c.in), c.businessGst);
  }
}

// Business share + private share = the whole amount, so a bank or cash line that takes the whole
// amount is matched by the account, its GST and drawings between them.
TEST(BusinessShare, ThePrivateShareIsTheRestOfTheWholeAsDrawings) {
  struct Case {
    const char* name;
    CashLineShareInput in;
    double whole, privateShare, drawings;
  };
  const Case cases[] = {
      {"30 % private expense paid",
       {.amount = 115.00, .gst = 15.00, .busAmt = 115.00, .allocPer = 30},
       115.00,
       34.50,
       34.50},
      {"wholly private expense", {.amount = 50.00, .allocPer = 100}, 50.00, 50.00, 50.00},
      {"refund on a private expense lowers drawings",
       {.amount = 115.00, .gst = 15.00, .allocPer = 30, .against = true},
       -115.00,
       -34.50,
       -34.50},
      {"split by its writer: the rest of the source line",
       {.amount = 115.00, .gst = 10.50, .busAmt = 80.50, .allocPer = 30},
       115.00,
       34.50,
       34.50},
      {"the split's counterpart row adds nothing",
       {.amount = 34.50, .allocPer = 100, .privateRow = true},
       0,
       0,
       0},
      {"income counts whole", {.amount = 115.00, .allocPer = 30, .income = true}, 115.00, 0, 0},
      {"private part of a split deposit comes back",
       {.amount = 115.00, .busAmt = 80.50, .income = true},
       115.00,
       34.50,
       -34.50},
      {"journal debit on a 40 % private expense account",
       {.amount = -115.00, .gst = -15.00, .busAmt = -115.00, .allocPer = 40, .journal = true},
       115.00,
       46.00,
       46.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(wholeAmount(c.in), c.whole);
    EXPECT_DOUBLE_EQ(privateShare(c.in), c.privateShare);
    EXPECT_DOUBLE_EQ(drawings(c.in), c.drawings);
    EXPECT_DOUBLE_EQ(businessShare(c.in).amount + privateShare(c.in), wholeAmount(c.in));
    const LineShares all = lineShares(c.in);
    EXPECT_DOUBLE_EQ(all.business, businessShare(c.in).amount);
    EXPECT_DOUBLE_EQ(all.gst, businessShare(c.in).gst);
    EXPECT_DOUBLE_EQ(all.businessGst, businessGst(c.in));
    EXPECT_DOUBLE_EQ(all.whole, c.whole);
    EXPECT_DOUBLE_EQ(all.drawings, c.drawings);
  }
}

}  // namespace
}  // namespace common
