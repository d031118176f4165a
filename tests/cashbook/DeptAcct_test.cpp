#include "cashbook/DeptAcct.h"

#include <gtest/gtest.h>

#include <QPushButton>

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

class AccountList : public ::testing::Test {
 protected:
  void addAccount(const char* coy, const char* code, const char* type) {
    testing::addLedgerAccount(df, coy, code, type);
  }
  testsupport::DataFolder df;
};

TEST_F(AccountList, AccountListKeepsToItsTypeAndSaysSoWhenEmpty) {
  addAccount("1", "SALES", "INC");
  addAccount("1", "FUEL", "EXP");
  {
    GTestScript script;
    script.expectWindow<TDeptAcctListForm>([](TDeptAcctListForm&, Driver& d) {
      EXPECT_FALSE(d.isEnabled("DBNavigator1Last")) << "one row";
      d.click("SelectBitBtn");
    });
    TDeptAcctListForm list(nullptr);
    list.iCoycode = 1;
    list.sTypeCode = QStringLiteral("EXP");
    EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
    EXPECT_EQ(list.CodeHolder, "FUEL") << "only the expense account is listed";
  }
  {
    GTestScript script;
    script.expectWindow<TDeptAcctListForm>([](TDeptAcctListForm&, Driver& d) {
      EXPECT_FALSE(d.isEnabled("SelectBitBtn"));
      d.click("CloseBitBtn");
    });
    script.expectMessage({.text = "No accounts set up for this company",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    TDeptAcctListForm list(nullptr);
    list.iCoycode = 3;
    list.sTypeCode = QStringLiteral("BOTH");
    EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
    EXPECT_FALSE(list.bSelected);
  }
}

TEST_F(AccountList, AccountListRefusesAnAccountWhoseTypeNoLongerMatches) {
  addAccount("1", "SALES", "INC");
  GTestScript script;
  script.expectWindow<TDeptAcctListForm>([&script](TDeptAcctListForm& w, Driver& d) {
    {  // another user makes it an expense account while the list is open
      data::Connection other;
      other.connect();
      data::Table t(other, QStringLiteral("CBAccDet"));
      t.open();
      t.edit();
      t.setString(QStringLiteral("TYPECODE"), QStringLiteral("EXP"));
      t.post();
    }
    script.expectMessage(
        {.text = "Account type does not match the required type. Eg Client invoice = income",
         .beep = true});
    d.click("SelectBitBtn");
    EXPECT_TRUE(w.isShowing());
    d.click("CloseBitBtn");
  });
  TDeptAcctListForm list(nullptr);
  list.iCoycode = 1;
  list.sTypeCode = QStringLiteral("INC");
  EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
  EXPECT_FALSE(list.bSelected);
}

}  // namespace
}  // namespace cashbook
