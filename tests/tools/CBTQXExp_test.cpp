#include "tools/CBTQXExp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <fstream>

#include "data/company.h"
#include "data/connection.h"
#include "data/error.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "tools/ExportSelection.h"
#include "tools/backup_support.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using ui::testing::GTestScript;

const QString kNotBuiltText = QStringLiteral(
    "Not able to build the transactions record. Or there are no entries in the selected period.");
const QString kCopyFailed = QStringLiteral(
    "Copy failed.. is there enough space on the disk?  Is there a disk in the drive?");
const QString kCopyIncomplete = QStringLiteral(
    "Copy did not complete.  Note file location to use Explorer to copy, or change destination.");

class ExportFormTest : public ::testing::Test {
 protected:
  ExportFormTest() {
    script.setDrives({{QString::fromStdString(stick.path().string()), "stick", 1 << 30}});
  }
  void journal() {
    df.addRow("CBAccDet",
              {{"COYCODE", "1"}, {"ACCTCODE", "FUEL"}, {"LINKCODE", "0"}, {"FULLCODE", "0-FUEL"}});
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "FUEL"},
                          {"FULLCODE", "0-FUEL"},
                          {"REF", "880"},
                          {"AMOUNT", 69},
                          {"TRANNUM", 880},
                          {"TRANDATE", QDate(2024, 7, 3)}});
  }
  void bank() {
    df.addRow("CBBnkTr", {{"COYCODE", 1},
                          {"BANKCODE", "ASB"},
                          {"AMOUNT", -69},
                          {"TRANNUM", 880},
                          {"TRANDATE", QDate(2024, 7, 3)}});
  }
  // Shows the window on 20 February 2025 and runs `act`; `messages` come meanwhile, in order.
  template <class F>
  void show(F act, std::vector<ui::ExpectedMessage> messages = {}) {
    script.expectWindow<TExportTQXForm>(act);
    for (ui::ExpectedMessage& m : messages) script.expectMessage(std::move(m));
    TExportTQXForm form(nullptr);
    form.iCoyCode = 1;
    form.today = QDate(2025, 2, 20);
    ui::showModal(form);
    script.verify();
  }
  fs::path file(const char* name) const { return df.path() / name; }
  static QDate dateOf(ui::Driver& d, const char* name) {
    return d.find<ui::DatePicker>(name)->date();
  }
  static bool shows(ui::Driver& d, const char* name) { return !d.find<QWidget>(name)->isHidden(); }

  GTestScript script;
  testsupport::DataFolder df;
  testsupport::TempDir stick;
};

TEST_F(ExportFormTest, OpensOnTheFinancialYearToDateWithTheCompanyInTheCaption) {
  EXPECT_EQ(exportPeriodStart(QDate(2025, 4, 30)), QDate(2025, 4, 1));
  EXPECT_EQ(exportPeriodStart(QDate(2025, 2, 20)), QDate(2024, 4, 1));
  EXPECT_EQ(exportPeriodStart(QDate(2025, 4, 1)), QDate(2025, 4, 1));
  data::Connection conn;
  conn.connect();
  const QString name = data::readCompany(conn, 1)->busName;
  show([&](TExportTQXForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Exporting text file of transactions for  " + name);
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(dateOf(d, "DateTimePicker1"), QDate(2024, 4, 1));
    EXPECT_EQ(dateOf(d, "DateTimePicker2"), QDate(2025, 2, 20));
    EXPECT_EQ(d.find<QComboBox>("ComboBox1")->currentIndex(), -1);
    EXPECT_FALSE(shows(d, "GroupBox1"));
    EXPECT_FALSE(shows(d, "Panel2"));
    // A new start proposes 365 days (2028 is a leap year); a new end moves nothing.
    d.setDate("DateTimePicker1", QDate(2027, 4, 1));
    EXPECT_EQ(dateOf(d, "DateTimePicker2"), QDate(2028, 3, 30));
    d.setDate("DateTimePicker2", QDate(2027, 6, 30));
    EXPECT_EQ(dateOf(d, "DateTimePicker1"), QDate(2027, 4, 1));
    d.click("BitBtn2");
  });
}

TEST_F(ExportFormTest, TheCodeGroupFollowsTheFormat) {
  // MYOB and the Trevant format come with their writers; the group is ready for them.
  std::ofstream(df.path() / "MYOBCode.ini") << "[MYOB Cheque Code]\r\nCode=1-1100\r\n";
  show([&](TExportTQXForm&, ui::Driver& d) {
    auto* formats = d.find<QComboBox>("ComboBox1");
    formats->setCurrentIndex(3);
    EXPECT_TRUE(shows(d, "GroupBox1"));
    EXPECT_EQ(d.find<QGroupBox>("GroupBox1")->title(), " MYOB Account Codes ");
    EXPECT_EQ(d.text("Label4"), "Cheque account code.");
    EXPECT_EQ(d.text("MYOBAcctEdit"), "1-1100");
    EXPECT_EQ(d.text("BankCodeEdit"), "");
    EXPECT_FALSE(shows(d, "CheckBox1"));
    d.setText("MYOBAcctEdit", "1234567");
    d.focus("BankCodeEdit");
    EXPECT_EQ(d.text("BankCodeEdit"), "123456");

    formats->setCurrentIndex(5);
    EXPECT_EQ(d.find<QGroupBox>("GroupBox1")->title(), " Trevant Cash Manager ");
    EXPECT_TRUE(shows(d, "CheckBox1"));
    EXPECT_FALSE(shows(d, "MYOBAcctEdit"));
    d.setChecked("CheckBox1", true);
    EXPECT_TRUE(shows(d, "MYOBAcctEdit"));
    EXPECT_EQ(d.text("Label5"), "General Ledger a/c for GST payments.");
    formats->setCurrentIndex(0);
    EXPECT_FALSE(shows(d, "GroupBox1"));
    d.click("BitBtn2");
  });
}

TEST_F(ExportFormTest, ExportNeedsAFormatAndEntries) {
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.click("BitBtn1");
        EXPECT_TRUE(d.isEnabled("BitBtn1"));
        d.choose("ComboBox1", "Tarvex Korvin");
        EXPECT_FALSE(shows(d, "GroupBox1"));
        d.click("BitBtn1");
        EXPECT_FALSE(d.isEnabled("BitBtn1"));
        EXPECT_TRUE(d.isEnabled("BitBtn2"));
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Please select an export format.", .beep = true},
       {.text = kNotBuiltText, .beep = true},
       {.text = "Export failed.", .beep = true}});
  EXPECT_FALSE(fs::exists(file("TQXExp.csv")));
  EXPECT_FALSE(fs::exists(file("TQXBnk.csv")));
}

TEST_F(ExportFormTest, ATableThatWillNotOpenIsNamedAndNothingIsWritten) {
  journal();
  fs::remove(file("CBActTr.dbf"));
  QString reason;
  try {
    data::Connection conn;
    conn.connect();
    (void)selectJournal(conn, 1, QDate(2024, 4, 1), QDate(2025, 2, 20));
  } catch (const data::Error& e) {
    reason = e.message();
  }
  ASSERT_FALSE(reason.isEmpty());
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        d.click("BitBtn2");
      },
      {{.text = kNotBuiltText + "\n\n" + reason, .beep = true},
       {.text = "Export failed.", .beep = true}});
  EXPECT_FALSE(fs::exists(file("TQXExp.csv")));
}

TEST_F(ExportFormTest, JournalRowsWithoutBankRowsLeaveNoBankFileAndFail) {
  journal();
  writeBytes(file("TQXBnk.csv"), "an older export's");
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Export failed.", .beep = true}});
  EXPECT_TRUE(fs::exists(file("TQXExp.csv")));
  EXPECT_FALSE(fs::exists(file("TQXBnk.csv")));
}

TEST_F(ExportFormTest, ASuccessfulRunOffersTheCopyAndCopiesThePair) {
  journal();
  bank();
  testsupport::TempDir other;
  const QString gone = QString::fromStdString((stick / "unplugged").string());
  script.setDrives(
      {{gone, "unplugged", 0}, {QString::fromStdString(other.path().string()), "other", 1 << 30}});
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        EXPECT_FALSE(d.isEnabled("BitBtn1"));
        EXPECT_TRUE(shows(d, "Panel2"));
        EXPECT_EQ(d.text("CopyLabel"), "Copying TQXExp.csv and TQXBnk.csv");
        const auto* bar = d.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->value(), bar->maximum());
        // The first drive has no disk: both messages, and the panel stays for another.
        d.choose("DriveComboBox1", d.find<QComboBox>("DriveComboBox1")->itemText(0));
        d.click("BitBtn3");
        EXPECT_TRUE(shows(d, "Panel2"));
        d.choose("DriveComboBox1", d.find<QComboBox>("DriveComboBox1")->itemText(1));
        d.click("BitBtn3");
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Export is complete.", .beep = false},
       {.text = kCopyFailed, .beep = true},
       {.text = kCopyIncomplete, .beep = true}});
  EXPECT_EQ(readBytes(other / "TQXExp.csv"), readBytes(file("TQXExp.csv")));
  EXPECT_EQ(readBytes(other / "TQXBnk.csv"), readBytes(file("TQXBnk.csv")));
  EXPECT_TRUE(readBytes(other / "TQXBnk.csv").starts_with("\"ASB\""));
  EXPECT_FALSE(fs::exists(stick / "unplugged"));
}

TEST_F(ExportFormTest, CancelHidesTheCopyPanel) {
  journal();
  bank();
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        d.click("BitBtn4");
        EXPECT_FALSE(shows(d, "Panel2"));
        EXPECT_FALSE(d.isEnabled("Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Export is complete.", .beep = false}});
  EXPECT_TRUE(namesIn(stick.path()).empty());
}

TEST_F(ExportFormTest, EachOtherFormatWritesItsFileFromTheWindow) {
  journal();
  bank();
  df.createTable("CASHMAN");
  const struct {
    const char* item;
    const char* file;
  } formats[] = {{"Kelsy Cash Manager", "CashMan.txt"},
                 {"Excel CSV", "TQXExcel.csv"},
                 {"Quicken", "TQXtoQuik.qif"},
                 {"Trevant Cash Manager", "CASHMAN.dbf"}};
  for (const auto& f : formats) {
    const fs::file_time_type before =
        fs::exists(file(f.file)) ? fs::last_write_time(file(f.file)) : fs::file_time_type::min();
    show(
        [&](TExportTQXForm&, ui::Driver& d) {
          d.choose("ComboBox1", f.item);
          d.click("BitBtn1");
          EXPECT_TRUE(shows(d, "Panel2")) << f.item;
          d.click("BitBtn3");
          d.click("BitBtn2");
        },
        {{.text = "Export is complete.", .beep = false}});
    EXPECT_GT(fs::last_write_time(file(f.file)), before) << f.item;
    EXPECT_EQ(readBytes(stick / f.file), readBytes(file(f.file))) << f.item;
  }
}

TEST_F(ExportFormTest, ARunThatRefusesShowsItsReasonBeforeTheFailure) {
  journal();
  bank();
  // MYOB without a cheque of the period: the journal stays.
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "MYOB");
        d.setText("MYOBAcctEdit", "1-1120");
        d.click("BitBtn1");
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Either there are no cheques between those dates, or the run failed.",
        .beep = true},
       {.text = "Export failed.", .beep = true}});
  EXPECT_TRUE(fs::exists(file("JOURNAL.txt")));
  EXPECT_FALSE(fs::exists(file("SPENDMONEY.txt")));

  // Trevant with totals its table cannot hold: nothing written.
  df.createTable("CASHMAN");
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", "FUEL"},
                        {"FULLCODE", "0-FUEL"},
                        {"AMOUNT", 99999999999.99},
                        {"TRANDATE", QDate(2024, 7, 4)}});
  const std::string before = readBytes(file("CASHMAN.dbf"));
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Trevant Cash Manager");
        d.click("BitBtn1");
        d.click("BitBtn2");
      },
      {{.text = "Could not build transaction totals.", .beep = true},
       {.text = "Export failed.", .beep = true}});
  EXPECT_EQ(readBytes(file("CASHMAN.dbf")), before);
}

}  // namespace
}  // namespace tools
