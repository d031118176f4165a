/*
 * Checks the window that lists aged debtors and opens client statements from the list. Opening it
 * builds a run in TACdebt under a new key, picking a date replaces that run with another, and Exit
 * removes the current one. The grid shows the run, while the date, the options and the current row
 * are passed on to the statement forms. Due dates are set relative to today because the window
 * opens on today's date.
 */
#include "debtors/CBAgeLst.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QPushButton>
#include <filesystem>
#include <vector>

#include "layouts/AllDebtSt.h"
#include "layouts/SelCliSta.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class StatementsByAgeTest : public ::testing::Test {
 protected:
  // Due today, one month ago and four months ago put the three debts under "Current", "30 days"
  // and "90 + days" when the window opens. KAURI is entered first so that a list sorted by name
  // has to reverse the order of entry.
  StatementsByAgeTest() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    const QDate today = QDate::currentDate();
    client("KAURI", "Kauri Builders");
    debtor("KAURI", today, 17.40);
    debtor("KAURI", today.addMonths(-1), 100.00);
    client("ALPHA", "Alpha Roofing");
    debtor("ALPHA", today.addMonths(-4), 250.55);
    // Another workstation's run, which nothing here may touch.
    df.addRow("TACdebt", {{"KEYCODE", "1-424242"}, {"COYCODE", 1}, {"AMOUNTDUE", 9.0}});
  }
  // Clients, Cliwip and Debtors rows carry the same CLIENTCOY text, such as "KAURI-1", which ties
  // them together. Change its form here and in debtor() alike.
  void client(const char* code, const char* name) {
    const QString link = QString::fromLatin1(code) + "-1";
    df.addRow("Clients",
              {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}, {"FULLNAME", name}});
    df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}});
  }
  void debtor(const char* code, const QDate& due, double amount) {
    df.addRow("Debtors", {{"CLICODE", code},
                          {"COYCODE", "1"},
                          {"CLIENTCOY", QString::fromLatin1(code) + "-1"},
                          {"DUEDATE", due},
                          {"AMOUNT", amount}});
  }
  // Opens the window and returns once it has closed, so `act` must end by clicking Exit. The
  // company is set between construction and showModal because the run built on opening is made for
  // it.
  template <class F>
  void run(F act) {
    script.expectWindow<TAgedDebtorsListForm>(act);
    TAgedDebtorsListForm w(nullptr);
    w.iCoyCode = 1;
    ui::showModal(w);
  }
  // Declared before the script, so the folder is created first and destroyed last.
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(StatementsByAgeTest, ListsTheRunByNameAndExitRemovesOnlyItsRows) {
  QString key;
  run([&](TAgedDebtorsListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client statements for :  Acme Ltd");
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    EXPECT_EQ(d.text("StatusBar1"), "");
    // Copied out because the window no longer exists after run() returns.
    key = w.keyCode();
    // One row for each of the two clients, plus the other run's row.
    EXPECT_EQ(testsupport::rowCount("TACdebt"), 3);
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    QStringList heads, cells;
    for (int c = 0; c < 5; ++c) heads << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, QStringList({"Client", "90 + days", "60 days", "30 days", "Current"}));
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < 5; ++c) row << grid->cellText(r, c);
      cells << row.join(u'|');
    }
    // The stored current column holds whole units; the grid shows the cents.
    EXPECT_EQ(cells, QStringList({"ALPHA Alpha Roofing|250.55|0.00|0.00|0.00",
                                  "KAURI Kauri Builders|0.00|0.00|100.00|17.40"}));
    // The opening caption is neither of the two that the check box sets, so clearing the box again
    // does not bring it back.
    EXPECT_EQ(d.text("DateLabel"), "Payment due to");
    d.setChecked("SinceCheck", true);
    EXPECT_EQ(d.text("DateLabel"), "Payments due since.");
    d.setChecked("SinceCheck", false);
    EXPECT_EQ(d.text("DateLabel"), "Payments due to.");
    d.click("ExitBtn");
  });
  // Without a key no run was built, and the row check below would pass without proving any
  // removal.
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(testsupport::rows("TACdebt", {"KEYCODE"}), QStringList{"1-424242"});
}

// Fills the statement forms directly through setUpStatements and setUpSelected, so the passed
// values can be read without showing a form, then clicks the real buttons to see both previews.
TEST_F(StatementsByAgeTest, StatementsAndSelectedFollowTheChoices) {
  run([&](TAgedDebtorsListForm& w, Driver& d) {
    EXPECT_EQ(d.find<ui::DatePicker>("DatePicker")->date(), QDate::currentDate());
    for (const char* on : {"PaymentYes", "SlipYes"})
      EXPECT_TRUE(d.find<QAbstractButton>(on)->isChecked()) << on;
    const QDate later = QDate::currentDate().addMonths(1);
    d.setDate("DatePicker", later);
    // The second case is the reverse of the first, so each option is seen both on and off, and a
    // value left over from the first pass would fail in the second.
    struct Case {
      bool payment, slip, letterHead, notes, since;
    } cases[] = {{true, true, false, false, false}, {false, false, true, true, true}};
    for (const Case& c : cases) {
      // Payment and slip are pairs of buttons, so "no" is chosen by checking the No button rather
      // than by clearing Yes.
      d.setChecked(c.payment ? "PaymentYes" : "PaymentNo", true);
      d.setChecked(c.slip ? "SlipYes" : "SlipNo", true);
      d.setChecked("LetterHeadCheck", c.letterHead);
      d.setChecked("NotesCheck", c.notes);
      d.setChecked("SinceCheck", c.since);
      layouts::TDebtorsStatementForm all(nullptr);
      w.setUpStatements(all);
      // The statement forms hold the company as text, while the window holds it as a number.
      EXPECT_EQ(all.iCoyCode, "1");
      EXPECT_EQ(all.sKeyCode, w.keyCode());
      EXPECT_EQ(all.dtToDate, later);
      EXPECT_EQ(all.bInclPayment, c.payment);
      EXPECT_EQ(all.bInclSlip, c.slip);
      EXPECT_EQ(all.bLetterHead, c.letterHead);
      layouts::TClientInvStatement one(nullptr);
      w.setUpSelected(one);
      EXPECT_EQ(one.iCoyCode, "1");
      // No row has been chosen yet, so the selected client is the first in the list, ALPHA.
      EXPECT_EQ(one.sCliCode, "ALPHA");
      EXPECT_EQ(one.dtDateTo, later);
      EXPECT_EQ(one.bInclPayment, c.payment);
      EXPECT_EQ(one.bInclSlip, c.slip);
      EXPECT_EQ(one.bLetterHead, c.letterHead);
      EXPECT_EQ(one.bInclNotes, c.notes);
      EXPECT_EQ(one.bFrom, c.since);
    }
    d.find<ui::BandedGrid>("DBGrid1")->source()->setCurrentRow(1);
    layouts::TClientInvStatement second(nullptr);
    w.setUpSelected(second);
    EXPECT_EQ(second.sCliCode, "KAURI");
    d.setChecked("SinceCheck", false);
    d.setDate("DatePicker", QDate::currentDate());
    // Picking a date builds the list again, so KAURI's row has to be made current once more before
    // SelectedBtn is clicked.
    d.find<ui::BandedGrid>("DBGrid1")->source()->setCurrentRow(1);
    for (const char* button : {"StatementsBtn", "SelectedBtn"}) {
      QString shown;
      script.expectModeless([&](QWidget& p) {
        auto* preview = qobject_cast<report::PreviewWindow*>(&p);
        ASSERT_NE(preview, nullptr);
        // KAURI must appear both in the statements for the whole run and in the one for the
        // selected row, so a single check serves both buttons.
        shown = testsupport::pageTexts(testsupport::shownPages(*preview)).join(u'|');
      });
      d.click(button);
      EXPECT_TRUE(shown.contains("Kauri Builders")) << button << shown.toStdString();
    }
    d.click("ExitBtn");
  });
}

// What the window shows each time its status line is painted while it builds a run.
class BuildWatch : public QObject {
 public:
  // The defaults are the opposite of what the test expects, so a field that was never filled in
  // cannot pass.
  struct Seen {
    QString status;
    bool exitEnabled = true;
    bool hourglass = false;
  };
  std::vector<Seen> seen;

 protected:
  // Installed on the application, it receives the events of every object and returns false each
  // time, so nothing is held back. Paints of an empty status line are skipped, which leaves those
  // made while a message is up. Exit and the cursor are read at that very moment, as both are back
  // to normal once the build ends.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* bar = qobject_cast<ui::StatusBar*>(o);
    if (e->type() != QEvent::Paint || !bar || bar->panelText(0).isEmpty()) return false;
    const QCursor* c = QGuiApplication::overrideCursor();
    seen.push_back({bar->panelText(0),
                    bar->window()->findChild<QPushButton*>("ExitBtn")->isEnabled(),
                    c && c->shape() == Qt::WaitCursor});
    return false;
  }
};

// While a run is built the window shows why it waits and cannot be left: its status line is
// painted before the build holds the one thread. Watched on a run for a date picked, with the
// window on screen (the test seam opens windows without showing them).
TEST_F(StatementsByAgeTest, TheStatusLineAndADisabledExitShowWhileTheRunIsBuilt) {
  BuildWatch watch;
  run([&](TAgedDebtorsListForm& w, Driver& d) {
    w.show();
    QCoreApplication::processEvents();  // the window exposed, so that it paints
    // Installed only after the window has opened and painted, so the first run's build and the
    // first paints are not recorded. setDate builds the new run before it returns, so the filter
    // can come off straight after it.
    qApp->installEventFilter(&watch);
    d.setDate("DatePicker", QDate::currentDate().addMonths(-1));
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(d.find<ui::StatusBar>("StatusBar1")->panelText(0), "");
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  });
  // Exactly one paint with a message is expected for the one build; the ASSERT also guards the
  // indexing below.
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].status, "Please wait - building aged debtors analysis.");
  EXPECT_FALSE(watch.seen[0].exitEnabled);
  EXPECT_TRUE(watch.seen[0].hourglass);
}

// The list is the run of the date the picker shows: a date picked ages the debtors again, and
// the run before it goes.
TEST_F(StatementsByAgeTest, TheListFollowsTheDatePicked) {
  run([&](TAgedDebtorsListForm& w, Driver& d) {
    const QString first = w.keyCode();
    // Seen from a month ago, KAURI's 100.00 is due on the picked date itself and moves from "30
    // days" to "Current", while the 17.40 drops out. ALPHA's debt is then three months old instead
    // of four, which still counts as "90 + days".
    d.setDate("DatePicker", QDate::currentDate().addMonths(-1));
    EXPECT_NE(w.keyCode(), first);
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    QStringList cells;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < 5; ++c) row << grid->cellText(r, c);
      cells << row.join(u'|');
    }
    // A month back KAURI's invoice due today is not yet due, and ALPHA's is a month younger.
    EXPECT_EQ(cells, QStringList({"ALPHA Alpha Roofing|250.55|0.00|0.00|0.00",
                                  "KAURI Kauri Builders|0.00|0.00|0.00|100.00"}));
    EXPECT_EQ(testsupport::rows("TACdebt", {"KEYCODE"}).count(first), 0) << "the old run is gone";
    d.click("ExitBtn");
  });
  // Exit removes the second run too, so neither key leaves rows behind.
  EXPECT_EQ(testsupport::rows("TACdebt", {"KEYCODE"}), QStringList{"1-424242"});
}

// A run that cannot be built is told; the window can still be left.
TEST_F(StatementsByAgeTest, ARunThatCannotBeBuiltIsToldAndTheWindowStillCloses) {
  // Done before the window opens, since opening it already builds a run.
  std::filesystem::rename(df.path() / "TACdebt.dbf", df.path() / "TACdebt.old");
  script.expectWindow<TAgedDebtorsListForm>([&](TAgedDebtorsListForm& w, Driver& d) {
    // An empty key is how the window shows that it has no run.
    EXPECT_TRUE(w.keyCode().isEmpty());
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  });
  // Queued before showModal and not inside the handler, because the failure is reported as the
  // window opens. run() is not used here, as it shows the window directly after queuing the
  // handler and leaves no place for the message in between.
  script.expectMessage({.text = "The table TACdebt cannot be read.", .beep = false});
  TAgedDebtorsListForm w(nullptr);
  w.iCoyCode = 1;
  ui::showModal(w);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace debtors
