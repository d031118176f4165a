// The sale settings of the stock window's current item and its extras prompt, through
// 'Sales Settings'.

#include "stock/QNVSalesDisp.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "stock/ExtraEdit.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

using SettingsScript = std::function<void(TSalesSettingsForm&, Driver&)>;

// The tests here work on one Materials row of company 2. A test seeds it with addSaleItem(),
// drives the real windows through salesSettings() and compares the text from stored() with what
// the row must then hold.
class SalesSettingsWindow : public ::testing::Test {
 protected:
  SalesSettingsWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}, {"USEMAT2", 1}});
  }
  void addSaleItem(testsupport::FieldValues more = {}) {
    testsupport::FieldValues v = {{"COYCODE", 2},           {"MATCODE", "TEE1"},
                                  {"MATCODECOY", "TEE1-2"}, {"MATDESC", "Kids tee"},
                                  {"BARCODE", "9400123"},   {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // The stock window on company 2 with 'Sales Settings' pressed once for each script.
  void salesSettings(std::initializer_list<SettingsScript> scripts) {
    // The scripts nest: the outer one runs inside the stock window, and a settings script is
    // queued just before the click that opens its window. Queued after the click it would come too
    // late, since the modal window is already done by then.
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      for (const SettingsScript& s : scripts) {
        script.expectWindow<TSalesSettingsForm>(s);
        d.click("SalesSettingsButton");
      }
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    // The company has to be set before the window is shown, as the window opens on that company's
    // items.
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // The fields read, in order: extras flag, on special, buy price visible, the discount-warning
  // and price-calculation switches, 'SC' when weighed on the scale, percent off, dollars off. With
  // one item seeded, value(0) is its row; with no row it would be a null string.
  static QString stored() {
    return rows("Materials", {"HASITEMS", "WARNPER", "OPENSTK", "NO_SOLD", "TOTALSOLD", "LINKCODE",
                              "MATNUM", "ITEMLIFE"})
        .value(0);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// The item is seeded without dates or amounts, so the window has to supply its own defaults, and
// those defaults are what Save stores.
TEST_F(SalesSettingsWindow, APercentSpecialIsStoredAfterEditAndTheSwitchesWithIt) {
  addSaleItem();
  salesSettings({[&](TSalesSettingsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Sales settings for: TEE1 Kids tee");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(d.find<ui::DatePicker>("ExpiryDate")->date(), today.addDays(-30));
    EXPECT_EQ(d.find<ui::DatePicker>("StartDate")->date(), today);
    EXPECT_EQ(d.find<ui::DatePicker>("FinishDate")->date(), today.addDays(10));
    EXPECT_FALSE(d.isEnabled("PercentEdit"));
    EXPECT_TRUE(d.find<QWidget>("PercentEdit")->isHidden()) << "shown only while on special";
    EXPECT_FALSE(d.find<QWidget>("ScaleCheckBox")->isHidden());
    // A message is expected before the click that raises it. Save outside edit mode gives this
    // message and leaves the window open, which the next click relies on.
    script.expectMessage({.text = "Click Edit button to edit fields.", .beep = true});
    d.click("SaveButton");
    d.click("EditButton");
    // The special must be ticked before the percent is typed, since the tick is what brings the
    // percent box into view.
    d.setChecked("SpecialCheckBox", true);
    EXPECT_FALSE(d.find<QWidget>("PercentEdit")->isHidden());
    d.setText("PercentEdit", "15");
    for (const char* box :
         {"BuyPriceCheckBox", "WarnCheckBox", "PriceCalcCheckBox", "ScaleCheckBox"})
      d.setChecked(box, true);
    d.click("SaveButton");
    EXPECT_FALSE(w.isShowing());
  }});
  // HASITEMS stays 0 as the extras box was not ticked. The four boxes give 1, 1, 1 and SC, and the
  // typed 15 lands in MATNUM with the dollar amount left at 0.
  EXPECT_EQ(stored(), "0|1|1|1|1|SC|15|0");
  // The date pickers were not touched, so the shown defaults are stored: today as the start and
  // ten days later as the finish.
  EXPECT_EQ(rows("Materials", {"ITEMDATE", "LAST_ORD"}),
            QStringList({QDate::currentDate().toString(Qt::ISODate) + "|" +
                         QDate::currentDate().addDays(10).toString(Qt::ISODate)}));
}

// The item starts with a flat 2.00 off, so typing a percent at once makes the forbidden pair.
// Three later steps meet it: the typing, the move to the dollar box and the save.
TEST_F(SalesSettingsWindow, BothDiscountsOrABadAmountAreRefusedAndTheWindowStaysEditing) {
  addSaleItem(
      {{"WARNPER", 1}, {"MATNUM", 0.0}, {"ITEMLIFE", 2.0}, {"HASITEMS", 1}, {"LINKCODE", "SC"}});
  const QString before = stored();
  salesSettings({[&](TSalesSettingsForm& w, Driver& d) {
    EXPECT_TRUE(d.find<QWidget>("ScaleCheckBox")->isHidden()) << "the item has extras";
    EXPECT_EQ(d.text("DollarEdit"), "2.00");
    d.click("EditButton");
    script.expectMessage(
        {.text = "Discount percent cannot be set if flat discount has a value.", .beep = true});
    d.setText("PercentEdit", "10");  // a warning only: the typing goes on
    EXPECT_EQ(d.text("PercentEdit"), "10");
    script.expectMessage({.text = "To set a dollar value discount, the percent discount must "
                                  "be zero",
                          .beep = true});
    d.focus("DollarEdit");
    // The save gives the same words as the typing did, but here it is a refusal: the window stays
    // open and the row is as before.
    script.expectMessage(
        {.text = "Discount percent cannot be set if flat discount has a value.", .beep = true});
    d.click("SaveButton");
    EXPECT_TRUE(w.isShowing());
    EXPECT_EQ(stored(), before);
    // The percent is still 10 here, yet the message is about the number, so the amount is parsed
    // before the two discounts are compared.
    d.setText("DollarEdit", "two");
    script.expectMessage({.text = "The dollar decrease is not a number.", .beep = true});
    d.click("SaveButton");
    EXPECT_TRUE(w.isShowing());
    EXPECT_EQ(stored(), before);
    d.click("CancelButton");
  }});
  EXPECT_EQ(stored(), before) << "Cancel stores nothing";
  // A second window starts from the stored row, with dollars 2 and percent 0, because the
  // cancelled 10 was not kept.
  salesSettings({[&](TSalesSettingsForm&, Driver& d) {
    d.click("EditButton");
    d.setText("DollarEdit", "");
    d.setChecked("SpecialCheckBox", false);
    d.click("SaveButton");
  }});
  // HASITEMS is still 1 because the extras box was left ticked.
  EXPECT_EQ(stored(), "1|0|0|0|0||0|0") << "an empty amount is 0; the hidden scale box stores ''";
}

TEST_F(SalesSettingsWindow, TickingExtrasPromptEditsTheItemsPromptRow) {
  addSaleItem();
  const QStringList cols = {"COYCODE",  "STKCODE",   "ITEMCODE", "MATCODECOY",
                            "ITEMDESC", "ITEMPRICE", "SOLD",     "BARCODE"};
  // Builds a settings script that expects the given caption and text in the extras window. The
  // returned lambda copies its captures, since it runs after this call has returned and references
  // to the parameters would dangle.
  auto prompt = [&](const char* caption, const char* shownText, const char* typed) {
    return [=, this](TSalesSettingsForm&, Driver& d) {
      d.click("EditButton");
      script.expectWindow<TExtrasForm>([=](TExtrasForm& e, Driver& ed) {
        EXPECT_EQ(e.windowTitle(), caption);
        EXPECT_EQ(ed.text("PromptEdit"), shownText);
        ed.setText("PromptEdit", typed);
        ed.click("SaveButton");
      });
      // Ticking the box opens the extras window at once, so its script is queued above. The Save
      // that follows is the settings window's own and stores the flag.
      d.setChecked("ExtrasCheckBox", true);
      d.click("SaveButton");
    };
  };
  salesSettings({prompt("New extras prompt for : Kids tee", "", "Gift wrap?")});
  // The prompt row carries the item's own code as both STKCODE and ITEMCODE, takes its barcode,
  // and has price and sold at 0.
  EXPECT_EQ(rows("StkItems", cols), QStringList({"2|TEE1|TEE1|TEE1-2|Gift wrap?|0|0|9400123"}));
  EXPECT_EQ(stored(), "1|0|0|0|0||0|0");
  // Unticked: the row stays and only the flag goes.
  salesSettings({[&](TSalesSettingsForm&, Driver& d) {
    d.click("EditButton");
    d.setChecked("ExtrasCheckBox", false);
    d.click("SaveButton");
  }});
  EXPECT_EQ(stored(), "0|0|0|0|0||0|0");
  EXPECT_EQ(rows("StkItems", {"ITEMDESC"}), QStringList({"Gift wrap?"}));
  // The caption says 'Editing' and the old text is back because the row outlived the unticking.
  salesSettings({prompt("Editing extras prompt for : Kids tee", "Gift wrap?", "")});
  EXPECT_TRUE(rows("StkItems", cols).isEmpty()) << "an empty text deletes the row";
}

}  // namespace
}  // namespace stock
