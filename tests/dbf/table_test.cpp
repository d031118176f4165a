// Round trips through our own writer and reader: every type, empty values, refused values,
// code-page text, memo growth, delete/recall/pack/zap.

#include "dbf/table.h"

#include <gtest/gtest.h>

#include "dbf/codepage.h"
#include "dbf/date.h"
#include "dbf/dbf_format.h"
#include "resident_pages.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

using dbftest::fieldOf;

// Builds the schema shared by the round-trip, blank and refusal tests, whose cases look fields up
// by these names and depend on these widths. Types with a fixed size leave out the length. V and Q
// columns are why callers create the table with kVersionVfpVarchar. MAYBE is the one nullable
// field, so changing it would remove the NULL coverage, and BYTES is marked binary so its text
// skips the code page.
std::vector<FieldSpec> everyType() {
  return {
      {.name = "NAME", .type = 'C', .length = 12},
      {.name = "QTY", .type = 'N', .length = 8, .decimals = 0},
      {.name = "PRICE", .type = 'N', .length = 10, .decimals = 2},
      {.name = "RATE", .type = 'F', .length = 12, .decimals = 4},
      {.name = "COUNT", .type = 'I'},
      {.name = "RATIO", .type = 'B', .decimals = 3},
      {.name = "AMOUNT", .type = 'Y'},
      {.name = "DUE", .type = 'D'},
      {.name = "STAMP", .type = 'T'},
      {.name = "PAID", .type = 'L'},
      {.name = "NOTES", .type = 'M'},
      {.name = "PIC", .type = 'G'},
      {.name = "BLOB", .type = 'W'},
      {.name = "CODE", .type = 'V', .length = 10},
      {.name = "RAW", .type = 'Q', .length = 6},
      {.name = "MAYBE", .type = 'N', .length = 6, .decimals = 1, .nullable = true},
      {.name = "BYTES", .type = 'C', .length = 4, .binary = true},
  };
}

// Gives each test its own temporary directory and hands out tables by unique_ptr. Both helpers
// report a failure and then return nullptr, so a test has to check the pointer with ASSERT_TRUE
// before using it.
class TableTest : public ::testing::Test {
 protected:
  // EXPECT is used here because the ASSERT macros return without a value and so cannot stand in a
  // function that returns one. A test that needs two tables passes a different name for each.
  std::unique_ptr<Table> create(const std::vector<FieldSpec>& fields, CreateOptions options = {},
                                const char* name = "t.dbf") {
    auto t = Table::create(dir_ / name, fields, options);
    EXPECT_TRUE(t.ok()) << t.status().toString();
    return t.ok() ? std::move(*t) : nullptr;
  }
  // Takes ownership, closes the table and opens the same path again, so later checks read what
  // reached the file and not what the first object still held. Any RecordBuilder made on the old
  // table must not be used afterwards, because that table is destroyed here.
  std::unique_ptr<Table> reopen(std::unique_ptr<Table> t, OpenOptions options = {}) {
    // Copied out before the table is destroyed; the path is still needed for the open below.
    const auto path = t->path();
    EXPECT_OK(t->close());
    // The old object has to be gone before the open, since an exclusive open is refused while
    // another handle has the file.
    t.reset();
    auto again = Table::open(path, options);
    EXPECT_TRUE(again.ok()) << again.status().toString();
    return again.ok() ? std::move(*again) : nullptr;
  }
  testsupport::TempDir dir_;
};

TEST_F(TableTest, EveryTypeRoundTripsThroughTheFile) {
  auto t = create(everyType(), CreateOptions{.version = kVersionVfpVarchar});
  ASSERT_TRUE(t);
  // The length is passed explicitly because the leading zero byte would otherwise end the string
  // at once. With 0x00, 0xFF and 0x1A inside, the value shows that binary memos are neither cut at
  // a terminator nor converted as text.
  const std::string blob("\x00\x01\xFF\x1A z", 6);
  // Input and expected output are kept apart because some types normalise what they store: a C
  // field loses its trailing spaces, and an F field rounds to its decimals.
  struct Field {
    const char* name;
    Value in;
    Value out;
  };
  // Several values sit at the limit of their field: -1234567 takes all 8 characters of N(8,0), and
  // 1234567.5 is written as 1234567.50, the full 10 of N(10,2). RATE gets 0.30000000000000004 and
  // returns 0.3 after rounding to 4 decimals. CODE keeps the trailing space that NAME loses,
  // because a V value carries its own length.
  const Field fields[] = {
      {"NAME", std::string("Café ‘€’  "), std::string("Café ‘€’")},
      {"QTY", int64_t{-1234567}, int64_t{-1234567}},
      {"PRICE", 1234567.5, 1234567.5},
      {"RATE", 0.1 + 0.2, 0.3},
      {"COUNT", int64_t{-2147483647}, int64_t{-2147483647}},
      {"RATIO", 3.141592653589793, 3.141592653589793},
      {"AMOUNT", Currency{-922337203685477}, Currency{-922337203685477}},
      {"DUE", Date{julianFromYmd(2024, 2, 29)}, Date{julianFromYmd(2024, 2, 29)}},
      {"STAMP", DateTime{julianFromYmd(1999, 12, 31), 86399000},
       DateTime{julianFromYmd(1999, 12, 31), 86399000}},
      {"PAID", true, true},
      {"NOTES", std::string(300, 'x') + "ü", std::string(300, 'x') + "ü"},
      {"PIC", blob, blob},
      {"BLOB", blob + blob, blob + blob},
      {"CODE", std::string("ab "), std::string("ab ")},
      {"RAW", std::string("\0\x01", 2), std::string("\0\x01", 2)},
      {"MAYBE", Null{}, Null{}},
      {"BYTES", std::string("\xE9\x80", 2), std::string("\xE9\x80", 2)},
  };
  RecordBuilder b(*t);
  for (const Field& f : fields) ASSERT_OK(b.set(f.name, f.in));
  ASSERT_TRUE(t->append(b).ok());
  // Starts the second row afresh, so the NULL in MAYBE and the short CODE of the first row are not
  // carried over.
  b.clear();
  ASSERT_OK(b.set("CODE", std::string("0123456789")));  // a V value filling its width
  // The same nullable field is NULL in record 1 and a number in record 2, so the null mark has to
  // be kept per record.
  ASSERT_OK(b.set("MAYBE", -99.5));
  ASSERT_TRUE(t->append(b).ok());

  t = reopen(std::move(t));
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recordCount(), 2u);
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(fieldOf(*t, 1, f.name), f.out) << describeValue(fieldOf(*t, 1, f.name));
  }
  EXPECT_EQ(fieldOf(*t, 2, "CODE"), Value(std::string("0123456789")));
  EXPECT_EQ(fieldOf(*t, 2, "MAYBE"), Value(-99.5));
}

// Record 1 is appended with nothing set and record 2 with explicit zeros, so a type that can be
// blank must give Empty for the first and the zero value for the second.
TEST_F(TableTest, BlankValuesAreToldApartFromZero) {
  auto t = create(everyType(), CreateOptions{.version = kVersionVfpVarchar});
  ASSERT_TRUE(t);
  RecordBuilder b(*t);
  ASSERT_TRUE(t->append(b).ok());  // nothing set: every field blank
  ASSERT_OK(b.set("QTY", int64_t{0}));
  ASSERT_OK(b.set("PRICE", 0.0));
  ASSERT_OK(b.set("DUE", Date{julianFromYmd(1, 1, 1)}));
  ASSERT_OK(b.set("PAID", false));
  // Empty and NULL are different states: a nullable field set to Empty must read back as Empty,
  // not as Null.
  ASSERT_OK(b.set("MAYBE", Empty{}));
  ASSERT_TRUE(t->append(b).ok());
  t = reopen(std::move(t));
  ASSERT_TRUE(t);
  // `blank` is what record 1 must return and `set` what record 2 must return. Fields not set for
  // record 2, such as STAMP, expect the same in both.
  struct Case {
    const char* field;
    Value blank, set;
  };
  const Case cases[] = {
      {"QTY", Empty{}, int64_t{0}},
      {"PRICE", Empty{}, 0.0},
      {"DUE", Empty{}, Date{julianFromYmd(1, 1, 1)}},
      {"PAID", Empty{}, false},
      {"STAMP", Empty{}, Empty{}},
      {"MAYBE", Empty{}, Empty{}},
      {"COUNT", int64_t{0}, int64_t{0}},  // I, B and Y have no blank
      {"AMOUNT", Currency{0}, Currency{0}},
      {"NAME", std::string(), std::string()},
      {"NOTES", std::string(), std::string()},
      {"CODE", std::string(), std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fieldOf(*t, 1, c.field), c.blank) << describeValue(fieldOf(*t, 1, c.field));
    EXPECT_EQ(fieldOf(*t, 2, c.field), c.set) << describeValue(fieldOf(*t, 2, c.field));
  }
}

// Each refused set must name the table and field, give the reason, and leave the builder's bytes
// untouched, so a caller can go on with the values already accepted.
TEST_F(TableTest, RefusedValuesNameTableAndFieldAndChangeNothing) {
  auto t = create(everyType(), CreateOptions{.version = kVersionVfpVarchar});
  ASSERT_TRUE(t);
  struct Case {
    const char* field;
    Value value;
    const char* says;
  };
  // Most cases miss the limit by a single step: 123456789 has 9 digits for a width of 8, -9999.5
  // needs 7 characters for 6, 2147483648 is one above the largest 32-bit signed integer, and
  // "thirteen char" is 13 bytes for 12. A lone 0xC3 starts a two-byte UTF-8 sequence that never
  // ends.
  const Case cases[] = {
      {"QTY", int64_t{123456789}, "does not fit N(8,0)"},
      {"QTY", 1.5, "more than 0 decimals"},
      {"PRICE", 12345678.0, "does not fit N(10,2)"},  // 11 characters with ".00"
      {"PRICE", 1.234, "more than 2 decimals"},
      {"PRICE", std::numeric_limits<double>::quiet_NaN(), "not a number"},
      {"MAYBE", -9999.5, "does not fit N(6,1)"},
      {"COUNT", int64_t{2147483648}, "outside the range"},
      {"AMOUNT", 1.23456, "more than 4 decimals"},
      {"NAME", std::string("thirteen char"), "does not fit width 12"},
      {"NAME", std::string("Łódź"), "U+0141"},  // not in Windows-1252
      {"NOTES", std::string("日本"), "has no place in code page CP1252"},
      {"NAME", std::string("\xC3"), "not valid UTF-8"},
      {"DUE", Date{julianFromYmd(9999, 12, 31) + 1}, "outside years"},
      {"DUE", std::string("2024-01-01"), "cannot go in a field of type D"},
      {"PAID", int64_t{1}, "cannot go in a field of type L"},
      {"COUNT", Null{}, "does not accept NULL"},
      {"CODE", std::string(11, 'v'), "does not fit width 10"},
  };
  // QTY and NAME are given good values first, so the refused sets on those same fields also show
  // that an earlier value survives.
  RecordBuilder b(*t);
  ASSERT_OK(b.set("QTY", int64_t{7}));
  ASSERT_OK(b.set("NAME", std::string("kept")));
  // A copy of the whole record buffer, compared after each refusal; a partial write to a
  // neighbouring field or to the null flags would show up too.
  const std::vector<uint8_t> before(b.data(), b.data() + t->schema().recordLength);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + describeValue(c.value));
    Status st = b.set(c.field, c.value);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("t.dbf: field " + std::string(c.field)), std::string::npos)
        << st.message();
    EXPECT_NE(st.message().find(c.says), std::string::npos) << st.message();
    EXPECT_EQ(std::vector<uint8_t>(b.data(), b.data() + before.size()), before);
  }
  EXPECT_FALSE(b.set("NOSUCH", int64_t{1}).ok());
}

// Both tables are given UTF-8 text and must return it unchanged, while the raw bytes of the second
// show that the file itself holds the code page's encoding.
TEST_F(TableTest, CodePageMarkChoosesTheEncoding) {
  // Windows-1250 holds Ł; DOS 437 stores é as 0x82.
  auto t1250 = create({{.name = "CITY", .type = 'C', .length = 10}},
                      CreateOptions{.codepageMark = 0xC8}, "pl.dbf");
  auto t437 = create({{.name = "CITY", .type = 'C', .length = 10}},
                     CreateOptions{.codepageMark = 0x01}, "dos.dbf");
  ASSERT_TRUE(t1250 && t437);
  RecordBuilder b1(*t1250), b2(*t437);
  ASSERT_OK(b1.set("CITY", std::string("Łódź")));
  ASSERT_OK(b2.set("CITY", std::string("Zürich é")));
  ASSERT_TRUE(t1250->append(b1).ok());
  ASSERT_TRUE(t437->append(b2).ok());
  t1250 = reopen(std::move(t1250));
  t437 = reopen(std::move(t437));
  EXPECT_EQ(fieldOf(*t1250, 1, "CITY"), Value(std::string("Łódź")));
  EXPECT_EQ(fieldOf(*t437, 1, "CITY"), Value(std::string("Zürich é")));
  const auto bytes = dbftest::readBytes(dir_ / "dos.dbf");
  // The first record starts right after the header and its first byte is the delete flag, so CITY
  // begins one byte further on.
  const uint32_t at = t437->schema().headerLength + 1;
  // Byte 29 of the header holds the code page mark. In the field, ü is the second character and é
  // the eighth; they are found at offsets 1 and 7 only if each character took a single byte.
  EXPECT_EQ(bytes[29], 0x01);
  EXPECT_EQ(bytes[at + 1], 0x81);  // ü
  EXPECT_EQ(bytes[at + 7], 0x82);  // é
}

// Text is stored without converting only when converting would give the same bytes back; any
// other text goes through the page's table and is refused where the page cannot hold it.
TEST(Codepage, TextIsTakenAsItStandsOnlyWhereConvertingGivesItBack) {
  // Holds all 128 seven-bit values, including the zero byte and the control characters, since a
  // page may differ from ASCII in any of them.
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  int pages = 0;
  for (int mark = 1; mark < 256; ++mark) {
    auto page = Codepage::forMark(static_cast<uint8_t>(mark));
    // Marks that name no known page are skipped; the count of pages checked is tested after the
    // loop so that it cannot pass by skipping everything.
    if (!page.ok()) continue;
    ++pages;
    SCOPED_TRACE((*page)->name());
    // A page is free to say no here, which only costs a conversion. If it says yes, converting has
    // to give back exactly the same bytes.
    if ((*page)->keepsAsIs(ascii)) {
      std::string converted;
      ASSERT_OK((*page)->fromUtf8(ascii, &converted));
      EXPECT_EQ(converted, ascii);
    }
    // A high byte in the words taken eight at a time and in the bytes after them.
    for (const char* text : {"caf\xC3\xA9 au lait", "abcdefghijklm\xC3\xA9nopq", "\xC3",
                             "12345678\xE2\x82\xAC", "\xFF"})
      EXPECT_FALSE((*page)->keepsAsIs(text)) << text;
  }
  EXPECT_GT(pages, 10);
  auto windows = Codepage::forMark(0x03);
  ASSERT_TRUE(windows.ok());
  // The loop would also accept a page that always says no, so this one is required to take plain
  // ASCII as it stands.
  EXPECT_TRUE((*windows)->keepsAsIs(ascii));
}

TEST_F(TableTest, MemoIsRewrittenInPlaceWhileItFitsAndMovesWhenItGrows) {
  auto t = create({{.name = "ID", .type = 'I'}, {.name = "NOTES", .type = 'M'}});
  ASSERT_TRUE(t);
  RecordBuilder b(*t);
  ASSERT_OK(b.set("NOTES", std::string(50, 'a')));  // 8 + 50 bytes: one 64-byte block
  ASSERT_TRUE(t->append(b).ok());
  ASSERT_OK(b.set("NOTES", std::string("second")));
  ASSERT_TRUE(t->append(b).ok());
  // Gives the block number stored in the record's NOTES field, which has index 1 after ID.
  // Comparing it before and after an update tells whether the memo moved.
  auto blockOf = [&](uint32_t recno) { return t->read(recno)->memoBlock(1).value(); };
  // The memo file begins with a 512-byte header, which is 8 blocks of 64 bytes, so the first memo
  // lands in block 8 and the next in block 9.
  EXPECT_EQ(blockOf(1), 8u);
  EXPECT_EQ(blockOf(2), 9u);

  RecordBuilder u(*t);
  // The 8-byte memo header plus 56 bytes makes exactly 64, the largest text that still fits the
  // block already held.
  ASSERT_OK(u.set("NOTES", std::string(56, 'b')));  // still one block
  ASSERT_OK(t->update(1, u));
  EXPECT_EQ(blockOf(1), 8u);
  ASSERT_OK(u.set("NOTES", std::string(1000, 'c')));  // grows: goes to the end
  ASSERT_OK(t->update(1, u));
  // Block 9 belongs to record 2, so the grown memo cannot extend in place and takes the next free
  // block, 10.
  EXPECT_EQ(blockOf(1), 10u);
  t = reopen(std::move(t));
  EXPECT_EQ(fieldOf(*t, 1, "NOTES"), Value(std::string(1000, 'c')));
  EXPECT_EQ(fieldOf(*t, 2, "NOTES"), Value(std::string("second")));
  // The header's next free block covers the file, which is whole blocks.
  const auto fpt = dbftest::readBytes(dir_ / "t.fpt");
  // The memo header stores this number with the most significant byte first.
  const uint32_t next = (fpt[0] << 24) | (fpt[1] << 16) | (fpt[2] << 8) | fpt[3];
  EXPECT_EQ(uint64_t{next} * 64, fpt.size());
  // The length is rounded up to whole blocks: (8 + 1000 + 63) / 64 = 16, so the next free block is
  // 10 + 16 = 26 and the file is 26 * 64 = 1664 bytes long.
  EXPECT_EQ(next, 10u + (8 + 1000 + 63) / 64);
}

TEST_F(TableTest, UpdateWritesOnlyTheFieldsSetAndKeepsTheDeleteFlag) {
  auto t =
      create({{.name = "A", .type = 'C', .length = 3}, {.name = "B", .type = 'N', .length = 4}});
  ASSERT_TRUE(t);
  RecordBuilder b(*t);
  ASSERT_OK(b.set("A", std::string("abc")));
  ASSERT_OK(b.set("B", int64_t{12}));
  ASSERT_TRUE(t->append(b).ok());
  ASSERT_OK(t->setDeleted(1, true));
  // A fresh builder with only B set; its own A is blank, so update must take A from the record on
  // file and not write the whole buffer over it.
  RecordBuilder u(*t);
  ASSERT_OK(u.set("B", int64_t{99}));
  ASSERT_OK(t->update(1, u));
  EXPECT_EQ(fieldOf(*t, 1, "A"), Value(std::string("abc")));
  EXPECT_EQ(fieldOf(*t, 1, "B"), Value(int64_t{99}));
  EXPECT_TRUE(t->read(1)->deleted());
  // The table has one record, so number 2 is past the end and update must refuse it instead of
  // adding a row.
  EXPECT_FALSE(t->update(2, u).ok());
}

TEST_F(TableTest, AutoincrementNumbersAppendsAndRefusesManualValues) {
  auto t =
      create({{.name = "ID", .type = 'I', .autoinc = true, .autoincNext = 100, .autoincStep = 5},
              {.name = "X", .type = 'C', .length = 1}},
             CreateOptions{.version = kVersionVfpAutoinc});
  ASSERT_TRUE(t);
  RecordBuilder b(*t);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t->append(b).ok());
  // Setting the field is accepted by the builder; the refusal comes from append, which is where
  // the number is assigned.
  ASSERT_OK(b.set("ID", int64_t{1}));
  Status st = t->append(b).status();
  EXPECT_NE(st.message().find("numbered automatically"), std::string::npos) << st.toString();
  EXPECT_EQ(t->recordCount(), 3u);
  t = reopen(std::move(t));
  // Starting at 100 with step 5, the three rows get 100, 105 and 110. The stored next value is
  // 115, so the refused append used up no number.
  EXPECT_EQ(fieldOf(*t, 3, "ID"), Value(int64_t{110}));
  EXPECT_EQ(t->schema().fields[0].autoincNext, 115u);
}

TEST_F(TableTest, DeleteRecallPackAndZap) {
  // Opened exclusively because pack refuses a shared table, as the check further down confirms.
  auto t = create({{.name = "N", .type = 'I'}, {.name = "NOTES", .type = 'M'}},
                  CreateOptions{.exclusive = true});
  ASSERT_TRUE(t);
  RecordBuilder b(*t);
  for (int i = 1; i <= 300; ++i) {
    ASSERT_OK(b.set("N", int64_t{i}));
    // Every third row has an empty memo, so pack has to carry over rows without memo text as well
    // as copy memos of many lengths.
    ASSERT_OK(b.set("NOTES", i % 3 == 0 ? std::string() : std::string(i, 'm')));
    ASSERT_TRUE(t->append(b).ok());
  }
  // Marks the 150 odd records; recalling record 1 leaves 149 deleted, so 300 - 149 = 151 rows
  // survive the pack.
  for (uint32_t r = 1; r <= 300; r += 2) ASSERT_OK(t->setDeleted(r, true));
  ASSERT_OK(t->setDeleted(1, false));  // recall
  EXPECT_FALSE(t->read(1)->deleted());
  EXPECT_TRUE(t->read(3)->deleted());
  const auto fptBefore = std::filesystem::file_size(dir_ / "t.fpt");

  ASSERT_OK(t->pack());
  ASSERT_EQ(t->recordCount(), 151u);
  t = reopen(std::move(t));
  ASSERT_EQ(t->recordCount(), 151u);
  // The survivors in file order: 1, then the even numbers 2 to 300. Pack must keep the order and
  // give each row its own memo.
  std::vector<int64_t> expect{1};
  for (int i = 2; i <= 300; i += 2) expect.push_back(i);
  for (uint32_t r = 1; r <= 151; ++r) {
    SCOPED_TRACE(r);
    const int64_t n = expect[r - 1];
    EXPECT_EQ(fieldOf(*t, r, "N"), Value(n));
    EXPECT_EQ(fieldOf(*t, r, "NOTES"),
              Value(n % 3 == 0 ? std::string() : std::string(static_cast<size_t>(n), 'm')));
  }
  const auto dbfSize = std::filesystem::file_size(dir_ / "t.dbf");
  // The extra byte is the end-of-file mark after the last record. An exact size shows that the
  // file was cut down and no old rows remain behind it.
  EXPECT_EQ(dbfSize, t->schema().headerLength + 151u * t->schema().recordLength + 1);
  // Of the 200 rows with memo text 101 remain, so the memo file should shrink to about half; the
  // 60 percent limit leaves room for the header and block rounding.
  EXPECT_LT(std::filesystem::file_size(dir_ / "t.fpt"), fptBefore * 6 / 10);

  EXPECT_FALSE(t->pack().ok()) << "pack needs an exclusive open";
  t = reopen(std::move(t), OpenOptions{.exclusive = true});
  ASSERT_OK(t->zap());
  EXPECT_EQ(t->recordCount(), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "t.dbf"), t->schema().headerLength + 1u);
  // Only the memo header is left, so the next memo must start again at block 8, which the append
  // below confirms.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "t.fpt"), 512u);
  // A builder borrows its table: the one made before the reopens died with the first table.
  RecordBuilder afterZap(*t);
  ASSERT_OK(afterZap.set("NOTES", std::string("after zap")));
  ASSERT_EQ(t->append(afterZap).value(), 1u);
  EXPECT_EQ(t->read(1)->memoBlock(1).value(), 8u);
}

TEST_F(TableTest, BatchAppendsAreCountedOnceAndReadableMeanwhile) {
  auto t = create({{.name = "N", .type = 'I'}, {.name = "NOTES", .type = 'M'}});
  ASSERT_TRUE(t);
  ASSERT_OK(t->beginBatch());
  RecordBuilder b(*t);
  for (int i = 1; i <= 5000; ++i) {
    ASSERT_OK(b.set("N", int64_t{i}));
    ASSERT_OK(b.set("NOTES", std::to_string(i)));
    ASSERT_TRUE(t->append(b).ok());
  }
  // Read while the batch is still open: both the row and its memo must be visible to the table
  // that appended them.
  EXPECT_EQ(fieldOf(*t, 4999, "NOTES"), Value(std::string("4999")));
  // Changing a row added in the same batch must work, and the flag must survive endBatch and the
  // reopen.
  ASSERT_OK(t->setDeleted(5000, true));
  ASSERT_OK(t->endBatch());
  t = reopen(std::move(t));
  ASSERT_EQ(t->recordCount(), 5000u);
  EXPECT_EQ(fieldOf(*t, 1, "N"), Value(int64_t{1}));
  EXPECT_EQ(fieldOf(*t, 5000, "NOTES"), Value(std::string("5000")));
  EXPECT_TRUE(t->read(5000)->deleted());
}

// Records read alone come through the table's mapping; closing the table lets go of the pages
// they touched, so a table looked up all over leaves none of itself in the process's memory.
TEST_F(TableTest, ClosingLetsGoOfThePagesReadsMappedIn) {
  // A record takes 1 + 4 + 250 = 255 bytes, so 4000 of them make about 1 MB, enough for the reads
  // to touch many separate pages.
  auto t = create({{.name = "N", .type = 'I'}, {.name = "PAD", .type = 'C', .length = 250}});
  ASSERT_TRUE(t);
  ASSERT_OK(t->beginBatch());
  RecordBuilder b(*t);
  for (int i = 1; i <= 4000; ++i) {
    ASSERT_OK(b.set("N", int64_t{i}));
    ASSERT_TRUE(t->append(b).ok());
  }
  ASSERT_OK(t->endBatch());
  t = reopen(std::move(t));
  // Reads 80 records backwards, each 50 * 255 = 12750 bytes from the last, so with 4 KB pages no
  // two start on the same page. The unsigned counter goes from 50 to 0 and the loop ends before it
  // could wrap.
  for (uint32_t recno = 4000; recno >= 50; recno -= 50)
    ASSERT_EQ(fieldOf(*t, recno, "N"), Value(int64_t{recno}));
  // Without pages resident at this point, the zero expected after the close would prove nothing.
  EXPECT_GT(testsupport_resident::residentKb(t->path()), 0);
  ASSERT_OK(t->close());
  // Measured while the Table object still exists, so it is close that must release the pages, not
  // the destructor.
  EXPECT_EQ(testsupport_resident::residentKb(t->path()), 0);
}

TEST_F(TableTest, DbaseVersionsKeepTheirOwnLayout) {
  struct Case {
    uint8_t version;
    const char* memoExt;  // nullptr: no memo field
  };
  for (const Case c : {Case{kVersionDbase3, nullptr}, Case{kVersionDbase3Memo, ".DBT"},
                       Case{kVersionFoxPro2Memo, ".FPT"}}) {
    SCOPED_TRACE(c.version);
    // A directory per version, because each pass creates the same OLD.DBF and create refuses a
    // name already there.
    testsupport::TempDir dir;
    std::vector<FieldSpec> fields = {{.name = "NAME", .type = 'C', .length = 5},
                                     {.name = "N", .type = 'N', .length = 5, .decimals = 1},
                                     {.name = "D", .type = 'D'},
                                     {.name = "L", .type = 'L'}};
    if (c.memoExt) fields.push_back({.name = "MEMO", .type = 'M'});
    auto t = Table::create(dir / "OLD.DBF", fields, CreateOptions{.version = c.version});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    RecordBuilder b(**t);
    ASSERT_OK(b.set("NAME", std::string("x")));
    ASSERT_OK(b.set("N", -1.5));
    ASSERT_OK(b.set("D", Date{julianFromYmd(1999, 1, 2)}));
    if (c.memoExt) ASSERT_OK(b.set("MEMO", std::string(700, 'q')));
    ASSERT_TRUE((*t)->append(b).ok());
    // The same row goes in twice, so the checks on record 2 also need the second memo to have been
    // placed after the first.
    ASSERT_TRUE((*t)->append(b).ok());
    ASSERT_OK((*t)->close());
    // Created as OLD.DBF and opened as old.dbf: the open must find the file whatever the case of
    // its name.
    t = Table::open(dir / "old.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    EXPECT_EQ((*t)->schema().version, c.version);
    // A 32-byte header, 32 bytes per field and one terminator: 161 bytes with four fields, 193
    // with the memo. Visual FoxPro's additional header area must not appear in these versions.
    EXPECT_EQ((*t)->schema().headerLength, 32u + 32 * fields.size() + 1);
    EXPECT_EQ(fieldOf(**t, 2, "N"), Value(-1.5));
    EXPECT_EQ(fieldOf(**t, 2, "L"), Value(Empty{}));
    if (c.memoExt) {
      EXPECT_EQ(fieldOf(**t, 2, "MEMO"), Value(std::string(700, 'q')));
      EXPECT_TRUE(std::filesystem::exists(dir / (std::string("OLD") + c.memoExt)))
          << "memo extension takes the case of the table's";
      // dBase and FoxPro 2 store the block as 10 ASCII digits.
      auto rec = (*t)->read(1);
      const FieldDef& m = (*t)->schema().fields[4];
      // The number is right-aligned with spaces. In the DBT file block 0 is the header, so the
      // first memo is block 1; in the FPT file the 512-byte header fills blocks 0 to 7, so it is
      // block 8.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec->data()) + m.offset, 10),
                c.version == kVersionDbase3Memo ? "         1" : "         8");
    }
  }
}

TEST_F(TableTest, CreateRefusesBadSchemasAndExistingFiles) {
  struct Case {
    std::vector<FieldSpec> fields;
    uint8_t version;
    const char* says;
  };
  // Each schema breaks one rule. For example, N(4,3) has no room because a digit, the point and
  // three decimals need 5 characters, TOOLONGNAME has 11 letters, and "A" and "a" clash because
  // field names ignore case.
  const Case cases[] = {
      {{{.name = "A", .type = 'C', .length = 0}}, kVersionVfp, "width must be 1..254"},
      {{{.name = "A", .type = 'N', .length = 21}}, kVersionVfp, "width must be 1..20"},
      {{{.name = "A", .type = 'N', .length = 4, .decimals = 3}}, kVersionVfp, "no room"},
      {{{.name = "TOOLONGNAME", .type = 'L'}}, kVersionVfp, "1..10 characters"},
      {{{.name = "A", .type = 'L'}, {.name = "a", .type = 'L'}}, kVersionVfp, "used twice"},
      {{{.name = "A", .type = 'I'}}, kVersionDbase3, "needs a Visual FoxPro table"},
      {{{.name = "A", .type = 'M'}}, kVersionDbase3, "memo fields need version"},
      {{{.name = "A", .type = 'V', .length = 3}}, kVersionVfp, "needs version 0x32"},
      {{{.name = "A", .type = 'I', .autoinc = true}}, kVersionVfp, "needs version 0x31"},
      {{{.name = "A", .type = 'X', .length = 1}}, kVersionVfp, "unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    auto t = Table::create(dir_ / "bad.dbf", c.fields, CreateOptions{.version = c.version});
    ASSERT_FALSE(t.ok());
    EXPECT_NE(t.status().message().find(c.says), std::string::npos) << t.status().toString();
    // A refused create must leave nothing on disk; a leftover file would also make the next case
    // fail for the wrong reason.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.dbf"));
  }
  ASSERT_TRUE(create({{.name = "A", .type = 'L'}}, {}, "Here.dbf"));
  // Differs from the existing Here.dbf only in case, and must still count as the same table, even
  // where the file system would allow both names.
  auto again = Table::create(dir_ / "HERE.DBF", {{.name = "A", .type = 'L'}});
  EXPECT_FALSE(again.ok());
}

}  // namespace
}  // namespace dbf
