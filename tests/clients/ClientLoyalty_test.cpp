// The loyalty window driven as a user would: a new regular customer and its card, the check of
// the card number on save, an existing card holder's record and its totals, deletion, and the
// card list and group discounts it opens.

#include "clients/ClientLoyalty.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "clients/KNDiscounts.h"
#include "clients/LoyaltyList.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Gives each test a folder with an empty card table and two card types: SILVER, with cards 500 to
// 599, and OPEN, which has no range. Tests add cards with addCard and run the window through show.
class LoyaltyWindow : public ::testing::Test {
 protected:
  LoyaltyWindow() {
    df.createTable("CBLoyalty");
    df.createTable("KNLoyalty");
    df.addRow("KNLoyalty", {{"COYCODE", 1},
                            {"LOYALTYPE", "SILVER"},
                            {"CARDFIRST", 500},
                            {"CARDLAST", 599},
                            {"LOYALMIN", 40},
                            {"DOLLARVAL", 0.05}});
    // With no first or last number stored, this type makes the window propose card number 0.
    df.addRow("KNLoyalty", {{"COYCODE", 1}, {"LOYALTYPE", "OPEN"}});
  }
  using FieldValuesLike = testsupport::FieldValues;
  // Stores a ticked SILVER card of company 1 unless told otherwise. The extra values go after the
  // defaults, and a field may then appear twice: the BRONZE test passes HOLDNAME again and relies
  // on the later value being the one stored.
  void addCard(const char* client, int number, const FieldValuesLike& more = {}) {
    testsupport::FieldValues v{
        {"COYCODE", 1},         {"CLICODE", client}, {"CLIENTCOY", QString("%1-1").arg(client)},
        {"HOLDNAME", "SILVER"}, {"CARDNUM", number}, {"LOYACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("CBLoyalty", v);
  }
  // Shows the window of client `code` of company 1.
  template <class F>
  void show(const char* code, F act) {
    // The script is queued before the form is shown because showModal returns only after the
    // window is done. For the same reason act may capture the test's local variables by reference.
    script.expectWindow<TClientLoyaltyForm>(act);
    TClientLoyaltyForm form(nullptr);
    form.iCoyCode = 1;
    form.sCliCode = code;
    ui::showModal(form);
  }
  // Stands in for a mouse click on a card type. The assertions return from this helper alone, not
  // from the test that called it.
  static void chooseType(Driver& d, const QString& type) {
    auto* list = d.find<QListWidget>("CardTypeList");
    ASSERT_TRUE(list);
    const auto items = list->findItems(type, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << type.toStdString();
    list->setCurrentItem(items.front());
    // setCurrentItem does not emit itemClicked, so the signal is sent by hand to reach whatever
    // the window does on a click.
    emit list->itemClicked(items.front());
  }

  // Declared first, so the folder is there before the script and outlives it.
  testsupport::DataFolder df;
  GTestScript script;
};

// The order matters: rows() joins the values with "|" in this order, and the expected strings
// below are written to match.
const QStringList kFields{"CLICODE",  "CLIENTCOY", "DISCOUNT", "CUSTTYPE", "LOYACTIVE",
                          "HOLDNAME", "CARDNUM",   "LINKCODE", "POINTS"};

TEST_F(LoyaltyWindow, ANewRegularCustomerGetsACardOfTheTypesRange) {
  // The highest number is deliberately in the middle: 503 gives the proposal 504, whereas the last
  // row, 501, would give 502, and the row count would give a number already used.
  addCard("A", 500);
  addCard("B", 503);
  addCard("C", 501);
  show("ANNA", [this](TClientLoyaltyForm&, Driver& d) {
    EXPECT_EQ(d.text("DiscountEdit"), "10.00");
    // With no stored record there is nothing to unlock, so the entry panel is open at once and
    // Edit is off.
    EXPECT_FALSE(d.isEnabled("EditBtn"));
    EXPECT_TRUE(d.isEnabled("Panel1"));
    // isHidden reports the widget's own state; isVisible would also be false whenever a parent is
    // not on screen.
    EXPECT_TRUE(d.find<QWidget>("CardPanel")->isHidden());
    EXPECT_TRUE(d.find<QPushButton>("DiscountsBtn")->isHidden()) << "no group discount table";
    d.setChecked("LoyActiveCheck", true);
    EXPECT_FALSE(d.find<QWidget>("CardPanel")->isHidden());
    chooseType(d, "SILVER");
    EXPECT_EQ(d.text("HoldNameEdit"), "SILVER");
    EXPECT_EQ(d.text("CardNumEdit"), "504") << "above the highest, not the last row read";
    EXPECT_EQ(d.text("LinkCodeEdit"), "504");
    EXPECT_EQ(d.text("RedeemLabel"), "Min. points for redemption : 40.00");
    EXPECT_EQ(d.text("PointsLabel"), "Total points : 0.00");
    // Card 501 lies inside 500 to 599 but belongs to client C, so the duplicate check alone has to
    // refuse it.
    d.setText("CardNumEdit", "501");
    // Each message is queued before the click that raises it, since the box appears while the
    // click is still being handled.
    script.expectMessage(
        {.text = "Duplicate loyalty card number. Or not in the specified range!", .beep = true});
    d.click("SaveBtn");
    // One below and one above the SILVER range; neither number is in use, so the range check is
    // what refuses them.
    for (const char* bad : {"499", "600"}) {
      d.setText("CardNumEdit", bad);
      script.expectMessage(
          {.text = "Duplicate loyalty card number. Or not in the specified range!", .beep = true});
      d.click("SaveBtn");
    }
    // Text that is not a number is told as a failed save, not as a bad card number.
    d.setText("CardNumEdit", "50x");
    script.expectMessage({.text = "Save failed. Try again.", .beep = true});
    d.click("SaveBtn");
    EXPECT_EQ(testsupport::rowCount("CBLoyalty"), 3) << "nothing saved";
    d.setText("CardNumEdit", "504");
    d.setText("DiscountEdit", "12.5");
    d.setChecked("CashRadio", true);
    d.setDate("StartDatePicker", QDate(2026, 2, 1));
    d.setDate("StopDatePicker", QDate(2027, 2, 1));
    d.click("SaveBtn");
  });
  // The new record follows the three cards added above, so last() picks it. The refused attempts
  // leave no trace in it: the card is 504 and the discount 12.5.
  EXPECT_EQ(rows("CBLoyalty", kFields + QStringList{"COYCODE", "STARTDATE", "STOPDATE"}).last(),
            "ANNA|ANNA-1|12.5|CASH|1|SILVER|504|504|0|1|2026-02-01|2027-02-01");
}

TEST_F(LoyaltyWindow, ATypeStartingAtZeroProposesZeroWhichSaveRefuses) {
  show("ANNA", [this](TClientLoyaltyForm&, Driver& d) {
    d.setChecked("LoyActiveCheck", true);
    chooseType(d, "OPEN");
    EXPECT_EQ(d.text("CardNumEdit"), "0");
    EXPECT_EQ(d.find<ui::DatePicker>("StopDatePicker")->date(), QDate::currentDate().addDays(365));
    script.expectMessage(
        {.text = "Duplicate loyalty card number. Or not in the specified range!", .beep = true});
    d.click("SaveBtn");
    // The number 7 is typed but the card is then unticked, so the stored row has card number 0 and
    // blank type and link code.
    d.setText("CardNumEdit", "7");
    d.setChecked("LoyActiveCheck", false);
    // The discount has to be a number even when no card is ticked.
    d.setText("DiscountEdit", "ten");
    script.expectMessage({.text = "Save failed. Try again.", .beep = true});
    d.click("SaveBtn");
    d.setText("DiscountEdit", "8");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("CBLoyalty", kFields), QStringList{"ANNA|ANNA-1|8|INV|0||0||0"})
      << "no type chosen: invoiced; no card";
}

TEST_F(LoyaltyWindow, ACardHolderIsCheckedOnlyAfterEditAndKeepsDatesWhenUnticked) {
  addCard("BOB", 510);
  // Every value differs from what a new record would show, so a default put in place of a stored
  // value would be noticed.
  addCard("ANNA", 520,
          {{"DISCOUNT", 5},
           {"CUSTTYPE", "CASH"},
           {"LINKCODE", "X520"},
           {"POINTS", 200},
           {"STARTDATE", QDate(2025, 3, 1)},
           {"STOPDATE", QDate(2026, 3, 1)}});
  show("ANNA", [this](TClientLoyaltyForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("Panel1")) << "shut until Edit";
    EXPECT_EQ(d.text("DiscountEdit"), "5.00");
    EXPECT_TRUE(d.find<QCheckBox>("LoyActiveCheck")->isChecked());
    EXPECT_EQ(d.text("HoldNameEdit"), "SILVER");
    EXPECT_EQ(d.text("CardNumEdit"), "520") << "no proposal for a stored record";
    EXPECT_EQ(d.text("PointsLabel"), "Total points : 200.00");
    // 200 points at the SILVER rate of 0.05 dollars each make 10.00.
    EXPECT_EQ(d.text("ValueLabel"), "Total dollar value :10.00");
    EXPECT_EQ(d.find<ui::DatePicker>("StartDatePicker")->date(), QDate(2025, 3, 1));
    d.click("EditBtn");
    // 510 is BOB's card and in range, so it is refused as a duplicate. Going back to 520 below
    // must not clash with ANNA's own row.
    d.setText("CardNumEdit", "510");
    script.expectMessage(
        {.text = "Duplicate loyalty card number. Or not in the specified range!", .beep = true});
    d.click("SaveBtn");
    d.setText("CardNumEdit", "520");
    d.setChecked("LoyActiveCheck", false);
    d.click("SaveBtn");
  });
  // Unticking clears the active mark, the card type and the card number, but the link code X520,
  // the 200 points and both dates stay on file.
  EXPECT_EQ(rows("CBLoyalty", kFields + QStringList{"STARTDATE", "STOPDATE"}).last(),
            "ANNA|ANNA-1|5|CASH|0||0|X520|200|2025-03-01|2026-03-01");
}

TEST_F(LoyaltyWindow, AStoredRecordIsNotCheckedWithoutEdit) {
  addCard("BOB", 510);
  addCard("ANNA", 510);  // another program stored it so
  // Both clients hold 510, which would be refused after Edit. Without Edit the save raises no
  // message, and both rows stay as they were.
  show("ANNA", [](TClientLoyaltyForm&, Driver& d) { d.click("SaveBtn"); });
  EXPECT_EQ(rows("CBLoyalty", {"CLICODE", "CARDNUM"}), (QStringList{"BOB|510", "ANNA|510"}));
}

TEST_F(LoyaltyWindow, CardNumberZeroShowsThisYearsDatesAndAnUnknownTypeIsTold) {
  // The stored start date of 2020 must not show up: with card number 0 the window offers today and
  // 365 days on instead.
  addCard("ANNA", 0, {{"HOLDNAME", "BRONZE"}, {"STARTDATE", QDate(2020, 1, 1)}});
  // Written out instead of calling show(), which presents the form as soon as the window is queued
  // and so leaves no room to queue the message after it.
  script.expectWindow<TClientLoyaltyForm>([](TClientLoyaltyForm&, Driver& d) {
    EXPECT_EQ(d.text("CardNumEdit"), "0");
    EXPECT_EQ(d.find<ui::DatePicker>("StartDatePicker")->date(), QDate::currentDate());
    EXPECT_EQ(d.find<ui::DatePicker>("StopDatePicker")->date(), QDate::currentDate().addDays(365));
    // BRONZE is not among the card types, so there is no minimum to show.
    EXPECT_EQ(d.text("RedeemLabel"), "");
    d.click("CancelBtn");
  });
  script.expectMessage({.text = "Could not find that loyalty card type. If you deleted it change "
                                "client's card.",
                        .beep = true});  // when the record is shown
  TClientLoyaltyForm form(nullptr);
  form.iCoyCode = 1;
  form.sCliCode = "ANNA";
  ui::showModal(form);
}

TEST_F(LoyaltyWindow, DeleteRemovesOnlyThisClientsRecord) {
  addCard("ANNA", 520);
  addCard("BOB", 521);
  // Answering No must leave both the record and the window, because the same button is pressed
  // again for the Yes.
  show("ANNA", [this](TClientLoyaltyForm&, Driver& d) {
    script.expectMessage(
        {.text = "Deletion removes all customer's points. Proceed?", .answer = ui::Answer::No});
    d.click("DeleteBtn");
    script.expectMessage(
        {.text = "Deletion removes all customer's points. Proceed?", .answer = ui::Answer::Yes});
    d.click("DeleteBtn");
  });
  EXPECT_EQ(rows("CBLoyalty", {"CLICODE"}), QStringList{"BOB"});
  show("CARL", [](TClientLoyaltyForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("DeleteBtn")) << "nothing to delete";
    d.click("CancelBtn");
  });
  EXPECT_EQ(rows("CBLoyalty", {"CLICODE"}), QStringList{"BOB"});
}

// A folder with the loyalty table but none of the card types opened nothing usable.
TEST_F(LoyaltyWindow, WithoutCardTypesTheCardCannotBeTicked) {
  // The table goes together with its index file. The fixture has just created both, so they must
  // be removed before the window opens.
  std::filesystem::remove(df.path() / "KNLoyalty.dbf");
  std::filesystem::remove(df.path() / "KNLoyalty.cdx");
  show("ANNA", [this](TClientLoyaltyForm&, Driver& d) {
    EXPECT_EQ(d.find<QListWidget>("CardTypeList")->count(), 0);
    script.expectMessage({.text = "Please create a loyalty card first.", .beep = true});
    // The tick is taken back while it is being set: the message appears, the box ends up unticked
    // and the card panel stays hidden.
    d.setChecked("LoyActiveCheck", true);
    EXPECT_FALSE(d.find<QCheckBox>("LoyActiveCheck")->isChecked());
    EXPECT_TRUE(d.find<QWidget>("CardPanel")->isHidden());
    d.click("CancelBtn");
  });
  EXPECT_EQ(testsupport::rowCount("CBLoyalty"), 0);
}

// A record another user holds: the save is told as failed, nothing changes, the window stays.
TEST_F(LoyaltyWindow, AFailedWriteIsToldAndKeepsTheWindowOpen) {
  addCard("ANNA", 520, {{"DISCOUNT", 5}});
  data::Connection other;
  other.connect();
  data::Table held(other, "CBLoyalty");
  held.open();
  show("ANNA", [this, &held](TClientLoyaltyForm&, Driver& d) {
    // The row is taken only once the window is up, so the window has already read the record and
    // it is the write that fails.
    held.edit();
    d.click("EditBtn");
    d.setText("DiscountEdit", "6");
    script.expectMessage({.text = "Save failed. Try again.", .beep = true});
    d.click("SaveBtn");
    // Letting go of the row lets the same entry be saved by a second click, with no need to press
    // Edit or type again.
    held.cancel();
    EXPECT_EQ(d.text("DiscountEdit"), "6") << "the entry stays";
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("CBLoyalty", {"CLICODE", "DISCOUNT"}), QStringList{"ANNA|6"});
}

TEST_F(LoyaltyWindow, CardListShowsTheCompanysCardsByClient) {
  // The rows are added out of client order to show that the list sorts them. ANNA has card number
  // 0 and OTHER belongs to company 2, so just BOB and ZED remain.
  addCard("ZED", 530, {{"STARTDATE", QDate(2026, 3, 5)}, {"POINTS", 12}});
  addCard("ANNA", 0);
  addCard("BOB", 510);
  df.addRow("CBLoyalty", {{"COYCODE", 2}, {"CLICODE", "OTHER"}, {"CARDNUM", 9}});
  show("BOB", [this](TClientLoyaltyForm&, Driver& d) {
    // The list is a second window opened from within the first, so its script is queued here,
    // before the button that opens it is clicked.
    script.expectWindow<TLoyaltyListForm>([](TLoyaltyListForm& list, Driver& l) {
      EXPECT_EQ(list.windowTitle(), "Loyalty cards list.  All current cards.");
      auto* grid = l.find<ui::BandedGrid>("DBGrid1");
      ASSERT_TRUE(grid);
      ASSERT_EQ(grid->model()->rowCount(), 2);
      EXPECT_EQ(grid->cellText(0, 0), "BOB");
      EXPECT_EQ(grid->cellText(1, 0), "ZED");
      EXPECT_EQ(grid->cellText(1, 4), "5 March 2026");
      l.click("ExitBtn");
    });
    d.click("EditBtn");
    d.click("CardListBtn");
    d.click("CancelBtn");
  });
}

}  // namespace
}  // namespace clients
