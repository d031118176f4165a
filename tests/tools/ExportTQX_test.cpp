/*
 * Exercises the journal and bank pair that exportTQX writes, the line writer beneath it and the
 * copying of the pair to another folder. The first fixture stores one journal row and leaves the
 * bank row to the test, because an export without bank rows has an outcome of its own. The other
 * tests work on plain temporary folders and need no tables. Most of the checks concern what
 * remains in the folder afterwards: exact bytes on success, and no partial or mismatched file on
 * failure.
 */
#include "tools/ExportTQX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "common/whole_file.h"
#include "data/connection.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"
#include "support/temp_dir.h"
#include "tools/TQXPair.h"
#include "tools/backup_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

// Sorted because a directory lists its entries in no fixed order, and the tests compare whole
// lists.
std::vector<std::string> exportedNamesIn(const fs::path& folder) {
  std::vector<std::string> names = namesIn(folder);
  std::sort(names.begin(), names.end());
  return names;
}

class ExportTQXTest : public ::testing::Test {
 protected:
  ExportTQXTest() {
    df.addRow("CBAccDet",
              {{"COYCODE", "3"}, {"ACCTCODE", "FUEL"}, {"LINKCODE", "0"}, {"FULLCODE", "0-FUEL"}});
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"ACCTCODE", "FUEL"},
                          {"FULLCODE", "0-FUEL"},
                          {"REF", "880"},
                          {"DESC", "Caf\u00e9 \"x\""},
                          {"AMOUNT", 69},
                          {"GSTAMT", 9},
                          {"TRANNUM", 880},
                          {"TRANDATE", QDate(2024, 7, 3)}});
    conn.connect();
  }
  // Called after the constructor has connected, so the export has to find a row that was added
  // while conn was open.
  void bankRow() {
    df.addRow("CBBnkTr", {{"COYCODE", 3},
                          {"BANKCODE", "ASB"},
                          {"REASON", "Eftpos, shop 3"},
                          {"AMOUNT", -1043.75},
                          {"TRANNUM", 4100},
                          {"TRANDATE", QDate(2025, 2, 28)}});
  }
  PairResult run() { return exportTQX(conn, 3, from, to, selectJournal(conn, 3, from, to)); }
  fs::path journalFile() const { return df.path() / "TQXExp.csv"; }
  fs::path bankFile() const { return df.path() / "TQXBnk.csv"; }

  testsupport::DataFolder df;
  data::Connection conn;
  const QDate from{2024, 4, 1}, to{2025, 3, 31};
};

TEST_F(ExportTQXTest, ThePairIsWrittenInWindows1252WithCrLf) {
  bankRow();
  // A bank file of that name is already there, and the export has to replace its contents rather
  // than add to them.
  writeBytes(bankFile(), "old");
  const PairResult r = run();
  EXPECT_EQ(r.outcome, PairResult::Outcome::kWritten) << r.why.toStdString();
  EXPECT_EQ(r.journalLines, 1);
  EXPECT_EQ(r.bankLines, 1);
  // The accented letter becomes the single byte E9 and the double quotes inside the text become
  // apostrophes, so they cannot end the quoted field early. A date the row leaves unset comes out
  // as 30/12/1899. The journal's dates stand without quotes, unlike the bank file's.
  EXPECT_EQ(readBytes(journalFile()),
            "\"FUEL\",\"880\",\"\",\"\",\"\",0,\"\",\"Caf\xE9 'x'\",69,0,0,9,30/12/1899,880,"
            "3/07/2024,0,\"\",\"\",\"\",\"\",\"\"\r\n");
  EXPECT_EQ(readBytes(bankFile()),
            "\"ASB\",\"\",\"\",\"\",\"\",\"\",\"\",\"Eftpos, shop 3\",-1043.75,0,0,\"28/02/2025\","
            "4100,\"\",\"\",0\r\n");
}

TEST_F(ExportTQXTest, WithoutBankRowsTheJournalStaysAndAnOlderBankFileGoes) {
  // Left in place, this file would sit beside the new journal file and look like its other half.
  writeBytes(bankFile(), "an older export's bank transactions");
  const PairResult r = run();
  EXPECT_EQ(r.outcome, PairResult::Outcome::kNoBankRows);
  EXPECT_TRUE(fs::exists(journalFile()));
  EXPECT_FALSE(fs::exists(bankFile()));
}

TEST_F(ExportTQXTest, AFolderThatCannotBeWrittenFailsAndLeavesNoPartialFile) {
  bankRow();
  const std::vector<std::string> before = exportedNamesIn(df.path());
  // The journal is read beforehand, so the export inside the callback has only the bank rows left
  // to read before it writes.
  const JournalRows journal = selectJournal(conn, 3, from, to);
  const auto ran = testsupport::runAsReadOnlyUser(df.path(), [&] {
    data::Connection reader;
    reader.connect();
    const PairResult r = exportTQX(reader, 3, from, to, journal);
    EXPECT_EQ(r.outcome, PairResult::Outcome::kFailed);
    EXPECT_TRUE(r.why.contains("TQXExp.csv")) << r.why.toStdString();
  });
  // Where the callback could not be run as such a user there is nothing to judge, so the test is
  // skipped, not failed.
  if (!ran.ran) GTEST_SKIP() << ran.why;
  EXPECT_TRUE(ran.passed) << ran.why;
  EXPECT_EQ(exportedNamesIn(df.path()), before);
}

TEST(ExportLinesFile, TextTheCodePageCannotHoldBecomesAQuestionMark) {
  testsupport::TempDir dir;
  // Windows-1252 has no a with a macron, but it does have the e with an acute accent, as byte E9.
  const QString lines[] = {"Te Wh\u0101nau", "Caf\u00e9"};
  EXPECT_EQ(writeLinesFile(dir / "out.csv", 2, [&](int i) { return lines[i]; }), "");
  EXPECT_EQ(readBytes(dir / "out.csv"), "Te Wh?nau\r\nCaf\xE9\r\n");
}

// Fixed: an export file whose last write failed was kept cut short and the export said it was
// written.
TEST(ExportLinesFile, AWriteThatFailsAtAnyPointIsToldAndLeavesNoFileOfTheName) {
  testsupport::TempDir dir;
  const fs::path out = dir / "TQXExp.csv";
  const QString line = QString(59, u'x');
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth));
    writeBytes(out, "an older run's file\r\n");
    // The counter n lives in the lambda and goes up at write steps only, so with nth = 2 the first
    // write succeeds and the second reports a full disk. Returning 0 lets a step go ahead.
    common::setWholeFileFault([nth, n = 0](common::WholeFileStep s) mutable {
      return s == common::WholeFileStep::kWrite && ++n == nth ? ENOSPC : 0;
    });
    // 2200 lines of 59 characters and CR LF make 134,200 bytes. The text must be long enough for
    // three writes, or the third fault would never strike and the message would be empty.
    const QString why = writeLinesFile(out, 2200, [&](int) { return line; });
    // Cleared before the checks, since the hook would otherwise stay set for later writes.
    common::setWholeFileFault({});
    EXPECT_TRUE(why.startsWith(QString::fromStdString(out.string()) + ": ")) << why.toStdString();
    EXPECT_TRUE(why.contains("No space left on device")) << why.toStdString();
    // An empty folder's iterator equals the end iterator. The older run's file has to be gone too,
    // so that nobody takes it for the new export.
    EXPECT_TRUE(fs::directory_iterator(dir.path()) == fs::directory_iterator())
        << "no file of its name, no temporary file";
  }
}

class CopyTogetherTest : public ::testing::Test {
 protected:
  CopyTogetherTest() {
    writeBytes(source / "TQXExp.csv", "journal\r\n");
    writeBytes(source / "TQXBnk.csv", "bank\r\n");
  }
  std::vector<fs::path> pair() const { return {source / "TQXExp.csv", source / "TQXBnk.csv"}; }

  testsupport::TempDir source, drive;
};

TEST_F(CopyTogetherTest, BothFilesReplaceTheirNamesakes) {
  // Only the journal has a namesake on the drive, so the test covers a replaced file and a new one
  // together.
  writeBytes(drive / "TQXExp.csv", "old");
  EXPECT_EQ(copyFilesTogether(pair(), drive.path()), "");
  EXPECT_EQ(exportedNamesIn(drive.path()), (std::vector<std::string>{"TQXBnk.csv", "TQXExp.csv"}));
  EXPECT_EQ(readBytes(drive / "TQXExp.csv"), "journal\r\n");
  EXPECT_EQ(readBytes(drive / "TQXBnk.csv"), "bank\r\n");
}

TEST_F(CopyTogetherTest, AFailureLeavesNoNewFile) {
  // Before the renames: a source that cannot be read.
  fs::remove(source / "TQXBnk.csv");
  // The old journal must survive untouched: replacing it without its bank file would leave a pair
  // from two different exports.
  writeBytes(drive / "TQXExp.csv", "old");
  EXPECT_NE(copyFilesTogether(pair(), drive.path()), "");
  EXPECT_EQ(exportedNamesIn(drive.path()), std::vector<std::string>{"TQXExp.csv"});
  EXPECT_EQ(readBytes(drive / "TQXExp.csv"), "old");

  // Between them: the bank file is in place when the journal file cannot be.
  writeBytes(source / "TQXBnk.csv", "bank\r\n");
  fs::remove(drive / "TQXExp.csv");
  // A folder with something in it cannot be replaced by renaming a file onto it, which makes the
  // journal's step fail.
  fs::create_directories(drive / "TQXExp.csv" / "in the way");
  const QString why = copyFilesTogether(pair(), drive.path());
  EXPECT_TRUE(why.contains("TQXExp.csv")) << why.toStdString();
  // The bank file already put in place has to be taken away again, leaving just the folder that
  // blocked the journal.
  EXPECT_EQ(exportedNamesIn(drive.path()), std::vector<std::string>{"TQXExp.csv"});
  EXPECT_TRUE(fs::is_directory(drive / "TQXExp.csv"));
}

}  // namespace
}  // namespace tools
