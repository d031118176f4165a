/*
 * Tests a grid and a navigator over a shared row source: what the cells show, how rows are
 * coloured, how wide columns become, and which buttons are enabled. Either widget can move the
 * source's current row, and both must follow when the source changes. Small in-memory sources
 * serve most cases; special ones fail on a move, die before the widgets, or count how many rows
 * have been read.
 */
#include "ui/banded_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include <QAbstractButton>
#include <QDate>
#include <algorithm>
#include <memory>

#include "data/error.h"
#include "ui/edit_state.h"
#include "ui/navigator.h"
#include "ui/ui_script.h"

namespace ui {
namespace {

// Sample rows and columns shared by the tests of this fixture. Each test gets a fresh copy, so one
// that moves the cursor or replaces the rows does not disturb the next.
class BandedGridTest : public ::testing::Test {
 protected:
  // The values cover the formatting edges: 1234.5 needs a padded decimal, -0.004 rounds to zero,
  // 12 is an integer in a decimal column, and QDate() is a blank date.
  MemorySource source_{{"BANKCODE", "CURRBAL", "REC_DATE", "ALLOWOD"},
                       {{"ANZ", 1234.5, QDate(2024, 4, 1), 1},
                        {"BNZ", -0.004, QDate(), 0},
                        {"ASB", 12, QDate(2023, 12, 25), 0}}};
  // "currbal" is in lower case while the source says CURRBAL, so its cells fill only if field
  // names match regardless of case. The last column names no field and works its text out from
  // ALLOWOD.
  std::vector<GridColumn> columns_{
      {"BANKCODE", "Bank", {}, 0, {}},
      {"currbal", "Current Bal.", "0.00", 0, {}},
      {"REC_DATE", "Rec. Date", "d mmmm yyyy", 0, {}},
      {{}, "OD", {}, 0, [](const GridSource& s, int row) {
         return s.value(row, "ALLOWOD").toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
       }}};
};

TEST_F(BandedGridTest, CellsShowFormattedAndCalculatedValues) {
  BandedGrid grid;
  grid.setSource(&source_, columns_);
  // At two decimals -0.004 must lose its sign and show "0.00", not "-0.00", and a null date must
  // show as empty text.
  const char* expected[3][4] = {{"ANZ", "1234.50", "1 April 2024", "Yes"},
                                {"BNZ", "0.00", "", "No"},
                                {"ASB", "12.00", "25 December 2023", "No"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.cellText(r, c), expected[r][c]) << r << "," << c;
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Current Bal.");

  // Without columns there are no formats either: the balance keeps its single decimal and the date
  // takes the short day/month/year form.
  BandedGrid all;
  all.setSource(&source_);
  EXPECT_EQ(all.model()->columnCount(), 4) << "no columns: every field";
  EXPECT_EQ(all.cellText(0, 1), "1234.5");
  EXPECT_EQ(all.cellText(0, 2), "1/04/2024");
}

TEST_F(BandedGridTest, OddRecordsAreSkyBlueAndInactiveOnesYellow) {
  BandedGrid grid;
  grid.setSource(&source_, columns_);
  const QColor window = grid.palette().color(QPalette::Base);
  // Odd is counted from one, so indexes 0 and 2 are banded and index 1 keeps the palette's base
  // colour.
  EXPECT_EQ(grid.cellBackground(0, 0), QColor(0xA6, 0xCA, 0xF0)) << "the first record is odd";
  EXPECT_EQ(grid.cellBackground(1, 0), window);
  EXPECT_EQ(grid.cellBackground(2, 0), QColor(0xA6, 0xCA, 0xF0));
  // Qt uses the Inactive group while the window lacks the focus, so the selection must keep a set
  // colour there as well.
  EXPECT_EQ(grid.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 0xFF));
  EXPECT_EQ(grid.palette().color(QPalette::Active, QPalette::HighlightedText), window);

  // The inactive colour wins over the band: row 2 turns from blue to yellow, while row 0, whose
  // ALLOWOD is 1, stays blue.
  grid.setInactiveRows([](const GridSource& s, int r) { return s.value(r, "ALLOWOD") == 0; });
  EXPECT_EQ(grid.cellBackground(0, 0), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(grid.cellBackground(1, 0), QColor(0xFF, 0xFF, 0));
  EXPECT_EQ(grid.cellBackground(2, 0), QColor(0xFF, 0xFF, 0));
}

TEST_F(BandedGridTest, CurrentRowFollowsTheSourceBothWays) {
  BandedGrid grid;
  grid.setSource(&source_, columns_);
  // Nothing has moved the cursor yet; setSource alone must select the source's current row.
  EXPECT_EQ(grid.currentIndex().row(), 0);
  source_.setCurrentRow(2);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  grid.setCurrentIndex(grid.model()->index(1, 1));
  EXPECT_EQ(source_.currentRow(), 1);

  int resets = 0;
  QObject::connect(grid.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  // The cursor stands on row 1, which the new single row does not have, so the grid must come back
  // to row 0. The model must reset exactly once.
  source_.setRows({{"TSB", 5.0, QDate(), 1}});
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(grid.model()->rowCount(), 1);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  EXPECT_EQ(grid.cellText(0, 0), "TSB");

  std::vector<int> doubled;
  QObject::connect(&grid, &BandedGrid::rowDoubleClicked,
                   [&doubled](int r) { doubled.push_back(r); });
  // The view's own signal is emitted in place of a mouse event. Index (0, 2) must arrive as row 0,
  // with the column dropped.
  emit grid.doubleClicked(grid.model()->index(0, 2));
  EXPECT_EQ(doubled, std::vector<int>{0});
}

TEST_F(BandedGridTest, NavigatorMovesTheCursorAndEnablesByPosition) {
  Navigator nav(nullptr, {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                          NavButton::Insert, NavButton::Post});
  nav.setObjectName("DBNavigator1");
  EXPECT_EQ(nav.button(NavButton::Next)->objectName(), "DBNavigator1Next");
  // A button left out of the constructor's list does not exist, so callers must expect null for
  // it.
  EXPECT_EQ(nav.button(NavButton::Delete), nullptr);
  nav.setSource(&source_);
  // One digit for each button in the order First, Prior, Next, Last, Insert, Post. "001110" means
  // Next, Last and Insert are enabled.
  auto enabled = [&nav] {
    std::string s;
    for (NavButton b : {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                        NavButton::Insert, NavButton::Post})
      s += nav.button(b)->isEnabled() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(enabled(), "001110") << "at the first row";
  nav.button(NavButton::Last)->click();
  EXPECT_EQ(source_.currentRow(), 2);
  // On the last of three rows the two forward buttons go off and the two backward ones come on.
  EXPECT_EQ(enabled(), "110010");
  nav.button(NavButton::Prior)->click();
  EXPECT_EQ(source_.currentRow(), 1);
  EXPECT_EQ(enabled(), "111110");

  EditState state;
  nav.setEditState(&state);
  std::vector<NavButton> clicked;
  // Connected only after the Last and Prior clicks above, so the list holds just the Insert click.
  QObject::connect(&nav, &Navigator::clicked, [&clicked](NavButton b) { clicked.push_back(b); });
  nav.button(NavButton::Insert)->click();
  EXPECT_EQ(clicked, std::vector<NavButton>{NavButton::Insert});
  EXPECT_EQ(source_.rowCount(), 3) << "edit buttons leave the rows to the window";
  // While a record is being added only Post stays enabled; even Insert goes off.
  state.startAdd();
  EXPECT_EQ(enabled(), "000001") << "no moving while adding";

  // The rows go while the add is still under way, so the check after cancel sees an idle state
  // over an empty source, where Insert alone is left.
  source_.setRows({});
  state.cancel();
  EXPECT_EQ(enabled(), "000010") << "nothing to move over";
}

// A window's source member dies before the window's child widgets: the grid and navigator that
// still pointed at it painted and enabled from freed memory.
TEST_F(BandedGridTest, GridAndNavigatorLetGoOfASourceDestroyedBeforeThem) {
  BandedGrid grid;
  Navigator nav(nullptr, {NavButton::First, NavButton::Next});
  auto source = std::make_unique<MemorySource>(QStringList{"BANKCODE"},
                                               std::vector<std::vector<QVariant>>{{"ANZ"}, {"BNZ"}});
  grid.setSource(source.get(), {{"BANKCODE", "Bank", {}, 0, {}}});
  nav.setSource(source.get());
  ASSERT_TRUE(nav.button(NavButton::Next)->isEnabled());
  // Destroys the source while both widgets still point at it. They must notice by themselves, as
  // nobody calls setSource first.
  source.reset();
  EXPECT_EQ(grid.source(), nullptr);
  EXPECT_EQ(grid.model()->rowCount(), 0);
  EXPECT_FALSE(nav.button(NavButton::Next)->isEnabled());
  grid.grab();  // paints with no source
  // Clearing the source must also work when the grid has already let go of it.
  grid.setSource(nullptr);
}

// A source whose table fails on every move, as a damaged file would.
class FailingSource : public MemorySource {
 public:
  using MemorySource::MemorySource;
  // The base class is not called, so the current row stays where it was when the error is thrown.
  void setCurrentRow(int) override {
    throw data::Error(QStringLiteral("CBBnkAct"), QStringLiteral("read failed"));
  }
};

// A table fault while moving the cursor left the grid's and navigator's slots and ended the
// program from the event loop.
TEST_F(BandedGridTest, TableFaultOnAMoveIsShownNotThrownIntoTheEventLoop) {
  // Declared before the window, so it outlives the grid and navigator, which the window deletes as
  // its children.
  FailingSource source({"BANKCODE"}, {{"ANZ"}, {"BNZ"}});
  QWidget window;
  auto* grid = new BandedGrid(&window);
  grid->setSource(&source);
  auto* nav = new Navigator(&window, {NavButton::First, NavButton::Next});
  nav->setSource(&source);
  std::vector<NavButton> clicked;
  QObject::connect(nav, &Navigator::clicked, [&clicked](NavButton b) { clicked.push_back(b); });

  ui::testing::GTestScript script;
  // The messages appear during the calls below, so both must be scripted beforehand: one for the
  // grid's move and one for the navigator's. The text joins the error's table and reason with a
  // colon.
  for (int i = 0; i < 2; ++i)
    script.expectMessage(
        {.text = "CBBnkAct: read failed", .beep = true, .kind = MessageKind::Error});
  EXPECT_NO_THROW(grid->setCurrentIndex(grid->model()->index(1, 0)));
  EXPECT_NO_THROW(nav->button(NavButton::Next)->click());
  script.verify();
  EXPECT_TRUE(clicked.empty()) << "the window does not hear of a move that failed";
}

// "Set as default" and "O.D. allowed" were cut in the banks window's account grid.
TEST(BandedGrid, ColumnsAreWideEnoughForTheirHeadings) {
  MemorySource rows({"CODE", "FLAG"}, {{"A", 1}});
  BandedGrid grid;
  // The first column asks for more than its heading needs and the second for far less, so only the
  // second may grow.
  grid.setSource(&rows, {{"CODE", "Code", {}, 200, {}}, {"FLAG", "Set as default", {}, 10, {}}});
  EXPECT_EQ(grid.columnWidth(0), 200) << "a wider column keeps its width";
  EXPECT_GE(grid.columnWidth(1),
            grid.horizontalHeader()->fontMetrics().horizontalAdvance("Set as default"));
  grid.setSource(nullptr);
}

// The client hub's due dates and the invoice picker's dates showed "20/01/20..." and
// "17 December 20...": design widths meant for a narrower font.
TEST(BandedGrid, DateColumnsAreWideEnoughForTheirLongestDate) {
  // DUE has its only date in the second row, so looking at the first row alone would not find that
  // it is a date column.
  MemorySource rows({"DUE", "WHEN", "CODE"},
                    {{QDate(), QDate(2026, 5, 1), "A"}, {QDate(2027, 1, 20), QDate(), "B"}});
  BandedGrid grid;
  // The last column takes what is left over, so the one checked is not last.
  grid.setSource(&rows, {{"DUE", "Due", {}, 20, {}},
                         {"WHEN", "When", "d mmmm yyyy", 40, {}},
                         {"CODE", "Code", {}, 30, {}},
                         {"CODE", "Last", {}, 30, {}}});
  const QFontMetrics cell = grid.fontMetrics();
  EXPECT_GT(grid.columnWidth(0), cell.horizontalAdvance("28/12/2026"));
  // The only date in this column is 1 May 2026, much shorter than the one measured here. The width
  // must allow for the longest date of the format, not just for those present.
  EXPECT_GT(grid.columnWidth(1), cell.horizontalAdvance("28 September 2026"));
  // An upper bound, so that a column made far too wide fails as well.
  EXPECT_LT(grid.columnWidth(1), 2 * cell.horizontalAdvance("28 September 2026"));
  // A column without dates gets the larger of its asked width, 30, and its heading plus 16 pixels.
  EXPECT_EQ(grid.columnWidth(2), std::max(30, grid.horizontalHeader()->fontMetrics()
                                                   .horizontalAdvance("Code") + 16))
      << "other columns keep their width";

  // A source still reading its rows is not read to its end to find its dates.
  struct Walk : GridSource {
    // Mutable because the const methods below advance the reading, as a source that loads rows on
    // demand would.
    mutable int read = 0;
    mutable bool counted = false;
    QStringList fields() const override { return {"DUE"}; }
    int rowCount() const override {
      // Counting the rows means reading all 100000, so the flag records that the grid asked.
      counted = true;
      return read = 100000;
    }
    int rowsRead() const override { return read; }
    bool allRowsRead() const override { return read == 100000; }
    bool hasRow(int row) const override {
      // Asking for a row reads as far as that row and never back: hasRow(0) leaves read at 1, and
      // a row past the end leaves it at 100000 and returns false.
      read = std::max(read, std::min(row + 1, 100000));
      return row >= 0 && row < 100000;
    }
    QVariant value(int, const QString&) const override { return QDate(2027, 1, 20); }
    int currentRow() const override { return 0; }
    void setCurrentRow(int) override {}
  } walk;
  (void)walk.hasRow(0);
  // One row has been read by now and it holds a date, which is enough to widen the column without
  // a call to rowCount.
  grid.setSource(&walk, {{"DUE", "Due", {}, 20, {}}, {"DUE", "Last", {}, 20, {}}});
  EXPECT_FALSE(walk.counted);
  EXPECT_GT(grid.columnWidth(0), cell.horizontalAdvance("20/01/2027"));

  // Rows that come later widen a date column too.
  MemorySource later({"DUE", "CODE"});
  // There are no rows yet, so nothing marks DUE as a date column until setRows brings one.
  grid.setSource(&later, {{"DUE", "Due", {}, 20, {}}, {"CODE", "Code", {}, 30, {}}});
  later.setRows({{QDate(2026, 9, 28), "A"}});
  EXPECT_GT(grid.columnWidth(0), cell.horizontalAdvance("28/09/2026"));
  // The source is declared after the grid and so is destroyed first; the grid is detached from it
  // here.
  grid.setSource(nullptr);
}

}  // namespace
}  // namespace ui
