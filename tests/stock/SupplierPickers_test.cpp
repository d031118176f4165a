// The supplier pickers of the stock windows, one shape run over each window: the picker opens on
// the window's company with "Select" enabled, a choice puts its code in the supplier box (and the
// supplier's name beside it), and a picker closed without a choice leaves the box as it was.

#include <gtest/gtest.h>

#include <functional>

#include "stock/QNVAudDi.h"
#include "stock/QNVDetDi.h"
#include "stock/QNVMat.h"
#include "stock/StkConfig.h"
#include "suppliers/CBSupVu.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using suppliers::TSupplierViewForm;
using ui::Driver;
using ui::testing::GTestScript;

class StockSupplierPickers : public ::testing::Test {
 protected:
  StockSupplierPickers() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    for (auto [coy, code, name] : {std::tuple{2, "ACME", "Acme Ltd"},
                                   {2, "ZETA", "Zeta Tools"},
                                   {5, "ZZZ", "Other company"}})
      df.addRow("CBSupp", {{"COYNO", coy},
                           {"SUPPCODE", code},
                           {"SUPPCOY", QString("%1-%2").arg(coy).arg(code)},
                           {"BUSNAME", name}});
  }
  testsupport::DataFolder df;
};

// What the picker shared by every case does: the box shows ACME first; a closed picker leaves it,
// the last supplier chosen replaces it.
void pickSupplier(GTestScript& script, Driver& d) {
  d.setText("SuppCodeEdit", "ACME");
  script.expectWindow<TSupplierViewForm>([](TSupplierViewForm& w, Driver& p) {
    EXPECT_EQ(w.iCoyNo, 2);
    EXPECT_TRUE(p.isEnabled("BitBtn3"));
    p.click("DBNavigator1Last");
    p.click("CloseBitBtn");
  });
  d.click("SuppPickButton");
  EXPECT_EQ(d.text("SuppCodeEdit"), "ACME") << "closed without a choice";
  EXPECT_EQ(d.text("SuppNameLabel"), "Acme Ltd");
  script.expectWindow<TSupplierViewForm>([](TSupplierViewForm&, Driver& p) {
    p.click("DBNavigator1Last");
    p.click("BitBtn3");
  });
  d.click("SuppPickButton");
  EXPECT_EQ(d.text("SuppCodeEdit"), "ZETA");
  EXPECT_EQ(d.text("SuppNameLabel"), "Zeta Tools");
}

TEST_F(StockSupplierPickers, ChoosingFillsTheSupplierAndClosingLeavesIt) {
  struct Case {
    const char* window;
    std::function<void(GTestScript&)> run;
  };
  // Each opens its window for company 2, reaches the picker as a user would, and leaves.
  const Case cases[] = {
      {"stock window, adding an item",
       [](GTestScript& script) {
         script.expectWindow<TMaterialsForm>([&](TMaterialsForm& w, Driver& d) {
           EXPECT_FALSE(d.isEnabled("SuppPickButton")) << "browsing";
           d.click("AddButton");
           d.setText("DisburseDescriptionEdit", "Typed first");
           pickSupplier(script, d);
           EXPECT_TRUE(w.editState().adding());
           EXPECT_EQ(d.text("DisburseDescriptionEdit"), "Typed first");
           d.click("CancelButton");
           d.click("ExitButton");
         });
         TMaterialsForm form(nullptr);
         form.iCoyCode = 2;
         ui::showModal(form);
       }},
      {"stock configuration, adding a customer number",
       [](GTestScript& script) {
         script.expectWindow<TStockConfigForm>([&](TStockConfigForm&, Driver& d) {
           EXPECT_FALSE(d.isEnabled("SuppPickButton")) << "browsing";
           d.click("CustAddButton");
           pickSupplier(script, d);
           d.click("CustCancelButton");
           d.click("ExitButton");
         });
         TStockConfigForm form(nullptr);
         form.iCoyCode = 2;
         ui::showModal(form);
       }},
      {"stock report by supplier",
       [](GTestScript& script) {
         script.expectWindow<TMatAuditRptForm>([&](TMatAuditRptForm&, Driver& d) {
           pickSupplier(script, d);
           d.click("ExitBtn");
         });
         TMatAuditRptForm form(nullptr);
         form.iCoyCode = 2;
         ui::showModal(form);
       }},
      {"stock report by supplier with details",
       [](GTestScript& script) {
         script.expectWindow<TDetAuditRptForm>([&](TDetAuditRptForm&, Driver& d) {
           pickSupplier(script, d);
           d.click("ExitBtn");
         });
         TDetAuditRptForm form(nullptr);
         form.iCoyCode = 2;
         ui::showModal(form);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    GTestScript script;
    c.run(script);
    script.verify();
  }
}

}  // namespace
}  // namespace stock
