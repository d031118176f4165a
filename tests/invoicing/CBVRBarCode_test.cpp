/*
 * Tests the bar code dialog: when Save can be clicked, and which code the caller gets back after
 * Save or Cancel.
 */
#include "invoicing/CBVRBarCode.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

TEST(BarCodeDialog, SaveFollowsTheLengthAndHandsBackTheLastCodeOfFourOrMore) {
  testsupport::DataFolder df;
  GTestScript script;
  script.expectWindow<TVoltarosBarCodeForm>([](TVoltarosBarCodeForm& w, Driver& d) {
    // The text the caller left in sBarCode is cleared on opening.
    EXPECT_TRUE(w.sBarCode.isEmpty());
    // Four characters are enough, and falling back to three turns Save off again. The trailing
    // space is kept in the result.
    const std::pair<const char*, bool> typed[] = {
        {"9", false}, {"941", false}, {"9412", true}, {"941", false}, {"94123 ", true}};
    for (const auto& [text, enabled] : typed) {
      d.setText("BarCodeEdit", text);
      EXPECT_EQ(d.isEnabled("SaveBtn"), enabled) << text;
    }
    // An empty box allows Save too, but the code handed back is still the last long enough one.
    d.setText("BarCodeEdit", "");
    EXPECT_TRUE(d.isEnabled("SaveBtn"));
    d.click("SaveBtn");
  });
  TVoltarosBarCodeForm dialog(nullptr);
  dialog.sBarCode = QStringLiteral("left over");
  EXPECT_EQ(ui::showModal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.sBarCode, "94123 ");

  script.expectWindow<TVoltarosBarCodeForm>(
      [](TVoltarosBarCodeForm&, Driver& d) { d.click("CancelBtn"); });
  TVoltarosBarCodeForm cancelled(nullptr);
  EXPECT_EQ(ui::showModal(cancelled), QDialog::Rejected);
}

}  // namespace
}  // namespace invoicing
