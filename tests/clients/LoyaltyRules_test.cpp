// The loyalty and group-discount rules without a window: the card number proposed and checked,
// what a save writes and leaves, deletion of one client's record, and the discount refusals.

#include "clients/LoyaltyRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

using testsupport::rows;

// Every test gets its own data folder and an open connection. Company 1 has three card types that
// differ in their range, and company 2 reuses the name SILVER with another first number, so a
// lookup that forgot the company would return 7 instead of 500.
class LoyaltyRulesTest : public ::testing::Test {
 protected:
  LoyaltyRulesTest() {
    for (const char* t : {"CBLoyalty", "KNLoyalty", "CBCustDisc"}) df.createTable(t);
    // SILVER is the one type here with both ends set, 500 to 599. OPEN starts at 0 and GOLD at
    // 1000, and neither is given a CARDLAST, which leaves the upper end open.
    df.addRow("KNLoyalty", {{"COYCODE", 1},
                            {"LOYALTYPE", "SILVER"},
                            {"CARDFIRST", 500},
                            {"CARDLAST", 599},
                            {"LOYALMIN", 50},
                            {"DOLLARVAL", 0.1}});
    df.addRow("KNLoyalty", {{"COYCODE", 1}, {"LOYALTYPE", "OPEN"}, {"CARDFIRST", 0}});
    df.addRow("KNLoyalty", {{"COYCODE", 1}, {"LOYALTYPE", "GOLD"}, {"CARDFIRST", 1000}});
    df.addRow("KNLoyalty", {{"COYCODE", 2}, {"LOYALTYPE", "SILVER"}, {"CARDFIRST", 7}});
    conn.connect();
  }
  // Stores an active card directly in the table, past the rules under test, so a case can start
  // from numbers that a save might refuse. CLIENTCOY joins client and company: ANNA in company 1
  // becomes "ANNA-1".
  void addCard(int coy, const char* client, const char* type, int number) {
    df.addRow("CBLoyalty", {{"COYCODE", coy},
                            {"CLICODE", client},
                            {"CLIENTCOY", QString("%1-%2").arg(client).arg(coy)},
                            {"HOLDNAME", type},
                            {"CARDNUM", number},
                            {"LOYACTIVE", 1}});
  }
  // Looks the name up in company 1. A missing type marks the test as failed but still returns a
  // default CardType, because a function with a return value cannot use the ASSERT macros and an
  // empty optional must not be dereferenced.
  CardType type(const char* name) {
    const auto t = findCardType(conn, 1, name);
    EXPECT_TRUE(t) << name;
    return t.value_or(CardType{});
  }

  // The folder is declared before the connection, so it is built first and destroyed last; the
  // connection never outlives the files.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(LoyaltyRulesTest, CardTypesAreTheCompanysInTableOrderEachOnce) {
  // A second SILVER row for the same company. The list must still show the name once, in the place
  // of its first row, and the lookup must keep 500 rather than take this 9.
  df.addRow("KNLoyalty", {{"COYCODE", 1}, {"LOYALTYPE", "SILVER"}, {"CARDFIRST", 9}});
  QStringList names;
  for (const CardType& t : cardTypes(conn, 1)) names << t.name;
  EXPECT_EQ(names, (QStringList{"SILVER", "OPEN", "GOLD"}));
  EXPECT_EQ(type("SILVER").first, 500) << "the first row of the name";
  EXPECT_DOUBLE_EQ(type("SILVER").dollarValue, 0.1);
  EXPECT_FALSE(findCardType(conn, 1, "BRONZE"));
}

// The proposal took the last row of an unordered query, which could be a number in use.
TEST_F(LoyaltyRulesTest, ProposalIsOneAboveTheHighestNumberOfTheType) {
  EXPECT_EQ(proposedCardNumber(conn, 1, type("SILVER")), 500) << "no SILVER card yet";
  // A higher number in another company. If it counted, the SILVER proposal for company 1 would be
  // 901.
  addCard(2, "OTHER", "SILVER", 900);
  addCard(1, "A", "SILVER", 500);
  // 503 is stored ahead of 501, so the highest number is not in the last row: the proposal is 503
  // + 1 = 504, where the last row would give 502. The gap at 502 is not filled.
  addCard(1, "B", "SILVER", 503);
  addCard(1, "C", "SILVER", 501);
  addCard(1, "D", "GOLD", 1000);
  EXPECT_EQ(proposedCardNumber(conn, 1, type("SILVER")), 504);
  EXPECT_EQ(proposedCardNumber(conn, 1, type("GOLD")), 1001);
  // No card of this type exists, so the proposal is its CARDFIRST, here 0.
  EXPECT_EQ(proposedCardNumber(conn, 1, type("OPEN")), 0);
}

// Checks numbers for ANNA in company 1. Two conditions are combined: no other client of the
// company may hold the number, and it must lie in the range of the type, where a bound of 0 does
// not limit.
TEST_F(LoyaltyRulesTest, CardNumberCheck) {
  addCard(1, "OTHER", "SILVER", 510);
  addCard(1, "ANNA", "SILVER", 520);
  addCard(2, "ANNA", "SILVER", 530);
  // A lower bound without an upper one: 99 is refused and 100000 passes.
  df.addRow("KNLoyalty", {{"COYCODE", 1}, {"LOYALTYPE", "NOEND"}, {"CARDFIRST", 100}});
  // An empty text in "what" means the row continues the case above it.
  struct Case {
    const char* what;
    qint64 n;
    const char* type;
    bool allowed;
  } cases[] = {
      {"another client's number", 510, "SILVER", false},
      {"below the range", 499, "SILVER", false},
      {"above the range", 600, "SILVER", false},
      {"the range's ends", 500, "SILVER", true},
      {"", 599, "SILVER", true},
      {"the client's own earlier number", 520, "SILVER", true},
      {"another company's number", 530, "SILVER", true},
      {"CARDLAST 0: no upper end", 100000, "NOEND", true},
      {"", 99, "NOEND", false},
      {"CARDFIRST 0: any number", 5, "OPEN", true},
      {"but not another client's", 510, "OPEN", false},
      {"an unknown type has no range", 3, "BRONZE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(c.what).arg(c.n).arg(c.type).toStdString());
    // The lookup result goes in as an optional, so BRONZE arrives empty and skips the range. OTHER
    // holds 510 as a SILVER card, yet it is refused for OPEN too: a number is unique across the
    // types of a company, not within one type.
    EXPECT_EQ(cardNumberAllowed(conn, 1, "ANNA", c.n, findCardType(conn, 1, c.type)), c.allowed);
  }
}

TEST_F(LoyaltyRulesTest, ANewRecordAndItsCard) {
  // No card is active, so the row gets CARDNUM 0 and an empty HOLDNAME. The cash flag becomes
  // CUSTTYPE "CASH", and "10.00" is stored as the number 10.
  LoyaltyValues v{.discount = "10.00", .cash = true};
  ASSERT_EQ(saveLoyalty(conn, 1, "ANNA", v, true), LoyaltyRefusal::kNone);
  const QStringList fields{"COYCODE", "CLICODE",  "CLIENTCOY", "DISCOUNT", "LOYACTIVE",
                           "CARDNUM", "HOLDNAME", "POINTS",    "CUSTTYPE"};
  EXPECT_EQ(rows("CBLoyalty", fields), QStringList{"1|ANNA|ANNA-1|10|0|0||0|CASH"});

  // The assignment replaces the whole struct, so the cash flag set above falls back to its default
  // and CUSTTYPE turns from CASH to INV in the row below.
  v = {.discount = "12.5",
       .cardActive = true,
       .cardType = "SILVER",
       .cardNumber = "0",
       .cardId = "A-500",
       .start = QDate(2026, 1, 1),
       .stop = QDate(2027, 1, 1)};
  EXPECT_EQ(saveLoyalty(conn, 1, "ANNA", v, true), LoyaltyRefusal::kCardNumber) << "0 is no card";
  // Only the number changes between the refused save and the accepted one; 500 is the lowest
  // number SILVER allows.
  v.cardNumber = "500";
  ASSERT_EQ(saveLoyalty(conn, 1, "ANNA", v, true), LoyaltyRefusal::kNone);
  EXPECT_EQ(rows("CBLoyalty", fields + QStringList{"LINKCODE", "STARTDATE", "STOPDATE"}),
            QStringList{"1|ANNA|ANNA-1|12.5|1|500|SILVER|0|INV|A-500|2026-01-01|2027-01-01"})
      << "one record per client, edited";
}

// The last argument of the save turns the range and ownership check on or off. Text that is no
// whole number, or is too wide for its field, is refused either way, which is why several cases
// pass false.
TEST_F(LoyaltyRulesTest, BadNumbersWriteNothing) {
  // The final case is well formed but lies below 500, so it reaches the card check and gets the
  // other refusal.
  struct Case {
    const char* discount;
    const char* cardNumber;
    bool checkCard;
    LoyaltyRefusal refusal;
  } cases[] = {
      {"ten", "500", true, LoyaltyRefusal::kNotANumber},
      {"", "500", true, LoyaltyRefusal::kNotANumber},
      {"99999", "500", true, LoyaltyRefusal::kNotANumber},  // wider than DISCOUNT
      {"10", "5x", true, LoyaltyRefusal::kNotANumber},
      {"10", "500.5", false, LoyaltyRefusal::kNotANumber},
      {"10", "", false, LoyaltyRefusal::kNotANumber},
      {"10", "1234567890123", false, LoyaltyRefusal::kNotANumber},  // wider than CARDNUM
      {"10", "498", true, LoyaltyRefusal::kCardNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 / %2").arg(c.discount, c.cardNumber).toStdString());
    const LoyaltyValues v{.discount = c.discount,
                          .cardActive = true,
                          .cardType = "SILVER",
                          .cardNumber = c.cardNumber};
    EXPECT_EQ(saveLoyalty(conn, 1, "ANNA", v, c.checkCard), c.refusal);
  }
  // All cases share one table, so a single count at the end proves that none of them left a row.
  EXPECT_EQ(testsupport::rowCount("CBLoyalty"), 0);
  // The same 498 that was refused above is stored when the check is off.
  const LoyaltyValues unchecked{
      .discount = "10", .cardActive = true, .cardType = "SILVER", .cardNumber = "498"};
  EXPECT_EQ(saveLoyalty(conn, 1, "ANNA", unchecked, false), LoyaltyRefusal::kNone)
      << "an existing record is checked only after Edit";
}

TEST_F(LoyaltyRulesTest, UntickingTheCardKeepsDatesAndCardId) {
  // The row is written directly so that it holds dates, a card id and points that the values
  // passed to the save do not mention.
  df.addRow("CBLoyalty", {{"COYCODE", 1},
                          {"CLICODE", "ANNA"},
                          {"CLIENTCOY", "ANNA-1"},
                          {"LOYACTIVE", 1},
                          {"CARDNUM", 505},
                          {"HOLDNAME", "SILVER"},
                          {"LINKCODE", "X505"},
                          {"STARTDATE", QDate(2025, 3, 1)},
                          {"STOPDATE", QDate(2026, 3, 1)},
                          {"POINTS", 42.5}});
  // The number 505 is still in the values, but an inactive card stores 0 and clears the type. The
  // card id, dates and points stay although the values leave them unset, while discount and
  // customer type are written as usual.
  const LoyaltyValues v{.discount = "5", .cardActive = false, .cardNumber = "505"};
  ASSERT_EQ(saveLoyalty(conn, 1, "ANNA", v, true), LoyaltyRefusal::kNone);
  EXPECT_EQ(rows("CBLoyalty", {"LOYACTIVE", "CARDNUM", "HOLDNAME", "LINKCODE", "STARTDATE",
                               "STOPDATE", "POINTS", "DISCOUNT", "CUSTTYPE"}),
            QStringList{"0|0||X505|2025-03-01|2026-03-01|42.5|5|INV"});
}

// ANNA has the same number in two companies, so matching on the client code or the card number
// alone would delete too much. Both company and client must match, and the result tells whether a
// record was found.
TEST_F(LoyaltyRulesTest, DeletionTakesOnlyTheClientsRecord) {
  addCard(1, "ANNA", "SILVER", 500);
  addCard(2, "ANNA", "SILVER", 500);
  addCard(1, "BOB", "SILVER", 501);
  EXPECT_FALSE(deleteLoyalty(conn, 1, "CARL")) << "no record: nothing touched";
  EXPECT_TRUE(deleteLoyalty(conn, 1, "ANNA"));
  EXPECT_EQ(rows("CBLoyalty", {"CLIENTCOY"}), (QStringList{"ANNA-2", "BOB-1"}));
}

// The base constructor runs first, so the connection is already open when the stock groups are
// added. GARDEN exists in company 2 alone, which lets a test tell an unknown group from a lookup
// that ignores the company.
class GroupDiscountRulesTest : public LoyaltyRulesTest {
 protected:
  GroupDiscountRulesTest() {
    df.addRow("StckGrp", {{"COYCODE", 1}, {"STKGRP", "PAINT"}, {"GRPDESC", "Paints"}});
    df.addRow("StckGrp", {{"COYCODE", 1}, {"STKGRP", "TOOLS"}, {"GRPDESC", "Hand tools"}});
    df.addRow("StckGrp", {{"COYCODE", 2}, {"STKGRP", "GARDEN"}, {"GRPDESC", "Other company"}});
  }
};

TEST_F(GroupDiscountRulesTest, Refusals) {
  // A blank discount has its own refusal, separate from text that is no number. Zero is refused
  // together with negative values.
  struct Case {
    const char* group;
    const char* discount;
    DiscountRefusal refusal;
  } cases[] = {
      {"NONE", "5", DiscountRefusal::kUnknownGroup},
      {"GARDEN", "5", DiscountRefusal::kUnknownGroup},  // another company's
      {"", "5", DiscountRefusal::kUnknownGroup},
      {"PAINT", " ", DiscountRefusal::kNoDiscount},
      {"PAINT", "five", DiscountRefusal::kNotANumber},
      {"PAINT", "0", DiscountRefusal::kNotPositive},
      {"PAINT", "-5", DiscountRefusal::kNotPositive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 / %2").arg(c.group, c.discount).toStdString());
    EXPECT_EQ(addGroupDiscount(conn, 1, "ANNA", {c.group, c.discount}), c.refusal);
  }
  EXPECT_EQ(testsupport::rowCount("CBCustDisc"), 0);
  // Spaces around the group code are ignored in the lookup.
  EXPECT_EQ(groupDescription(conn, 1, " TOOLS "), "Hand tools");
}

// A second row for a group the client already had was stored without a word.
TEST_F(GroupDiscountRulesTest, ASecondDiscountForTheSameGroupIsRefused) {
  ASSERT_EQ(addGroupDiscount(conn, 1, "ANNA", {"PAINT", "5"}), DiscountRefusal::kNone);
  EXPECT_EQ(addGroupDiscount(conn, 1, "ANNA", {"PAINT", "7"}), DiscountRefusal::kDuplicateGroup);
  // Uniqueness is per client: another client may have a discount for the same group.
  EXPECT_EQ(addGroupDiscount(conn, 1, "BOB", {"PAINT", "7"}), DiscountRefusal::kNone);
  // Added directly to get its record number, which serves below as the bookmark of the row to
  // change.
  const uint32_t tools = df.addRow("CBCustDisc", {{"COYCODE", 1},
                                                  {"CLICODE", "ANNA"},
                                                  {"CLIENTCOY", "ANNA-1"},
                                                  {"STKGRP", "TOOLS"},
                                                  {"DISCOUNT", 3}});
  // Moving the TOOLS row to PAINT would give ANNA two PAINT rows, so the change is refused and the
  // row keeps TOOLS and 3.
  EXPECT_EQ(updateGroupDiscount(conn, 1, "ANNA", {tools}, {"PAINT", "4"}),
            DiscountRefusal::kDuplicateGroup);
  EXPECT_EQ(rows("CBCustDisc", {"CLIENTCOY", "STKGRP", "DISCOUNT"}),
            (QStringList{"ANNA-1|PAINT|5", "BOB-1|PAINT|7", "ANNA-1|TOOLS|3"}));
}

// Data may already hold two rows for one client and group. A change that keeps the row's own group
// is accepted despite the twin, so such rows can still be corrected or deleted one at a time.
TEST_F(GroupDiscountRulesTest, RowsStoredTwiceStayUsable) {
  const uint32_t first = df.addRow(
      "CBCustDisc", {{"COYCODE", 1}, {"CLICODE", "ANNA"}, {"STKGRP", "PAINT"}, {"DISCOUNT", 3}});
  df.addRow("CBCustDisc", {{"COYCODE", 1}, {"CLICODE", "ANNA"}, {"STKGRP", "PAINT"}});
  const uint32_t bobs = df.addRow("CBCustDisc", {{"COYCODE", 1}, {"CLICODE", "BOB"}});
  EXPECT_EQ(updateGroupDiscount(conn, 1, "ANNA", {first}, {"PAINT", "8"}), DiscountRefusal::kNone);
  // The bookmark points to an existing row, but it belongs to BOB; the owner is compared before
  // anything is changed or deleted.
  EXPECT_EQ(updateGroupDiscount(conn, 1, "ANNA", {bobs}, {"TOOLS", "8"}),
            DiscountRefusal::kNotFound);
  EXPECT_EQ(deleteGroupDiscount(conn, 1, "ANNA", {bobs}), DiscountRefusal::kNotFound);
  EXPECT_EQ(deleteGroupDiscount(conn, 1, "ANNA", {first}), DiscountRefusal::kNone);
  // Only the bookmarked PAINT row is gone. Its twin was stored without a discount and reads as 0.
  EXPECT_EQ(rows("CBCustDisc", {"CLICODE", "STKGRP", "DISCOUNT"}),
            (QStringList{"ANNA|PAINT|0", "BOB||0"}));
}

}  // namespace
}  // namespace clients
