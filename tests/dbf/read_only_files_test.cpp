// A table whose files the user may only read (permissions, read-only media): it opens for viewing,
// with its memo and index, and every write is refused saying which file the user may not write.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/read_only_user.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

using dbftest::fieldOf;

// Opening needed write access ("Permission denied" even to look).
TEST(ReadOnlyFiles, ATableTheUserMayOnlyReadOpensForViewingAndEveryWriteSaysWhy) {
  testsupport::TempDir dir;
  {
    // The table is built and closed in its own scope, so the exclusive handle is gone before any
    // case opens the files again.
    auto t =
        Table::create(dir / "stock.dbf",
                      {{.name = "CODE", .type = 'C', .length = 6}, {.name = "NOTES", .type = 'M'}},
                      {.exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t, {"CODE"}).ok());
    for (const char* code : {"BOLT", "NUT", "AXLE"}) {
      RecordBuilder b(**t);
      ASSERT_OK(b.set("CODE", Value(std::string(code))));
      ASSERT_OK(b.set("NOTES", Value(std::string("about ") + code)));
      ASSERT_TRUE((*t)->append(b).ok());
    }
    ASSERT_OK((*t)->close());
  }
  struct Case {
    const char* what;
    std::vector<std::string> writable;  // files the user may still write
    const char* readOnly;               // the file named in the refusal
  };
  // With nothing writable all three files would do as a reason, yet the refusal is expected to
  // name stock.dbf; the other two cases leave a single file read-only, so each must be named in
  // its turn.
  const Case cases[] = {
      {"every file", {}, "stock.dbf"},
      {"the memo file", {"stock.dbf", "stock.cdx"}, "stock.fpt"},
      {"the index", {"stock.dbf", "stock.fpt"}, "its index stock.cdx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, and each counts on the three records being there unchanged. An
    // ASSERT inside the lambda leaves only the lambda, so the outcome is read from `run`
    // afterwards.
    const auto run = testsupport::runAsReadOnlyUser(
        dir.path(),
        [&] {
          // Taken before the table is opened, so a byte changed by opening or by attaching the
          // index would show up too.
          std::map<std::string, std::vector<uint8_t>> before;
          for (const char* f : {"stock.dbf", "stock.fpt", "stock.cdx"})
            before[f] = dbftest::readBytes(dir / f);
          auto t = Table::open(dir / "stock.dbf");
          ASSERT_TRUE(t.ok()) << t.status().toString();
          auto index = attachCdx(**t);
          ASSERT_TRUE(index.ok() && *index) << index.status().toString();
          Table& table = **t;
          EXPECT_TRUE(table.readOnly());
          // The message starts with the table file whichever file is at fault; the last case gives
          // "stock.dbf: you may only read its index stock.cdx, so the table ...".
          const std::string why = std::string("stock.dbf: you may only read ") + c.readOnly +
                                  ", so the table is open for viewing and cannot be changed";
          EXPECT_EQ(table.readOnlyReason(), why);

          EXPECT_EQ(table.recordCount(), 3u);
          EXPECT_EQ(fieldOf(table, 3, "NOTES"), Value(std::string("about AXLE")));
          // AXLE was appended last, so landing on record 3 rather than 1 shows that the index
          // order is being followed.
          CdxCursor cursor(*(*index)->tag("CODE"));
          ASSERT_TRUE(cursor.first().value());
          EXPECT_EQ(cursor.recno(), 3u) << "AXLE sorts first";

          // Filling the builder has to succeed even here; the refusal is expected from the calls
          // on the table.
          RecordBuilder b(table);
          ASSERT_OK(b.set("CODE", Value(std::string("WASHER"))));
          // All four calls run while the list is being built, before the first status is checked.
          // A record lock is refused like a write.
          for (const Status& st : {table.append(b).status(), table.update(1, b),
                                   table.setDeleted(1, true), table.lockRecord(1)}) {
            EXPECT_EQ(st.code(), Code::kInvalidArgument);
            EXPECT_EQ(st.message(), why);
          }
          for (const auto& [f, bytes] : before)
            EXPECT_EQ(dbftest::readBytes(dir / f), bytes) << f << " changed";
        },
        c.writable);
    // Skipping returns from the whole test, so the remaining cases are not tried either.
    if (!run.ran) GTEST_SKIP() << run.why;
    EXPECT_TRUE(run.passed) << run.why;
  }
}

}  // namespace
}  // namespace dbf
