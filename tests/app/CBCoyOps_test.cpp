/*
 * Drives the main window TCBCoyOpsForm as a user would and checks what it shows and what it leaves
 * on disk. A test writes rows straight into the tables of its own data folder, starts the form
 * with formShow and then formActivate, and reads labels and buttons by object name. Messages and
 * windows must be queued in a GTestScript before the step that raises them; a window's callback
 * acts inside it and writes rows meanwhile, so the figures read afterwards show what the form
 * computed again. The tests run from start-up through the dashboard and the tools to shut-down,
 * sharing just the fixture's folder, date and helpers.
 */
#include "app/CBCoyOps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "cashbook/CBBnkTrView.h"
#include "cashbook/CBCash.h"
#include "cashbook/CBSetup.h"
#include "cashbook/CBWiz.h"
#include "clients/BillClient.h"
#include "clients/CBWarQu.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data/table_hold.h"
#include "dbf/journal_format.h"
#include "gst/CBGSTCalc.h"
#include "gst/CBJouTran.h"
#include "invoicing/CBBillInv.h"
#include "reports/CBRpts.h"
#include "stock/QNVMat.h"
#include "suppliers/CBSupp.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "tools/CBArRes.h"
#include "tools/CBArchiv.h"
#include "tools/CBTools.h"
#include "tools/FolderBackup.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/file_lists.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace app {
namespace {

using testsupport::FieldValues;
using ui::testing::GTestScript;

// Expected at shut-down when the company row has RECAUTO 1. With RECAUTO 0, which setUpCompany
// writes by default, the form closes without it.
const QString kBackupQuestion = QStringLiteral("Connect backup media. Click 'Ok' when ready.");
// Expected while the control row is still as the data folder supplies it. A test that wants to get
// past it calls setUpCompany first.
const QString kSetUpQuestion =
    QStringLiteral("Tarvex Korvin needs to be installed. Click 'Yes' to start the setup.");
// Object names for findChild, so they must match the form's. btRefresh and btShutdown are left out
// because they follow other rules: after a declined set-up these twelve are disabled while
// btShutdown stays enabled.
const QStringList kHubButtons = {"btSettings",     "btBanking",    "btCashTrans", "btClientOps",
                                 "btContacts",     "btStock",      "btInvoices",  "btSuppliers",
                                 "btBalanceSheet", "btGSTReturns", "btReports",   "btTools"};

// Google Test builds a new fixture for each test, so rows, settings and deleted files do not carry
// over from one to the next. The form and script are locals of the test body and are gone before
// the folder in df is destroyed.
class CoyOpsTest : public ::testing::Test {
 protected:
  // Edits the template company row, as the set-up would leave it.
  void setCompany(const FieldValues& values) {
    // Uses a connection of its own, so it also works while a form is open, as a second program
    // changing the data would. No row is searched for: the edit goes to the row the table stands
    // on after opening.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl", "COYCODE");
    t.open();
    t.edit();
    for (const auto& [field, value] : values) t.setValue(field, value);
    t.post();
  }
  // Turns the template row into a company registered for GST at 15 percent. RECAUTO is 0 so that
  // closing the form asks nothing; tests of the backup question pass {"RECAUTO", 1}.
  void setUpCompany(const FieldValues& more = {}) {
    FieldValues v = {{"BUSNAME", "Harbour Joinery"},
                     {"COYDESC", "Kitchens and stairs"},
                     {"GSTENABLED", 1},
                     {"GSTPERCENT", 15.0},
                     {"GSTNUMBER", "123-456-789"},
                     {"GSTPERIOD", 2},
                     {"GSTTYPE", "P"},
                     {"RECAUTO", 0}};
    // The extra values go at the end because setCompany sets fields in list order and the later
    // value stands. With {"GSTENABLED", 0} passed in, the row is set to 1, then to 0, and posted
    // with 0.
    v.insert(v.end(), more.begin(), more.end());
    setCompany(v);
  }
  // The cash figures need a ledger account of the company: without one they stay at 0.00 even when
  // there are journals, as NoLedgerAccountLeavesTheCashFiguresAtTheirResetText shows. Call this
  // before expecting any cash total.
  void addLedger() {
    df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"FULLCODE", "0-SALES"}});
  }
  // Type "I" counts as cash in and "E" as cash out. The amount includes the GST, so 115.00 with
  // 15.00 GST is 100.00 net. ACCTCODE and FULLCODE match the account from addLedger.
  void addJournal(const char* type, double amount, double gst, const QDate& date,
                  const char* coy = "1") {
    df.addRow("CBActTr", {{"COYCODE", coy},
                          {"ACCTCODE", "SALES"},
                          {"FULLCODE", "0-SALES"},
                          {"TRANTYPE", type},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"TRANDATE", date}});
  }

  // Whether a table can be opened alone now: no window of this process has it open.
  static bool mayHoldAlone(const char* table) {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, table);
    // Must be set before open, since it decides how the table is opened.
    t.setExclusive(true);
    try {
      t.open();
    } catch (const data::Error&) {
      // Any data::Error counts as "not free", so a missing table gives false as well; name a table
      // that exists.
      return false;
    }
    t.close();
    return true;
  }
  // Every file of the data folder with its bytes, the saves' own journals aside.
  std::map<std::string, std::string> folderBytes() const {
    // Keyed by file name, so two snapshots compare equal whatever order the directory is listed
    // in.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(df.path())) {
      const std::string name = e.path().filename().string();
      if (data::isSaveJournalName(name)) continue;
      // Binary mode keeps line ends and control bytes as stored; text mode could change them on
      // Windows and hide or invent a difference.
      std::ifstream in(e.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }

  static QString text(const TCBCoyOpsForm& form, const char* name) {
    // Reads the generic "text" property, so labels and edit boxes can be checked by the same call.
    // A widget without that property gives an empty string.
    const auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    // A missing widget gives a marker instead of a null dereference: asking for "lbX" returns "<no
    // lbX>", so the failed comparison names the widget.
    if (!w) return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    return w->property("text").toString();
  }
  // Starts the form as main() does, through the script's answers.
  static void start(TCBCoyOpsForm& form) {
    // The order matters: formShow restores the stored position and start date, and the figures are
    // read after formActivate. Tests of stored settings alone call just formShow.
    form.formShow();
    form.formActivate();
  }

  // df.path() is the folder of the tables; df.home() is where TQXCash.ini is kept.
  testsupport::DataFolder df;
  // Rows are dated relative to this. With no stored start date the range runs from today minus 365
  // to today, so a row dated today plus 1 falls outside it.
  const QDate today = QDate::currentDate();
};

// --- start-up ---------------------------------------------------------------------------------

TEST_F(CoyOpsTest, TemplateCompanyAsksForSetUpOncePerStart) {
  GTestScript script;
  // setUpCompany is left out on purpose: the untouched template row is what brings up the
  // question.
  script.expectMessage({.text = kSetUpQuestion,
                        .answer = ui::Answer::No,
                        .beep = true,
                        .kind = ui::MessageKind::Question,
                        .buttons = ui::Buttons::YesNo});
  {
    TCBCoyOpsForm form;
    start(form);
    form.formActivate();  // back from another window: no second question
    EXPECT_EQ(text(form, "NameEdit"), "");
    EXPECT_EQ(text(form, "lbCashIn"), "0.00");
    EXPECT_EQ(text(form, "lbGSTBasis"), "Accounting Basis");
    // Declining the set-up leaves no company to work on, so the hub and Refresh are blocked, while
    // the way out must stay usable.
    for (const QString& b : kHubButtons)
      EXPECT_FALSE(form.findChild<QPushButton*>(b)->isEnabled()) << b.toStdString();
    EXPECT_FALSE(form.findChild<QPushButton*>("btRefresh")->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton*>("btShutdown")->isEnabled());
    // Confirms that the first question was asked before the expectations of the second start are
    // added to the same script.
    script.verify();
    form.close();
  }

  // The next start asks again; Yes, then Cancel on the wizard's terms page, is reported.
  script.expectMessage({.text = kSetUpQuestion, .answer = ui::Answer::Yes, .beep = true});
  // The wizard is expected between the Yes and the report, because the report follows once the
  // wizard has closed without finishing.
  script.expectWindow<cashbook::TCBWizardForm>(
      [](cashbook::TCBWizardForm&, ui::Driver& d) { d.click("Button3"); });
  script.expectMessage({.text = "Korvin set up is not complete.", .beep = true});
  TCBCoyOpsForm again;
  start(again);
  EXPECT_EQ(text(again, "lbTotalBank"), "0.00");
  again.close();
}

TEST_F(CoyOpsTest, MissingIniIsCreatedEmptyAndStartDateIsAYearBack) {
  const auto ini = df.home() / "TQXCash.ini";
  std::filesystem::remove(ini);
  setUpCompany();
  GTestScript script;
  TCBCoyOpsForm form;
  form.formShow();
  ASSERT_TRUE(std::filesystem::exists(ini));
  // Zero length shows that formShow creates the file by itself and writes no settings into it yet;
  // those come at shut-down.
  EXPECT_EQ(std::filesystem::file_size(ini), 0u);
  // The default is a fixed 365 days, not the same date last year. From 1 March 2024 it gives 2
  // March 2023, because the leap day lies between.
  EXPECT_EQ(form.findChild<ui::DatePicker*>("DateTimePicker1")->date(), today.addDays(-365));
  form.formActivate();
  EXPECT_EQ(form.findChild<ui::DatePicker*>("DateTimePicker2")->date(), today);
  EXPECT_EQ(text(form, "lbRange"),
            "Cash situation between : " + common::shortDate(today.addDays(-365)) + " and " +
                common::shortDate(today));
  form.close();
}

TEST_F(CoyOpsTest, StoredStartDateIsRestoredAndUnreadableOneIgnored) {
  setUpCompany();
  GTestScript script;
  struct Case {
    const char* stored;
    QDate expected;
  };
  // Stored dates are read day first, so "3/02/2023" is 3 February. "31/02/2023" has the right
  // shape but no such day exists, and it falls back to the default just as plain text does.
  for (const Case& c :
       {Case{"3/02/2023", QDate(2023, 2, 3)}, Case{"31/02/2023", today.addDays(-365)},
        Case{"yesterday", today.addDays(-365)}}) {
    SCOPED_TRACE(c.stored);
    // Each round overwrites the same key before a new form is made. formShow is enough to read it,
    // so no table has to be opened here.
    common::programIni("TQXCash.ini")
        .writeString(u"CBCoyOpsForm", u"BegDate", QString::fromLatin1(c.stored));
    TCBCoyOpsForm form;
    form.formShow();
    EXPECT_EQ(form.findChild<ui::DatePicker*>("DateTimePicker1")->date(), c.expected);
  }
}

// A position stored for a monitor that has gone, or garbage, left the main window where nobody
// could see it.
TEST_F(CoyOpsTest, StoredPositionOffEveryScreenIsBroughtOntoIt) {
  setUpCompany();
  GTestScript script;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The expected rectangles below are worked out from a screen whose usable area starts at 0,0. On
  // a desktop with a panel at the top or left they would not hold, so the test stops here.
  ASSERT_EQ(screen.topLeft(), QPoint(0, 0));
  const int w = screen.width(), h = screen.height();
  TCBCoyOpsForm unplaced;
  // The size the form has before any settings are applied, cut to the screen. It is expected where
  // the stored width and height are not positive.
  const QSize designed = unplaced.size().boundedTo(screen.size());
  // On a 1920 by 1080 area, Left=5000 with Width=640 becomes 1920 - 640 = 1280, and Top=90000 with
  // Height=480 becomes 600. The size is cut to the screen as well, so the fourth case fills it
  // from 0,0. Its values are the limits of a 32-bit int, where adding left and width would
  // overflow.
  struct Case {
    const char* stored;
    QRect shown;
  } cases[] = {
      {"Left=120\r\nTop=40\r\nWidth=640\r\nHeight=480", {120, 40, 640, 480}},
      {"Left=5000\r\nTop=40\r\nWidth=640\r\nHeight=480", {w - 640, 40, 640, 480}},
      {"Left=-5000\r\nTop=90000\r\nWidth=640\r\nHeight=480", {0, h - 480, 640, 480}},
      {"Left=2147483647\r\nTop=-2147483648\r\nWidth=2147483647\r\nHeight=2147483647", {0, 0, w, h}},
      {"Left=-9\r\nTop=-9\r\nWidth=-640\r\nHeight=0", {QPoint(0, 0), designed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the form reads it. Opening it truncates, so nothing of the previous case remains.
    std::ofstream(df.home() / "TQXCash.ini", std::ios::binary) << "[CBCoyOpsForm]\r\n"
                                                               << c.stored << "\r\n";
    TCBCoyOpsForm form;
    form.formShow();
    EXPECT_EQ(QRect(form.pos(), form.size()), c.shown);
  }
}

// TQXCash.ini is written at every shut-down; one that does not read whole (here a NUL byte) lost
// every other section then. It stays as it is, and the user is told once in a run.
TEST_F(CoyOpsTest, UnreadableSettingsFileIsKeptAndToldOfOnce) {
  setUpCompany();
  const auto path = df.home() / "TQXCash.ini";
  // The NUL is at byte 16 counted from 0: "[Other]" and its line end take 9 bytes, "Key=1" and its
  // line end 7. The '[' after \0 is not an octal digit, so the escape stays a single NUL. Changing
  // the text before it changes the number in the expected message.
  const char stored[] = "[Other]\r\nKey=1\r\n\0[CBCoyOpsForm]\r\nLeft=5\r\n";
  // The length is given because a string built from the pointer alone would end at the embedded
  // NUL. The 1 taken off is the literal's own terminator, which must not reach the file.
  const std::string bytes(stored, sizeof stored - 1);
  std::ofstream(path, std::ios::binary) << bytes;
  GTestScript script;
  // Queued once for two runs: the first close shows the warning, and the second must pass without
  // it although the file is still unreadable.
  script.expectMessage(
      {.text = "Settings were not saved in \"" + QString::fromStdString(path.string()) +
               "\": the file holds a NUL byte (at byte 16), so it cannot be read whole. It was "
               "left as it is; remove that byte, or the file, to keep settings in it again.",
       .kind = ui::MessageKind::Warning});
  for (int run = 0; run < 2; ++run) {
    TCBCoyOpsForm form;
    start(form);
    form.close();
    script.verify();
  }
  std::ifstream in(path, std::ios::binary);
  // The comparison covers the whole file, so neither close may have rewritten, shortened or
  // repaired it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST_F(CoyOpsTest, ShowsCompanyAndItsGstSettings) {
  struct Case {
    const char* name;
    FieldValues row;
    QStringList labels;  // status, number, percent, period, basis, price
  };
  // The percent is shown without trailing zeros: 15.0 gives "15" and 12.5 gives "12.5". Types I, P
  // and H have their own wording, and another letter leaves the plain caption "Accounting Basis".
  // An unregistered company still shows its number if it has one, but the percent and price labels
  // ignore what is stored.
  const Case cases[] = {
      {"registered 15 invoice exclusive",
       {{"GSTENABLED", 1},
        {"GSTPERCENT", 15.0},
        {"GSTNUMBER", "123-456-789"},
        {"GSTPERIOD", 2},
        {"GSTTYPE", "I"},
        {"GSTEXCL", 1}},
       {"Enabled.", "Number is: 123-456-789", "Percent is : 15",
        "Imputation period is every 2 month(s)", "Accounting basis is : Invoice.",
        "and is exclusive."}},
      {"registered 12.5 payments inclusive",
       {{"GSTENABLED", 1},
        {"GSTPERCENT", 12.5},
        {"GSTNUMBER", "98-765-432"},
        {"GSTPERIOD", 6},
        {"GSTTYPE", "P"},
        {"GSTEXCL", 0}},
       {"Enabled.", "Number is: 98-765-432", "Percent is : 12.5",
        "Imputation period is every 6 month(s)", "Accounting basis is : Payment.",
        "and is inclusive."}},
      {"registered hybrid",
       {{"GSTENABLED", 1}, {"GSTPERCENT", 15.0}, {"GSTPERIOD", 1}, {"GSTTYPE", "H"}},
       {"Enabled.", "Number is: ", "Percent is : 15", "Imputation period is every 1 month(s)",
        "Accounting basis is : Hybrid.", "and is inclusive."}},
      {"registered unknown basis",
       {{"GSTENABLED", 1}, {"GSTPERCENT", 15.0}, {"GSTPERIOD", 1}, {"GSTTYPE", "X"}},
       {"Enabled.", "Number is: ", "Percent is : 15", "Imputation period is every 1 month(s)",
        "Accounting Basis", "and is inclusive."}},
      {"unregistered without number",
       {{"GSTENABLED", 0}, {"GSTPERCENT", 15.0}, {"GSTNUMBER", ""}, {"GSTTYPE", "I"}},
       {"Disabled.", "No tax number.", "0.00", "Imputation period not set.",
        "Accounting basis not defined.", ""}},
      {"unregistered with number",
       {{"GSTENABLED", 0}, {"GSTNUMBER", "111-222-333"}},
       {"Disabled.", "Number is: 111-222-333", "0.00", "Imputation period not set.",
        "Accounting basis not defined.", ""}},
  };
  GTestScript script;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases edit the same row, and setCompany changes just the fields it is given. So number,
    // type and price flag are cleared each time; otherwise the hybrid case, which names no number,
    // would show 98-765-432 from the case before it.
    FieldValues row = {{"BUSNAME", "Harbour Joinery"},
                       {"COYDESC", "Kitchens and stairs"},
                       {"GSTNUMBER", ""},
                       {"GSTTYPE", ""},
                       {"GSTEXCL", 0}};
    row.insert(row.end(), c.row.begin(), c.row.end());
    setCompany(row);
    TCBCoyOpsForm form;
    start(form);
    EXPECT_EQ(form.windowTitle(), "Tarvex Fieldwise V 7.0 company operations : Harbour Joinery");
    EXPECT_EQ(text(form, "NameEdit"), "Harbour Joinery");
    EXPECT_EQ(text(form, "CoyDescEdit"), "Kitchens and stairs");
    // Must stay in the order of Case::labels, as the two lists are compared position by position.
    const QStringList shown = {text(form, "lbGSTStatus"),  text(form, "lbGSTNumber"),
                               text(form, "lbGSTPercent"), text(form, "lbGSTPeriod"),
                               text(form, "lbGSTBasis"),   text(form, "lbGSTPrice")};
    EXPECT_EQ(shown, c.labels);
    EXPECT_FALSE(form.findChild<QWidget*>("GSTGroup")->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton*>("btRefresh")->isEnabled());
    form.close();
  }
}

TEST_F(CoyOpsTest, WorksOnTheCompanyWithTheLowestCode) {
  // Runs before the second company is added, so the edit can land on no other row than the
  // template's, which has code 1.
  setUpCompany();
  df.addRow("CBCntrl", {{"COYCODE", 0}, {"BUSNAME", "Lower Co"}});
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 70.0}});
  df.addRow("CBBnkAct", {{"COYCODE", "0"}, {"BANKCODE", "BNZ"}, {"CURRBAL", 5.0}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "NameEdit"), "Lower Co");
  // The 70.00 belongs to company 1. A total of 75.00 would mean the accounts were not limited to
  // the company shown.
  EXPECT_EQ(text(form, "lbTotalBank"), "5.00");
  form.close();
}

TEST_F(CoyOpsTest, TableThatFailsToOpenIsNamedWithTheReasonAndEndsTheProgram) {
  // RECAUTO 1 makes the missing backup question meaningful: with 0 the form would not ask for it
  // in any case.
  setUpCompany({{"RECAUTO", 1}});
  // The table and its index file are both removed, so the table is wholly absent and the reason
  // reads "no such table".
  std::filesystem::remove(df.path() / "CBCoy.dbf");
  std::filesystem::remove(df.path() / "CBCoy.cdx");
  GTestScript script;
  // No backup question: the company was never shown.
  script.expectMessage({.text = "Unable to open all tables! Failed on  Departments/divisions\n\n"
                                "CBCoy: no such table in the data folder " +
                                QString::fromStdString(df.path().string()),
                        .answer = ui::Answer::Cancel,
                        .beep = true,
                        .kind = ui::MessageKind::Error,
                        .buttons = ui::Buttons::Cancel});
  TCBCoyOpsForm form;
  start(form);
  script.verify();
  // The test does not close the form itself. The stored start date is written at shut-down, so
  // finding it shows that the failed start went through the normal closing path.
  EXPECT_TRUE(common::programIni("TQXCash.ini").hasKey(u"CBCoyOpsForm", u"BegDate"))
      << "closed through shut-down";
  for (const QString& b : kHubButtons) EXPECT_FALSE(form.findChild<QPushButton*>(b)->isEnabled());
}

// A save that cannot be undone stopped the start with nothing but "Failed on  ControlTable".
TEST_F(CoyOpsTest, AJournalThatCannotBeUndoneIsNamedAfterTheControlTable) {
  setUpCompany();
  {
    // A journal of a format this program does not know: recovery refuses it and leaves it there.
    uint8_t header[32] = {'F', 'W', 'J', 'R', 'N', 'L', '\r', '\n', dbf::journal::kVersion + 1};
    // The checksum covers the first 24 bytes and is stored right after them. It is computed
    // properly so that the journal is refused for its version, kVersion + 1 in byte 8, and not as
    // a damaged header.
    const uint32_t crc = dbf::journal::crc32(header, 24);
    std::memcpy(header + 24, &crc, 4);
    std::ofstream(df.path() / "~txn-1-1.fwj", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
  }
  QString reason;
  try {
    // Connecting directly fails in the same way as the form will. Its message is captured to build
    // the expected text, so the test does not repeat the wording of the recovery error.
    data::Connection probe;
    probe.connect();
  } catch (const data::Error& e) {
    reason = e.message();
  }
  // Also catches the case where connecting does not throw: reason would then be empty and the
  // expected message below would prove nothing.
  EXPECT_TRUE(reason.contains("~txn-1-1.fwj")) << reason.toStdString();
  GTestScript script;
  script.expectMessage({.text = "Unable to open all tables! Failed on  ControlTable\n\n" + reason,
                        .answer = ui::Answer::Cancel,
                        .beep = true,
                        .kind = ui::MessageKind::Error,
                        .buttons = ui::Buttons::Cancel});
  TCBCoyOpsForm form;
  start(form);
  script.verify();
  EXPECT_FALSE(form.findChild<QPushButton*>("btRefresh")->isEnabled());
}

TEST_F(CoyOpsTest, NoCompanyRowIsReportedAsTheControlTableFailing) {
  {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl", "COYCODE");
    t.open();
    // Removes the row the table stands on after opening. The table stays in place and can still be
    // opened, but has no company in it.
    t.remove();
  }
  GTestScript script;
  // Unlike the other failed starts, the text ends after the table name: opening raised no error,
  // so there is no reason to add.
  script.expectMessage({.text = "Unable to open all tables! Failed on  ControlTable",
                        .answer = ui::Answer::Cancel,
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TCBCoyOpsForm form;
  start(form);
  EXPECT_FALSE(form.findChild<QPushButton*>("btRefresh")->isEnabled());
}

// --- dashboard --------------------------------------------------------------------------------

TEST_F(CoyOpsTest, CashInTakesGstOutOnlyForARegisteredCompany) {
  addLedger();
  // Registered, cash in is 115 - 15 + 50 = 150.00, cash out 23 - 3 = 20.00 and net 130.00.
  // Unregistered, the GST stays in: 165.00, 23.00 and 142.00.
  addJournal("I", 115.00, 15.00, today);
  addJournal("I", 50.00, 0, today.addDays(-10));
  addJournal("E", 23.00, 3.00, today);
  addJournal("I", 999.00, 0, today.addDays(1));  // after the range
  addJournal("I", 500.00, 0, today, "2");        // another company
  GTestScript script;
  struct Case {
    int registered;
    const char *in, *out, *net;
  };
  for (const Case& c :
       {Case{1, "150.00", "20.00", "130.00"}, Case{0, "165.00", "23.00", "142.00"}}) {
    SCOPED_TRACE(c.registered);
    // The journals stay the same for both rounds; the registration flag alone changes the figures.
    setUpCompany({{"GSTENABLED", c.registered}});
    TCBCoyOpsForm form;
    start(form);
    EXPECT_EQ(text(form, "lbCashIn"), c.in);
    EXPECT_EQ(text(form, "lbCashOut"), c.out);
    EXPECT_EQ(text(form, "lbNetCash"), c.net);
    form.close();
  }
}

TEST_F(CoyOpsTest, NoLedgerAccountLeavesTheCashFiguresAtTheirResetText) {
  setUpCompany();
  df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "SALES"}});  // another company's
  // With a ledger account of company 1 this journal would count as 100.00. The 0.00 below
  // therefore comes from the missing account, not from a lack of entries.
  addJournal("I", 115.00, 15.00, today);
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 10.0}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  EXPECT_EQ(text(form, "lbCashOut"), "0.00");
  EXPECT_EQ(text(form, "lbNetCash"), "0.00");
  // The bank total does not depend on the ledger and is still worked out.
  EXPECT_EQ(text(form, "lbTotalBank"), "10.00");
  form.close();
}

TEST_F(CoyOpsTest, BankTotalsCountOverdraftOnlyWhereAllowed) {
  setUpCompany();
  // The balances add up to 1000.10 - 200.05 = 800.05. This account's 500.00 overdraft is ignored
  // because ALLOWOD is 0, so the overdraft total is 250.00 and the funds are 800.05 + 250.00 =
  // 1,050.05.
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"BANKCODE", "ANZ"},
                         {"ACCTNO", "01-0001"},
                         {"CURRBAL", 1000.10},
                         {"ALLOWOD", 0},
                         {"ODAMOUNT", 500.00}});
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"BANKCODE", "BNZ"},
                         {"ACCTNO", "02-0002"},
                         {"CURRBAL", -200.05},
                         {"ALLOWOD", 1},
                         {"ODAMOUNT", 250.00}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbTotalBank"), "800.05");
  EXPECT_EQ(text(form, "lbTotalOD"), "250.00");
  EXPECT_EQ(text(form, "lbTotalFunds"), "1,050.05");
  auto* grid = form.findChild<ui::BandedGrid*>("DBGrid1");
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->cellText(0, 0), "ANZ");
  // Grid cells are formatted without a thousands separator, while the total labels have one.
  EXPECT_EQ(grid->cellText(0, 3), "1000.10");
  EXPECT_EQ(grid->cellText(0, 6), "No");
  EXPECT_EQ(grid->cellText(1, 6), "Yes");
  EXPECT_EQ(grid->cellText(1, 7), "250.00");
  form.close();
}

TEST_F(CoyOpsTest, ClientFiguresCountTheWholeRangeAndNoMore) {
  setUpCompany();
  // First day of the default range. The payment dated on it and the one dated today both count,
  // 2.50 + 40.00 = 42.50, so both ends are inclusive; a day past the end is not.
  const QDate from = today.addDays(-365);
  df.addRow("Tranjou", {{"COYCODE", "1"}, {"PAY_DATE", today}, {"AMOUNT", 40.00}});
  df.addRow("Tranjou", {{"COYCODE", "1"}, {"PAY_DATE", from}, {"AMOUNT", 2.50}});
  df.addRow("Tranjou", {{"COYCODE", "1"}, {"PAY_DATE", today.addDays(1)}, {"AMOUNT", 900.00}});
  df.addRow("Tranjou", {{"COYCODE", "2"}, {"PAY_DATE", today}, {"AMOUNT", 800.00}});
  // Outstanding is 300 - 100 paid - 20 refunded - 30 written off = 150.00. The 700.00 invoice,
  // entered one day before the range, adds nothing.
  df.addRow("Debtors", {{"COYCODE", "1"},
                        {"ENTRYDATE", today.addDays(-3)},
                        {"AMOUNT", 300.00},
                        {"AMTPAID", 100.00},
                        {"REFUND", 20.00}});
  df.addRow("Debtors", {{"COYCODE", "1"}, {"ENTRYDATE", from.addDays(-1)}, {"AMOUNT", 700.00}});
  // Written off in the range against an invoice entered before it: still reduces the figure.
  df.addRow("Writeoff", {{"COYCODE", "1"}, {"ENT_DATE", today}, {"AMOUNT", 30.00}});
  df.addRow("Writeoff", {{"COYCODE", "1"}, {"ENT_DATE", today.addDays(1)}, {"AMOUNT", 5.00}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCliPaid"), "42.50");
  EXPECT_EQ(text(form, "lbWrittenOff"), "30.00");
  EXPECT_EQ(text(form, "lbOutstanding"), "150.00");
  form.close();
}

TEST_F(CoyOpsTest, SupplierChargeSplitsIntoOwingAndPaid) {
  setUpCompany();
  // Owing is 100 - 40 paid - 10 credit + 5 debit = 55.00, and paid is the rest of the charge, 100
  // - 55 = 45.00. Tomorrow's 60.00 appears in neither figure.
  df.addRow("Creditors", {{"COYCODE", "1"},
                          {"ENTRYDATE", today},
                          {"AMOUNT", 100.00},
                          {"AMTPAID", 40.00},
                          {"TOTCREDIT", 10.00},
                          {"TOTDEBIT", 5.00}});
  df.addRow("Creditors", {{"COYCODE", "1"}, {"ENTRYDATE", today.addDays(1)}, {"AMOUNT", 60.00}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbOwing"), "55.00");
  EXPECT_EQ(text(form, "lbSuppPaid"), "45.00");
  form.close();
}

TEST_F(CoyOpsTest, ClientOperationsOpensTheHubAndRecomputesCashClientsAndSuppliers) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  // Whatever the driver cannot do, it reports through this callback, which turns it into a test
  // failure.
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  // Queued before the click because the hub's callback runs while the click is still being
  // handled. The rows are added inside it, after the form worked out its first figures, so new
  // figures must come from a reading made once the hub has closed.
  script.expectWindow<clients::TBillClientForm>([&](clients::TBillClientForm& hub, ui::Driver& h) {
    EXPECT_EQ(hub.iCoyCode, 1);
    addJournal("I", 80.00, 0, today);
    df.addRow("Tranjou", {{"COYCODE", "1"}, {"PAY_DATE", today}, {"AMOUNT", 40.00}});
    df.addRow("Creditors", {{"COYCODE", "1"}, {"ENTRYDATE", today}, {"AMOUNT", 12.00}});
    // Receipts banked from the hub's deposit window.
    df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 40.0}});
    h.click("ExitBtn");
  });
  d.click("btClientOps");
  script.verify();
  EXPECT_EQ(text(form, "lbTotalBank"), "40.00") << "shown without Refresh";
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  EXPECT_EQ(text(form, "lbCliPaid"), "40.00");
  EXPECT_EQ(text(form, "lbOwing"), "12.00");
  form.close();
}

TEST_F(CoyOpsTest, SupplierOperationsOpensTheHubAndRecomputesCashAndSuppliers) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  script.expectWindow<suppliers::TCBSupplierForm>(
      [&](suppliers::TCBSupplierForm& hub, ui::Driver& h) {
        EXPECT_EQ(hub.iCoyCode, 1);
        addJournal("I", 80.00, 0, today);
        df.addRow("Creditors", {{"COYCODE", "1"}, {"ENTRYDATE", today}, {"AMOUNT", 12.00}});
        // A client payment is added as well, because the client figure is also read again after
        // the supplier hub; lbCliPaid below shows its 40.00.
        df.addRow("Tranjou", {{"COYCODE", "1"}, {"PAY_DATE", today}, {"AMOUNT", 40.00}});
        h.click("ExitBtn");
      });
  d.click("btSuppliers");
  script.verify();
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  EXPECT_EQ(text(form, "lbOwing"), "12.00");
  EXPECT_EQ(text(form, "lbCliPaid"), "40.00");
  form.close();
}

TEST_F(CoyOpsTest, ContactsManagementOpensTheRegistrationHub) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  script.expectWindow<clients::TWarrQuForm>([&](clients::TWarrQuForm& hub, ui::Driver& h) {
    EXPECT_EQ(hub.iCoyCode, 1);
    // The form fills in this code before showing the window, in addition to the company code.
    EXPECT_EQ(hub.sConCode, "WAR");
    h.click("ExitBtn");
  });
  d.click("btContacts");
  script.verify();
  form.close();
}

TEST_F(CoyOpsTest, ClientInvoicesOpensTheBillingWindowWithNoPreset) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  script.expectWindow<invoicing::TBillingForm>([&](invoicing::TBillingForm& w, ui::Driver& b) {
    EXPECT_EQ(w.iCoyCode, 1);
    // Opened from the main window, billing starts with no client and no invoice chosen; the two
    // codes are left empty.
    EXPECT_TRUE(w.sClientCode.isEmpty());
    EXPECT_TRUE(w.sInvNum.isEmpty());
    b.click("ExitBitBtn");
  });
  d.click("btInvoices");
  script.verify();
  form.close();
}

TEST_F(CoyOpsTest, RefreshRecomputesCashClientsAndSuppliersForTheChosenRange) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  // Dated five days ahead, outside the range as it stands, so it cannot count until the end date
  // is moved. The charge on the next line works the same way.
  addJournal("I", 80.00, 0, today.addDays(5));
  df.addRow("Creditors", {{"COYCODE", "1"}, {"ENTRYDATE", today.addDays(5)}, {"AMOUNT", 12.00}});
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 10.0}});
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  // Changing the date alone must not recompute anything; the check that follows holds the form to
  // that before Refresh is clicked.
  d.setDate("DateTimePicker2", today.addDays(5));
  EXPECT_EQ(text(form, "lbCashIn"), "0.00") << "nothing changes until Refresh";
  d.click("btRefresh");
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  EXPECT_EQ(text(form, "lbOwing"), "12.00");
  EXPECT_EQ(text(form, "lbTotalBank"), "10.00");
  form.close();
}

// The bank grid and totals were read only at start-up, so after Refresh or the settings hub they
// showed deleted accounts, and selecting one threw out of the grid's click.
TEST_F(CoyOpsTest, BankAccountsChangedElsewhereShowAfterRefreshAndSettings) {
  setUpCompany();
  addLedger();
  addJournal("I", 115.00, 15.00, today);
  for (const auto& [code, balance] : {std::pair{"ANZ", 100.0}, {"BNZ", 50.0}, {"ASB", 20.0}})
    df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", code}, {"CURRBAL", balance}});
  // Deletes the account through a separate connection, behind the form's back. The code is trimmed
  // before comparing, so padding in the field does not matter. A code that is not found is a
  // failure, since otherwise the later totals would be blamed on the form.
  auto removeBank = [](const char* code) {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBBnkAct");
    t.open();
    for (t.first(); !t.eof(); t.next())
      if (t.asString("BANKCODE").trimmed() == QString::fromLatin1(code)) {
        t.remove();
        return;
      }
    ADD_FAILURE() << "no bank " << code;
  };
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  auto* grid = form.findChild<ui::BandedGrid*>("DBGrid1");
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(text(form, "lbTotalBank"), "170.00");
  EXPECT_EQ(text(form, "lbCashIn"), "100.00");

  // Reads the codes as the grid shows them now, not as the table holds them, so a stale row is
  // still listed.
  auto codes = [grid] {
    QStringList c;
    for (int r = 0; r < grid->model()->rowCount(); ++r) c << grid->cellText(r, 0);
    return c;
  };
  // The row is looked up instead of assumed, as the grid's order need not be the order of
  // insertion. indexOf gives -1 when nothing matches, and the assertion stops the test before that
  // is used as a row.
  const int asb = int(codes().indexOf("ASB"));
  ASSERT_GE(asb, 0);
  removeBank("ASB");
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "TSB"}, {"CURRBAL", 7.0}});
  // The grid still lists ASB although its record is gone. Selecting it makes the form meet the
  // missing record, which must end in a fresh reading and not in an exception.
  EXPECT_NO_THROW(grid->setCurrentIndex(grid->model()->index(asb, 0)));
  EXPECT_FALSE(codes().contains("ASB")) << "the vanished row was read again";
  // After the reading the grid's selection and its data source must agree on the row, or later
  // actions would work on a different account from the one highlighted.
  EXPECT_EQ(grid->currentIndex().row(), grid->source()->currentRow());

  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btRefresh");
  // ANZ 100 + BNZ 50 + the new TSB 7 = 157.00; ASB's 20.00 is gone.
  EXPECT_EQ(text(form, "lbTotalBank"), "157.00");
  QStringList now = codes();
  // Sorted because the set of accounts matters here, not their order.
  now.sort();
  EXPECT_EQ(now, QStringList({"ANZ", "BNZ", "TSB"}));

  // The hub's windows delete an account and deregister the company for GST.
  script.expectWindow<cashbook::TCBSetupForm>([&](cashbook::TCBSetupForm&, ui::Driver& hub) {
    removeBank("BNZ");
    setCompany({{"GSTENABLED", 0}});
    hub.click("BackBtn");
  });
  d.click("btSettings");
  script.verify();
  // 157.00 less the 50.00 of BNZ, which was deleted while the hub was open.
  EXPECT_EQ(text(form, "lbTotalBank"), "107.00");
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(text(form, "lbCashIn"), "115.00") << "GST stays in once unregistered";
  form.close();
}

TEST_F(CoyOpsTest, CashTransactionsOpensTheCashWindowAndRecomputesNothingAfterIt) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  script.expectWindow<cashbook::TCBCashTranForm>(
      [&](cashbook::TCBCashTranForm& w, ui::Driver& cash) {
        EXPECT_EQ(w.iCoyCode, 1);
        EXPECT_EQ(w.windowTitle(), "Cash transaction (non-bank) maintenance for: Harbour Joinery");
        addJournal("I", 80.00, 0, today);
        cash.click("ExitBitBtn");
      });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btCashTrans");
  script.verify();
  EXPECT_EQ(text(form, "lbCashIn"), "0.00") << "the figures wait for Refresh";
  // Proves that the journal itself was valid: it shows as soon as Refresh is clicked, so the 0.00
  // above came from not recomputing.
  d.click("btRefresh");
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  form.close();
}

TEST_F(CoyOpsTest, BalanceSheetOpensTheJournalsHubAndRecomputesTheCashAfterIt) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  script.expectWindow<gst::TJournalTransForm>([&](gst::TJournalTransForm& w, ui::Driver& hub) {
    EXPECT_EQ(w.iCoyCode, 1);
    // Added while the hub is open and after the 0.00 was read, so the 80.00 below can come only
    // from a new computation.
    addJournal("I", 80.00, 0, today);
    hub.click("ExitBitBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btBalanceSheet");
  script.verify();
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  form.close();
}

TEST_F(CoyOpsTest, BankingOpensTheHubAndReadsBalancesAndCashAgain) {
  // The name is replaced so that the title and sCoyNameString can be seen to come from the company
  // row.
  setUpCompany({{"GSTENABLED", 0}, {"BUSNAME", "Acme Ltd"}});
  addLedger();
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 10.0}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbTotalBank"), "10.00");
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  script.expectWindow<cashbook::TCBBankTransViewForm>(
      [&](cashbook::TCBBankTransViewForm& hub, ui::Driver& h) {
        EXPECT_EQ(hub.windowTitle(), "Banking management for  Acme Ltd");
        EXPECT_EQ(hub.iCoyCode, 1);
        EXPECT_EQ(hub.sCoyNameString, "Acme Ltd");
        // What the hub's windows would have written.
        testsupport::updateRows("CBBnkAct", "BANKCODE", "ANZ", {{"CURRBAL", 60.0}});
        addJournal("I", 80.00, 0, today);
        h.click("ExitBitBtn");
      });
  d.click("btBanking");
  script.verify();
  // The balance went from 10.00 to 60.00 in an existing row, so this checks that records are read
  // again and not just that new ones are added.
  EXPECT_EQ(text(form, "lbTotalBank"), "60.00");
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  form.close();
}

TEST_F(CoyOpsTest, GstReturnsOpensTheReturnWindowAndReadsTheFiguresAgain) {
  setUpCompany({{"GSTENABLED", 0}, {"BUSNAME", "Acme Ltd"}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  script.expectWindow<gst::TGSTCalcForm>([&](gst::TGSTCalcForm& w, ui::Driver& g) {
    EXPECT_EQ(w.iCoyCode, 1);
    EXPECT_EQ(w.windowTitle(), "G.S.T. calculation for : Acme Ltd");
    addJournal("I", 80.00, 0, today);
    g.click("ExitBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btGSTReturns");
  script.verify();
  EXPECT_EQ(text(form, "lbCashIn"), "80.00");
  form.close();
}

TEST_F(CoyOpsTest, StockManagementOpensTheStockWindowAndRecomputesNothing) {
  setUpCompany({{"GSTENABLED", 0}});
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbCashIn"), "0.00");
  script.expectWindow<stock::TMaterialsForm>([&](stock::TMaterialsForm& w, ui::Driver& d) {
    EXPECT_EQ(w.iCoyCode, 1);
    EXPECT_EQ(w.sGroup, "");
    EXPECT_TRUE(w.bfrmCash);
    // The journal would raise cash in to 80.00 if the form recomputed on return, which it must not
    // do after the stock window.
    addJournal("I", 80.00, 0, today);
    d.click("ExitButton");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btStock");
  script.verify();
  EXPECT_EQ(text(form, "lbCashIn"), "0.00") << "nothing recomputed until Refresh";
  form.close();
}

TEST_F(CoyOpsTest, ReportsOpensTheReportsHubOnTheCompany) {
  setUpCompany();
  addLedger();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  script.expectWindow<reports::TCBReportsForm>([](reports::TCBReportsForm& w, ui::Driver& d) {
    EXPECT_EQ(w.iCoyCode, 1);
    d.click("BackBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btReports");
  script.verify();
  form.close();
}

// --- tools ------------------------------------------------------------------------------------

TEST_F(CoyOpsTest, ToolsOpensTheHubWithEveryTableClosedAndLeavesTheFolderAsItWas) {
  setUpCompany();
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  // Taken after the start, so anything the start itself writes is already in it. The later
  // comparison then covers closing the tables, showing the hub and opening them again.
  const auto before = folderBytes();
  script.expectWindow<tools::TCBToolsForm>([&](tools::TCBToolsForm& w, ui::Driver& d) {
    EXPECT_EQ(w.iCoyCode, 1);
    EXPECT_FALSE(form.findChild<QPushButton*>("btBanking")->isEnabled());
    // An exclusive open succeeds while nobody else has the table open. This matters because a tool
    // such as restore replaces the files under the main window.
    for (const char* table : {"CBCntrl", "CBBnkAct", "CBActTr", "Writeoff"})
      EXPECT_TRUE(mayHoldAlone(table)) << table;
    d.click("BackBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btTools");
  script.verify();
  EXPECT_EQ(folderBytes(), before);
  // The buttons were disabled while the hub was open, and come back once the tables have been
  // reopened.
  for (const QString& b : kHubButtons) EXPECT_TRUE(form.findChild<QPushButton*>(b)->isEnabled());
  EXPECT_EQ(text(form, "NameEdit"), "Harbour Joinery");
  form.close();
}

TEST_F(CoyOpsTest, ACompanyChangedWhileTheToolsWereOpenIsShownAfterThem) {
  setUpCompany();
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 70.0}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "lbTotalBank"), "70.00");
  script.expectWindow<tools::TCBToolsForm>([&](tools::TCBToolsForm&, ui::Driver& d) {
    // As a restore would leave it.
    setCompany({{"BUSNAME", "Restored Ltd"}, {"GSTENABLED", 0}});
    // Changed along with the company row while the form has its tables closed, so both the labels
    // and the totals must be taken from the reopened files.
    testsupport::updateRows("CBBnkAct", "BANKCODE", "ANZ", {{"CURRBAL", 45.0}});
    d.click("BackBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btTools");
  script.verify();
  EXPECT_EQ(text(form, "NameEdit"), "Restored Ltd");
  EXPECT_EQ(text(form, "lbGSTStatus"), "Disabled.");
  EXPECT_EQ(text(form, "lbTotalBank"), "45.00");
  form.close();
}

TEST_F(CoyOpsTest, AFolderRestoredFromTheToolsIsWhatTheMainWindowReopensAndShows) {
  setUpCompany();
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKCODE", "ANZ"}, {"CURRBAL", 70.0}});
  // A separate folder, so the archive is not part of the data that the restore replaces.
  testsupport::TempDir store;
  tools::BackupRequest backup;
  backup.dataFolder = df.path();
  backup.targetFolder = store.path();
  // A fixed time, because the restore question quotes it: 2 January 2024, 03:04:05 appears there
  // as "2/01/2024 03:04".
  backup.started = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
  const tools::BackupResult made = tools::backupDataFolder(backup);
  // An assertion, since everything after it needs the archive and its file name.
  ASSERT_EQ(made.outcome, tools::BackupResult::Outcome::kDone) << made.reason.toStdString();
  // Name and balance are changed after the backup. The archive holds "Harbour Joinery" and 70.00,
  // so seeing those at the end can come only from the restore.
  setCompany({{"BUSNAME", "Changed Ltd"}});
  testsupport::updateRows("CBBnkAct", "BANKCODE", "ANZ", {{"CURRBAL", 45.0}});

  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  EXPECT_EQ(text(form, "NameEdit"), "Changed Ltd");
  script.expectWindow<tools::TCBToolsForm>([&](tools::TCBToolsForm&, ui::Driver& hub) {
    // Queued inside the hub's callback because the restore window opens from the hub, so its click
    // below returns after this inner window has closed.
    script.expectWindow<tools::TRestoreArchiveForm>(
        [&](tools::TRestoreArchiveForm& w, ui::Driver& d) {
          // Fixes the time used in the name of the folder where the old data is kept: 7 June 2024,
          // 08:09:10 gives the ending 20240607-080910 expected below.
          w.started = QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10));
          d.setText("FolderEdit", QString::fromStdString(store.path().string()));
          // The store holds the one archive made above, so the first row is that archive. It has
          // to be selected before RestoreBtn is clicked.
          d.find<ui::FileList>("FileListBox1")->setCurrentRow(0);
          // Both messages are queued before the click, as they appear while RestoreBtn is still
          // being handled: first the question, then the report.
          script.expectMessage(
              {.text = "Restore the backup " +
                       QString::fromStdString(made.archive.filename().string()) +
                       " made 2/01/2024 03:04?  The data in " +
                       QString::fromStdString(df.path().string()) +
                       " is replaced by it and kept beside it.",
               .buttons = ui::Buttons::OkCancel});
          script.expectMessage({.text = "Recovery succeeded.  The previous data is kept in " +
                                        QString::fromStdString(df.path().string()) +
                                        ".before-restore-20240607-080910.",
                                .beep = true});
          d.click("RestoreBtn");
          EXPECT_EQ(d.text("lbStatus"), "Recovery completed.");
          d.click("ExitBtn");
        });
    hub.click("RecoverBtn");
    hub.click("BackBtn");
  });
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btTools");
  script.verify();
  EXPECT_EQ(text(form, "NameEdit"), "Harbour Joinery");
  EXPECT_EQ(text(form, "lbTotalBank"), "70.00");
  for (const QString& b : kHubButtons) EXPECT_TRUE(form.findChild<QPushButton*>(b)->isEnabled());
  form.close();
}

// --- shut-down --------------------------------------------------------------------------------

TEST_F(CoyOpsTest, ShutdownOffersTheBackupAndCancelEndsAtOnceWritingGeometryAndStartDate) {
  setUpCompany({{"RECAUTO", 1}});
  // Removed so that the values read at the end must have been written by this shut-down.
  std::filesystem::remove(df.home() / "TQXCash.ini");
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  // The date and size are set to values the form would not have by chance, so the stored ones can
  // be traced to this run.
  form.findChild<ui::DatePicker*>("DateTimePicker1")->setDate(QDate(2024, 4, 1));
  form.resize(900, 640);
  script.expectMessage({.text = kBackupQuestion,
                        .answer = ui::Answer::Cancel,
                        .kind = ui::MessageKind::Question,
                        .buttons = ui::Buttons::OkCancel});
  ui::Driver d(form, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
  d.click("btShutdown");
  script.verify();
  const common::IniFile ini = common::programIni("TQXCash.ini");
  // Written day first, with no leading zero on the day but one on the month: 1 April 2024 becomes
  // "1/04/2024".
  EXPECT_EQ(ini.readString(u"CBCoyOpsForm", u"BegDate"), "1/04/2024");
  EXPECT_EQ(ini.readInteger(u"CBCoyOpsForm", u"Width", 0), 900);
  EXPECT_EQ(ini.readInteger(u"CBCoyOpsForm", u"Height", 0), 640);
  // The fallback is -1 because 0 is the expected value; a missing key would otherwise pass
  // unnoticed. Width and height can use 0 for the same purpose.
  EXPECT_EQ(ini.readInteger(u"CBCoyOpsForm", u"State", -1), 0);
}

TEST_F(CoyOpsTest, ShutdownBackupAnsweredOkOpensTheBackupWindowWithTheTablesClosed) {
  setUpCompany({{"RECAUTO", 1}});
  GTestScript script;
  TCBCoyOpsForm form;
  start(form);
  // The backup window is expected straight after this answer, so the two must be queued in this
  // order.
  script.expectMessage({.text = kBackupQuestion, .answer = ui::Answer::Ok});
  script.expectWindow<tools::TCBArchiveForm>([&](tools::TCBArchiveForm&, ui::Driver& d) {
    EXPECT_TRUE(mayHoldAlone("CBCntrl")) << "the main window holds no table";
    d.click("ExitBtn");  // no backup
  });
  form.close();
  script.verify();
  // The window was left without making a backup, so no Archive.ini may appear in the data folder.
  EXPECT_FALSE(std::filesystem::exists(df.path() / "Archive.ini"));
  // Taking the way through the backup window must not skip the saving of the settings.
  EXPECT_TRUE(common::programIni("TQXCash.ini").hasKey(u"CBCoyOpsForm", u"BegDate"));
}

TEST_F(CoyOpsTest, ShutdownWithoutSaveFlagAsksNothing) {
  setUpCompany({{"RECAUTO", 0}});
  // The scope destroys the first form before the second is made, as two separate runs would.
  // Nothing is queued in the script, because RECAUTO is 0 and the company is set up.
  GTestScript script;
  {
    TCBCoyOpsForm form;
    start(form);
    form.findChild<ui::DatePicker*>("DateTimePicker1")->setDate(QDate(2023, 7, 9));
    form.close();
  }
  // The stored start date comes back at the next start.
  TCBCoyOpsForm next;
  // formShow alone reads the stored date, so this second form needs neither its tables nor a
  // close.
  next.formShow();
  EXPECT_EQ(next.findChild<ui::DatePicker*>("DateTimePicker1")->date(), QDate(2023, 7, 9));
}

}  // namespace
}  // namespace app
