/*
 * Drives the two windows that create and edit an item's quantity price breaks, and checks what
 * they show and the VOLTAROSPL row they leave. Each fixture's show() queues the action and the
 * expected result, sets company and item code, opens the window and verifies the script. Refused
 * input leaves the window open, so one action can try several bad values before a good save. The
 * row is read back after the window closes, and during the action where a refusal must have stored
 * nothing.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "pricelists/VRPBMan.h"
#include "pricelists/VRPBNew.h"
#include "pricelists_fixture.h"
#include "ui/ui_script.h"

namespace pricelists {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Prices and breaks alternate as they apply: PRICE1 holds from one unit, PRICE2 from BREAK1 and
// PRICE3 from BREAK2. The windows number the same breaks one higher, so Break2Spin is stored in
// BREAK1.
const QStringList kBreakFields = {"COYCODE", "PRODCODE", "RRP",    "PRICE1",
                                  "BREAK1",  "PRICE2",   "BREAK2", "PRICE3"};

QString label(QWidget& w, const char* name) {
  return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}
// isHidden tells whether the widget itself was hidden, while isVisible would also be false when
// just a parent is not shown.
bool hidden(QWidget& w, const char* name) {
  return w.findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
}

class NewBreaks : public testing::PriceListTest {
 protected:
  template <class F>
  void show(GTestScript& script, int result, F act) {
    // The result tells how the window must close: Accepted after a save, Rejected after "Cancel".
    script.expectWindow<TNewPriceBreaksForm>(result, std::move(act));
    TNewPriceBreaksForm form(nullptr);
    form.iCoyCode = 2;
    form.sMatCode = "q20";
    form.dRRP = 12.5;
    ui::showModal(form);
    script.verify();
  }
};

TEST_F(NewBreaks, TheCountShowsItsRowsAndEachBreakProposesTheNext) {
  GTestScript script;
  show(script, QDialog::Rejected, [](TNewPriceBreaksForm& w, Driver& d) {
    EXPECT_EQ(d.text("CountSpin"), "1");
    EXPECT_EQ(label(w, "Break1Label"), "1+");
    EXPECT_EQ(d.text("Price1Edit"), "0.00");
    EXPECT_TRUE(hidden(w, "Price2Edit"));
    EXPECT_TRUE(hidden(w, "Price3Edit"));
    d.setValue("CountSpin", 2);
    EXPECT_FALSE(hidden(w, "Price2Edit"));
    EXPECT_TRUE(hidden(w, "Price3Edit"));
    // A new row proposes one more than the break above it: 1 gives 2 here, and after Break2Spin is
    // set to 4 the third row proposes 5.
    EXPECT_EQ(d.text("Break2Spin"), "2");
    EXPECT_EQ(label(w, "Break2Label"), "2+ :");
    d.setValue("Break2Spin", 4);
    d.setText("Price2Edit", "8.10");
    d.setValue("CountSpin", 3);
    // The rows above stay as the user left them.
    EXPECT_EQ(d.text("Price2Edit"), "8.10");
    EXPECT_EQ(d.text("Break3Spin"), "5");
    EXPECT_EQ(label(w, "Break3Label"), "5+ :");
    EXPECT_EQ(d.text("Price3Edit"), "0.00");
    // The breaks are not compared.
    d.setValue("Break3Spin", 3);
    EXPECT_EQ(label(w, "Break3Label"), "3+ :");
    d.click("CancelButton");
  });
  EXPECT_EQ(testsupport::rowCount("VOLTAROSPL"), 0);
}

TEST_F(NewBreaks, BadPricesAreRefusedAndTheRowIsSavedForTheCount) {
  GTestScript script;
  show(script, QDialog::Accepted, [&script](TNewPriceBreaksForm&, Driver& d) {
    struct Case {
      const char* first;
      const char* second;
      const char* message;
    };
    // The first price has a message for each kind of mistake, while a bad second price is met by
    // the general save message. The last case has a good first price, so it also shows that no row
    // is written with just part of the prices.
    const Case cases[] = {
        {"", "1", "Please enter a value for the first price."},
        {"-1", "1", "First price must be greater than zero."},
        {"x", "1", "First price: \"x\" is not a number."},
        {"9.00", "x", "Could not save price(s).  Try again."},
    };
    d.setValue("CountSpin", 2);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      d.setText("Price1Edit", c.first);
      d.setText("Price2Edit", c.second);
      script.expectMessage({.text = c.message, .beep = true});
      d.click("SaveButton");
      EXPECT_EQ(testsupport::rowCount("VOLTAROSPL"), 0);
    }
    d.setValue("Break2Spin", 4);
    d.setText("Price1Edit", "9.00");
    d.setText("Price2Edit", "8.10");
    d.click("SaveButton");
  });
  // Break 4 lies between the two prices it separates. The third row was not shown for a count of
  // 2, so BREAK2 and PRICE3 are 0, and 12.5 is the retail price given to the form.
  EXPECT_EQ(rows("VOLTAROSPL", kBreakFields), QStringList{"2|q20|12.5|9|4|8.1|0|0"});
}

class KeptBreaks : public testing::PriceListTest {
 protected:
  template <class F>
  void show(GTestScript& script, int result, const char* code, F act) {
    script.expectWindow<TPriceBreaksForm>(result, std::move(act));
    TPriceBreaksForm form(nullptr);
    form.iCoyCode = 2;
    form.sMatCode = QString::fromLatin1(code);
    ui::showModal(form);
    script.verify();
  }
};

TEST_F(KeptBreaks, OnlyThePricesTheRowHoldsAreShownAndSaved) {
  // The same product code in company 3 is there to catch a save or delete that looks at the code
  // alone.
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "Q20"}, {"PRICE1", 2.0}});
  // The row has a third price but no second break, a combination the window does not show and must
  // not lose.
  df.addRow("VOLTAROSPL", {{"COYCODE", 2},
                           {"PRODCODE", "Q20"},
                           {"RRP", 15.0},
                           {"PRICE1", 12.0},
                           {"BREAK1", 5},
                           {"PRICE2", 10.5},
                           {"PRICE3", 9.0}});
  GTestScript script;
  // Opened with "q20" although the row holds "Q20", so the look-up ignores case.
  show(script, QDialog::Accepted, "q20", [&script](TPriceBreaksForm& w, Driver& d) {
    EXPECT_EQ(label(w, "Break1Label"), "1 + :");
    EXPECT_EQ(d.text("Price1Edit"), "12.00");
    EXPECT_EQ(label(w, "Break2Label"), "5 + :");
    EXPECT_EQ(d.text("Price2Edit"), "10.50");
    EXPECT_EQ(label(w, "Break3Label"), "");
    EXPECT_TRUE(hidden(w, "Price3Edit"));
    d.setText("Price1Edit", "11.00");
    d.setText("Price2Edit", "x");
    script.expectMessage({.text = "Could not save price(s).  Try again.", .beep = true});
    d.click("SaveButton");
    // The new first price was valid, but it is not stored while the second one is bad: both are
    // saved together or not at all.
    EXPECT_EQ(rows("VOLTAROSPL", {"PRICE1"}), QStringList({"2", "12"}));
    d.setText("Price2Edit", "10.00");
    d.click("SaveButton");
  });
  // Prices 11 and 10 replace 12 and 10.5. The hidden third price keeps its 9, and company 3's row
  // is unchanged.
  EXPECT_EQ(rows("VOLTAROSPL", kBreakFields),
            QStringList({"3|Q20|0|2|0|0|0|0", "2|Q20|15|11|5|10|0|9"}));

  GTestScript deleting;
  show(deleting, QDialog::Accepted, "Q20",
       [](TPriceBreaksForm&, Driver& d) { d.click("DeleteButton"); });
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE"}), QStringList{"3"});
}

TEST_F(KeptBreaks, AnItemWithoutARowCannotBeSaved) {
  GTestScript script;
  // Set up by hand because the opening message must be queued after the window and before
  // showModal, which show() leaves no room for.
  script.expectWindow<TPriceBreaksForm>(QDialog::Rejected, [](TPriceBreaksForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("SaveButton"));
    d.click("CancelButton");
  });
  // Shown as the window opens.
  script.expectMessage(
      {.text = "Something wrong.  Could not find that product code.", .beep = true});
  TPriceBreaksForm form(nullptr);
  form.iCoyCode = 2;
  form.sMatCode = "Q20";
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace pricelists
