// The template data folder: every table of the schemas with its structural CDX, the template
// company row and the licence; refused over an existing data folder, by the function and the tool.

#include "data/template_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace data {
namespace {

// Adapts a table to the callback checkIndex() fetches records through. The lambda holds `t` by
// reference, so the table must outlive the reader. It copies exactly `recordLength` bytes, so
// `buf` must have room for that many; a failed read hands back its status and leaves `buf`
// untouched.
dbf::RecordReader readerOf(dbf::Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return dbf::Status::OK();
  };
}

TEST(TemplateFolder, HoldsEveryTableWithTheTagsOfItsSchema) {
  testsupport::DataFolder folder;
  for (const schema::TableSchema* s : schema::allTables()) {
    SCOPED_TRACE(s->name);
    auto path = dbf::findFileCaseBlind(folder.path(), std::string(s->name) + ".dbf");
    // For an optional table the lookup must fail as "not found"; any other error fails the test
    // too. The `continue` matters, since there is no path to open.
    if (s->optional) {
      EXPECT_TRUE(path.status().isNotFound()) << "optional tables are not in the template";
      continue;
    }
    ASSERT_TRUE(path.ok()) << path.status().toString();
    auto opened = dbf::Table::open(*path, {.readOnly = true});
    ASSERT_TRUE(opened.ok()) << opened.status().toString();
    dbf::Table& t = **opened;

    const std::vector<dbf::FieldSpec> want = dbfFields(*s);
    std::vector<const dbf::FieldDef*> got;
    // The file may carry system fields that the schema description does not list, so they are
    // dropped before the two lists are compared. `got` points into the table's own schema and is
    // valid only while `t` is.
    for (const auto& f : t.schema().fields)
      if (!f.system()) got.push_back(&f);
    // The loop indexes both lists with the same `i`, so unequal sizes have to end the test here.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].name);
      EXPECT_EQ(got[i]->name, want[i].name);
      EXPECT_EQ(got[i]->type, want[i].type);
      // A zero length in the wanted spec states no width, so whatever width the file has is
      // accepted.
      if (want[i].length) {
        EXPECT_EQ(got[i]->length, want[i].length);
      }
      EXPECT_EQ(got[i]->decimals, want[i].decimals);
    }

    auto index = dbf::attachCdx(t);
    ASSERT_TRUE(index.ok()) << index.status().toString();
    // A table without tags must attach successfully with a null index; an error status would
    // already have failed above. The checks below dereference the index, so they are skipped.
    if (s->tags.empty()) {
      EXPECT_EQ(*index, nullptr);
      continue;
    }
    ASSERT_NE(*index, nullptr);
    EXPECT_TRUE((*index)->maintainable()) << (*index)->unmaintainableReason();
    EXPECT_TRUE(t.schema().tableFlags & 0x01) << "structural CDX flag";
    // With the counts equal and each schema tag found by name below, the index has no room for a
    // tag the schema does not list.
    EXPECT_EQ((*index)->file().tags().size(), s->tags.size());
    for (const char* tagName : s->tags) {
      SCOPED_TRACE(tagName);
      dbf::CdxTag* tag = (*index)->tag(tagName);
      ASSERT_NE(tag, nullptr);
      const dbf::KeyField* keyed = (*index)->tagField(*tag);
      ASSERT_NE(keyed, nullptr);
      // A tag must be keyed on the field that bears its own name, shown by comparing offsets
      // within the record. fieldIndex() can be negative, hence the check before the cast to
      // size_t.
      const int field = t.schema().fieldIndex(tagName);
      ASSERT_GE(field, 0);
      EXPECT_EQ(keyed->offset, t.schema().fields[size_t(field)].offset);
    }
    EXPECT_TRUE((*index)->checkIndex(t.recordCount(), readerOf(t)).ok());
  }
}

// A window opens these tables without looking for their files first, so a new folder must hold
// them, with their tags. The recurring invoice windows used to find no schedules' table in a new
// folder, and the billing window hid its "Recurring" button there. The tables of the companion
// program and of the job-costing module stay out: windows open them only where they are.
TEST(TemplateFolder, HoldsEveryTableTheWindowsOpen) {
  const struct {
    const char* window;
    std::vector<const char*> tables;
  } windows[] = {
      {"recurring invoice run", {"CBInvRecTr", "CBInvoice", "InvDetail", "Debtors", "Cliledg"}},
      {"recurring invoice set-up", {"CBInvRecTr", "CBInvoice", "Clients"}},
      {"billing", {"CBInvoice", "Debtors", "InvDetail", "Clients", "Cliwip", "Cliledg", "cliJobs"}},
      {"stock and packages", {"Materials", "StkItems", "StkLine", "StckGrp", "StkCntrl"}},
      {"ledger accounts and monthly actuals", {"CBAccDet", "CBActTr", "CBHdrAct", "XtabAct1"}},
      {"supplier charges", {"CBSupp", "Creditors", "CBCrDet"}},
  };
  testsupport::DataFolder folder;
  Connection connection;
  connection.connect();
  for (const auto& w : windows)
    for (const char* name : w.tables) {
      SCOPED_TRACE(std::string(w.window) + ": " + name);
      const schema::TableSchema* s = schema::findTable(name);
      ASSERT_NE(s, nullptr);
      EXPECT_FALSE(s->optional);
      for (const char* tag : s->tags) {
        // A new Table for each tag, because the tag is chosen at construction; open() throws if
        // that order cannot be used.
        Table t(connection, QString::fromLatin1(name), QString::fromLatin1(tag));
        EXPECT_NO_THROW(t.open()) << tag;
      }
      // An empty string from indexFault() means no fault was found.
      if (!s->tags.empty()) {
        EXPECT_EQ(folder.indexFault(name), "");
      }
    }
}

TEST(TemplateFolder, AMissingTableIsMadeOnceWithItsTags) {
  testsupport::TempDir dir;
  EXPECT_TRUE(createTableIfMissing(dir.path(), QStringLiteral("CBInvRecTr")));
  EXPECT_FALSE(createTableIfMissing(dir.path(), QStringLiteral("cbinvrectr")));
  // Changes only the letter case of the file's name, so on a case-sensitive file system an
  // exact-name lookup would miss it and make a second table.
  std::filesystem::rename(dir / "CBInvRecTr.dbf", dir / "CBINVRECTR.DBF");
  EXPECT_FALSE(createTableIfMissing(dir.path(), QStringLiteral("CBInvRecTr")))
      << "found whatever its letter case";
}

TEST(TemplateFolder, HoldsTheTemplateCompanyAndTheLicence) {
  testsupport::DataFolder folder;
  Connection connection;
  connection.connect();
  // Opened in COYCODE order so that the seek below goes through that tag: it shows the row's key
  // reached the index, while the field reads show only the row.
  Table control(connection, QStringLiteral("CBCntrl"), QStringLiteral("COYCODE"));
  control.open();
  EXPECT_EQ(control.recordCount(), 1);
  EXPECT_EQ(control.asInteger(QStringLiteral("COYCODE")), 1);
  EXPECT_EQ(control.asString(QStringLiteral("BUSNAME")), QStringLiteral("Name"));
  EXPECT_TRUE(control.seek(1));

  QFile licence(QString::fromStdString((folder.path() / "License.txt").string()));
  // Opened without QIODevice::Text, which could turn CR LF into LF and spoil the line-end checks.
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  const QByteArray bytes = licence.readAll();
  EXPECT_TRUE(bytes.contains("at your own risk"));
  EXPECT_TRUE(bytes.contains("backups"));
  // Each CR LF contains one LF, so equal counts mean no bare LF: "a\r\nb\n" would give 2 against
  // 1. Text without line ends would pass with 0 and 0, which the endsWith() check rules out.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends with CR LF";
  EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(TemplateFolder, ConnectingMakesAMissingDataFolder) {
  testsupport::ScopedProgramFolders folders;
  // If the folder already stood, the checks after connect() would prove nothing.
  ASSERT_FALSE(std::filesystem::exists(folders.data()));
  Connection connection;
  connection.connect();
  EXPECT_EQ(connection.folder(), folders.data());
  EXPECT_TRUE(std::filesystem::exists(folders.data() / "CBCntrl.dbf"));
  EXPECT_TRUE(std::filesystem::exists(folders.data() / "CBCntrl.cdx"));
}

TEST(TemplateFolder, NeverOverwritesAFolderHoldingTables) {
  testsupport::DataFolder folder;
  // The added row is the marker: the count below is 1 only if the table was not made afresh.
  folder.addRow(QStringLiteral("CBAccDet"), {{QStringLiteral("ACCTCODE"), QStringLiteral("MAT")}});
  EXPECT_THROW(createTemplateFolder(folder.path()), Error);
  Connection connection;
  connection.connect();
  Table accounts(connection, QStringLiteral("CBAccDet"));
  accounts.open();
  EXPECT_EQ(accounts.recordCount(), 1) << "the refused run left the rows alone";

  // Any .dbf counts, in any case; an empty folder is used as it is.
  testsupport::TempDir other;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // call.
  std::ofstream(other / "OTHER.DBF") << "x";
  EXPECT_THROW(createTemplateFolder(other.path()), Error);
  testsupport::TempDir empty;
  createTemplateFolder(empty.path());
  EXPECT_TRUE(std::filesystem::exists(empty / "CBCntrl.dbf"));
}

TEST(TemplateFolder, TheToolMakesAFolderOnceAndRefusesTheSecondRun) {
  testsupport::TempDir dir;
  const std::string target = (dir / "new data").string();
  // The path is quoted because "new data" holds a space. Error output joins out.txt, which each
  // run truncates, so the text read at the end is the second run's alone.
  const std::string run = std::string("\"") + FW_MKDATA + "\" \"" + target + "\" >\"" +
                          (dir / "out.txt").string() + "\" 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target) / "CBCntrl.dbf"));
  const int second = std::system(run.c_str());
  // std::system() returns a wait status, not an exit code, so it is decoded only after a normal
  // exit.
  ASSERT_TRUE(WIFEXITED(second));
  EXPECT_EQ(WEXITSTATUS(second), 1);
  std::ifstream out(dir / "out.txt");
  std::string said((std::istreambuf_iterator<char>(out)), {});
  EXPECT_NE(said.find("not overwritten"), std::string::npos) << said;
}

// `fieldwise-mkdata --help` used to make a data folder named "--help".
TEST(TemplateFolder, TheToolAnswersOrRefusesOptionsAndNeverTakesThemForAFolder) {
  struct Case {
    // Pasted unquoted into the command line, so the shell splits "one two" into two arguments and
    // "" passes none.
    const char* args;
    int exit;
    const char* says;
  };
  const Case cases[] = {
      {"--help", 0, "usage: fieldwise-mkdata <folder>"},
      {"-h", 0, "usage: fieldwise-mkdata <folder>"},
      {"--force", 2, "unknown option --force"},
      {"-x", 2, "unknown option -x"},
      {"-", 2, "unknown option -"},
      {"", 2, "usage: fieldwise-mkdata <folder>"},
      {"one two", 2, "usage: fieldwise-mkdata <folder>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    testsupport::TempDir dir;
    // Run inside the empty folder, where a folder named after the option would appear.
    const std::string run =
        "cd \"" + dir.path().string() + "\" && \"" + FW_MKDATA + "\" " + c.args + " >out.txt 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
    std::ifstream out(dir / "out.txt");
    const std::string said((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    std::vector<std::string> made;
    // The shell itself creates out.txt for the redirection, so it is left out of what the tool
    // made.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "out.txt") made.push_back(e.path().filename().string());
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(made.empty()) << "made " << made.front();
  }
}

TEST(TemplateFolder, OptionalTablesAreMadeOnRequestOnly) {
  testsupport::DataFolder folder;
  // Succeeds only because the template lacks this table; the same call further down throws, where
  // createTableIfMissing() would return false.
  folder.createTable(QStringLiteral("TimCode"));
  Connection connection;
  connection.connect();
  Table timCode(connection, QStringLiteral("timcode"));
  timCode.open();
  EXPECT_TRUE(timCode.isEmpty());
  EXPECT_THROW(folder.createTable(QStringLiteral("TimCode")), Error) << "exists";
  EXPECT_THROW(folder.createTable(QStringLiteral("NoSuchTable")), Error);
}

}  // namespace
}  // namespace data
