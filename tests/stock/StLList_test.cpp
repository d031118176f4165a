/*
 * Drives the stock line picker for company 3 and checks the dialog result and the code it hands
 * back. The fixture's helper queues the scripted steps, shows the picker modally, then reads the
 * code from the closed form. A line made in the maintenance window opened from the picker must be
 * listed on return.
 */
#include "stock/StLList.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "stock/StkCntrl.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class LinePicker : public ::testing::Test {
 protected:
  LinePicker() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    // Company 4's line comes first in the table, so a picker that ignored the company would list
    // it too.
    df.addRow("StkLine", {{"COYCODE", 4}, {"CNTRLCODE", "OTHER"}, {"STKCOY", "OTHER-4"}});
    df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-3"}});
  }
  // Shows the picker for company 3, Select enabled or not; returns the result.
  template <class F>
  int show(GTestScript& script, bool selectOn, F act, QString* code = nullptr) {
    script.expectWindow<TStockLineForm>(std::move(act));
    TStockLineForm list(nullptr);
    list.iCoyCode = 3;
    // Set by the caller before the window is shown; the picker must respect it.
    list.SelectButton->setEnabled(selectOn);
    const int result = ui::showModal(list);
    script.verify();
    if (code) *code = list.sCodeHolder;
    return result;
  }
  testsupport::DataFolder df;
};

TEST_F(LinePicker, NewAddsALineThatIsThenListedAndChosen) {
  GTestScript script;
  QString code;
  const int result = show(
      script, true,
      [&](TStockLineForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "View/Select Stock Lines for: Paint Co");
        // Queued inside the picker's own steps, ahead of the NewButton click that opens this
        // second window.
        script.expectWindow<TStockControlForm>([](TStockControlForm&, Driver& m) {
          m.click("LineNewButton");
          m.setText("LineCodeEdit", "TOOLS");
          m.click("LineSaveButton");
          m.click("ExitButton");
        });
        d.click("NewButton");
        // PAINT is listed already, so the cursor has to move to the last row for TOOLS to be the
        // line chosen.
        d.click("DBNavigator1Last");
        d.click("SelectButton");
      },
      &code);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(code, "TOOLS");
}

TEST_F(LinePicker, ADisabledSelectHandsNothingBack) {
  GTestScript script;
  QString code;
  const int result = show(
      script, false,
      [&](TStockLineForm&, Driver& d) {
        EXPECT_FALSE(d.isEnabled("SelectButton"));
        d.click("ExitButton");
      },
      &code);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(code, "");
}

}  // namespace
}  // namespace stock
