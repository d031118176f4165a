/*
 * Runs the bank list as a modal window over two stored banks and checks what it hands back to its
 * opener. One showing leaves through the select button and yields Accepted with the chosen code;
 * the other leaves through the close button and yields Rejected with an empty code. Each script is
 * registered before showModal, which blocks until the window closes.
 */
#include "cashbook/CBBnkVu.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class BankList : public ::testing::Test {
 protected:
  testsupport::DataFolder df;
};

TEST_F(BankList, BankListReturnsTheCodeOnlyThroughSelect) {
  // The higher code is stored first, so First Bank in row 0 shows that the grid sorts instead of
  // keeping insertion order.
  df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}});
  df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}, {"CONTACT", "Ann"}});
  {
    GTestScript script;
    script.expectWindow<TBankVuForm>([](TBankVuForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "View/Select Banks");
      auto* grid = d.find<ui::BandedGrid>("DBGrid1");
      ASSERT_EQ(grid->model()->rowCount(), 2);
      EXPECT_EQ(grid->cellText(0, 0), "First Bank") << "code order";
      EXPECT_EQ(grid->cellText(0, 2), "Ann");
      d.click("DBNavigator1Last");
      d.click("SelectButton");
    });
    TBankVuForm list(nullptr);
    list.bSelected = true;
    EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
    EXPECT_TRUE(list.bSelected);
    EXPECT_EQ(list.CodeHolder, "020304");
  }
  {
    GTestScript script;
    script.expectWindow<TBankVuForm>([](TBankVuForm&, Driver& d) {
      d.click("DBNavigator1Last");
      d.click("CloseButton");
    });
    TBankVuForm list(nullptr);
    list.bSelected = true;  // left from an earlier showing
    EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
    EXPECT_FALSE(list.bSelected);
    EXPECT_EQ(list.CodeHolder, QString());
  }
}

}  // namespace
}  // namespace cashbook
