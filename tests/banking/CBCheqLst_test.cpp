/*
 * Opens the cheque list of a company as a picker and checks which payments it lists, how its
 * number search moves through them and what it hands back. The caller sets the company, and a
 * supplier if wanted, before showing the form, then reads the chosen number from sNoHolder once it
 * closes.
 */
#include "banking/CBCheqLst.h"

#include <gtest/gtest.h>

#include "banking/cheque_rows.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testing::addPayment;
using testing::Payee;
using ui::Driver;
using ui::testing::GTestScript;

// Column 0 of the grid from top to bottom; a missing grid gives an empty list.
QStringList chequeNumbers(Driver& d) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  for (int r = 0; grid && r < grid->model()->rowCount(); ++r) out << grid->cellText(r, 0);
  return out;
}
// The row counts from 0 and is taken from the grid's source.
int chequeRow(Driver& d) { return d.find<ui::BandedGrid>("DBGrid1")->source()->currentRow(); }

class ChequePicker : public ::testing::Test {
 protected:
  // Payments are added out of date order so that the list has to sort them. 746 belongs to company
  // 3 but shares its supplier code with payments of company 2, so it shows up if the company is
  // not applied.
  ChequePicker() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    addPayment(df, 2, 745, {2026, 3, 9}, 92.00, Payee::kSupplier, "HARDCO", 12.00);
    addPayment(df, 2, 731, {2026, 1, 5}, 10.00, Payee::kMisc, "Joe Bloggs");
    addPayment(df, 2, 750, {2026, 4, 2}, 30.00, Payee::kSupplier, "HARDCO");
    addPayment(df, 2, 733, {2026, 2, 1}, 40.00, Payee::kSupplier, "PIPES");
    // A transfer of the same day as 745: its `CHEQUENO` is "0".
    addPayment(df, 2, 744, {2026, 3, 9}, 5.00, Payee::kMisc, "Bank fees", 0.0,
               {{"CHEQUENO", "0"}, {"PAYTYPE", "EDI"}});
    addPayment(df, 3, 746, {2026, 3, 9}, 99.00, Payee::kSupplier, "HARDCO");
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ChequePicker, ListsOldestFirstAndGoesToANumber) {
  script.expectWindow<TCoyChequeListForm>([this](TCoyChequeListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Cheques issued by : Kowhai Plumbing");
    // Oldest date first; 744 and 745 share 9 March and follow their numbers.
    EXPECT_EQ(chequeNumbers(d), QStringList({"731", "733", "744", "745", "750"}));
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    EXPECT_EQ(grid->cellText(3, 1), "0305-880012");
    EXPECT_EQ(grid->cellText(3, 3), "09 March 2026");
    EXPECT_EQ(grid->cellText(3, 4), "92.00");
    EXPECT_EQ(grid->cellText(3, 5), "12.00");
    EXPECT_EQ(chequeRow(d), 0);
    // The transfer is found under 744 although its CHEQUENO is "0", while a search for 0 further
    // down finds nothing.
    d.setText("Edit1", "744");
    d.click("GoBtn");
    EXPECT_EQ(chequeRow(d), 2);
    d.setText("Edit1", "745");
    d.click("GoBtn");
    EXPECT_EQ(chequeRow(d), 3);
    // A number that is not in the list leaves the current row alone and raises no message.
    for (const char* nothing : {"0", "", "999", "746"}) {  // 746 is another company's
      d.setText("Edit1", nothing);
      d.click("GoBtn");
      EXPECT_EQ(chequeRow(d), 3) << nothing;
    }
    script.expectMessage({.text = "Number : '7x' is not a whole number.", .beep = true});
    d.setText("Edit1", "7x");
    d.click("GoBtn");
    EXPECT_EQ(chequeRow(d), 3);
    EXPECT_EQ(chequeNumbers(d).size(), 5);
    d.click("BitBtn2");
  });
  TCoyChequeListForm list(nullptr);
  list.iCoyCode = 2;
  // A value left by an earlier use must be replaced, here by the number of row 3.
  list.sNoHolder = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_EQ(list.sNoHolder, "745");
}

TEST_F(ChequePicker, OneSuppliersPaymentsOrNoneAtAll) {
  script.expectWindow<TCoyChequeListForm>([](TCoyChequeListForm&, Driver& d) {
    EXPECT_EQ(chequeNumbers(d), QStringList({"745", "750"}));
    d.click("BitBtn1");
  });
  TCoyChequeListForm list(nullptr);
  list.iCoyCode = 2;
  list.sSuppCode = QStringLiteral("HARDCO");
  list.sNoHolder = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
  // Cancelling clears the old value, so a caller cannot mistake it for a choice.
  EXPECT_EQ(list.sNoHolder, "");

  script.expectWindow<TCoyChequeListForm>([](TCoyChequeListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Cheques issued by : ");
    EXPECT_TRUE(chequeNumbers(d).isEmpty());
    d.click("BitBtn2");
  });
  TCoyChequeListForm empty(nullptr);
  // Company 9 has no CBCntrl row and no payments, hence the title without a name.
  empty.iCoyCode = 9;
  EXPECT_EQ(ui::showModal(empty), QDialog::Accepted);
  // Accepting an empty list gives "0", which differs from the empty text left by a cancel.
  EXPECT_EQ(empty.sNoHolder, "0");
}

}  // namespace
}  // namespace banking
