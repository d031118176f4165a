/*
 * Plays a user at the export window and then looks at the files left on disk. A test puts rows
 * into a temporary data folder, queues the window's actions and the message boxes it should raise,
 * and shows the form modally; the queued callback does the clicking and must leave the window
 * before showModal returns. The script is verified after that, and the export, data and copy
 * folders are compared. Keeping those three folders apart lets a test tell where a file landed.
 */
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
#include "tools/export_support.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using ui::testing::GTestScript;

// These three texts are compared word for word with what the window says. This one also serves as
// the first part of a longer message, with a blank line and the database's reason after it.
const QString kNotBuiltText = QStringLiteral(
    "Not able to build the transactions record. Or there are no entries in the selected period.");
const QString kCopyFailed = QStringLiteral(
    "Copy failed.. is there enough space on the disk?  Is there a disk in the drive?");
const QString kCopyIncomplete = QStringLiteral(
    "Copy did not complete.  Note file location to use Explorer to copy, or change destination.");

// The script, noting where each folder chooser opened.
class FolderScript : public GTestScript {
 public:
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override {
    // The folder is noted before the base class answers, so the list holds what the window
    // proposed and not what the script chose.
    openedAt.push_back(folder);
    return GTestScript::chooseFolder(parent, title, folder);
  }
  QStringList openedAt;
};

QString folderText(const fs::path& p) { return QString::fromStdString(p.string()); }

// What the window says when a run has written `names` into `folder`.
ui::ExpectedMessage complete(const QString& names, const fs::path& folder) {
  // Success comes without a beep, while the refusals and failures in these tests expect one. For
  // one file the text reads "TQXExcel.csv written to", then the folder; for the pair, `names` is
  // "TQXExp.csv and TQXBnk.csv".
  return {
      .text =
          QStringLiteral("Export is complete.\n\n%1 written to %2.").arg(names, folderText(folder)),
      .beep = false};
}

// Holds one company's data in `df`, the export folder in `home` and a copy target in `stick`. The
// data starts without transactions, and a test calls journal() and bank() for just the rows it
// needs.
class ExportFormTest : public ::testing::Test {
 protected:
  // One account and one posting of 69 to it, dated 3 July 2024. That lies inside the period the
  // window proposes on 20 February 2025, which starts on 1 April 2024, so a test need not touch
  // the dates.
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
  // The bank side of the same transaction: number 880 again, with the amount negative because the
  // money left the account. Leaving this call out gives a run that has journal rows but no bank
  // rows.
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
    // Everything is queued before the form is shown, because showModal blocks until `act` has
    // closed the window. Expectations added later would come too late for the messages raised
    // meanwhile.
    script.expectWindow<TExportTQXForm>(act);
    for (ui::ExpectedMessage& m : messages) script.expectMessage(std::move(m));
    TExportTQXForm form(nullptr);
    form.iCoyCode = 1;
    // A fixed day keeps the proposed period, and with it the rows selected, independent of the
    // clock.
    form.today = QDate(2025, 2, 20);
    // Points the form at a temporary folder, so the default export does not land in the real home
    // folder of whoever runs the tests.
    form.homeFolder = folderText(home.path());
    ui::showModal(form);
    script.verify();
  }
  // A file of the export folder: by default the home folder.
  fs::path file(const char* name) const { return home.path() / name; }
  fs::path dataFile(const char* name) const { return df.path() / name; }
  static QDate dateOf(ui::Driver& d, const char* name) {
    return d.find<ui::DatePicker>(name)->date();
  }
  // isHidden reports the widget's own state and not that of its parents, so a field can count as
  // shown while the group around it is hidden. Tests therefore ask about the group and the field
  // separately.
  static bool shows(ui::Driver& d, const char* name) { return !d.find<QWidget>(name)->isHidden(); }

  FolderScript script;
  testsupport::DataFolder df;
  testsupport::TempDir home;
  testsupport::TempDir stick;
};

TEST_F(ExportFormTest, OpensOnTheFinancialYearToDateWithTheCompanyInTheCaption) {
  // The period starts on the latest 1 April that is not after the given day. April 30 stays in its
  // own year, February 20 goes back to the year before, and 1 April itself is its own start.
  EXPECT_EQ(exportPeriodStart(QDate(2025, 4, 30)), QDate(2025, 4, 1));
  EXPECT_EQ(exportPeriodStart(QDate(2025, 2, 20)), QDate(2024, 4, 1));
  EXPECT_EQ(exportPeriodStart(QDate(2025, 4, 1)), QDate(2025, 4, 1));
  data::Connection conn;
  conn.connect();
  // The name is read from the same data folder the window uses, so the caption is checked against
  // the table and not against a copied literal.
  const QString name = data::readCompany(conn, 1)->busName;
  show([&](TExportTQXForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Exporting text file of transactions for  " + name);
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(dateOf(d, "DateTimePicker1"), QDate(2024, 4, 1));
    EXPECT_EQ(dateOf(d, "DateTimePicker2"), QDate(2025, 2, 20));
    // No format is preselected, which is why pressing the export button straight away has to be
    // answered with a message.
    EXPECT_EQ(d.find<QComboBox>("ComboBox1")->currentIndex(), -1);
    EXPECT_FALSE(shows(d, "GroupBox1"));
    EXPECT_FALSE(shows(d, "Panel2"));
    // A new start proposes 365 days (2028 is a leap year); a new end moves nothing.
    d.setDate("DateTimePicker1", QDate(2027, 4, 1));
    // Both ends count: 1 April 2027 to 30 March 2028 is 365 days. As 29 February 2028 takes one of
    // them, the end falls a day short of 31 March.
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
    // The index is the row in the format list: 3 is MYOB, 5 is Trevant and 0 is the first format,
    // which takes no codes.
    formats->setCurrentIndex(3);
    EXPECT_TRUE(shows(d, "GroupBox1"));
    EXPECT_EQ(d.find<QGroupBox>("GroupBox1")->title(), " MYOB Account Codes ");
    EXPECT_EQ(d.text("Label4"), "Cheque account code.");
    EXPECT_EQ(d.text("MYOBAcctEdit"), "1-1100");
    // The ini file written above has no section for the bank code, so this field starts empty
    // while the cheque code is filled in.
    EXPECT_EQ(d.text("BankCodeEdit"), "");
    EXPECT_FALSE(shows(d, "CheckBox1"));
    d.setText("MYOBAcctEdit", "1234567");
    // Moving on to the still empty bank field fills it from the cheque code, limited to six
    // characters: 1234567 arrives as 123456.
    d.focus("BankCodeEdit");
    EXPECT_EQ(d.text("BankCodeEdit"), "123456");

    formats->setCurrentIndex(5);
    EXPECT_EQ(d.find<QGroupBox>("GroupBox1")->title(), " Trevant Cash Manager ");
    EXPECT_TRUE(shows(d, "CheckBox1"));
    // With Trevant the codes matter just for balancing, so the fields stay away until the box is
    // ticked, although the group itself is visible.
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
  // Two attempts in one window. The first stops for want of a format; the second has a format but
  // finds empty tables, and gives its reason before the general failure. The messages are listed
  // in the order they must appear.
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.click("BitBtn1");
        // A refusal before the run starts leaves the button usable, so the user can pick a format
        // and try again.
        EXPECT_TRUE(d.isEnabled("BitBtn1"));
        d.choose("ComboBox1", "Tarvex Korvin");
        EXPECT_FALSE(shows(d, "GroupBox1"));
        d.click("BitBtn1");
        // Once a run has been attempted the button is off, even though the run failed; leaving the
        // window is still possible.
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
  // Just the transactions table goes. The account table stays, so the failure comes from opening
  // this one file.
  fs::remove(dataFile("CBActTr.dbf"));
  QString reason;
  try {
    // The same selection is made here directly to learn the database's own wording, which the
    // window has to repeat. The expected text then follows the data layer if its wording changes.
    data::Connection conn;
    conn.connect();
    (void)selectJournal(conn, 1, QDate(2024, 4, 1), QDate(2025, 2, 20));
  } catch (const data::Error& e) {
    reason = e.message();
  }
  // Without a reason the expected message would end in blank lines and the test would no longer
  // show that the table is named.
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
  // A bank file from an earlier run is put in place first. It has to be gone afterwards, or it
  // would sit beside the new journal file and look like its partner.
  writeBytes(file("TQXBnk.csv"), "an older export's");
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {{.text = "Export failed.", .beep = true}});
  // The journal file was written before the bank part failed, and it stays.
  EXPECT_TRUE(fs::exists(file("TQXExp.csv")));
  EXPECT_FALSE(fs::exists(file("TQXBnk.csv")));
}

TEST_F(ExportFormTest, ASuccessfulRunOffersTheCopyAndCopiesThePair) {
  journal();
  bank();
  testsupport::TempDir other;
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Tarvex Korvin");
        d.click("BitBtn1");
        // A successful run also switches the button off, so another export needs the window opened
        // again.
        EXPECT_FALSE(d.isEnabled("BitBtn1"));
        EXPECT_TRUE(shows(d, "Panel2"));
        EXPECT_EQ(d.text("CopyLabel"), "Copying TQXExp.csv and TQXBnk.csv");
        const auto* bar = d.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->value(), bar->maximum());
        // A folder that is not there: both messages, and the panel stays for another.
        d.setText("CopyFolderEdit", folderText(stick / "unplugged"));
        // The copy fails without closing the panel, so the folder can be corrected and the button
        // pressed again in the same window.
        d.click("BitBtn3");
        EXPECT_TRUE(shows(d, "Panel2"));
        d.setText("CopyFolderEdit", folderText(other.path()));
        d.click("BitBtn3");
        // A copy that succeeds puts the panel away.
        EXPECT_FALSE(shows(d, "Panel2"));
        d.click("BitBtn2");
      },
      {complete("TQXExp.csv and TQXBnk.csv", home.path()),
       {.text = kCopyFailed, .beep = true},
       {.text = kCopyIncomplete, .beep = true}});
  EXPECT_EQ(readBytes(other / "TQXExp.csv"), readBytes(file("TQXExp.csv")));
  EXPECT_EQ(readBytes(other / "TQXBnk.csv"), readBytes(file("TQXBnk.csv")));
  // The bank code is the first field of the row and is written in quotes.
  EXPECT_TRUE(readBytes(other / "TQXBnk.csv").starts_with("\"ASB\""));
  // The missing target is not created by the attempt to copy into it.
  EXPECT_FALSE(fs::exists(stick / "unplugged"));
  EXPECT_FALSE(fs::exists(dataFile("TQXExp.csv")));
}

// The export wrote TQXExcel.csv, without a heading, into the data folder, and the copy offered
// only "/" and a mount point. The files go where the user chose (the home folder until one is
// chosen), the window says where, and both folders are found with the desktop's folder chooser,
// which opens at the home folder, or typed.
TEST_F(ExportFormTest, ExportsGoToTheChosenFolderAndTheWindowSaysWhere) {
  journal();
  testsupport::TempDir chosen;
  const QString where =
      QStringLiteral("TQXExcel.csv written to %1.").arg(folderText(chosen.path()));
  // The window is scripted by hand here instead of through show(), because folder choosers and a
  // message have to be queued in turn: chooser for the export, completion message, chooser for the
  // copy.
  script.expectWindow<TExportTQXForm>([&](TExportTQXForm&, ui::Driver& d) {
    EXPECT_EQ(d.text("FolderEdit"), folderText(home.path()));
    d.click("FolderButton");
    EXPECT_EQ(d.text("FolderEdit"), folderText(chosen.path()));
    d.choose("ComboBox1", "Excel CSV");
    d.click("BitBtn1");
    EXPECT_EQ(d.text("WhereLabel"), where);
    d.click("CopyFolderButton");
    d.click("BitBtn3");
    EXPECT_FALSE(shows(d, "Panel2"));
    EXPECT_EQ(d.text("WhereLabel"), where + " Copied to " + folderText(stick.path()) + ".");
    d.click("BitBtn2");
  });
  script.expectFolder(folderText(chosen.path()));
  script.expectMessage(complete("TQXExcel.csv", chosen.path()));
  script.expectFolder(folderText(stick.path()));
  {
    // The form has a scope of its own and is gone before the window opens again, so the folder
    // offered next time cannot come from this object.
    TExportTQXForm form(nullptr);
    form.iCoyCode = 1;
    form.today = QDate(2025, 2, 20);
    form.homeFolder = folderText(home.path());
    ui::showModal(form);
    script.verify();
  }
  // The second chooser also opens at the home folder, although a different export folder had been
  // chosen by then.
  EXPECT_EQ(script.openedAt, (QStringList{folderText(home.path()), folderText(home.path())}));
  const QStringList lines = fileLines(chosen / "TQXExcel.csv");
  // The heading and the single row that journal() added.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Transaction Number,Date,Account,")) << lines[0].toStdString();
  EXPECT_EQ(readBytes(stick / "TQXExcel.csv"), readBytes(chosen / "TQXExcel.csv"));
  EXPECT_FALSE(fs::exists(dataFile("TQXExcel.csv")));
  EXPECT_FALSE(fs::exists(file("TQXExcel.csv")));

  // The next opening offers the folder used; a typed folder that is not there is refused.
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        // show() sets homeFolder to the home folder again, yet the remembered folder wins.
        EXPECT_EQ(d.text("FolderEdit"), folderText(chosen.path()));
        d.setText("FolderEdit", folderText(chosen / "gone"));
        d.choose("ComboBox1", "Excel CSV");
        d.click("BitBtn1");
        // A missing folder is refused before the run begins, so the button stays on and the second
        // attempt can follow in the same window.
        EXPECT_TRUE(d.isEnabled("BitBtn1"));
        // The tilde stands for the form's homeFolder, which is why the completion message below
        // names the temporary home folder.
        d.setText("FolderEdit", "~");
        d.click("BitBtn1");
        d.click("BitBtn2");
      },
      {{.text = "The folder " + folderText(chosen / "gone") + " does not exist.", .beep = true},
       complete("TQXExcel.csv", home.path())});
  EXPECT_TRUE(fs::exists(file("TQXExcel.csv")));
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
        // The panel is disabled as well as hidden, so its controls cannot be reached from the
        // keyboard either.
        EXPECT_FALSE(d.isEnabled("Panel2"));
        d.click("BitBtn2");
      },
      {complete("TQXExp.csv and TQXBnk.csv", home.path())});
  EXPECT_TRUE(namesIn(stick.path()).empty());
}

TEST_F(ExportFormTest, EachOtherFormatWritesItsFileFromTheWindow) {
  journal();
  bank();
  // The Trevant export fills a table that must already exist; without it that format is refused.
  df.createTable("CASHMAN");
  // The other cash manager's table stays in the data folder; the files go to the export folder.
  const struct {
    const char* item;
    const char* file;
    fs::path folder;
  } formats[] = {{"Kelsy Cash Manager", "CashMan.txt", home.path()},
                 {"Excel CSV", "TQXExcel.csv", home.path()},
                 {"Quicken", "TQXtoQuik.qif", home.path()},
                 {"Trevant Cash Manager", "CASHMAN.dbf", df.path()}};
  for (const auto& f : formats) {
    const fs::path path = f.folder / f.file;
    // The Trevant table exists before its run, so finding it afterwards would prove nothing and
    // its write time has to move on. For a file that is not there yet the minimum time is used,
    // which a real write exceeds.
    const fs::file_time_type before =
        fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type::min();
    // A new window for each format, since the export button goes off after a run.
    show(
        [&](TExportTQXForm&, ui::Driver& d) {
          d.choose("ComboBox1", f.item);
          d.click("BitBtn1");
          EXPECT_TRUE(shows(d, "Panel2")) << f.item;
          d.setText("CopyFolderEdit", folderText(stick.path()));
          d.click("BitBtn3");
          d.click("BitBtn2");
        },
        {complete(f.file, f.folder)});
    EXPECT_GT(fs::last_write_time(path), before) << f.item;
    // This holds for the Trevant table too: the copy is taken from the data folder, where the run
    // left it, and not from the export folder.
    EXPECT_EQ(readBytes(stick / f.file), readBytes(path)) << f.item;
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
  // The journal is written before the cheques are looked for, so it survives the failure while the
  // cheque file is absent.
  EXPECT_TRUE(fs::exists(file("JOURNAL.txt")));
  EXPECT_FALSE(fs::exists(file("SPENDMONEY.txt")));

  // Trevant with totals its table cannot hold: nothing written.
  df.createTable("CASHMAN");
  // The journal table takes this amount, but the total built from it is too large for the CASHMAN
  // table. The run must notice that before it changes the table.
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", "FUEL"},
                        {"FULLCODE", "0-FUEL"},
                        {"AMOUNT", 99999999999.99},
                        {"TRANDATE", QDate(2024, 7, 4)}});
  // Taken after the table is created and before the run, so the comparison at the end covers the
  // whole file, header included.
  const std::string before = readBytes(dataFile("CASHMAN.dbf"));
  show(
      [&](TExportTQXForm&, ui::Driver& d) {
        d.choose("ComboBox1", "Trevant Cash Manager");
        d.click("BitBtn1");
        d.click("BitBtn2");
      },
      {{.text = "Could not build transaction totals.", .beep = true},
       {.text = "Export failed.", .beep = true}});
  EXPECT_EQ(readBytes(dataFile("CASHMAN.dbf")), before);
}

}  // namespace
}  // namespace tools
