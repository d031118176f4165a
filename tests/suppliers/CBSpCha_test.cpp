/*
 * Covers the window that lists a supplier's invoices and returns the one chosen, along with the
 * supplier picker and the maintenance window reached from it. The fixture seeds two companies that
 * share the code HARDCO, then shows the form for company 2 on a given supplier key and collects
 * its result. Two navigators are driven: DBNavigator1 moves through the invoices and DBNavigator2
 * through the suppliers, which reloads the invoice grid.
 */
#include "suppliers/CBSpCha.h"

#include <gtest/gtest.h>

#include "suppliers/CBAESup.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Each row of the invoice grid, its cells joined by "|".
QStringList invoiceRows(Driver& d) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  for (int r = 0; grid && r < grid->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c) cells << grid->cellText(r, c);
    out << cells.join(u'|');
  }
  return out;
}

// The strings are the form's fields read after it closed; they stay empty when no invoice was
// chosen.
struct ChargesResult {
  int modal = 0;
  QString invSupCoy, suppCode, suppInv;
};

class SupplierChargesPicker : public ::testing::Test {
 protected:
  SupplierChargesPicker() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    // Company 1's suppliers come first in key order; company 2 must never reach them.
    testing::addSupplier(df, 1, "AAA", "Company one's first");
    testing::addSupplier(df, 1, "HARDCO", "Company one's Hardco");
    // Suppliers go in out of key order, and B20 before A10, so the sorted lists the tests expect
    // cannot come from the order of adding.
    testing::addSupplier(df, 2, "PLUMB", "Plumbing Supplies");
    testing::addSupplier(df, 2, "HARDCO", "Hardware Co");
    testing::addSupplier(df, 2, "EMPTY", "No invoices Ltd");
    testing::addInvoice(df, 2, "HARDCO", "B20", 230.0, 0.0, {2025, 6, 1});
    testing::addInvoice(df, 2, "HARDCO", "A10", 115.0, 115.0, {2025, 5, 20});
    testing::addInvoice(df, 1, "HARDCO", "X99", 50.0);  // the same code in company 1
    testing::addInvoice(df, 2, "PLUMB", "P1", 10.0);
  }
  template <class F>
  ChargesResult run(const QString& suppCoy, F act) {
    script.expectWindow<TSupplierChargesForm>(act);
    TSupplierChargesForm form(nullptr);
    form.iCoyCode = 2;
    form.sSuppCoy = suppCoy;
    const int modal = ui::showModal(form);
    return {modal, form.sInvSupCoy, form.sSuppCode, form.sSuppInv};
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierChargesPicker, ListsEveryInvoiceOfTheSupplierInTheCompany) {
  const auto r = run(QStringLiteral("2-HARDCO"), [](TSupplierChargesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Viewing unpaid invoices for : Kowhai Plumbing  by Supplier.");
    EXPECT_EQ(d.text("SuppCodeLabel"), "HARDCO");
    EXPECT_EQ(d.text("SuppNameLabel"), "Hardware Co");
    // A10 is paid in full and still listed. The last three cells are the amount paid, the total
    // and the tax within the total: at 15%, 115.00 holds 15.00 and 230.00 holds 30.00.
    EXPECT_EQ(invoiceRows(d), (QStringList{"A10|Invoice A10|20 May 2025|115.00|115.00|15.00",
                                           "B20|Invoice B20|01 June 2025|0.00|230.00|30.00"}));
    d.click("DBNavigator1Last");
    d.click("BitBtn1");
  });
  EXPECT_EQ(r.modal, QDialog::Accepted);
  // The invoice key ends with the company, while the supplier key 2-HARDCO begins with it.
  EXPECT_EQ(r.invSupCoy, "B20-HARDCO-2");
  EXPECT_EQ(r.suppCode, "HARDCO");
  EXPECT_EQ(r.suppInv, "B20");
}

// The navigator walked every company's suppliers and an empty key opened on the table's first.
TEST_F(SupplierChargesPicker, MovesOnlyThroughTheCompanysSuppliers) {
  const auto r = run(QString(), [](TSupplierChargesForm&, Driver& d) {
    EXPECT_EQ(d.text("SuppCodeLabel"), "EMPTY") << "the company's first in key order";
    EXPECT_EQ(invoiceRows(d), QStringList{});
    d.click("DBNavigator2Next");
    EXPECT_EQ(d.text("SuppCodeLabel"), "HARDCO");
    EXPECT_EQ(invoiceRows(d).size(), 2);
    d.click("DBNavigator2Last");
    EXPECT_EQ(d.text("SuppCodeLabel"), "PLUMB");
    EXPECT_FALSE(d.isEnabled("DBNavigator2Next")) << "the company's last supplier";
    d.click("DBNavigator2First");
    // Back on EMPTY there is no invoice to choose. The dialog still ends as accepted but its
    // strings are empty, so a caller cannot take Accepted alone as proof of a choice.
    d.click("BitBtn1");
  });
  EXPECT_EQ(r.modal, QDialog::Accepted);
  EXPECT_EQ(r.invSupCoy, "");
  EXPECT_EQ(r.suppCode, "");
  EXPECT_EQ(r.suppInv, "");

  // A key of another company is not this company's supplier.
  run(QStringLiteral("1-AAA"), [](TSupplierChargesForm&, Driver& d) {
    // A key that does not belong to the company falls back to its first supplier, just as an empty
    // key does.
    EXPECT_EQ(d.text("SuppCodeLabel"), "EMPTY");
    d.click("ExitBitBtn");
  });
}

// View/Select took the first supplier of any company with the code returned.
TEST_F(SupplierChargesPicker, ViewSelectShowsTheCompanysSupplierOfTheCodeChosen) {
  const auto r = run(QStringLiteral("2-PLUMB"), [this](TSupplierChargesForm&, Driver& d) {
    script.expectWindow<TSupplierViewForm>([](TSupplierViewForm& p, Driver& pd) {
      EXPECT_EQ(p.iCoyNo, 2);
      EXPECT_EQ(p.windowTitle(), "View/select Supplier for : Kowhai Plumbing");
      EXPECT_TRUE(pd.isEnabled("BitBtn3"));
      // HARD is only the start of a code; the search moves to HARDCO, and BitBtn3 returns that
      // supplier.
      pd.setText("CodeSearchEdit", "HARD");
      pd.click("BitBtn3");
    });
    d.click("ViewSelBitBtn");
    EXPECT_EQ(d.text("SuppNameLabel"), "Hardware Co");
    EXPECT_EQ(invoiceRows(d).size(), 2);

    // Given a result instead of a function, the script ends the picker with that result.
    script.expectWindow<TSupplierViewForm>(QDialog::Rejected);
    d.click("ViewSelBitBtn");
    EXPECT_EQ(d.text("SuppCodeLabel"), "HARDCO") << "Cancel changes nothing";

    // A supplier added through the picker's maintenance is found on its return.
    script.expectWindow<TSupplierViewForm>([this](TSupplierViewForm&, Driver& pd) {
      // Queued inside the picker's function because maintenance opens during the picker's own
      // click. The three modal windows are nested and close from the innermost outwards.
      script.expectWindow<TAddEditSuppForm>([](TAddEditSuppForm&, Driver& md) {
        md.click("AddBitBtn");
        md.setText("SuppCodeEdit", "NEWCO");
        md.setText("BusNameEdit", "New Company");
        md.click("SaveBitBtn");
        md.click("ExitBitBtn");
      });
      pd.click("SuppliersBitBtn");
      // NEWCO was stored while the picker was open, so it can be found only if the picker sees the
      // table as it stands after maintenance closes.
      pd.setText("CodeSearchEdit", "NEWCO");
      pd.click("BitBtn3");
    });
    d.click("ViewSelBitBtn");
    EXPECT_EQ(d.text("SuppNameLabel"), "New Company");
    EXPECT_EQ(invoiceRows(d), QStringList{});
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(r.modal, QDialog::Rejected);
  // NEWCO was on show when the window was left through Exit, yet nothing is reported as chosen.
  EXPECT_EQ(r.invSupCoy, "");
}

}  // namespace
}  // namespace suppliers
