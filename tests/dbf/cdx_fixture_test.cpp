// The hand-made small.cdx (tests/fixtures/cdx/make_small_cdx.py): read as written, written the same
// way by the engine, and damaged byte by byte without crashing, hanging or passing unnoticed.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cdx_test_util.h"
#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

// Checks the index engine against a small file whose bytes are known. kRows holds the rows that
// file indexes; a row's place in the array plus one is its record number, which the expected keys
// rely on. One test walks and seeks through the file, another feeds the same rows to the engine
// and compares bytes, and the last two damage temporary copies to see what open, check and a
// cursor walk make of them.
struct Row {
  const char* code;
  int32_t qty;
};
// Records 1 and 3 are equal, so both tags hold a duplicate key. The codes are blank-filled to six
// characters because the reindex reader below copies six bytes.
const Row kRows[] = {
    {"APPLE ", 5}, {"BANANA", -2}, {"APPLE ", 5}, {"CHERRY", 100000}, {"      ", 0}};

std::vector<uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::filesystem::path smallCdx() { return testsupport::ownFixtures() / "cdx" / "small.cdx"; }

std::vector<std::pair<std::string, uint32_t>> walk(CdxTag& tag) {
  std::vector<std::pair<std::string, uint32_t>> out;
  CdxCursor c(tag);
  // An error ends the loop just as the end of the tag does, so a walk that fails early shows as a
  // short list.
  for (auto ok = c.first(); ok.ok() && *ok; ok = c.next()) out.emplace_back(c.key(), c.recno());
  return out;
}

TEST(CdxFixture, HandMadeFileReadsAsWritten) {
  auto cdx = CdxFile::open(smallCdx(), OpenMode::kReadOnly);
  ASSERT_TRUE(cdx.ok()) << cdx.status().toString();
  auto tags = (*cdx)->tags();
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0]->name(), "CODE");  // creation order = header offset order
  EXPECT_EQ(tags[1]->name(), "QTY");
  EXPECT_EQ(tags[0]->expression(), "code");
  // Set before the first walk: leaves leave out trailing pad bytes, and for these binary keys the
  // pad is zero, not a blank.
  tags[1]->setPadByte(0);
  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(walk(*tags[0]),
            (Keys{{"      ", 5}, {"APPLE ", 1}, {"APPLE ", 3}, {"BANANA", 2}, {"CHERRY", 4}}));
  EXPECT_EQ(walk(*tags[1]), (Keys{{cdxkey::integer(-2), 2},
                                  {cdxkey::integer(0), 5},
                                  {cdxkey::integer(5), 1},
                                  {cdxkey::integer(5), 3},
                                  {cdxkey::integer(100000), 4}}));
  CdxCursor c(*tags[0]);
  EXPECT_TRUE(cdxtest::on(c.seek("APPLE")));  // padded with blanks
  EXPECT_EQ(c.recno(), 1u);
  // Padded, this is "APPL  ", which is no key; seekPrefix takes it as the start of APPLE.
  EXPECT_FALSE(cdxtest::on(c.seek("APPL")));
  EXPECT_TRUE(cdxtest::on(c.seekPrefix("APPL")));
  // No key is B, so the cursor lands on the next one above it, BANANA. Above D there is none,
  // hence the false further down.
  EXPECT_TRUE(cdxtest::on(c.seekNearest("B")));
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_TRUE(cdxtest::on(c.seekBookmark("APPLE ", 3)));
  EXPECT_TRUE(cdxtest::on(c.prior()));
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_FALSE(cdxtest::on(c.seekNearest("D")));
  EXPECT_EQ(c.seek("TOO LONG KEY").status().code(), Code::kInvalidArgument);
}

TEST(CdxFixture, EngineWritesTheSameBytesForTheSameRows) {
  testsupport::TempDir dir;
  {
    auto cdx = CdxFile::create(dir / "small.cdx");
    ASSERT_TRUE(cdx.ok());
    ASSERT_OK((*cdx)->beginWrite());
    // CODE is added first, as in the fixture, because the order of creation decides where the
    // headers lie.
    auto code = (*cdx)->addTag({"CODE", "code", 6, false, ' '});
    auto qty = (*cdx)->addTag({"QTY", "qty", 4, false, 0});
    ASSERT_TRUE(code.ok() && qty.ok());
    uint32_t recno = 1;
    for (const Row& r : kRows) {
      ASSERT_OK((*code)->insert(r.code, recno));
      ASSERT_OK((*qty)->insert(cdxkey::integer(r.qty), recno));
      ++recno;
    }
    ASSERT_OK((*cdx)->endWrite(true));
  }
  std::vector<uint8_t> ours = readAll(dir / "small.cdx");
  std::vector<uint8_t> made = readAll(smallCdx());
  ASSERT_EQ(ours.size(), made.size());
  EXPECT_NE(std::memcmp(ours.data() + 8, "\0\0\0\0", 4), 0) << "change counter not bumped";
  // The fixture holds zeros here, so ours are cleared once they have been seen to be non-zero.
  std::fill(ours.begin() + 8, ours.begin() + 12, 0);  // the change counter
  for (size_t i = 0; i < ours.size(); ++i)
    ASSERT_EQ(ours[i], made[i]) << "first difference at offset " << i;
}

TEST(CdxFixture, DamageIsReportedNamingFileAndTagAndReindexRepairsIt) {
  struct Case {
    const char* what;
    uint32_t offset;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Numbers are stored low byte first: {0x00, 0x0A, 0, 0} is 2560, the leaf's own offset, so the
  // leaf becomes its own neighbour; {0xF1, 0} is 241; {0, 0, 0, 0x10} is 268435456, far past the
  // end of the file.
  const Case cases[] = {
      {"key count beyond the page", 2560 + 2, {200, 0}, "tag CODE: bad node at offset 2560"},
      {"tail longer than the key", 2560 + 24 + 2, {0xFF}, "tag CODE: bad node"},
      {"leaf chain loops", 2560 + 8, {0x00, 0x0A, 0, 0}, "tag CODE"},
      {"key length over 240", 3072 + 12, {0xF1, 0}, "tag QTY: key length 241"},
      {"root outside the file", 1536, {0, 0, 0, 0x10}, "tag CODE: node pointer"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    testsupport::TempDir dir;
    std::vector<uint8_t> bytes = readAll(smallCdx());
    std::copy(k.bytes.begin(), k.bytes.end(), bytes.begin() + k.offset);
    writeAll(dir / "t.cdx", bytes);
    Status st;
    auto cdx = CdxFile::open(dir / "t.cdx", OpenMode::kReadOnly);
    // Some damage may stop open and some show when a tag is checked; st keeps the first failure
    // from either.
    if (!cdx.ok()) {
      st = cdx.status();
    } else {
      for (CdxTag* t : (*cdx)->tags()) {
        t->setPadByte(t->name() == "QTY" ? 0 : ' ');
        if (st.ok()) st = t->check(nullptr);
      }
    }
    EXPECT_TRUE(st.isCorruption()) << st.toString();
    EXPECT_NE(st.message().find("t.cdx"), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(k.message), std::string::npos) << st.message();
    // Lets go of the damaged file before create writes to the same path.
    cdx = Result<std::unique_ptr<CdxFile>>(Status::OK());

    // Reindex from the table's rows rebuilds a sound file.
    IndexLayout layout{11, {{"CODE", {'C', 1, 6}}, {"QTY", {'I', 7, 4}}}};
    // Builds the 11-byte record of the layout: delete flag at 0, six bytes of code at 1, four of
    // qty at 7. Record numbers start at 1, hence the minus one.
    RecordReader read = [](uint32_t recno, uint8_t* buf) {
      buf[0] = ' ';
      std::memcpy(buf + 1, kRows[recno - 1].code, 6);
      std::memcpy(buf + 7, &kRows[recno - 1].qty, 4);
      return Status::OK();
    };
    auto index = CdxIndex::create(dir / "t.cdx", layout, {"CODE", "QTY"}, 5, read);
    ASSERT_TRUE(index.ok()) << index.status().toString();
    ASSERT_OK((*index)->checkIndex(5, read));
  }
}

TEST(CdxFixture, EveryFlippedByteGivesAnErrorOrSomethingWalkable) {
  const std::vector<uint8_t> good = readAll(smallCdx());
  testsupport::TempDir dir;
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t x : {uint8_t(0xFF), uint8_t(0x10)}) {
      std::vector<uint8_t> bytes = good;
      bytes[i] ^= x;
      writeAll(dir / "f.cdx", bytes);
      auto cdx = CdxFile::open(dir / "f.cdx", OpenMode::kReadOnly);
      if (!cdx.ok()) continue;
      for (CdxTag* t : (*cdx)->tags()) {
        if (!t->check(nullptr).ok()) continue;
        CdxCursor c(*t);
        size_t n = 0;
        // The sound file has five entries in each tag, so reaching 100 means the walk is going
        // round. An error on the way is an accepted end.
        for (auto ok = c.first(); ok.ok() && *ok && n < 100; ok = c.next()) ++n;
        ASSERT_LT(n, 100u) << "a walk that does not end after flipping byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace dbf
