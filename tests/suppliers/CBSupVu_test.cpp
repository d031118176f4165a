/*
 * Runs the supplier picker as a modal dialog and checks which suppliers it lists, how its two
 * search boxes narrow them, and which code the caller gets back. The caller sets iCoyNo before
 * showing the dialog and reads sSelCode after it closes. One script opens the maintenance window
 * from inside the picker's own script, to check that the list is read again afterwards.
 */
#include "suppliers/CBSupVu.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>

#include "suppliers/CBAESup.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The codes the picker's grid shows, top to bottom.
QStringList pickerCodes(Driver& d) {
  QStringList codes;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  // A grid that is not found gives an empty list, so the comparison fails instead of the program
  // crashing.
  for (int r = 0; grid && r < grid->model()->rowCount(); ++r) codes << grid->cellText(r, 0);
  return codes;
}

// Lets the search cases compare contents without depending on the order in which a search lists
// them.
QStringList sortedCodes(QStringList codes) {
  codes.sort();
  return codes;
}

// The suppliers are added out of order to show that the picker sorts them. XRDCX of company 2
// contains "RDC" and must stay out of every result for company 1.
class SupplierPicker : public ::testing::Test {
 protected:
  SupplierPicker() {
    testing::addSupplier(df, 1, "ZETA", "Zeta Hardware");
    testing::addSupplier(df, 1, "HARDCO", "Hardware Co", {{"FULLNAME", "Mere T Rata"}});
    testing::addSupplier(df, 1, "BRDCO", "Bird Company");
    testing::addSupplier(df, 1, "AB_1", "Underscore Ltd");
    testing::addSupplier(df, 1, "ABX1", "Letters Ltd");
    testing::addSupplier(df, 2, "XRDCX", "Other company's hardware");
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierPicker, ListsTheCompanysSuppliersAndSearchesAnywhereInAnyCase) {
  script.expectWindow<TSupplierViewForm>([](TSupplierViewForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "View/Select Suppliers for : Name");
    // ABX1 comes before AB_1 because 'X' has a lower character code than '_'.
    EXPECT_EQ(pickerCodes(d), (QStringList{"ABX1", "AB_1", "BRDCO", "HARDCO", "ZETA"}));
    EXPECT_EQ(d.find<ui::BandedGrid>("DBGrid1")->cellText(3, 3), "Mere T Rata");
    struct Case {
      const char* box;
      const char* typed;
      QStringList codes;
    } cases[] = {
        {"CodeSearchEdit", "rdc", {"BRDCO", "HARDCO"}},
        {"CodeSearchEdit", " RDC ", {"BRDCO", "HARDCO"}},
        {"CodeSearchEdit", "b_1", {"AB_1"}},  // '_' is a letter here, not a wildcard
        {"CodeSearchEdit", "%", {}},
        {"CodeSearchEdit", "", {"ABX1", "AB_1", "BRDCO", "HARDCO", "ZETA"}},
        {"NameSearchEdit", "hardWARE", {"HARDCO", "ZETA"}},
        {"NameSearchEdit", "company", {"BRDCO"}},
        {"NameSearchEdit", "nothing like it", {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box) + " " + c.typed);
      d.setText(c.box, c.typed);
      EXPECT_EQ(sortedCodes(pickerCodes(d)), c.codes);
    }
    d.click("DisplayAllBitBtn");
    EXPECT_EQ(pickerCodes(d), (QStringList{"ABX1", "AB_1", "BRDCO", "HARDCO", "ZETA"}));
    // Next moves from the first row, ABX1, to AB_1, the code expected after the dialog is
    // accepted.
    d.click("DBNavigator1Next");
    d.click("BitBtn3");
  });
  TSupplierViewForm picker(nullptr);
  picker.iCoyNo = 1;
  picker.setWindowTitle(QStringLiteral("View/Select Suppliers for : Name"));
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_EQ(picker.sSelCode, "AB_1");
}

TEST_F(SupplierPicker, CloseGivesCancelAndAnEmptyListAnEmptyCode) {
  script.expectWindow<TSupplierViewForm>([](TSupplierViewForm&, Driver& d) {
    d.click("DBNavigator1Last");
    d.click("CloseBitBtn");
  });
  TSupplierViewForm picker(nullptr);
  picker.iCoyNo = 1;
  EXPECT_EQ(ui::showModal(picker), QDialog::Rejected);
  // Moving to the last row is not a selection: closing leaves the code empty.
  EXPECT_EQ(picker.sSelCode, "");

  script.expectWindow<TSupplierViewForm>([](TSupplierViewForm&, Driver& d) {
    EXPECT_EQ(pickerCodes(d), QStringList{});
    d.click("BitBtn3");
  });
  TSupplierViewForm empty(nullptr);
  // Company 7 has no suppliers, and accepting the empty list still closes the dialog as accepted.
  empty.iCoyNo = 7;
  EXPECT_EQ(ui::showModal(empty), QDialog::Accepted);
  EXPECT_EQ(empty.sSelCode, "");
}

TEST_F(SupplierPicker, SuppliersOpensMaintenanceAndTheListIsReadAgainAfterASave) {
  script.expectWindow<TSupplierViewForm>([this](TSupplierViewForm&, Driver& d) {
    d.setText("CodeSearchEdit", "rdc");
    // Registered before the click below, which returns only after the maintenance window has
    // closed.
    script.expectWindow<TAddEditSuppForm>([](TAddEditSuppForm& m, Driver& md) {
      EXPECT_EQ(m.iCoyCode, 1);
      EXPECT_EQ(m.sSuppCoy, "");
      EXPECT_EQ(md.text("SuppCodeEdit"), "ZETA") << "the company's first supplier";
      md.click("AddBitBtn");
      md.setText("SuppCodeEdit", "AAA");
      md.setText("BusNameEdit", "First of all");
      md.click("SaveBitBtn");
      md.click("ExitBitBtn");
    });
    d.click("SuppliersBitBtn");
    // The earlier "rdc" search no longer applies after the reload, and the first row, AAA, becomes
    // the current one.
    EXPECT_EQ(pickerCodes(d), (QStringList{"AAA", "ABX1", "AB_1", "BRDCO", "HARDCO", "ZETA"}));
    d.click("BitBtn3");
  });
  TSupplierViewForm picker(nullptr);
  picker.iCoyNo = 1;
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_EQ(picker.sSelCode, "AAA");
}

}  // namespace
}  // namespace suppliers
