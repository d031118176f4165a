// The three job-costing pickers: employees, work types and plant.
#include "clients/JobCostingPicker.h"

#include <gtest/gtest.h>

#include "clients/EmpList.h"
#include "clients/PltList.h"
#include "clients/TypeLst.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

QStringList pickerCodes(Driver& d) {
  QStringList codes;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  if (!grid) return codes;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    codes << grid->cellText(r, 0) + "|" + grid->cellText(r, 1);
  return codes;
}

class JobCostingPickerTest : public ::testing::Test {
 protected:
  void addModule() {
    df.createTable("Timcode");
    df.createTable("Jobtype");
    df.createTable("QNVPLANT");
    df.addRow("Timcode", {{"COYCODE", 1}, {"EMPCODE", "ANA"}, {"EMPFULLNA", "Ana Tui"}, {"ACTIVE", 1}});
    df.addRow("Timcode", {{"COYCODE", 1}, {"EMPCODE", "BEN"}, {"EMPFULLNA", "Ben Ru"}, {"ACTIVE", 0}});
    df.addRow("Timcode", {{"COYCODE", 2}, {"EMPCODE", "CAL"}, {"EMPFULLNA", "Cal"}});
    df.addRow("Jobtype", {{"COYCODE", 1}, {"TYPECODE", "FENCE"}, {"TYPEDESC", "Fencing"}});
    df.addRow("Jobtype", {{"COYCODE", 2}, {"TYPECODE", "ROOF"}, {"TYPEDESC", "Roofing"}});
    df.addRow("QNVPLANT", {{"COYCODE", 1}, {"PLTCODE", "TRUCK"}, {"PLTDESC", "Truck"}, {"STATUS", "A"}});
    df.addRow("QNVPLANT", {{"COYCODE", 1}, {"PLTCODE", "DIGGER"}, {"PLTDESC", "Digger"}, {"STATUS", "X"}});
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Kowhai Fencing"}});
  }

  template <class Picker>
  Picker* pick(const QStringList& expected, const QString& title, bool choose) {
    script.expectWindow<Picker>([=](Picker& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), title);
      EXPECT_EQ(pickerCodes(d), expected);
      EXPECT_EQ(d.isEnabled("SelectButton"), !expected.isEmpty());
      if (choose) {
        if (expected.size() > 1) d.click("DBNavigator1Last");
        d.click("SelectButton");
      } else {
        d.click("ExitButton");
      }
    });
    auto* p = new Picker(nullptr);
    p->iCoyCode = 1;
    EXPECT_EQ(ui::showModal(*p), choose ? QDialog::Accepted : QDialog::Rejected);
    return p;
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(JobCostingPickerTest, ListTheCompanysRowsAndHandBackTheCode) {
  addModule();
  std::unique_ptr<TEmpListForm> emp(pick<TEmpListForm>(
      {"ANA|Ana Tui", "BEN|Ben Ru"}, "List/select employees and vehicles for :Kowhai Fencing", true));
  EXPECT_TRUE(emp->bSelected);
  EXPECT_EQ(emp->CodeHolder, "BEN") << "inactive employees too";
  std::unique_ptr<TWorkTypeForm> type(
      pick<TWorkTypeForm>({"FENCE|Fencing"}, "View/Select Work Types", true));
  EXPECT_EQ(type->CodeHolder, "FENCE");
  std::unique_ptr<TPlantListForm> plant(pick<TPlantListForm>(
      {"DIGGER|Digger", "TRUCK|Truck"}, "List/select plant for :Kowhai Fencing", true));
  EXPECT_EQ(plant->CodeHolder, "TRUCK") << "by code, whatever the status";

  std::unique_ptr<TEmpListForm> none(pick<TEmpListForm>(
      {"ANA|Ana Tui", "BEN|Ben Ru"}, "List/select employees and vehicles for :Kowhai Fencing", false));
  EXPECT_FALSE(none->bSelected);
  EXPECT_EQ(none->CodeHolder, "");
}

TEST_F(JobCostingPickerTest, WithoutTheModuleTheListsAreEmpty) {
  std::unique_ptr<TEmpListForm> emp(
      pick<TEmpListForm>({}, "List/select employees and vehicles for :Name", false));
  std::unique_ptr<TWorkTypeForm> type(pick<TWorkTypeForm>({}, "View/Select Work Types", false));
  std::unique_ptr<TPlantListForm> plant(
      pick<TPlantListForm>({}, "List/select plant for :Name", false));
  EXPECT_FALSE(plant->bSelected);
}

}  // namespace
}  // namespace clients
