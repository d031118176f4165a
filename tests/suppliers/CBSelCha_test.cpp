/*
 * Checks the picker that offers a supplier's unpaid invoice lines and returns the chosen one
 * through the form's fields. The fixture spreads lines over two companies and two suppliers with
 * overlapping codes, so a lookup that ignored company, supplier or paid state would bring in a
 * wrong row. A test queues its driving function, sets the company and supplier key, shows the
 * picker modally and reads the fields once it has closed.
 */
#include "suppliers/CBSelCha.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The invoice and account of each line the grid shows, joined by "|".
QStringList chargeLines(Driver& d) {
  // Column 2 is left out of the joined line. If no grid is found the loop is skipped and the list
  // stays empty.
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
    out << grid->cellText(r, 0) + u'|' + grid->cellText(r, 1) + u'|' + grid->cellText(r, 3);
  return out;
}

bool taxShown(Driver& d) {
  return !d.find<QLabel>("TaxLabel")->isHidden() && !d.find<QLabel>("TaxCaption")->isHidden();
}

class UnpaidChargesPicker : public ::testing::Test {
 protected:
  UnpaidChargesPicker() {
    df.addRow("CBAccDet",
              {{"COYCODE", "2"}, {"ACCTCODE", "MAT"}, {"DESCR", "Materials"}, {"GSTAPPLIES", 1}});
    df.addRow("CBAccDet",
              {{"COYCODE", "2"}, {"ACCTCODE", "WAGES"}, {"DESCR", "Wages"}, {"GSTAPPLIES", 0}});
    // Company 1 has an account of the same code that carries no GST.
    df.addRow(
        "CBAccDet",
        {{"COYCODE", "1"}, {"ACCTCODE", "MAT"}, {"DESCR", "Mats and rugs"}, {"GSTAPPLIES", 0}});
    testing::addInvoiceLine(df, 2, "HARDCO", "B20", 1, "MAT", 230.0);
    // A10 gets one line on an account without GST and one on an account with it. It is added after
    // B20 so that the order of adding differs from the order by invoice.
    testing::addInvoiceLine(df, 2, "HARDCO", "A10", 1, "WAGES", 50.0);
    testing::addInvoiceLine(df, 2, "HARDCO", "A10", 2, "MAT", 115.0);
    testing::addInvoiceLine(df, 2, "HARDCO", "A05", 1, "MAT", 70.0, "B");  // paid
    testing::addInvoiceLine(df, 2, "PLUMB", "P1", 1, "MAT", 10.0);
    testing::addInvoiceLine(df, 1, "HARDCO", "X99", 1, "MAT", 20.0);
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(UnpaidChargesPicker, OffersTheUnpaidLinesOfTheSupplierAndReturnsTheOneChosen) {
  script.expectWindow<TSelectSuppCharges>([](TSelectSuppCharges& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Select Hardware Co charges for payment.");
    const QStringList lines = chargeLines(d);
    // Six lines were added; the paid A05, PLUMB's P1 and company 1's X99 must drop out.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], "B20|MAT|230.00");
    EXPECT_TRUE(lines[0].startsWith(u"A10|") && lines[1].startsWith(u"A10|")) << "by invoice";

    d.click("DBNavigator1Last");
    EXPECT_EQ(d.text("InvNoLabel"), "B20");
    EXPECT_EQ(d.text("AcctLabel"), "MAT");
    EXPECT_EQ(d.text("AcctDescLabel"), "Materials") << "the company's own account";
    EXPECT_EQ(d.text("NarrativeLabel"), "Line 1 of B20");
    EXPECT_EQ(d.text("AmountLabel"), "230.00");
    // The amount includes the tax: 230.00 at 15% is 200.00 plus 30.00.
    EXPECT_EQ(d.text("TaxLabel"), "30.00");
    EXPECT_TRUE(taxShown(d));
    d.click("DBNavigator1First");
    // The order of the two A10 lines is left open, so the test steps on once if MAT comes first.
    if (d.text("AcctLabel") != "WAGES") d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("AcctDescLabel"), "Wages");
    EXPECT_FALSE(taxShown(d)) << "no GST on the account";
    d.click("BitBtn1");
  });
  TSelectSuppCharges picker(nullptr);
  picker.iCoyNo = 2;
  picker.sSuppCoy = QStringLiteral("2-HARDCO");
  picker.setWindowTitle(QStringLiteral("Select Hardware Co charges for payment."));
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_EQ(picker.sInvoiceNo, "A10");
  EXPECT_EQ(picker.sAcctNo, "WAGES");
  // Invoice, supplier and line number joined; the number tells the two lines of A10 apart.
  EXPECT_EQ(picker.sInvSupLine, "A10-HARDCO-1");
  EXPECT_EQ(picker.sLineDesc, "Line 1 of A10");
}

TEST_F(UnpaidChargesPicker, NothingToPayOffersNothing) {
  script.expectWindow<TSelectSuppCharges>([](TSelectSuppCharges& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Select Supplier charges for payment");
    EXPECT_EQ(chargeLines(d), QStringList{});
    EXPECT_FALSE(d.isEnabled("BitBtn1"));
    EXPECT_EQ(d.text("InvNoLabel"), "");
    d.click("ExitBitBtn");
  });
  TSelectSuppCharges picker(nullptr);
  picker.iCoyNo = 2;
  // No lines exist for this key, and no title is set on this picker, so the window shows its
  // default one.
  picker.sSuppCoy = QStringLiteral("2-NOBODY");
  EXPECT_EQ(ui::showModal(picker), QDialog::Rejected);
  EXPECT_EQ(picker.sInvoiceNo, "");
  EXPECT_EQ(picker.sInvSupLine, "");
}

}  // namespace
}  // namespace suppliers
