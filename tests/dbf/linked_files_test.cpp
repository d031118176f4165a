// Symbolic links among a table's files. A link to another plain file of the same folder (folders
// shared with FoxPro hold lower-case links to their files) is written through. Any other link is
// one the undo of a save cut short will not follow, so such a table opens for viewing, saying why:
// a save that names it when it begins is refused then, and any write to it before a byte is
// written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbf/cdx_index.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"stock.dbf", "stock.fpt", "stock.cdx"};

void makeStock(const fs::path& dir) {
  auto t =
      Table::create(dir / "stock.dbf",
                    {{.name = "CODE", .type = 'C', .length = 6}, {.name = "NOTES", .type = 'M'}},
                    {.exclusive = true});
  ASSERT_TRUE(t.ok()) << t.status().toString();
  ASSERT_TRUE(attachCdx(**t, {"CODE"}).ok());
  RecordBuilder b(**t);
  ASSERT_OK(b.set("CODE", Value(std::string("BOLT"))));
  ASSERT_OK(b.set("NOTES", Value(std::string("about bolts"))));
  ASSERT_TRUE((*t)->append(b).ok());
  ASSERT_OK((*t)->close());
}

std::map<std::string, std::vector<uint8_t>> contents(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const char* f : kFiles) out[f] = dbftest::readBytes(dir / f);
  return out;
}

TEST(LinkedFiles, ALinkOutOfTheFolderOpensForViewingAndALinkWithinItStaysWritable) {
  struct Case {
    const char* what;
    const char* file;  // the file made a link
    bool outside;      // to a copy in another folder; else to a plain file beside it
    const char* why;   // the reason given; empty: writable
  };
  const Case cases[] = {
      {"table file outside", "stock.dbf", true,
       "stock.dbf is a link leading out of the data folder"},
      {"memo file outside", "stock.fpt", true,
       "stock.fpt is a link leading out of the data folder"},
      {"index outside", "stock.cdx", true, "stock.cdx is a link leading out of the data folder"},
      {"table file to a link", "stock.dbf", false,
       "stock.dbf is a link to hop.dbf, which is not a plain file"},
      {"index beside it, upper case", "stock.cdx", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir, away;
    makeStock(dir.path());
    if (c.outside) {
      fs::rename(dir / c.file, away / c.file);
      fs::create_symlink(away / c.file, dir / c.file);
    } else if (*c.why) {
      fs::rename(dir / c.file, dir / "STOCK.DBF");
      fs::create_symlink("STOCK.DBF", dir / "hop.dbf");
      fs::create_symlink("hop.dbf", dir / c.file);
    } else {
      fs::rename(dir / c.file, dir / "STOCK.CDX");
      fs::create_symlink("STOCK.CDX", dir / c.file);
    }
    const auto before = contents(dir.path());

    auto t = Table::open(dir / "stock.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t).ok());
    Table& table = **t;
    RecordBuilder b(table);
    ASSERT_OK(b.set("CODE", Value(std::string("NUT"))));
    ASSERT_OK(b.set("NOTES", Value(std::string("about nuts"))));
    auto save = Journal::begin(dir.path());
    ASSERT_TRUE(save.ok()) << save.status().toString();
    const Status held = Table::holdForSave(dir.path(), "stock");
    if (!*c.why) {
      EXPECT_FALSE(table.readOnly()) << table.readOnlyReason();
      EXPECT_OK(held);
      EXPECT_TRUE(table.append(b).ok());
      EXPECT_OK((*save)->commit());
      EXPECT_EQ(table.recordCount(), 2u);
      continue;
    }
    const std::string why = std::string("stock.dbf: ") + c.why +
                            ", so the table is open for viewing and cannot be changed";
    EXPECT_TRUE(table.readOnly());
    EXPECT_EQ(table.readOnlyReason(), why);
    // The memo file is looked for when the table opens, not when a save takes the table.
    if (std::string(c.file) != "stock.fpt") {
      EXPECT_EQ(held.code(), Code::kInvalidArgument);
      EXPECT_EQ(held.message(), why);
    }
    const Status appended = table.append(b).status();
    EXPECT_EQ(appended.message(), why);
    EXPECT_OK((*save)->rollback());
    EXPECT_EQ(contents(dir.path()), before);
  }
}

}  // namespace
}  // namespace dbf
