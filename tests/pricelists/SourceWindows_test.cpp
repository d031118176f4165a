// The wholesale and retailer sources as the load and update windows offer them.
#include <gtest/gtest.h>

#include <QLabel>

#include "pricelists/MatUpdate.h"
#include "pricelists/PLLoad.h"
#include "pricelists/QNVload.h"
#include "pricelists_fixture.h"
#include "ui/ui_script.h"

namespace pricelists {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

QString labelText(QWidget& w, const char* name) {
  return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}
bool isHiddenIn(QWidget& w, const char* name) {
  return w.findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
}

class SourceWindows : public testing::PriceListTest {
 protected:
  SourceWindows() { df.addRow("INVLINES", {{"COYCODE", 2}, {"INVLINENO", 4}}); }
  template <class W, class F>
  void show(GTestScript& script, F act) {
    script.expectWindow<W>(QDialog::Accepted, std::move(act));
    W form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  static void getList(GTestScript& script, Driver& d, const QString& path) {
    script.expectWindow<TLoadSupplierListFile>([path](TLoadSupplierListFile&, Driver& p) {
      p.setText("Edit1", path);
      p.click("ConfirmBtn");
    });
    d.click("GetListButton");
  }
};

TEST_F(SourceWindows, LumexCountsItsLinesInTheStatusLine) {
  QStringList lines = {R"("Code","Desc","Unit","Retail","Trade","Buy")"};
  for (int i = 1; i <= 25; ++i)
    lines << QStringLiteral(R"("LX%1","Lamp","EA","2.00","1.50","1.00")").arg(i);
  const QString list = writeList(lines);
  const QString heading = writeList({lines.first()}, "heading.txt");
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Lumex Electrical");
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, heading);
    d.click("LoadButton");
    script.expectMessage({.text = "Importing of Lumex Electrical stock list failed. The list holds "
                                  "no product line. Nothing was stored.",
                          .beep = true});
    script.expectMessage({.text = "Stock list load did not complete. You may need to run update."});
    script.runPosted();
    getList(script, d, list);
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 25 successfully loaded."});
    script.runPosted();
    EXPECT_EQ(labelText(w, "StatusLabel"), "Loading....please wait. 25 records loaded.");
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), 25);

  GTestScript update;
  show<TMaterialsPriceUpdateForm>(update, [&](TMaterialsPriceUpdateForm&, Driver& d) {
    d.choose("ComboBox1", "Lumex Electrical");
    getList(update, d, heading);
    d.click("UpdateButton");
    update.expectMessage({.text = "Updating of Lumex Electrical price list failed. Did you "
                                  "download this from the Lumex web site? The list holds no "
                                  "product line. Nothing was changed.",
                          .beep = true});
    update.expectMessage(
        {.text = "Price list update failed. Make sure you have the correct list."});
    update.runPosted();
    d.click("ExitButton");
  });
}

TEST_F(SourceWindows, PluvoOffersItsLinesAndGroupsChoice) {
  const QString list = writeList({R"(5521,"x","Elbow","EA",4.80,2.10,"FITT","ELB")"});
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Pluvo");
    EXPECT_FALSE(isHiddenIn(w, "KorimartBox"));
    EXPECT_FALSE(isHiddenIn(w, "PluvoLinesGroup"));
    EXPECT_TRUE(isHiddenIn(w, "DivisionGroup"));
    EXPECT_TRUE(isHiddenIn(w, "LineGroupBox"));
    d.setChecked("IgnorePluvoLinesRadio", true);
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, list);
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 1 successfully loaded."});
    script.runPosted();
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"STKLINE", "STKGROUP", "SUPPCODE"}), QStringList{"FITT|ELB|BOLTCO"});
  EXPECT_EQ(rowCount("StkLine"), 0);
}

TEST_F(SourceWindows, TheRetailersMainListTakesAMultiplierAndNoSupplier) {
  df.addRow("VOLTAROSPL", {{"COYCODE", 5}, {"PRODCODE", "OTHER"}, {"PRICE1", 1}});
  const QString list = writeList({"h", "Q20,,Relay 12V,10.00,$8.00,5,7.00,20,6.00,"});
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Voltaros - with price breaks");
    EXPECT_FALSE(isHiddenIn(w, "VoltarosBox"));
    EXPECT_TRUE(isHiddenIn(w, "SuppCodeEdit"));
    EXPECT_EQ(d.text("MultiplierEdit"), "0.00");
    getList(script, d, list);
    script.expectMessage({.text = "Enter the currency conversion multiplier. Or supplier record "
                                  "not created",
                          .beep = true});
    d.click("LoadButton");
    EXPECT_FALSE(script.hasPosted());
    d.setText("MultiplierEdit", "1.5");
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 1 successfully loaded."});
    script.runPosted();
    EXPECT_EQ(labelText(w, "LookupProgressLabel"), "Loading Voltaros stock Look up. 1 Loaded.");
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE", "PRICE1"}),
            QStringList({"5|OTHER|1", "2|Q20|12"}));

  GTestScript update;
  show<TMaterialsPriceUpdateForm>(update, [&](TMaterialsPriceUpdateForm& w, Driver& d) {
    d.choose("ComboBox1", "Voltaros/Circuva - with price breaks");
    EXPECT_FALSE(isHiddenIn(w, "VoltarosBox"));
    getList(update, d, list);
    update.expectMessage(
        {.text = "Please enter the currency conversion multiplier.", .beep = true});
    d.click("UpdateButton");
    d.setText("MultiplierEdit", "2");
    d.click("UpdateButton");
    update.expectMessage({.text = "Price list update completed."});
    update.runPosted();
    EXPECT_EQ(labelText(w, "StatusLabel"), "Updating Voltaros Price list. 1 Updated.");
    d.choose("ComboBox1", "Voltaros - NZ Zilcore");
    EXPECT_TRUE(isHiddenIn(w, "VoltarosBox"));
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE", "PRICE1"}),
            QStringList({"5|OTHER|1", "2|Q20|16"}));
}

}  // namespace
}  // namespace pricelists
