/*
 * Tests the list from which a bank transaction is picked by number. The rows are stored first, the
 * list is opened for one company and account, and the chosen number comes back in sNoHolder after
 * the dialog is accepted. One test covers the filter and the search, the other an empty list.
 */
#include "cashbook/CBTranLst.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class TransactionList : public ::testing::Test {
 protected:
  // The default link and company are the ones the tests open the list with; other values make a
  // row that must not be listed.
  void addTran(int num, const char* date, const char* link = "1-010203-1234567-00", int coy = 1) {
    df.addRow("CBBnkTr", {{"COYCODE", coy},
                          {"BANKLINK", link},
                          {"TRANNUM", num},
                          {"REASON", QStringLiteral("Tran %1").arg(num)},
                          {"TRANDATE", QDate::fromString(QString::fromLatin1(date), Qt::ISODate)},
                          {"AMOUNT", 10.0}});
  }
  // Reads the first column from top to bottom, so the result shows the order as well as the
  // content. If the grid is not found the list is empty.
  static QStringList numbers(Driver& d) {
    QStringList out;
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r) out << grid->cellText(r, 0);
    return out;
  }
  testsupport::DataFolder df;
};

TEST_F(TransactionList, TransactionSearchMatchesTheWholeNumberOnly) {
  df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Other Ltd"}});
  // A search for 12 must not find 120, which starts with it, or 112, which ends with it. The rows
  // are added out of date order to show that the list sorts them.
  addTran(120, "2024-03-01");
  addTran(12, "2024-05-01");
  addTran(112, "2024-01-01");
  addTran(12, "2024-02-01", "1-010203-7654321-00");     // another account
  addTran(12, "2024-02-01", "1-010203-1234567-00", 2);  // another company
  GTestScript script;
  script.expectWindow<TCBBnkTranListForm>([&script](TCBBnkTranListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Bank transactions list for:  Name Cheque account");
    EXPECT_EQ(numbers(d), (QStringList{"112", "120", "12"})) << "date order";
    d.setText("TranNoEdit", "12");
    EXPECT_EQ(numbers(d), QStringList{"12"});
    script.expectMessage({.text = "'1x' is not a transaction number.", .beep = true});
    d.setText("TranNoEdit", "1x");
    EXPECT_EQ(numbers(d), QStringList{"12"}) << "a bad number keeps the rows shown";
    d.setText("TranNoEdit", "");
    EXPECT_EQ(numbers(d).size(), 3);
    // The search leaves 120 as the one row, and BitBtn2 then accepts the dialog with that row's
    // number.
    d.setText("TranNoEdit", "120");
    d.click("BitBtn2");
  });
  TCBBnkTranListForm list(nullptr);
  list.iCoyCode = QStringLiteral("1");
  list.sBnkLink = QStringLiteral("1-010203-1234567-00");
  list.sAcctName = QStringLiteral("Cheque account");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_EQ(list.sNoHolder, "120");
}

TEST_F(TransactionList, SelectOnAnEmptyTransactionListReturnsZero) {
  GTestScript script;
  script.expectWindow<TCBBnkTranListForm>([](TCBBnkTranListForm&, Driver& d) {
    EXPECT_TRUE(numbers(d).isEmpty());
    d.click("BitBtn2");
  });
  TCBBnkTranListForm list(nullptr);
  list.iCoyCode = QStringLiteral("1");
  list.sBnkLink = QStringLiteral("1-010203-1234567-00");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  // The dialog is accepted even with nothing to choose, so a caller has to look for "0" as well as
  // at the dialog's result.
  EXPECT_EQ(list.sNoHolder, "0");
}

}  // namespace
}  // namespace cashbook
