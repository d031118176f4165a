// The list of items on special, its search, and the stock window's jump to the item chosen.

#include "stock/QNVSalesList.h"

#include <gtest/gtest.h>

#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Seeds items for two companies and opens the list from the stock window, so that the filter, the
// search and the way back to the caller are tested together.
class SpecialsList : public ::testing::Test {
 protected:
  SpecialsList() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}}); }
  // WARNPER is the on-special flag. The amounts are the same for every item, so rows differ by
  // code, description, flag and company.
  void addSpecial(const char* code, const char* desc, int special, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", coy},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-" + QString::number(coy)},
                            {"MATDESC", desc},
                            {"WARNPER", special},
                            {"MATNUM", 15.0},
                            {"ITEMWARN", 3.0},
                            {"ITEMLIFE", 0.0},
                            {"MATPRICE", 9.5},
                            {"MATACTIVE", 1}});
  }
  // Reads the codes from top to bottom, so a comparison checks the order of the rows as well as
  // which are listed.
  static QStringList codes(ui::BandedGrid* grid) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, 0);
    return out;
  }
  QString jumpFromSpecials(const std::function<void(TListSaleItemsForm&, Driver&)>& inList) {
    QString shown;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      script.expectWindow<TListSaleItemsForm>(inList);
      d.click("SpecialsButton");
      // Read after the list has closed and before the stock window does, so it is the item that
      // the choice made current.
      shown = d.text("DisburseCodeEdit");
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
    return shown;
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// PLAIN is left out as not on special and ELSE as company 3's. The rest are stored as ZED, ABC,
// MID but first listed by code.
TEST_F(SpecialsList, ListsTheItemsOnSpecialSearchesThemAndJumpsToTheOneChosen) {
  addSpecial("ZED", "Red paint", 1);
  addSpecial("PLAIN", "Red brush", 0);
  addSpecial("ABC", "Blue paint", 1);
  addSpecial("MID", "Dark RED tin", 1);
  addSpecial("ELSE", "Red other", 1, 3);
  const QString shown = jumpFromSpecials([](TListSaleItemsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock items on special for:  Bolt Co");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(codes(grid), QStringList({"ABC", "MID", "ZED"}));
    EXPECT_EQ(grid->cellText(0, 5), "15.00") << "the special's percent";
    // The search trims the text and ignores case: 'red' is found in 'Red paint' and 'Dark RED tin'
    // but not in 'Blue paint'.
    d.setText("SrchDescEdit", " red ");
    EXPECT_EQ(codes(grid), QStringList({"ZED", "MID"})) << "in stored order";
    d.setText("SrchDescEdit", "");
    EXPECT_EQ(codes(grid), QStringList({"ZED", "MID"})) << "clearing keeps the last list";
    // The last row shows which list is in force: MID in the kept search result, where the full
    // list would end with ZED.
    d.click("DBNavigator1Last");
    d.click("SelectBtn");
    EXPECT_TRUE(w.bSelected);
    EXPECT_EQ(w.CodeHolder, "MID");
  });
  EXPECT_EQ(shown, "MID");
}

}  // namespace
}  // namespace stock
