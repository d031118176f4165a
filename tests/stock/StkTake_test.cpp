// The stock take window and its selection: loading the work table, counting, searching, updating
// stock and clearing, with the work table shared by another company and another user; and the
// stock window's 'Stock take'.

#include "stock/StkTake.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>

#include "data/connection.h"
#include "data/table.h"
#include "stock/QNVMat.h"
#include "stock/StLList.h"
#include "stock/StkTakeSel.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Runs the stock take from end to end through its windows: loading the work table from the stock
// items, entering counts, searching, writing the counts back to stock, and clearing. The fixture
// holds items of two companies, and show() runs a test's steps inside the window of company 1.
// What the steps did is then read from the two tables themselves, StkTake for the counts and
// Materials for the quantities. The work table is shared, so rows of company 2 are there to prove
// that they stay as they were, and a second connection plays another user holding the table open.
const QString kTableInUse =
    QStringLiteral("Could not clear the stock take table.  Make sure no one else is using it.");

class StockTakeWindow : public ::testing::Test {
 protected:
  StockTakeWindow() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Paint Co"}});
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Other Co"}});
    for (const char* line : {"PAINT", "TOOLS", "EMPTY"})
      df.addRow("StkLine", {{"COYCODE", 1},
                            {"CNTRLCODE", line},
                            {"STKCOY", QString::fromLatin1(line) + "-1"},
                            {"STKDESC", QString::fromLatin1(line).toLower() + " line"}});
    item(1, "P1", {{"STKLINE", "PAINT"}, {"NOITEMS", 6}});
    item(1, "P2", {{"STKLINE", "PAINT"}, {"SUBGROUP", "PACKAGE"}, {"NOITEMS", 2}});
    item(1, "P3", {{"STKLINE", "PAINT"}, {"MATACTIVE", 0}, {"NOITEMS", 1}});
    item(1, "T1", {{"STKLINE", "TOOLS"}, {"NOITEMS", 4}});
    item(2, "Q1", {{"STKLINE", "PAINT"}, {"NOITEMS", 9}});
  }
  // The fields in more come after the common ones, so a test can add to them or give one again: P3
  // passes MATACTIVE 0 after the 1 set here.
  void item(int coy, const char* code, testsupport::FieldValues more) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c + "-" + QString::number(coy)},
                                  {"MATDESC", "Item " + c},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // NOITEMS is the quantity in stock and STKAMOUNT the quantity counted; a count of 0 is also what
  // a row holds before it is counted.
  void workRow(int coy, const char* code, double inStock, double counted,
               testsupport::FieldValues more = {}) {
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", code},
                                  {"MATDESC", "Item " + QString::fromLatin1(code)},
                                  {"NOITEMS", inStock},
                                  {"STKAMOUNT", counted}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("StkTake", v);
  }
  // The window is queued before the form is shown, because showModal returns only when the steps
  // have closed it. The steps must therefore end with Exit. Each call builds a new form, so a test
  // can call this again after changing the tables.
  template <class F>
  void show(F act) {
    script.expectWindow<TStockTakeForm>(std::move(act));
    TStockTakeForm form(nullptr);
    form.iCoyCode = 1;
    ui::showModal(form);
    script.verify();
  }
  // Rows of both companies are returned in the order they were added, without deleted ones, so a
  // test can pick a row by its index.
  static QStringList take() { return rows("StkTake", {"COYCODE", "MATCODE", "STKAMOUNT"}); }
  static QStringList stock() { return rows("Materials", {"MATCODE", "NOITEMS"}); }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(StockTakeWindow, LoadSelectsByLineOrAllOnceUntilTheTakeEnds) {
  show([&](TStockTakeForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Carrying out stock take for:  Paint Co");
    // The work table is still empty, so Edit has no row to work on and answers with a message.
    script.expectMessage({.text = "There are no records to edit."});
    d.click("EditButton");
    script.expectWindow<TStockTakeSelectionForm>([&](TStockTakeSelectionForm& s, Driver& sd) {
      EXPECT_EQ(s.windowTitle(), "Selecting items for stock take.Paint Co");
      auto* lineGroup = sd.find<QGroupBox>("LineGroup");
      EXPECT_TRUE(lineGroup->isHidden()) << "all items by default";
      sd.setChecked("ByLineRadio", true);
      EXPECT_FALSE(lineGroup->isHidden());
      // The first line in table order is offered: PAINT was added first, although EMPTY comes
      // before it by name.
      EXPECT_EQ(sd.text("LineCodeEdit"), "PAINT");
      EXPECT_EQ(sd.text("LineDescLabel"), "paint line");
      sd.setText("LineCodeEdit", "NOPE");
      EXPECT_EQ(sd.text("LineDescLabel"), "Stock line code not found.");
      sd.setText("LineCodeEdit", "");
      EXPECT_EQ(sd.text("LineDescLabel"), "");
      // A blank code gives only the general failure message; a line that exists but has no items,
      // as below, first gives the reason and then the failure.
      script.expectMessage({.text = "Stock take table was not created.", .beep = true});
      sd.click("CreateButton");

      // The navigator takes the code from blank to the last line added, which has no items.
      sd.click("LineNavigatorLast");
      EXPECT_EQ(sd.text("LineCodeEdit"), "EMPTY");
      // Messages are met in the order they are queued, so the reason has to stand before the
      // failure.
      script.expectMessage({.text = "No stock items in this stock line.", .beep = true});
      script.expectMessage({.text = "Stock take table was not created.", .beep = true});
      sd.click("CreateButton");
      EXPECT_EQ(testsupport::rowCount("StkTake"), 0);

      // The line picker opens inside the click on LinePickButton, and its choice replaces EMPTY in
      // the code field.
      script.expectWindow<TStockLineForm>([](TStockLineForm&, Driver& p) {
        EXPECT_TRUE(p.isEnabled("SelectButton"));
        p.click("SelectButton");  // on the first line
      });
      sd.click("LinePickButton");
      EXPECT_EQ(sd.text("LineCodeEdit"), "PAINT");
      script.expectMessage({.text = "Stock take table was successfully created."});
      sd.click("CreateButton");
      // P2 is left out, being the item with SUBGROUP PACKAGE, while P3 is taken although it is
      // inactive. T1 is of another line and Q1 of another company. The quantity in stock is copied
      // (6 and 1) and each count starts at 0.
      EXPECT_EQ(rows("StkTake", {"MATCODE", "NOITEMS", "STKAMOUNT"}),
                (QStringList{"P1|6|0", "P3|1|0"}));

      // A count is put straight into the table so that a load which replaced the rows would show:
      // P1 would be back at 0 at the end of the test.
      testsupport::updateRows("StkTake", "MATCODE", "P1", {{"STKAMOUNT", 4}});
      // The refusal is worded differently for one line and for all items, and only the latter
      // beeps; both are followed by the general failure.
      script.expectMessage(
          {.text = "Cannot update - complete the stock take process or clear the table."});
      script.expectMessage({.text = "Stock take table was not created.", .beep = true});
      sd.click("CreateButton");
      sd.setChecked("AllRadio", true);
      script.expectMessage(
          {.text = "Cannot update - complete the stock take process first or clear the table.",
           .beep = true});
      script.expectMessage({.text = "Stock take table was not created.", .beep = true});
      sd.click("CreateButton");
      sd.click("ExitButton");
    });
    d.click("LoadButton");
    // The stock take window reads its rows again once the selection closes, without a further
    // click.
    EXPECT_EQ(d.text("MatCodeEdit"), "P1") << "the rows loaded are shown";
    EXPECT_EQ(d.text("MatDescEdit"), "Item P1");
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("MatCodeEdit"), "P3");
    d.click("ExitButton");
  });
  EXPECT_EQ(take(), (QStringList{"1|P1|4", "1|P3|0"})) << "rows and counts untouched";
}

// Follows one count through entry, correction and refusal. The count field exists only while
// editing, so its visibility tells which state the window is in; a refused save must leave that
// state, the focus and the stored count as they are.
TEST_F(StockTakeWindow, ACountIsEnteredCorrectedToZeroAndRefusedWhenNotANumber) {
  workRow(1, "P1", 6, 0);
  workRow(1, "P3", 1, 0);
  workRow(2, "Q1", 9, 0);
  show([&](TStockTakeForm& w, Driver& d) {
    auto* count = d.find<QLineEdit>("CountEdit");
    EXPECT_TRUE(count->isHidden());
    d.click("EditButton");
    EXPECT_FALSE(count->isHidden());
    EXPECT_EQ(w.focusWidget(), count);
    EXPECT_EQ(d.text("CountEdit"), "0");
    // Whatever could move to another row or change the table is off during an edit, so the count
    // can only be saved to the row it was begun on.
    for (const char* busy : {"EditButton", "LoadButton", "UpdateButton", "ClearButton",
                             "SrchCodeEdit", "SrchDescEdit", "DBNavigator1Next"})
      EXPECT_FALSE(d.isEnabled(busy)) << busy;
    d.setText("CountEdit", "5");
    d.click("SaveButton");
    EXPECT_TRUE(count->isHidden());
    EXPECT_EQ(take().value(0), "1|P1|5");

    d.click("EditButton");
    EXPECT_EQ(d.text("CountEdit"), "5") << "the stored count";
    d.setText("CountEdit", "0");
    d.click("SaveButton");
    // 0 is a valid entry and not treated as a blank one: the 5 saved before is really replaced.
    EXPECT_EQ(take().value(0), "1|P1|0") << "a wrong count set back to none";

    d.click("EditButton");
    d.setText("CountEdit", "x");
    script.expectMessage({.text = "Number in stock: \"x\" is not a number.", .beep = true});
    d.click("SaveButton");
    EXPECT_TRUE(d.isEnabled("SaveButton")) << "still editing";
    EXPECT_EQ(w.focusWidget(), count);
    // The edit is still open after the refused "x", so the window must ignore the close; only Save
    // or Cancel ends the edit.
    w.close();
    EXPECT_TRUE(w.isShowing()) << "no closing while editing";
    EXPECT_EQ(take().value(0), "1|P1|0");
    d.click("CancelButton");
    EXPECT_TRUE(count->isHidden());
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("MatCodeEdit"), "P3");
    d.click("EditButton");
    // Spaces around the number are ignored and fractions are kept: this is stored as 2.5.
    d.setText("CountEdit", " 2.5 ");
    d.click("SaveButton");
    EXPECT_EQ(d.text("MatCodeEdit"), "P3") << "the row stays shown";
    d.click("ExitButton");
  });
  EXPECT_EQ(take(), (QStringList{"1|P1|0", "1|P3|2.5", "2|Q1|0"}));
}

// Rows that must not be found are placed ahead of those that must: "NAVY" fits RED9 of company 2
// and the deleted GONE before it reaches CD34. A search that finds nothing, or is given only
// spaces, leaves the current row shown, which is why "other", "   " and "red" all still expect
// EF56. The match is anywhere in the text, ignores case also for accented letters, and drops
// spaces around what was typed.
TEST_F(StockTakeWindow, SearchesFindTheFirstOfTheCompanysRowsContainingTheText) {
  workRow(2, "RED9", 0, 0, {{"MATDESC", "Red other"}, {"SRCHNAME", "navy"}});
  workRow(1, "GONE", 0, 0, {{"MATDESC", "Paint gone 5 l"}, {"SRCHNAME", "navy"}});
  workRow(1, "AB12", 0, 0, {{"MATDESC", "Red paint"}, {"SRCHNAME", "crimson"}});
  workRow(1, "CD34", 0, 0, {{"MATDESC", "Blue Paint"}, {"SRCHNAME", "navy"}});
  workRow(1, "EF56", 0, 0, {{"MATDESC", QString::fromUtf8("Crème 5% off")}});
  workRow(1, "XY99", 0, 0, {{"MATDESC", "Brush"}, {"SRCHNAME", "REDBRUSH"}});
  {
    // The connection lives only in this block, so it is gone before the window opens the same
    // table.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "StkTake");
    t.open();
    ASSERT_TRUE(t.locate("MATCODE", "GONE"));
    t.remove();
  }
  struct Case {
    const char* field;
    const char* text;
    const char* found;
  };
  // The cases run in order on one window, so the row expected after a miss is the one the case
  // before it found.
  auto search = [](Driver& d, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " " + c.text);
      d.setText(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
      // The description and name searches act as the text changes; the code search waits for its
      // button.
      if (QByteArray(c.field) == "SrchCodeEdit") d.click("SrchCodeButton");
      EXPECT_EQ(d.text("MatCodeEdit"), c.found);
    }
  };
  show([&](TStockTakeForm&, Driver& d) {
    // A deleted row and another company's are never found; '%' is a character like any other.
    search(d, {{"SrchCodeEdit", "d3", "CD34"},
               {"SrchDescEdit", "PAINT", "AB12"},
               {"SrchNameEdit", "NAVY", "CD34"},
               {"SrchDescEdit", "5%", "EF56"},
               {"SrchDescEdit", " brush ", "XY99"},
               {"SrchDescEdit", "CRÈME", "EF56"},
               {"SrchDescEdit", "other", "EF56"},
               {"SrchNameEdit", "   ", "EF56"},
               {"SrchCodeEdit", "red", "EF56"},
               {"SrchCodeEdit", "xy", "XY99"}});
    // A count saved rewrites the table: the searches look at the rows as they are now.
    d.click("EditButton");
    // The last search left XY99 as the current row, so that is the row given the count.
    d.setText("CountEdit", "3");
    d.click("SaveButton");
    search(d, {{"SrchDescEdit", "blue", "CD34"}, {"SrchNameEdit", "redb", "XY99"}});
    d.click("ExitButton");
  });
  // GONE is deleted and not listed, so XY99, added sixth, is at index 4.
  EXPECT_EQ(take().value(4), "1|XY99|3");
}

// Updating both writes the counts and removes the company's work rows, so a second update has
// nothing left to work from. An uncounted row is not skipped: its 0 is written to stock like any
// other count.
TEST_F(StockTakeWindow, UpdateStockSetsTheCountsAndEndsOnlyThisCompanysTake) {
  workRow(2, "Q1", 9, 7);
  workRow(1, "P1", 6, 5);
  workRow(1, "P3", 1, 0);  // never counted
  show([&](TStockTakeForm&, Driver& d) {
    EXPECT_EQ(d.text("MatCodeEdit"), "P1");
    d.click("UpdateButton");
    EXPECT_EQ(d.text("MatCodeEdit"), "") << "the empty item fields";
    script.expectMessage({.text = "No stock take records exist. Nothing to update from."});
    d.click("UpdateButton");
    d.click("ExitButton");
  });
  // P1 goes from 6 to 5 and P3 from 1 to 0. P2 and T1 have no work row and keep their quantities,
  // and Q1 stays at 9 although its row holds a count of 7.
  EXPECT_EQ(stock(), (QStringList{"P1|5", "P2|2", "P3|0", "T1|4", "Q1|9"}));
  EXPECT_EQ(take(), QStringList{"2|Q1|7"});
}

TEST_F(StockTakeWindow, NothingIsClearedOrUpdatedWhileAnotherUserHasTheTableOpen) {
  workRow(1, "P1", 6, 5);
  workRow(1, "P3", 1, 3);
  workRow(2, "Q1", 9, 7);
  // A second connection with the table open is enough to stand for another user; it stays open
  // until theirs.close() below.
  data::Connection other;
  other.connect();
  data::Table theirs(other, "StkTake");
  theirs.open();
  show([&](TStockTakeForm&, Driver& d) {
    // Moving on to P3 first makes the reopening visible: afterwards the window is back on the
    // first row, P1.
    d.click("DBNavigator1Next");
    const QString ask =
        QStringLiteral("Clearing the stock take table means you need to load it again. Proceed?");
    script.expectMessage({.text = ask, .answer = ui::Answer::Yes});
    script.expectMessage({.text = kTableInUse, .beep = true});
    d.click("ClearButton");
    EXPECT_EQ(d.text("MatCodeEdit"), "P1") << "the table opened again, its rows shown";
    // Update asks no question, and it is refused before any quantity is written: P1 stays at 6
    // although 5 was counted, so stock and work table never part company.
    script.expectMessage({.text = kTableInUse, .beep = true});
    d.click("UpdateButton");
    EXPECT_EQ(take(), (QStringList{"1|P1|5", "1|P3|3", "2|Q1|7"}));
    EXPECT_EQ(stock(), (QStringList{"P1|6", "P2|2", "P3|1", "T1|4", "Q1|9"}));

    // With the other user gone, only the answer decides: No keeps all the rows, Yes removes those
    // of company 1.
    theirs.close();
    script.expectMessage({.text = ask, .answer = ui::Answer::No});
    d.click("ClearButton");
    EXPECT_EQ(take().size(), 3);
    script.expectMessage({.text = ask, .answer = ui::Answer::Yes});
    d.click("ClearButton");
    EXPECT_EQ(d.text("MatCodeEdit"), "");
    d.click("ExitButton");
  });
  EXPECT_EQ(take(), QStringList{"2|Q1|7"});
  EXPECT_EQ(stock().value(0), "P1|6") << "clearing changes no quantity";
}

// The window is opened twice over the same work row. Without a StkCntrl row it uses the plain
// wording and hides the author; the row with BOOKLIST 1 added in between changes both at the next
// opening.
TEST_F(StockTakeWindow, BookModeCallsTheDescriptionATitleAndShowsTheAuthor) {
  workRow(1, "B1", 1, 0, {{"MATDESC", "A Tale"}, {"AUTHOR", "Ann Writer"}});
  show([&](TStockTakeForm&, Driver& d) {
    EXPECT_EQ(d.text("DescLabel"), "Description :");
    EXPECT_EQ(d.text("SrchDescLabel"), "Search by description :");
    EXPECT_TRUE(d.find<QLineEdit>("AuthorEdit")->isHidden());
    d.click("ExitButton");
  });
  df.addRow("StkCntrl", {{"COYCODE", 1}, {"STKKEY", "K"}, {"BOOKLIST", 1}});
  show([&](TStockTakeForm&, Driver& d) {
    EXPECT_EQ(d.text("DescLabel"), "Title :");
    EXPECT_EQ(d.text("SrchDescLabel"), "Search by title ;");
    EXPECT_FALSE(d.find<QLineEdit>("AuthorEdit")->isHidden());
    EXPECT_EQ(d.text("AuthorEdit"), "Ann Writer");
    d.click("ExitButton");
  });
}

TEST_F(StockTakeWindow, AWorkTableThatWillNotOpenLeavesOnlyExit) {
  workRow(1, "P1", 6, 5);
  data::Connection other;
  other.connect();
  data::Table alone(other, "StkTake");
  // Exclusive use keeps the window from opening the table at all, unlike the shared use by another
  // user, which only stops clearing and updating.
  alone.setExclusive(true);
  alone.open();
  // The steps of show() are written out because the error message has to be queued between the
  // window and its opening.
  script.expectWindow<TStockTakeForm>([](TStockTakeForm&, Driver& d) {
    // Audit and value reports are off too, not just the buttons that change rows.
    for (const char* off : {"EditButton", "LoadButton", "AuditButton", "UpdateButton",
                            "ValueButton", "ClearButton", "SrchDescEdit"})
      EXPECT_FALSE(d.isEnabled(off)) << off;
    EXPECT_EQ(d.text("MatCodeEdit"), "");
    d.click("ExitButton");
  });
  script.expectMessage({.text = "Unable to open all tables...failed on StkTake.dbf",
                        .kind = ui::MessageKind::Error});
  TStockTakeForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
}

// The click on StockTakeButton returns only when the stock take is closed, so the checks after it
// see the stock window as the user gets it back: still on P2, with the quantity read again as 3
// instead of 2.
TEST_F(StockTakeWindow, TheStockWindowShowsTheSameItemWithItsCountedQuantity) {
  workRow(1, "P2", 2, 3);
  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& m) {
    // The stock window starts on the first item, P1; the step to P2 proves that the place is kept
    // and not reset.
    m.click("StockNavigatorNext");
    EXPECT_EQ(m.text("DisburseCodeEdit"), "P2");
    EXPECT_EQ(m.text("QuantityEdit"), "2");
    script.expectWindow<TStockTakeForm>([](TStockTakeForm& w, Driver& d) {
      EXPECT_EQ(w.iCoyCode, 1);
      d.click("UpdateButton");
      d.click("ExitButton");
    });
    m.click("StockTakeButton");
    EXPECT_EQ(m.text("DisburseCodeEdit"), "P2");
    EXPECT_EQ(m.text("QuantityEdit"), "3");
    m.click("ExitButton");
  });
  TMaterialsForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace stock
