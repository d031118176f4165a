/*
 * Drives the import window and its error log window through scripted dialogs, then compares the
 * messages, table rows and log file with what a run should leave. The fixture sets up one company,
 * a journal file and a bank file; each test queues the file answers and messages first and then
 * clicks, because the click works through that queue in order. The cases run from refused,
 * cancelled and unopenable files to the same files imported twice.
 */
#include "tools/CBImpTQX.h"

#include <gtest/gtest.h>

#include <QTableWidget>

#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "tools/CBErrLog.h"
#include "tools/backup_support.h"
#include "tools/import_support.h"
#include "ui/platform.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

// Keeps what each open-file dialog was asked with.
class DialogScript : public ui::testing::GTestScript {
 public:
  // The request is kept before the base class answers it, so a cancelled dialog is recorded too.
  std::optional<QString> openFileName(QWidget* parent, const ui::FileRequest& r) override {
    requests.push_back(r);
    return GTestScript::openFileName(parent, r);
  }
  std::vector<ui::FileRequest> requests;
};

QString pathText(const fs::path& p) { return QString::fromStdString(p.string()); }

// For messages that must come up without a beep; the text has to match exactly, double spaces
// included.
ui::ExpectedMessage quietly(const char* text) { return {.text = text, .beep = false}; }

// Four journal rows, two of them importable, and one bank row. The bad rows stand between the good
// ones, so 8202 gets in only if a failed row does not stop the run.
class ImportFormTest : public ::testing::Test {
 protected:
  ImportFormTest() {
    addCompany(df);
    // Company 2 is the active one.
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"COYCODE", kCoy}});
    JournalRow unknown = journalRow("MOTOR", "8300", "DEP", "I", 5);
    JournalRow elsewhere = journalRow("SALES", "8301", "DEP", "I", 6);
    // Otherwise built like the good rows, this one fails on its bank account.
    elsewhere.bankAcct = "03-9999-0000000-00";
    writeJournalFile(dir / "TQXExp.csv", {journalRow("SALES", "8201", "DEP", "I", 7), unknown,
                                          elsewhere, journalRow("SALES", "8202", "DEP", "I", 8)});
    writeBankFile(dir / "TQXBnk.csv", {bankRow("TR", 9300, 250)});
  }
  // The log is written to the data folder, not beside the files being imported.
  fs::path errorFile() const { return df.path() / "TQXErr.txt"; }

  testsupport::DataFolder df;
  testsupport::TempDir dir;
  DialogScript script;
};

TEST_F(ImportFormTest, TheRunGoesOnOnlyWhenTheLastConfirmedFileWasAccepted) {
  script.expectWindow<TImportTQXForm>([&](TImportTQXForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Importing Tarvex Transaction Files");
    EXPECT_EQ(w.iCoyCode, kCoy);
    // A name in other letters is refused; the bank dialog cancelled leaves it the last.
    script.expectOpenFile(pathText(dir / "TQXEXP.CSV"));
    script.expectMessage(quietly("Journal import file must be named TQXExp.csv"));
    script.expectOpenFile(std::nullopt);
    script.expectMessage(quietly("Import failed."));
    d.click("BitBtn1");
    // The bank dialog is still asked for after the journal file was refused.
    ASSERT_EQ(script.requests.size(), 2u);
    EXPECT_EQ(script.requests[0].title, "Open journal  TQXExp.csv File");
    EXPECT_EQ(script.requests[1].title, "Open bank  TQXBnk.csv File");
    EXPECT_EQ(script.requests[0].filter, ui::qtFileFilter(u"Comma seperated files (*.csv)|*.CSV"));
    // Checked apart from the helper's own result above: names can be case-sensitive, so both
    // spellings have to be in the filter.
    EXPECT_TRUE(script.requests[0].filter.contains("*.csv") &&
                script.requests[0].filter.contains("*.CSV"));

    // An accepted journal file goes with a refused bank file: nothing is imported.
    script.expectOpenFile(pathText(dir / "TQXExp.csv"));
    // The fixture writes no file under this spelling; the name is judged before any opening, so
    // the message is about the name and not an I/O error.
    script.expectOpenFile(pathText(dir / "tqxbnk.csv"));
    script.expectMessage(quietly("Bank import file must be named TQXBnk.csv"));
    script.expectMessage(quietly("Import failed."));
    d.click("BitBtn1");
    EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);

    // Both cancelled.
    script.expectOpenFile(std::nullopt);
    script.expectOpenFile(std::nullopt);
    script.expectMessage(quietly("Import failed."));
    d.click("BitBtn1");

    // A file that cannot be opened.
    script.expectOpenFile(std::nullopt);
    // The name is right but the folder does not exist, so it passes the name check and fails on
    // opening.
    script.expectOpenFile(pathText(dir / "gone" / "TQXBnk.csv"));
    script.expectMessage({.text = "File I/O error.", .kind = ui::MessageKind::Error});
    script.expectMessage(quietly("Import failed."));
    d.click("BitBtn1");
    EXPECT_EQ(testsupport::rowCount("CBBnkTr"), 0);

    // The bank file alone.
    script.expectOpenFile(std::nullopt);
    // A cancelled journal dialog does not count against the run when the bank file after it is
    // accepted.
    script.expectOpenFile(pathText(dir / "TQXBnk.csv"));
    script.expectMessage(quietly("Import succeeded. There were  0 errors."));
    d.click("BitBtn1");
    EXPECT_EQ(testsupport::rowCount("CBBnkTr"), 1);
    EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);
    d.click("BitBtn2");
  });
  TImportTQXForm form(nullptr);
  // BitBtn2 closes the window as rejected even after an import that succeeded.
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  script.verify();
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(ImportFormTest, EachRunCountsItsOwnErrorsAndTheLogWindowShowsThem) {
  const QStringList firstLog = {"Could not import transaction no.  8300",
                                "Could not import transaction no.  8301", "Total errors. 2"};
  script.expectWindow<TImportTQXForm>([&](TImportTQXForm&, ui::Driver& d) {
    for (int run = 0; run < 2; ++run) {
      script.expectOpenFile(pathText(dir / "TQXExp.csv"));
      script.expectOpenFile(pathText(dir / "TQXBnk.csv"));
      script.expectMessage(quietly("Import succeeded. There were  2 errors."));
      d.click("BitBtn1");
      // Still 2 after the second run, not 4: the count starts again each time.
      EXPECT_EQ(textLines(errorFile()).last(), "Total errors. 2");
    }
    // The second run's log replaces the first. Its three "Already imported" lines are listed but
    // not counted, so six lines end in a total of 2.
    EXPECT_EQ(
        textLines(errorFile()),
        (QStringList{
            "Already imported: transaction no. 8201", "Could not import transaction no.  8300",
            "Could not import transaction no.  8301", "Already imported: transaction no. 8202",
            "Already imported: transaction no. 9300", "Total errors. 2"}));
    // Queued before BitBtn3 is clicked, since the log window opens and closes within that click.
    script.expectWindow<TErrorLogForm>([](TErrorLogForm& log, ui::Driver& l) {
      EXPECT_EQ(log.windowTitle(), "Tarvex Systems Korvin - system import error log.");
      auto* grid = l.find<QTableWidget>("StringGrid1");
      ASSERT_TRUE(grid);
      EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Error message.");
      ASSERT_EQ(grid->rowCount(), 6);
      EXPECT_EQ(grid->item(0, 0)->text(), "1");
      EXPECT_EQ(grid->item(1, 1)->text(), "Could not import transaction no.  8300");
      EXPECT_EQ(grid->item(5, 0)->text(), "6");
      EXPECT_EQ(grid->item(5, 1)->text(), "Total errors. 2");
      l.click("BitBtn1");
    });
    d.click("BitBtn3");
    d.click("BitBtn2");
  });
  TImportTQXForm form(nullptr);
  ui::showModal(form);
  script.verify();
  // Two runs leave one row for each good transaction.
  EXPECT_EQ(testsupport::rows("CBActTr", {"SRCHCODE"}),
            (QStringList{"0-SALES-8201", "0-SALES-8202"}));
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST(ErrorLogForm, AFileMissingOrEmptyShowsTheHeadingAlone) {
  testsupport::TempDir dir;
  writeBytes(dir / "empty.txt", "");
  for (const char* name : {"missing.txt", "empty.txt"}) {
    SCOPED_TRACE(name);
    ui::testing::GTestScript script;
    script.expectWindow<TErrorLogForm>([](TErrorLogForm&, ui::Driver& d) {
      auto* grid = d.find<QTableWidget>("StringGrid1");
      ASSERT_TRUE(grid);
      EXPECT_EQ(grid->rowCount(), 0);
      EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Error message.");
      d.click("BitBtn1");
    });
    TErrorLogForm form(nullptr);
    // Set before the window is shown; missing.txt is never created, while empty.txt exists with no
    // bytes.
    form.sFileName = pathText(dir / name);
    ui::showModal(form);
    script.verify();
  }
}

}  // namespace
}  // namespace tools
