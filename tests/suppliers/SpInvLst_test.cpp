/*
 * Drives the window that lists one supplier's invoices and hands back the number of the chosen
 * one. Each test first scripts what will be done in the window, then sets the supplier key and
 * runs the window modally, and last reads the result from its fields.
 */
#include "suppliers/SpInvLst.h"

#include <gtest/gtest.h>

#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class SupplierInvoicePicker : public ::testing::Test {
 protected:
  // B20 goes in first but is expected second, so the list must be sorted. A10 is fully paid and
  // still listed; C30 belongs to company 3 and must not appear.
  SupplierInvoicePicker() {
    testing::addInvoice(df, 2, "HARDCO", "B20", 230.0, 0.0, {2025, 6, 1});
    testing::addInvoice(df, 2, "HARDCO", "A10", 115.0, 115.0, {2025, 5, 20});
    testing::addInvoice(df, 3, "HARDCO", "C30", 10.0);
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierInvoicePicker, SelectHandsBackTheInvoiceNumber) {
  script.expectWindow<TInvoiceListForm>([](TInvoiceListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "View/Select Supplier Invoices");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 0), "A10");
    EXPECT_EQ(grid->cellText(0, 3), "115.00");
    EXPECT_EQ(grid->cellText(0, 5), "115.00");
    EXPECT_EQ(grid->cellText(1, 0), "B20");
    // Moves off the first row, so that B20 coming back proves the current row is used.
    d.click("DBNavigator1Last");
    d.click("BitBtn1");
  });
  TInvoiceListForm list(nullptr);
  list.sSuppCoy = QStringLiteral("2-HARDCO");
  list.CodeHolder = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_TRUE(list.bSelected);
  EXPECT_EQ(list.CodeHolder, "B20");
}

TEST_F(SupplierInvoicePicker, ASupplierWithoutInvoicesRefusesAnyChoice) {
  script.expectWindow<TInvoiceListForm>([](TInvoiceListForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("BitBtn1"));
    d.click("CloseBitBtn");
  });
  script.expectMessage(
      {.text = "No invoices for this supplier!", .beep = true, .kind = ui::MessageKind::Error});
  TInvoiceListForm list(nullptr);
  list.sSuppCoy = QStringLiteral("2-NOBODY");
  // The old value must be cleared even when nothing is chosen.
  list.CodeHolder = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
  EXPECT_FALSE(list.bSelected);
  EXPECT_EQ(list.CodeHolder, "");
}

}  // namespace
}  // namespace suppliers
