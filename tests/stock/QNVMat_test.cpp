/*
 * Drives the stock item window with scripted clicks and typing over a temporary folder of tables,
 * then reads the tables back to see what was stored. The fixture gives company 2 its control row,
 * the tests add the rows they need, and show() opens the window on them. A click that opens
 * another window or a message does not return until that is dealt with, so the script must be told
 * of it before the click. Rows of other companies are put in to check that the window keeps to its
 * own.
 */
#include "stock/QNVMat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <filesystem>

#include "labels/CBBCodes.h"
#include "labels/Choosers.h"
#include "pricelists/MatUpdate.h"
#include "pricelists/PLLoad.h"
#include "pricelists/VRPBMan.h"
#include "pricelists/VRPBNew.h"
#include "report/preview.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "stock/QNVImage.h"
#include "stock/SGrpList.h"
#include "stock/StLList.h"
#include "stock/StkCntrl.h"
#include "suppliers/CBAESup.h"
#include "suppliers/CBSupVu.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// gtest builds a new fixture for each test, so the tests start from their own data folder and may
// run in any order.
class StockWindow : public ::testing::Test {
 protected:
  // The name in this row is what the window's title shows for company 2.
  StockWindow() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}}); }

  // Adds an active item. MATCODE keeps the letters as given while MATCODECOY is in capitals with
  // the company behind it: "ef45" for company 2 gives "EF45-2". The fields in `more` come after
  // the defaults, so a caller can name MATDESC again and have its own text stored. The code is
  // read as Latin-1, so it should be plain ASCII here.
  uint32_t addItem(const char* code, testsupport::FieldValues more = {}, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c.toUpper() + "-" + QString::number(coy)},
                                  {"MATDESC", "Item " + c},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("Materials", v);
  }
  // Shows the window for company 2 and runs `act` on it.
  template <class F>
  void show(GTestScript& script, F act) {
    script.expectWindow<TMaterialsForm>(std::move(act));
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // A widget that does not exist counts as hidden, so a mistyped name would pass a check for
  // hidden. isHidden looks at the widget's own flag, whatever the state of its parents.
  static bool hidden(TMaterialsForm& w, const char* name) {
    const auto* x = w.findChild<QWidget*>(QString::fromLatin1(name));
    return !x || x->isHidden();
  }
  // Reads the text as UTF-8, unlike addItem, because one of the searches holds an accented letter.
  static void findCode(Driver& d, const char* code) {
    d.setText("SrchCodeEdit", QString::fromUtf8(code));
    d.click("SrchCodeButton");
  }
  // Opened without the Text flag, so the line ends reach the disk byte for byte and can be
  // compared afterwards.
  void writePubList(const QByteArray& bytes) {
    QFile f(QFile::decodeName((df.path() / "PubList.txt").c_str()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray pubList() {
    QFile f(QFile::decodeName((df.path() / "PubList.txt").c_str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  testsupport::DataFolder df;
};

TEST_F(StockWindow, AddingAnItem) {
  addItem("AAAA", {{"BARCODE", "9400000000017"}});
  df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "BOLT"}, {"BUSNAME", "Bolt Supplies"}});
  GTestScript script;
  show(script, [&](TMaterialsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock management for :  Bolt Co");
    EXPECT_FALSE(d.isEnabled("DisburseCodeEdit"));
    d.click("AddButton");
    EXPECT_EQ(d.text("QuantityEdit"), "0");
    EXPECT_EQ(d.text("RetailPriceEdit"), "0.00");
    // The count can be typed while adding; in an edit this box is closed and new stock goes
    // through AddEdit. CheckBox1, which marks an item inactive, is the other way round: a new item
    // is stored as active.
    EXPECT_TRUE(d.isEnabled("QuantityEdit"));
    EXPECT_FALSE(d.isEnabled("CheckBox1"));
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    EXPECT_FALSE(d.isEnabled("StockGrid"));
    // AAAA has this bar code already. The duplicate is pointed out but not refused: the save below
    // goes through and both rows end with the same bar code.
    d.setText("BarCodeEdit", "9400000000017");
    EXPECT_EQ(d.text("BarCodeDupLabel"), "This is a duplicated bar code.");
    d.setText("DisburseCodeEdit", "wx45");
    // Moving on to the supplier box is what leaves the code box and turns "wx45" into capitals.
    d.setText("SuppCodeEdit", "BOLT");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "WX45") << "capitals when the box is left";
    EXPECT_EQ(d.text("SuppNameLabel"), "Bolt Supplies");
    // A click into "00" and "0.00" put the cursor after the zero: "0.001.20" was refused.
    d.clickInto("QuantityEdit");
    // The typed 7 must replace the 0 that was there, not join it.
    d.type("QuantityEdit", "7");
    d.clickInto("RetailPriceEdit");
    d.type("RetailPriceEdit", "2.50");
    d.click("SaveButton");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("DisburseCodeEdit"), "WX45") << "the new item is shown";
    EXPECT_EQ(d.text("QuantityEdit"), "7");
    EXPECT_EQ(d.text("BarCodeDupLabel"), "");

    // Refused with nothing written, still adding.
    d.click("AddButton");
    // Three characters, one short of the least allowed. The refusal leaves the window adding, so
    // the next attempts go on from the same entry.
    d.setText("DisburseCodeEdit", "xy9");
    script.expectMessage({.text = "Stock code must be at least four characters!", .beep = true});
    d.click("SaveButton");
    // Differs from the stored WX45 in letter case alone, which is enough to be a duplicate.
    d.setText("DisburseCodeEdit", "Wx45");
    script.expectMessage({.text = "Duplicate Stock code not permitted.", .beep = true});
    d.click("SaveButton");
    d.setText("DisburseCodeEdit", "zz99");
    // The second character is a capital letter O, not a zero.
    d.setText("RetailPriceEdit", "1O.50");
    // Refused without a word before; now named, the focus on the box that is wrong.
    script.expectMessage({.text = "Retail: \"1O.50\" is not a number.", .beep = true});
    d.click("SaveButton");
    EXPECT_EQ(w.focusWidget()->objectName(), "RetailPriceEdit");
    EXPECT_TRUE(w.editState().adding());
    EXPECT_TRUE(d.isEnabled("SaveButton"));
    // Cancel drops the refused entry and goes back to the item shown before Add was clicked.
    d.click("CancelButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "WX45");
    d.click("ExitButton");
  });
  // One row was added in spite of the four saves. Its STOCKCODE is the code and the supplier
  // joined, "WX45-BOLT", while AAAA, put in by addItem without these fields, keeps an empty
  // STOCKCODE and a LINENO of 0.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATCODECOY", "STOCKCODE", "LINENO", "AUTOLOAD",
                               "MATACTIVE", "NOITEMS", "MATPRICE", "BARCODE"}),
            (QStringList{"AAAA|AAAA-2||0|0|1|0|0|9400000000017",
                         "WX45|WX45-2|WX45-BOLT|4|0|1|7|2.5|9400000000017"}));
  EXPECT_EQ(testsupport::findRow("Materials", "MATCODE", "WX45")->at("REPLACE").toDate(),
            QDate::currentDate().addDays(-30));
}

// "New stock :" was added to the "In stock :" box as shown when editing began, and every save
// rewrote `STOCKCODE` and `LINENO`.
TEST_F(StockWindow, EditAddsNewStockToTheStoredCountAndKeepsTheListKeys) {
  // LINENO is 7 here, where adding WX45 through the window gave 4, so a save that worked it out
  // anew would show in the last check.
  addItem("WX45", {{"NOITEMS", 12}, {"STOCKCODE", "WX45-PL"}, {"SUPPCODE", "PL"}, {"LINENO", 7}});
  GTestScript script;
  show(script, [&](TMaterialsForm& w, Driver& d) {
    EXPECT_TRUE(hidden(w, "AddEdit"));
    d.click("EditButton");
    EXPECT_FALSE(hidden(w, "AddEdit"));
    EXPECT_EQ(d.text("AddEdit"), "0");
    EXPECT_FALSE(d.isEnabled("QuantityEdit"));
    EXPECT_FALSE(d.isEnabled("DisburseCodeEdit"));
    EXPECT_TRUE(d.isEnabled("CheckBox1"));
    // 12 stored and 4 new give 16.
    d.setText("AddEdit", "4");
    d.click("SaveButton");
    EXPECT_EQ(d.text("QuantityEdit"), "16");
    EXPECT_TRUE(hidden(w, "AddEdit"));

    d.click("EditButton");
    d.setText("AddEdit", "4");
    // Changes the row behind the window's back while its box still shows 16. The save must add to
    // what is stored now: 10 + 4 = 14, where adding to the box would give 20.
    testsupport::updateRows("Materials", "MATCODE", "WX45", {{"NOITEMS", 10}});  // an invoice
    d.click("SaveButton");
    EXPECT_EQ(d.text("QuantityEdit"), "14");

    // AddEdit is left alone this time. The count stays at 14, so the 4 of the previous edit is not
    // added again.
    d.click("EditButton");
    d.setText("DisburseDescriptionEdit", "Coach bolt");
    // Ticking the box stores MATACTIVE as 0.
    d.setChecked("CheckBox1", true);
    d.click("SaveButton");
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"NOITEMS", "MATDESC", "STOCKCODE", "LINENO", "MATACTIVE"}),
            QStringList{"14|Coach bolt|WX45-PL|7|0"});
}

TEST_F(StockWindow, NothingToEditAndNoClosingWhileAddingOrEditing) {
  GTestScript script;
  show(script, [&](TMaterialsForm& w, Driver& d) {
    // With no rows at all, Edit answers with a message and the window stays in browsing.
    script.expectMessage({.text = "There are no stock items to edit.", .beep = true});
    d.click("EditButton");
    EXPECT_TRUE(w.editState().browsing());
    d.click("AddButton");
    // close() goes through the window's close event, as the close box does, and the window turns
    // it down while an entry is open.
    w.close();  // the close box: refused without a message
    EXPECT_TRUE(w.isShowing());
    d.setText("DisburseCodeEdit", "ABCD");
    d.click("SaveButton");
    d.click("EditButton");
    w.close();
    EXPECT_TRUE(w.isShowing());
    // The key is sent to the window itself, whichever box has the focus. QDialog by itself would
    // close on Escape; here it ends the edit and the window stays up, so ExitButton can still be
    // clicked.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);  // Escape is Cancel
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"MATCODE"}), QStringList{"ABCD"});
}

TEST_F(StockWindow, DeletingAnItem) {
  addItem("PKGA", {{"SUBGROUP", "PACKAGE"}});
  addItem("DETA", {{"HASITEMS", 1}});
  addItem("WX45");
  addItem("FREE");
  addItem("LAST");
  df.addRow("InvDetail", {{"COYCODE", 2}, {"STOCKNO", "WX45"}});
  GTestScript script;
  show(script, [&](TMaterialsForm& w, Driver& d) {
    // PKGA is the first row and so the item shown at opening. The state is read as a property,
    // which needs no knowledge of the widget's class.
    EXPECT_TRUE(w.findChild<QWidget*>("CheckBox2")->property("checked").toBool());
    // A package is refused before any question is asked.
    script.expectMessage(
        {.text = "You cannot delete a package.  Remove its components first.", .beep = true});
    d.click("DeleteButton");

    findCode(d, "DETA");
    // The two remaining refusals come after a Yes. The question's kind and buttons are spelled out
    // here once; the later ones name the text and the answer.
    script.expectMessage({.text = "Confirm you want to delete this entry?",
                          .answer = ui::Answer::Yes,
                          .kind = ui::MessageKind::Question,
                          .buttons = ui::Buttons::YesNo});
    script.expectMessage(
        {.text = "Cannot delete.  This item has details.  Delete them first.", .beep = true});
    d.click("DeleteButton");

    findCode(d, "WX45");
    script.expectMessage(
        {.text = "Confirm you want to delete this entry?", .answer = ui::Answer::Yes});
    // The InvDetail row holding WX45 as its STOCKNO is what makes the code in use. Unlike the
    // refusals above, this is a warning without a beep.
    script.expectMessage({.text = "Cannot Delete!  Code WX45 is in use.",
                          .beep = false,
                          .kind = ui::MessageKind::Warning});
    d.click("DeleteButton");

    findCode(d, "FREE");
    // A No must leave the item both stored and shown, before the same item is deleted with a Yes.
    script.expectMessage(
        {.text = "Confirm you want to delete this entry?", .answer = ui::Answer::No});
    d.click("DeleteButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "FREE");
    script.expectMessage(
        {.text = "Confirm you want to delete this entry?", .answer = ui::Answer::Yes});
    d.click("DeleteButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "LAST") << "the item after it is shown";
    d.click("ExitButton");
  });
  // FREE is the one row gone; the refused items are still there in their stored order.
  EXPECT_EQ(rows("Materials", {"MATCODE"}), (QStringList{"PKGA", "DETA", "WX45", "LAST"}));
}

TEST_F(StockWindow, Searches) {
  addItem("AB12", {{"BARCODE", "777"}, {"MATDESC", "Coach BOLT"}});
  // Stored before ef45 and with 45 inside its bar code, so a search that tried codes and bar codes
  // together would stop here for "45".
  addItem("CD34", {{"BARCODE", "94500"}, {"SRCHNAME", "SPANNER"}});
  addItem("ef45", {{"MATDESC", "Hex bolt"}});
  addItem("GH45", {{"SRCHNAME", "spanner set"}});
  addItem("XY45", {}, 3);
  // Added without addItem, whose Latin-1 reading would turn the two UTF-8 bytes of the first
  // letter into two characters.
  df.addRow("Materials", {{"COYCODE", 2}, {"MATCODE", QStringLiteral("écru1")}});
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    // The cases run in one window and in this order: "nowhere" expects CD34 because the search
    // before it ended there. Spaces around the text are dropped, as " gh4 " shows.
    struct Case {
      const char* text;
      const char* shown;
    } cases[] = {
        {"45", "ef45"},       // the first code holding 45, in stored order, not its bar code
        {"EF4", "ef45"},      // in any letter case
        {"9450", "CD34"},     // no code holds it; a bar code does
        {"nowhere", "CD34"},  // nothing found: the item stays
        {" gh4 ", "GH45"},
        {"ÉCRU", "écru1"},  // SQL folds a to z only: the small-letter try finds it
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      findCode(d, c.text);
      EXPECT_EQ(d.text("DisburseCodeEdit"), c.shown);
    }
    // These boxes search as their text is set, with no button. The window stands on the last item
    // at this point, so finding AB12 shows that the search covers the items from the first on.
    d.setText("SrchDescEdit", "bolt");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "AB12");
    d.setText("SrchDescEdit", "hex");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "ef45");
    d.setText("SrchAltEdit", "Spanner");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "CD34");
    // Matches in the middle of "spanner set", so the text need not begin the alternative name.
    d.setText("SrchAltEdit", "set");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "GH45");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, StockValueIsRecomputedOnlyWhenAsked) {
  addItem("AAAA", {{"NOITEMS", 4}, {"MATBUY", 1.25}});
  addItem("BBBB", {{"NOITEMS", 6}, {"MATBUY", 3.10}});
  addItem("CCCC", {{"NOITEMS", -2}, {"MATBUY", 5.00}});
  addItem("DDDD", {{"NOITEMS", 7}, {"MATBUY", 0}});
  addItem("EEEE", {{"NOITEMS", 9}, {"MATBUY", 1}}, 3);
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    // 4 x 1.25 + 6 x 3.10 = 5.00 + 18.60 = 23.60, and 4 + 6 = 10 items. CCCC with its count below
    // zero and DDDD with its buying price of 0 are left out of both sums, and EEEE belongs to
    // another company.
    EXPECT_EQ(d.text("TotalValueLabel"), "Total value:  23.60");
    EXPECT_EQ(d.text("TotalItemsLabel"), "Total items:  10.00");
    d.click("EditButton");
    d.setText("AddEdit", "1");
    d.click("SaveButton");
    // AAAA now holds 5, but the total keeps its old figure until RecalcButton is clicked. Then 5 x
    // 1.25 + 18.60 = 24.85, with 11 items.
    EXPECT_EQ(d.text("TotalValueLabel"), "Total value:  23.60");
    d.click("RecalcButton");
    EXPECT_EQ(d.text("TotalValueLabel"), "Total value:  24.85");
    EXPECT_EQ(d.text("TotalItemsLabel"), "Total items:  11.00");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, ModesNameTheFieldsAndShowTheirButtons) {
  // One set of settings and what the window makes of it. `labels` holds two texts, or five when
  // modeFields is true; clothingButtons is apart from it because book mode shows the extra fields
  // without those buttons.
  struct Case {
    const char* name;
    int bookList;        // StkCntrl of company 2; -1: no row
    int clothing;        // KNGlobal's CLOTHING; -1: no file
    QStringList labels;  // description, search, author, publisher, edition
    bool modeFields;
    bool clothingButtons;
  };
  const Case cases[] = {
      {"book and clothing",
       1,
       1,
       {"Title :", "Search by title ;", "Author :", "Publisher :", "Edition : "},
       true,
       false},
      {"clothing alone",
       0,
       1,
       {"Description :", "Search by description :", "Size :", "Brand name :", "Colour :"},
       true,
       true},
      {"no companion table", -1, -1, {"Description :", "Search by description :"}, false, false},
      {"companion table off", 0, 0, {"Description :", "Search by description :"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the settings of one from reaching the next. Neither show()
    // nor the form is told of it, so the case counts on the folder made last being the one in use.
    testsupport::DataFolder folder;
    folder.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    if (c.bookList >= 0) folder.addRow("StkCntrl", {{"COYCODE", 2}, {"BOOKLIST", c.bookList}});
    if (c.clothing >= 0) {
      folder.createTable("KNGlobal");
      folder.addRow("KNGlobal", {{"CLOTHING", c.clothing}});
    }
    GTestScript script;
    show(script, [&](TMaterialsForm& w, Driver& d) {
      QStringList labels = {d.text("DescLabel"), d.text("SrchDescLabel")};
      // The three further labels are read when the mode has them, to match the two or five texts
      // expected.
      if (c.modeFields) labels << d.text("AuthorLabel") << d.text("PubLabel") << d.text("EdLabel");
      EXPECT_EQ(labels, c.labels);
      for (const char* field : {"AuthorEdit", "PubEditCB", "EdEdit"})
        EXPECT_EQ(hidden(w, field), !c.modeFields) << field;
      for (const char* button : {"ItemDetailsButton", "SuppDetailsButton"})
        EXPECT_EQ(hidden(w, button), !c.clothingButtons) << button;
      d.click("ExitButton");
    });
  }
}

// Closing in book mode rewrote the publisher list with the lines up to its first blank one, so
// the publishers after it were lost.
TEST_F(StockWindow, BookModeAddsANewPublisherFirstAndKeepsEveryLine) {
  df.addRow("StkCntrl", {{"COYCODE", 2}, {"BOOKLIST", 1}});
  addItem("BOOK1", {{"PUBLISHER", "Alpha Press"}});
  // The blank line in the middle splits the list: Alpha Press is offered in the box, while Beta
  // Books stands in the file but not in the box.
  writePubList("Alpha Press\r\n\r\nBeta Books\r\n");
  GTestScript script;
  show(script, [&](TMaterialsForm& w, Driver& d) {
    const auto* box = w.findChild<QComboBox*>("PubEditCB");
    EXPECT_EQ(box->count(), 1) << "the lines up to the blank one are offered";
    d.click("EditButton");
    // Chosen because it is not offered: whether a publisher is new must be judged by the whole
    // file, or it would be added a second time.
    d.setText("PubEditCB", "Beta Books");  // in the file already
    d.click("SaveButton");
    d.click("ExitButton");
  });
  EXPECT_EQ(pubList(), "Alpha Press\r\n\r\nBeta Books\r\n") << "nothing added, nothing written";

  show(script, [&](TMaterialsForm& w, Driver& d) {
    d.click("AddButton");
    d.setText("DisburseCodeEdit", "BOOK2");
    d.setText("DisburseDescriptionEdit", "A title");
    d.setText("AuthorEdit", "A. Writer");
    d.setText("PubEditCB", "Gamma Print");
    d.setText("EdEdit", "2nd");
    d.click("SaveButton");
    // The new name heads the box as soon as the item is saved, before the window is closed.
    EXPECT_EQ(w.findChild<QComboBox*>("PubEditCB")->itemText(0), "Gamma Print");
    d.click("ExitButton");
  });
  // The new line goes on top and the rest follows byte for byte, the blank line and what comes
  // after it included.
  EXPECT_EQ(pubList(), "Gamma Print\r\nAlpha Press\r\n\r\nBeta Books\r\n");
  // BOOK1 has Beta Books from the first showing, as both showings work on the same folder.
  EXPECT_EQ(
      rows("Materials", {"MATCODE", "MATDESC", "AUTHOR", "PUBLISHER", "EDITION"}),
      (QStringList{"BOOK1|Item BOOK1||Beta Books|", "BOOK2|A title|A. Writer|Gamma Print|2nd"}));
}

// 'Suppliers' opens supplier maintenance on the company; the publisher is chosen among the
// suppliers and takes the supplier's name, and a picker closed without a choice leaves it.
TEST_F(StockWindow, SuppliersAreKeptAndAPublisherIsChosenAmongThem) {
  df.addRow("StkCntrl", {{"COYCODE", 2}, {"BOOKLIST", 1}});
  df.addRow(
      "CBSupp",
      {{"COYNO", 2}, {"SUPPCODE", "PEN"}, {"SUPPCOY", "2-PEN"}, {"BUSNAME", "Penguin Press"}});
  addItem("BOOK1", {{"PUBLISHER", "Alpha Press"}});
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    script.expectWindow<suppliers::TAddEditSuppForm>([](suppliers::TAddEditSuppForm& w, Driver& s) {
      EXPECT_EQ(w.iCoyCode, 2);
      EXPECT_EQ(w.sSuppCoy, "");
      s.click("ExitBitBtn");
    });
    d.click("SuppliersButton");
    // The publisher can be picked during an add or an edit, not while browsing.
    EXPECT_FALSE(d.isEnabled("PubPickButton")) << "browsing";
    d.click("EditButton");
    script.expectWindow<suppliers::TSupplierViewForm>(
        [](suppliers::TSupplierViewForm& w, Driver& p) {
          EXPECT_EQ(w.iCoyNo, 2);
          EXPECT_TRUE(p.isEnabled("BitBtn3"));
          // Closes the picker without a choice, so the box must still hold Alpha Press.
          p.click("CloseBitBtn");
        });
    d.click("PubPickButton");
    EXPECT_EQ(d.text("PubEditCB"), "Alpha Press");
    // BitBtn3 takes the supplier the list stands on, here the one there is.
    script.expectWindow<suppliers::TSupplierViewForm>(
        [](suppliers::TSupplierViewForm&, Driver& p) { p.click("BitBtn3"); });
    d.click("PubPickButton");
    EXPECT_EQ(d.text("PubEditCB"), "Penguin Press");
    d.click("SaveButton");
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"MATCODE", "PUBLISHER"}), QStringList({"BOOK1|Penguin Press"}));
}

TEST_F(StockWindow, LookUpsShowWhatTheyFindBesideTheBoxes) {
  df.addRow(
      "StkLine",
      {{"COYCODE", 2}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-2"}, {"STKDESC", "Hand tools"}});
  // The rows of company 3 are real lines, groups and suppliers, so typing their codes below shows
  // that the look-ups stop at company 2 and do not just miss unknown codes.
  df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-3"}});
  df.addRow("StckGrp", {{"COYCODE", 2},
                        {"CNTRLCODE", "TOOLS"},
                        {"STKCOY", "TOOLS-2"},
                        {"STKGRP", "SPAN"},
                        {"GRPDESC", "Spanners"}});
  df.addRow("StckGrp", {{"COYCODE", 3},
                        {"CNTRLCODE", "PAINT"},
                        {"STKCOY", "PAINT-3"},
                        {"STKGRP", "ENAM"},
                        {"GRPDESC", "Enamels"}});
  // This table keeps its company in COYNO, where the stock tables use COYCODE.
  df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "BOLT"}, {"BUSNAME", "Bolt Supplies"}});
  df.addRow("CBSupp", {{"COYNO", 3}, {"SUPPCODE", "NUTS"}, {"BUSNAME", "Nuts Ltd"}});
  addItem("WX45", {{"STKLINE", "TOOLS"}, {"STKGROUP", "SPAN"}, {"SUPPCODE", "BOLT"}});
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    EXPECT_EQ(d.text("LineDescLabel"), "Hand tools");
    EXPECT_EQ(d.text("GroupDescLabel"), "Spanners");
    EXPECT_EQ(d.text("SuppNameLabel"), "Bolt Supplies");
    d.click("EditButton");
    // The label follows the box during the edit, before anything is saved.
    d.setText("GroupEdit", "ENAM");  // another line's group
    EXPECT_EQ(d.text("GroupDescLabel"), "Could not find this stock group.");
    d.setText("LineCodeEdit", "PAINT");  // another company's line
    EXPECT_EQ(d.text("LineDescLabel"), "Could not find this stock line.");
    d.setText("SuppCodeEdit", "NUTS");
    EXPECT_EQ(d.text("SuppNameLabel"), "Supplier code not found.");
    // An emptied box clears its label; it does not count as a code that was not found.
    d.setText("SuppCodeEdit", "");
    EXPECT_EQ(d.text("SuppNameLabel"), "");
    d.setText("LineCodeEdit", "");
    EXPECT_EQ(d.text("LineDescLabel"), "");
    d.click("CancelButton");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, TablesThatDoNotOpenAreTriedAgainAtTheNextShowing) {
  addItem("WX45");
  const auto line = df.path() / "StkLine.dbf";
  const auto away = df.path() / "away.dbf";
  // With this one table out of the way the window still opens, but adding, editing and searching
  // are closed.
  std::filesystem::rename(line, away);
  GTestScript script;
  // Built here and not through show(), because the same form has to be shown twice: the tables
  // must be tried again at a showing, not just when a form is made.
  TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  script.expectWindow<TMaterialsForm>([](TMaterialsForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("AddButton"));
    EXPECT_FALSE(d.isEnabled("EditButton"));
    EXPECT_FALSE(d.isEnabled("SrchCodeEdit"));
    d.click("ExitButton");
  });
  script.expectMessage(
      {.text = "Unable to open all tables", .beep = false, .kind = ui::MessageKind::Error});
  ui::showModal(form);
  script.verify();

  // Puts the table back between the two showings; the item then appears with no new form.
  std::filesystem::rename(away, line);
  script.expectWindow<TMaterialsForm>([](TMaterialsForm&, Driver& d) {
    EXPECT_EQ(d.text("DisburseCodeEdit"), "WX45");
    EXPECT_TRUE(d.isEnabled("AddButton"));
    d.click("ExitButton");
  });
  ui::showModal(form);
}

}  // namespace
}  // namespace stock

namespace stock {
namespace {

TEST_F(StockWindow, LinesAreKeptAndPickedFromTheStockWindow) {
  addItem("AAAA");
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    // The line and its group are made in the maintenance window first, so the two pickers below
    // have something to offer.
    script.expectWindow<TStockControlForm>([](TStockControlForm&, Driver& m) {
      m.click("LineNewButton");
      m.setText("LineCodeEdit", "PAINT");
      m.setText("LineDescEdit", "Paints");
      m.click("LineSaveButton");
      m.click("GroupNewButton");
      m.setText("GroupCodeEdit", "GLOSS");
      m.setText("GroupDescEdit", "Gloss");
      m.click("GroupSaveButton");
      m.click("ExitButton");
    });
    d.click("StockLinesButton");
    d.click("EditButton");
    script.expectWindow<TStockLineForm>([](TStockLineForm&, Driver& l) {
      EXPECT_TRUE(l.isEnabled("SelectButton"));
      l.click("SelectButton");
    });
    d.click("LinePickButton");
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT");
    EXPECT_EQ(d.text("LineDescLabel"), "Paints");
    script.expectWindow<TStockGroupListForm>([](TStockGroupListForm&, Driver& g) {
      // The group list opens on the line just picked, though the item has not been saved with it
      // yet.
      EXPECT_EQ(g.text("LineCodeEdit"), "PAINT");
      g.click("SelectButton");
    });
    d.click("GroupPickButton");
    EXPECT_EQ(d.text("GroupEdit"), "GLOSS");
    EXPECT_EQ(d.text("GroupDescLabel"), "Gloss");
    d.click("SaveButton");
    d.click("ExitButton");
  });
  // The item stores the two codes; the descriptions beside the boxes come from the look-ups.
  EXPECT_EQ(rows("Materials", {"MATCODE", "STKLINE", "STKGROUP"}),
            QStringList({"AAAA|PAINT|GLOSS"}));
}

TEST_F(StockWindow, ImageShowsThePictureWindowOfTheItem) {
  addItem("AAAA");
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    script.expectWindow<TItemImageForm>([&](TItemImageForm& w, Driver& i) {
      EXPECT_EQ(w.windowTitle(), "Picture of stock item:  AAAA");
      // The code with its company is the section under which the picture window records the path,
      // so the same code in two companies has two pictures.
      EXPECT_EQ(w.sMatCodeCoy, "AAAA-2");
      EXPECT_EQ(w.sDataPath, QString::fromStdString((df.path() / "images").string()));
      i.click("ExitBtn");
    });
    d.click("ImageButton");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, ListSelectShowsTheChosenItem) {
  addItem("AAAA");
  addItem("BBBB");
  addItem("CCCC");
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    // No line in any company: the flat list.
    script.expectWindow<TListMatCodesForm>([](TListMatCodesForm&, Driver& l) {
      EXPECT_TRUE(l.isEnabled("SelectButton"));
      // Goes to the end of the list, so that the choice differs from the item the window already
      // shows.
      l.click("DBNavigator1Last");
      l.click("SelectButton");
    });
    d.click("ListSelectButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "CCCC");
    // Company 9's line is enough to change which list opens, for company 2 as well. The row is
    // added while the window is up, so the choice of list is made at the click.
    df.addRow("StkLine", {{"COYCODE", 9}, {"CNTRLCODE", "X"}, {"STKCOY", "X-9"}});
    script.expectWindow<TListDisCodesForm>([](TListDisCodesForm&, Driver& l) {
      // One step from AAAA gives BBBB, so this list starts at the first item and not at CCCC,
      // which the window is showing.
      l.click("DBNavigator1Next");
      l.click("SelectButton");
    });
    d.click("ListSelectButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "BBBB");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, PriceListsLoadOnlyAnEmptyStockFileAndTheWindowReloads) {
  // An item of another company does not count as stock: loading is still open to company 2.
  addItem("ELSE", {}, 3);
  df.addRow("INVLINES", {{"COYCODE", 2}, {"INVLINENO", 4}});
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    script.expectWindow<pricelists::TLoadpricesForm>([&](pricelists::TLoadpricesForm& w) {
      EXPECT_EQ(w.iCoyCode, 2);
      // Puts a row in while the load window is open. The main window had nothing to show, so
      // LOADED appearing afterwards proves that it read the table again.
      addItem("LOADED");  // as the load would
      w.accept();
    });
    d.click("LoadFileButton");
    EXPECT_EQ(d.text("DisburseCodeEdit"), "LOADED");
    // The row that was just loaded is what closes this way; updating from a file, next, still
    // opens with items present.
    script.expectMessage({.text = "You may not load from a text file.  There are already stock "
                                  "items.  Use 'Update from file' to update.",
                          .beep = true});
    d.click("LoadFileButton");
    script.expectWindow<pricelists::TMaterialsPriceUpdateForm>(
        [](pricelists::TMaterialsPriceUpdateForm& w) {
          EXPECT_EQ(w.iCoyCode, 2);
          w.accept();
        });
    d.click("UpdateFileButton");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, NoBarCodeOpensThePriceLabelChooserForTheItemShown) {
  addItem("KT77");
  GTestScript script;
  show(script, [&script](TMaterialsForm&, Driver& d) {
    findCode(d, "KT77");
    // Nothing is clicked in the chooser: the check is that it was handed the company and the code
    // of the item shown.
    script.expectWindow<labels::TMatChangePrinterForm>(QDialog::Accepted,
                                                       [](labels::TMatChangePrinterForm& w) {
                                                         EXPECT_EQ(w.iCoyCode, 2);
                                                         EXPECT_EQ(w.sMatCode, "KT77");
                                                       });
    d.click("NoBarCodeButton");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, BarCodeButtonsOpenTheirChoosersForTheItemShown) {
  addItem("KT77");
  GTestScript script;
  show(script, [&script](TMaterialsForm&, Driver& d) {
    findCode(d, "KT77");
    // The two buttons lead to different forms, and both are handed the same company and code.
    script.expectWindow<labels::TMatBarChangePrinterForm>(QDialog::Accepted,
                                                          [](labels::TMatBarChangePrinterForm& w) {
                                                            EXPECT_EQ(w.iCoyCode, 2);
                                                            EXPECT_EQ(w.sMatCode, "KT77");
                                                          });
    d.click("BarPricesButton");
    script.expectWindow<labels::TMatBarNPChangePrinterForm>(
        QDialog::Accepted, [](labels::TMatBarNPChangePrinterForm& w) {
          EXPECT_EQ(w.iCoyCode, 2);
          EXPECT_EQ(w.sMatCode, "KT77");
        });
    d.click("BarNoPricesButton");
    d.click("ExitButton");
  });
}

TEST_F(StockWindow, TheA4BoxQueuesTheShownItemOrANewOneOnItsSave) {
  addItem("KT77", {{"BARCODE", "9400000000017"}});
  addItem("NOBAR");
  GTestScript script;
  // Queues the label window for the next click and answers it with `n` labels. The inner function
  // copies the caption and the number, because it runs after this one has returned.
  const auto count = [&script](const char* caption, int n) {
    script.expectWindow<labels::TBarCodesForm>([=](labels::TBarCodesForm& w, Driver& c) {
      EXPECT_EQ(w.windowTitle(), caption);
      EXPECT_EQ(w.iCoyCode, 2);
      c.setText("CountSpinEdit", QString::number(n));
      c.click("SaveButton");
    });
  };
  show(script, [&](TMaterialsForm&, Driver& d) {
    findCode(d, "KT77");
    // The caption has the bar code where the item has one and the item's code otherwise, as NOBAR
    // shows below.
    count("Setting labels to print for : 9400000000017", 3);
    d.setChecked("LabelsCheckBox", true);
    // The tick works like a button while browsing: once the labels are queued it is off again and
    // ready for the next item.
    EXPECT_EQ(d.find<QCheckBox>("LabelsCheckBox")->isChecked(), false);
    findCode(d, "NOBAR");
    count("Setting labels to print for : NOBAR", 1);
    d.setChecked("LabelsCheckBox", true);

    // A new item without a bar code queued an empty code, which prints any item without one.
    d.click("AddButton");
    EXPECT_TRUE(d.isEnabled("LabelsCheckBox"));
    EXPECT_FALSE(d.isEnabled("A4SheetButton"));
    d.setChecked("LabelsCheckBox", true);  // nothing yet: the save asks
    d.setText("DisburseCodeEdit", "new1");
    // This question comes from the save, by which time the code is in capitals. Its caption says
    // "barcodes" where the one asked while browsing says "labels".
    count("Setting barcodes to print for : NEW1", 2);
    d.click("SaveButton");
    EXPECT_FALSE(d.find<QCheckBox>("LabelsCheckBox")->isChecked());
    // The next new item starts ticked, as the last one was saved.
    d.click("AddButton");
    EXPECT_TRUE(d.find<QCheckBox>("LabelsCheckBox")->isChecked());
    d.setText("BarCodeEdit", "9400000000024");
    d.setText("DisburseCodeEdit", "new2");
    count("Setting barcodes to print for : 9400000000024", 1);
    d.click("SaveButton");
    // Unticked and saved without the box: nothing asked, and the next one starts unticked.
    d.click("AddButton");
    d.setChecked("LabelsCheckBox", false);
    d.setText("DisburseCodeEdit", "new3");
    d.click("SaveButton");
    d.click("AddButton");
    EXPECT_FALSE(d.find<QCheckBox>("LabelsCheckBox")->isChecked());
    d.click("CancelButton");
    d.click("ExitButton");
  });
  // One row for each label: 3 for KT77, then 1, 2 and 1, seven in all. NEW3 was saved unticked and
  // has none.
  EXPECT_EQ(rows("BarCodes", {"COYCODE", "BARCODE"}),
            (QStringList{"2|9400000000017", "2|9400000000017", "2|9400000000017", "2|NOBAR",
                         "2|NEW1", "2|NEW1", "2|9400000000024"}));
}

// The queue was emptied after every preview of the sheet, printed or not.
TEST_F(StockWindow, TheA4SheetEmptiesTheQueueOnlyOncePrintedOrSavedAsPdf) {
  addItem("KT77", {{"BARCODE", "9400000000017"}});
  // Three labels for company 2 and one for company 1 among them, so emptying the queue by more
  // than the company would show.
  for (int coy : {2, 2, 1, 2}) df.addRow("BarCodes", {{"COYCODE", coy}, {"BARCODE", "KT77"}});
  const QStringList all{"2|KT77", "2|KT77", "1|KT77", "2|KT77"};
  testsupport::TempDir dir;
  const QString pdf = QString::fromStdString((dir.path() / "sheet.pdf").string());
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    script.expectModeless([](QWidget& w) {  // looked at and closed
      auto& p = dynamic_cast<report::PreviewWindow&>(w);
      // Three times on the pages, once for each row of company 2.
      EXPECT_EQ(testsupport::pageTexts(testsupport::shownPages(p)).count("KT77"), 3);
    });
    d.click("A4SheetButton");
    EXPECT_EQ(rows("BarCodes", {"COYCODE", "BARCODE"}), all);

    script.expectModeless([&](QWidget& w) {
      auto& p = dynamic_cast<report::PreviewWindow&>(w);
      p.findChild<QPushButton*>("ExportButton")->click();  // PDF unless another is chosen
    });
    // The file dialog opens from the Export click inside the preview, so its answer must be ready
    // before A4SheetButton is clicked.
    script.expectSaveFile(pdf);
    d.click("A4SheetButton");
    EXPECT_EQ(rows("BarCodes", {"COYCODE", "BARCODE"}), QStringList{"1|KT77"});
    // Nothing left of this company: a word instead of an empty "Page 0 of 0".
    script.expectMessage({.text = "No labels are waiting to print. Tick 'Set up price labels "
                                  "(A4)' on an item to put its labels on the sheet."});
    d.click("A4SheetButton");
    d.click("ExitButton");
  });
  EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(StockWindow, TheA4SheetPrintedTakesOutWhatItShowedAndNoMore) {
  addItem("KT77", {{"BARCODE", "9400000000017"}});
  for (int coy : {2, 1, 2}) df.addRow("BarCodes", {{"COYCODE", coy}, {"BARCODE", "KT77"}});
  GTestScript script;
  show(script, [&](TMaterialsForm&, Driver& d) {
    script.expectModeless([&](QWidget& w) {
      auto& p = dynamic_cast<report::PreviewWindow&>(w);
      (void)testsupport::shownPages(p);
      // Queued while the preview is open: not on this sheet, so kept.
      df.addRow("BarCodes", {{"COYCODE", 2}, {"BARCODE", "LATER"}});
      // Sending the signal by hand takes the place of a real print and sets off the removal of the
      // rows.
      emit p.printed();  // the tests have no printer
    });
    d.click("A4SheetButton");
    d.click("ExitButton");
  });
  // LATER belongs to company 2 as well, so clearing the whole company after printing would have
  // lost it.
  EXPECT_EQ(rows("BarCodes", {"COYCODE", "BARCODE"}), (QStringList{"1|KT77", "2|LATER"}));
}

TEST_F(StockWindow, VolumeDiscountsOpenNewOrKeptBreaksWhileTheirTableIsThere) {
  // In small letters here and as "Q20" in the table of breaks, so the match must not depend on
  // letter case.
  addItem("q20", {{"MATPRICE", 12.5}, {"MATDESC", "Relay"}});
  addItem("Q21", {{"MATDESC", "Coil"}});
  // A row of another company and of this company in another spelling.
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "Q21"}, {"PRICE1", 1}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "Q20"}, {"PRICE1", 1}});
  GTestScript script;
  show(script, [&script](TMaterialsForm&, Driver& d) {
    EXPECT_TRUE(d.isEnabled("VolumeButton"));
    findCode(d, "q20");
    // Company 2 has a row for this item, so its kept breaks are opened. For Q21 the one row is
    // company 3's, and the window for new breaks opens instead.
    script.expectWindow<pricelists::TPriceBreaksForm>([](pricelists::TPriceBreaksForm& w) {
      EXPECT_EQ(w.windowTitle(), "Maintaining price breaks/volume discounts for:q20 : Relay");
      EXPECT_EQ(w.iCoyCode, 2);
      EXPECT_EQ(w.sMatCode, "q20");
      w.reject();
    });
    d.click("VolumeButton");
    findCode(d, "Q21");
    script.expectWindow<pricelists::TNewPriceBreaksForm>([](pricelists::TNewPriceBreaksForm& w) {
      EXPECT_EQ(w.windowTitle(), "Creating new price breaks for:  Q21 : Coil");
      EXPECT_EQ(w.sMatCode, "Q21");
      // Q21 was added without a MATPRICE, so the price handed over is 0.
      EXPECT_EQ(w.dRRP, 0);
      w.reject();
    });
    d.click("VolumeButton");
    d.click("ExitButton");
  });
  // Removed between two showings, as the window looks for this table when it is shown. The rest of
  // the window works without it; just VolumeButton is closed.
  std::filesystem::remove(df.path() / "VOLTAROSPL.dbf");
  GTestScript again;
  show(again, [](TMaterialsForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("VolumeButton"));
    d.click("ExitButton");
  });
}

}  // namespace
}  // namespace stock
