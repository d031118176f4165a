// The wholesale, retailer, book, stock-export and stock-data sources as the load and update
// windows offer them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include "pricelists/MatUpdate.h"
#include "pricelists/PLLoad.h"
#include "pricelists/QNVload.h"
#include "pricelists/ZarnImport.h"
#include "ui/ui_script.h"
#include "zarn_fixture.h"

namespace pricelists {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// `isHidden` reads the widget's own hide flag, not whether it is on screen, so a child of a hidden
// box can still answer false. The name must exist in `w`, because the result of `findChild` is
// used without a null check.
bool isHiddenIn(QWidget& w, const char* name) {
  return w.findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
}

class SourceWindows : public testing::ZarnTest {
 protected:
  SourceWindows() { df.addRow("INVLINES", {{"COYCODE", 2}, {"INVLINENO", 3}, {"DESC", "Line 3"}}); }

  // `act` is handed to the script before the window opens, because `showModal` returns only when
  // the window has closed. Each `act` therefore has to end by clicking `ExitButton`.
  template <class W, class F>
  void show(GTestScript& script, F act) {
    script.expectWindow<W>(QDialog::Accepted, std::move(act));
    W form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // The file window opens from inside the click on `GetListButton`, so the answer to it has to be
  // queued first. `path` is captured by copy, which leaves the queued step independent of the
  // caller's string.
  static void getList(GTestScript& script, Driver& d, const QString& path) {
    script.expectWindow<TLoadSupplierListFile>([path](TLoadSupplierListFile&, Driver& p) {
      p.setText("Edit1", path);
      p.click("ConfirmBtn");
    });
    d.click("GetListButton");
  }
  // Keeps the item order, so comparing with a `QStringList` checks wording, order and number of
  // entries at once.
  static QStringList entries(QWidget& w, const char* list) {
    const auto* box = w.findChild<QComboBox*>(QString::fromLatin1(list));
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  static QString label(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
};

// Both families sit in the lists together; the stock-data supplier's table keeps its place among
// the wholesalers' lists.
TEST_F(SourceWindows, EachWindowOffersTheSourcesInItsOrder) {
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    EXPECT_EQ(entries(w, "ComboBox1"),
              QStringList({"Praxton", "Haldens - with groups and sub-groups",
                           "Haldens - no groups or sub-groups", "Korimart/Velders/Gardwell",
                           "Pluvo", "Ostrand", "Lumex Electrical", "Voltaros - with price breaks",
                           "Zarn stock table", "Brisko (Fenwood, Ashmere)",
                           "Voltaros - NZ Zilcore prices", "Tarvex Inventory",
                           "MYOB retail basics - stock export file (CSV)",
                           "Balvo - stock file (CSV)", "QuickBooks IIF as CSV"}));
    d.click("ExitButton");
  });
  show<TMaterialsPriceUpdateForm>(script, [&](TMaterialsPriceUpdateForm& w, Driver& d) {
    // The update window has 13 entries against 15 in the load window: the two Haldens choices
    // become one and the Zarn table is not offered. The texts differ as well, down to the trailing
    // space in "Haldens ", so a test has to choose a source by the wording of the window it is in.
    EXPECT_EQ(entries(w, "ComboBox1"),
              QStringList({"Praxton", "Haldens ", "Korimart/Velders/Gardwell", "Pluvo", "Ostrand",
                           "Lumex Electrical", "Voltaros/Circuva - with price breaks",
                           "Brisko (Fenwoods, Ashmeres)", "Voltaros - NZ Zilcore",
                           "Tarvex Systems Inventory", "MYOB - stock import (CSV)",
                           "Balvo - stock (CSV)", "QuickBooks - IIF file to CSV"}));
    d.click("ExitButton");
  });
}

TEST_F(SourceWindows, LumexCountsItsLinesInTheStatusLine) {
  QStringList lines = {R"("Code","Desc","Unit","Retail","Trade","Buy")"};
  for (int i = 1; i <= 25; ++i)
    lines << QStringLiteral(R"("LX%1","Lamp","EA","2.00","1.50","1.00")").arg(i);
  const QString list = writeList(lines);
  // `writeList` opens its file for writing and so empties it; without a second name this list
  // would replace the 25 product lines in `list.txt`.
  const QString heading = writeList({lines.first()}, "heading.txt");
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Lumex Electrical");
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, heading);
    d.click("LoadButton");
    // The click on `LoadButton` only posts the run, so its messages can still be queued here,
    // before `runPosted` carries it out. The source's own message comes first, with a beep, then
    // the window's general one.
    script.expectMessage({.text = "Importing of Lumex Electrical stock list failed. The list holds "
                                  "no product line. Nothing was stored.",
                          .beep = true});
    script.expectMessage({.text = "Stock list load did not complete. Check the list against the "
                                  "layout shown in the window."});
    script.runPosted();
    getList(script, d, list);
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 25 successfully loaded."});
    script.runPosted();
    EXPECT_EQ(label(w, "StatusLabel"), "Loading....please wait. 25 records loaded.");
    d.click("ExitButton");
  });
  // The file has 26 lines but gives 25 rows: the heading makes no item, and the failed run before
  // it left none behind.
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
    // With this choice the load makes no stock line records, yet the item still carries the codes
    // from the list: FITT and ELB end up on the item while `StkLine` stays empty.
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
  // The same table holds another company's row. It has to come through the load and the update
  // unchanged, with its price still 1.
  df.addRow("VOLTAROSPL", {{"COYCODE", 5}, {"PRODCODE", "OTHER"}, {"PRICE1", 1}});
  // The line "h" stands as the heading and makes no record. PRICE1 comes from the $8.00 column,
  // not the 10.00 one, with the dollar sign dropped: 8.00 x 1.5 gives 12 on loading, 8.00 x 2
  // gives 16 on updating.
  const QString list = writeList({"h", "Q20,,Relay 12V,10.00,$8.00,5,7.00,20,6.00,"});
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Voltaros - with price breaks");
    EXPECT_FALSE(isHiddenIn(w, "VoltarosBox"));
    EXPECT_TRUE(isHiddenIn(w, "SuppCodeEdit"));
    EXPECT_EQ(d.text("MultiplierEdit"), "0.00");
    getList(script, d, list);
    // This message is queued before the click, unlike those of a run, since the multiplier is
    // checked within the click. A multiplier still at 0.00 is refused and nothing is posted.
    script.expectMessage({.text = "Enter the currency conversion multiplier. Or supplier record "
                                  "not created",
                          .beep = true});
    d.click("LoadButton");
    EXPECT_FALSE(script.hasPosted());
    d.setText("MultiplierEdit", "1.5");
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 1 successfully loaded."});
    script.runPosted();
    EXPECT_EQ(label(w, "LookupProgressLabel"), "Loading Voltaros stock Look up. 1 Loaded.");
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
    EXPECT_EQ(label(w, "StatusLabel"), "Updating Voltaros Price list. 1 Updated.");
    d.choose("ComboBox1", "Voltaros - NZ Zilcore");
    EXPECT_TRUE(isHiddenIn(w, "VoltarosBox"));
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE", "PRICE1"}),
            QStringList({"5|OTHER|1", "2|Q20|16"}));
}

TEST_F(SourceWindows, BookModeOffersThePublishersEachNeedingASupplier) {
  // With BOOKLIST set on the company's record the windows offer `ComboBox2`, the publishers, in
  // place of `ComboBox1`. The row has to be there before a window opens.
  df.addRow("StkCntrl", {{"COYCODE", 2}, {"BOOKLIST", 1}});
  const QStringList publishers = {"Scholara Distributors Ltd", "Pellam", "Dunmore", "Quenby",
                                  "Orrin Publishers"};
  QStringList lines;
  for (int i = 1; i <= 12; ++i) lines << QStringLiteral("heading %1").arg(i);
  const QString headingsOnly = writeList(lines);
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    EXPECT_FALSE(w.findChild<QWidget*>("ComboBox2")->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>("ComboBox1")->isHidden());
    EXPECT_EQ(entries(w, "ComboBox2"), publishers);
    EXPECT_EQ(d.text("ComboBox2"), "Scholara Distributors Ltd");
    getList(script, d, headingsOnly);
    // The missing supplier is caught inside the click, before anything is posted. Once BOLTCO is
    // entered, the next click posts the run, and the failure then comes from the list itself.
    script.expectMessage(
        {.text = "Please select a supplier code that matches the list source.", .beep = true});
    d.click("LoadButton");
    EXPECT_FALSE(script.hasPosted());
    d.setText("SuppCodeEdit", "BOLTCO");
    d.click("LoadButton");
    script.expectMessage({.text = "Some SCL items were not imported. The list holds no product "
                                  "line. Nothing was stored.",
                          .beep = true});
    script.expectMessage({.text = "Stock list load failed. Make sure you have the correct list."});
    script.runPosted();
    d.click("ExitButton");
  });
  show<TMaterialsPriceUpdateForm>(script, [&](TMaterialsPriceUpdateForm& w, Driver& d) {
    EXPECT_EQ(entries(w, "ComboBox2"), publishers);
    EXPECT_EQ(d.text("ComboBox2"), "Scholara Distributors Ltd");
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), 0);
}

TEST_F(SourceWindows, AnExportLoadRefusesACompanyWithStockBeforeReading) {
  addItem("A1", "PX");
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Tarvex Inventory");
    EXPECT_FALSE(d.isEnabled("GSTCheckBox"));
    EXPECT_FALSE(w.findChild<QWidget*>("ImportBox")->isHidden());
    EXPECT_TRUE(w.findChild<QCheckBox*>("LinesGroupsCheckBox")->isChecked());
    EXPECT_FALSE(w.findChild<QWidget*>("DistPriceCheckBox")->isHidden());
    d.choose("ComboBox1", "Balvo - stock file (CSV)");
    EXPECT_TRUE(w.findChild<QWidget*>("ImportBox")->isHidden());
    EXPECT_EQ(w.findChild<QGroupBox*>("NameLineBox")->title(), "Balvo stock import.");
    EXPECT_TRUE(w.findChild<QCheckBox*>("NameLineCheckBox")->isChecked());
    // No file of this name is written, so a load that opened the list first would fail on the
    // file. The message expected here shows that the existing stock is checked earlier, within the
    // click.
    getList(script, d, QFile::decodeName((dir / "missing.csv").c_str()));
    script.expectMessage(
        {.text = "Cannot load the inventory.  It already exists. Use update.", .beep = true});
    d.click("LoadButton");
    EXPECT_FALSE(script.hasPosted());
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), 1);
}

TEST_F(SourceWindows, AnOwnExportLoadCountsItsLinesAsTheyLoad) {
  QStringList lines = {
      "Stock code,Barcode,Description, Line, Group, Supplier Code, UOM, RRP,Trade "
      "Price, Buy Price, In Stock, On Order"};
  // More lines than one step takes, so the load needs a second step: the first covers
  // `kLinesPerStep` lines and ten are left over.
  const int n = PriceListForm::kLinesPerStep + 10;
  for (int i = 1; i <= n; ++i)
    lines << QStringLiteral("IT%1,,\"Item\",L,G,ACME,EA,2,1.5,1,0,0").arg(i);
  const QString list = writeList(lines, "TQInventory.csv");
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Tarvex Inventory");
    getList(script, d, list);
    d.click("LoadButton");
    // Runs a single posted step, so the label can be read while the load is only partly done. The
    // completion message is queued after this, because it is not due before the last step.
    script.runPosted(1);
    EXPECT_EQ(label(w, "StatusLabel"), QStringLiteral("Loading....please wait. %1 records loaded.")
                                           .arg(PriceListForm::kLinesPerStep));
    script.expectMessage(
        {.text = QStringLiteral("Stock list load completed. %1 successfully loaded.").arg(n)});
    script.runPosted();
    EXPECT_EQ(label(w, "StatusLabel"),
              QStringLiteral("Loading....please wait. %1 records loaded.").arg(n));
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), n);
}

TEST_F(SourceWindows, TheZarnTableIsImportedByItsWindowAndTheLoadWindowRepeatsTheCounts) {
  addItem("K-101", "ACME");
  // Four rows, one with a blank code. That row counts in the total but is not imported, hence "3
  // records were imported of  4.", with two spaces before the total.
  const QString path = stockTable({testing::zarnRow("K-101", 19.95), testing::zarnRow("", 1),
                                   testing::zarnRow("N1", 2), testing::zarnRow("N2", 3)});
  const QString wrongCase = QFile::decodeName((dir / "Stock.DBF").c_str());
  QFile::copy(path, wrongCase);
  // Taken once both table files are in place, so a file left behind by an import shows up in the
  // comparison at the end.
  const auto before = testing::folderFiles(dir.path());
  const QString outcome = "Import succeeded. 3 records were imported of  4.";
  GTestScript script;
  show<TLoadpricesForm>(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Zarn stock table");
    EXPECT_EQ(label(w, "StatusLabel"), "Look in : C:\\ZARNELS\\Data\\STOCK.DBF or similar.");
    getList(script, d, wrongCase);
    // The copy has the same content as the good table; its name alone stops the import. Everything
    // happens inside the click, so both messages are queued ahead of it.
    script.expectMessage({.text = "File must be 'STOCK.DBF'. Note the capitals.", .beep = true});
    script.expectMessage({.text = "Stock list load did not complete. You may need to run update."});
    d.click("LoadButton");
    // K-101 was added without a price, so 0 means the refused import did not reach it.
    EXPECT_EQ(rows("Materials", {"MATPRICE"}), QStringList({"0"}));

    getList(script, d, path);
    // Load opens this window from within its click, and the click returns only when the window
    // closes. The posted import therefore has to be run from in here.
    script.expectWindow<TZarnImportForm>(QDialog::Accepted, [&](TZarnImportForm& z, Driver&) {
      EXPECT_EQ(z.windowTitle(), "Importing Zarn stock data.");
      EXPECT_TRUE(z.findChild<QWidget*>("ExitButton")->isHidden());
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&z, &escape);
      EXPECT_TRUE(z.isShowing()) << "Escape does not leave the import under way";
      script.runPosted();
      EXPECT_EQ(label(z, "Label1"), outcome);
      // With the import finished, the same key that was ignored above closes the window and lets
      // the click on `LoadButton` return.
      QApplication::sendEvent(&z, &escape);  // leaves as Exit does
    });
    script.expectMessage({.text = outcome});
    d.click("LoadButton");
    EXPECT_FALSE(d.isEnabled("LoadButton"));
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}),
            QStringList({"K-101|19.95", "N1|2", "N2|3"}));
  EXPECT_EQ(testing::folderFiles(dir.path()), before);
}

}  // namespace
}  // namespace pricelists
