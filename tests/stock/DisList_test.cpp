/*
 * Drives the stock item picker through scripted windows over a few items in two companies. The
 * fixture fills the tables, show() opens the picker modally for company 3 and turns its outcome
 * into one string, and listedCodes() reads the codes the grid holds at that moment. A script runs
 * while its window is open, so an expected message or inner window must be queued before the click
 * that raises it. The filter test is one long session in which a step starts from the state the
 * previous one left.
 */
#include "stock/DisList.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "stock/StLList.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Gives the codes in grid order, parted by spaces, so one comparison checks both selection and
// sorting. A grid with no source or no rows gives an empty string.
QString listedCodes(Driver& d) {
  const ui::GridSource* s = d.find<ui::BandedGrid>("DBGrid1")->source();
  QStringList codes;
  for (int r = 0; s && r < s->rowCount(); ++r) codes << s->value(r, "MATCODE").toString();
  return codes.join(u' ');
}

class LineItemPicker : public ::testing::Test {
 protected:
  LineItemPicker() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    // Company 4 has a PAINT line too, stored first and without a description. A lookup that
    // ignored the company would show a blank label instead of "Paints".
    df.addRow("StkLine", {{"COYCODE", 4}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-4"}});
    df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-3"},
                          {"STKDESC", "Paints"}});
    df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-3"},
                          {"STKDESC", "Tools"}});
    auto add = [&](int coy, const char* code, const char* desc, const char* bar,
                   const char* line, const char* group, int active = 1) {
      df.addRow("Materials", {{"COYCODE", coy}, {"MATCODE", code}, {"MATDESC", desc},
                              {"BARCODE", bar}, {"STKLINE", line}, {"STKGROUP", group},
                              {"MATACTIVE", active}});
    };
    add(3, "A100", "Tank", "9400778", "PAINT", "GLOSS");
    add(3, "B200", "BLANKET", "1000", "TOOLS", "SAWS");
    // The one inactive item. It stays in the lists, and choosing it raises the question.
    add(3, "C300", "Apron", "3000", "PAINT", "ENAMEL", 0);
    add(3, "D400", "Brush", "4000", "PAINT", "ENAMEL");
    // Its bar code is exactly 778, but it belongs to company 4, so the search for 778 must find
    // A100 through 9400778 and not this one.
    add(4, "E500", "Other paint", "778", "PAINT", "GLOSS");
  }
  template <class F>
  QString show(GTestScript& script, F act) {
    script.expectWindow<TListDisCodesForm>(std::move(act));
    TListDisCodesForm list(nullptr);
    list.iCoyCode = 3;
    ui::showModal(list);
    script.verify();
    return list.bSelected ? list.CodeHolder : "<none>:" + list.CodeHolder;
  }
  testsupport::DataFolder df;
};

TEST_F(LineItemPicker, ListsAllItemsOrTheActiveLinesByGroup) {
  GTestScript script;
  show(script, [&](TListDisCodesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock list for:  Paint Co");
    EXPECT_EQ(listedCodes(d), "A100 B200 C300 D400");
    EXPECT_FALSE(d.find<QWidget>("ActiveLineGroup")->isVisibleTo(&w));
    d.setChecked("DisplayAllCheckBox", false);
    EXPECT_TRUE(d.find<QWidget>("ActiveLineGroup")->isVisibleTo(&w));
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT") << "the company's first line";
    EXPECT_EQ(d.text("LineDescLabel"), "Paints");
    EXPECT_EQ(listedCodes(d), "C300 D400 A100") << "by group, then code";
    d.setChecked("ByDescRadio", true);
    // The order is the same because in ENAMEL Apron (C300) also sorts before Brush (D400).
    EXPECT_EQ(listedCodes(d), "C300 D400 A100") << "by group, then description";
    d.setChecked("ByCodeRadio", true);
    d.click("LineNavigatorNext");
    EXPECT_EQ(d.text("LineCodeEdit"), "TOOLS");
    EXPECT_EQ(listedCodes(d), "B200");
    d.setText("LineCodeEdit", "NOPE");
    EXPECT_EQ(d.text("LineDescLabel"), "Line code not found.");
    EXPECT_EQ(listedCodes(d), "B200") << "left as it was";
    script.expectWindow<TStockLineForm>([](TStockLineForm&, Driver& l) {
      EXPECT_TRUE(l.isEnabled("SelectButton"));
      l.click("SelectButton");  // the first line
    });
    d.click("LinePickButton");
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT");
    EXPECT_EQ(listedCodes(d), "C300 D400 A100");

    d.setText("SrchCodeEdit", "778");  // no code holds it: the bar code does
    EXPECT_EQ(listedCodes(d), "A100");
    d.setText("SrchCodeEdit", "b2");
    EXPECT_EQ(listedCodes(d), "B200");
    d.setText("SrchCodeEdit", "");
    // ENAMEL and SAWS contain an "a" and GLOSS does not, so A100 drops out.
    d.setText("SrchGroupEdit", "a");  // any line, group containing it
    EXPECT_EQ(listedCodes(d), "B200 C300 D400");
    d.setText("SrchGroupEdit", "");
    d.setChecked("DisplayAllCheckBox", true);
    d.setChecked("ByDescRadio", true);
    // The match ignores case: BLANKET and Tank both contain "ank", and BLANKET sorts first.
    d.setText("SrchDescEdit", "aNk");
    EXPECT_EQ(listedCodes(d), "B200 A100");
    d.click("ExitButton");
  });
}

TEST_F(LineItemPicker, ChoosingADiscontinuedItemAsksFirst) {
  GTestScript script;
  const QString no = show(script, [&](TListDisCodesForm&, Driver& d) {
    // Two steps from A100 reach C300, the inactive item.
    d.click("DBNavigator1Next");
    d.click("DBNavigator1Next");
    script.expectMessage({.text = "Stock item has been discontinued. Select anyway?",
                          .answer = ui::Answer::No,
                          .beep = true});
    d.click("SelectButton");
    // Answering No leaves the picker open, so the script has to close it itself.
    d.click("ExitButton");
  });
  EXPECT_EQ(no, "<none>:");
  const QString chosen = show(script, [&](TListDisCodesForm&, Driver& d) {
    // D400 is active: no message is queued, and selecting it closes the window.
    d.click("DBNavigator1Last");
    d.click("SelectButton");
  });
  EXPECT_EQ(chosen, "D400");
}

}  // namespace
}  // namespace stock
