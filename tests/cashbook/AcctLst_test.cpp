#include "cashbook/AcctLst.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "cashbook/CBAcct.h"
#include "cashbook/ledger_accounts.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class LedgerPicker : public ::testing::Test {
 protected:
  void addAccount(const char* coy, const char* code, const char* type) {
    testing::addLedgerAccount(df, coy, code, type);
  }
  testsupport::DataFolder df;
};

TEST_F(LedgerPicker, LedgerPickerListsEveryTypeInCodeOrderAndReturnsTheChoice) {
  addAccount("1", "SALES", "INC");
  addAccount("1", "FUEL", "EXP");
  addAccount("2", "AAA", "EXP");  // another company's
  GTestScript script;
  script.expectWindow<TAcctsListForm>([](TAcctsListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "View/Select Ledger Accounts");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 0), "FUEL");
    EXPECT_EQ(grid->cellText(1, 2), "INC");
    d.click("DBNavigator1Last");
    d.click("BitBtn1");
  });
  TAcctsListForm picker(nullptr);
  picker.iCoyCode = 1;
  picker.sTranType = QStringLiteral("EXP");  // still lists income accounts
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_TRUE(picker.bSelected);
  EXPECT_EQ(picker.CodeHolder, "SALES");
}

TEST_F(LedgerPicker, LedgerPickerOnAnEmptyListAddsAnAccountAndOffersIt) {
  GTestScript script;
  script.expectWindow<TAcctsListForm>([&script](TAcctsListForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("BitBtn1"));
    script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm&, Driver& a) {
      a.click("NewBitBtn");
      a.setText("AcctEdit", "RENT");
      a.click("SaveBitBtn");
      a.click("ExitBitBtn");
    });
    d.click("BitBtn2");
    d.click("BitBtn1");
  });
  script.expectMessage({.text = "No accounts set up for the current company/department!",
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TAcctsListForm picker(nullptr);
  picker.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_EQ(picker.CodeHolder, "RENT");
}

TEST_F(LedgerPicker, ViewOnlyLedgerPickerReturnsNothing) {
  addAccount("1", "SALES", "INC");
  GTestScript script;
  script.expectWindow<TAcctsListForm>([&script](TAcctsListForm&, Driver& d) {
    script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm&, Driver& a) {
      a.click("NewBitBtn");
      a.setText("AcctEdit", "RENT");
      a.click("SaveBitBtn");
      a.click("ExitBitBtn");
    });
    d.click("BitBtn2");
    EXPECT_FALSE(d.isEnabled("BitBtn1")) << "the caller's view-only list stays so";
    d.click("CloseBitBtn");
  });
  TAcctsListForm picker(nullptr);
  picker.iCoyCode = 1;
  picker.BitBtn1->setEnabled(false);
  EXPECT_EQ(ui::showModal(picker), QDialog::Rejected);
  EXPECT_FALSE(picker.bSelected);
  EXPECT_EQ(picker.CodeHolder, QString());
}

}  // namespace
}  // namespace cashbook
