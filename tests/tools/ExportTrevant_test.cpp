/*
 * Fills a CASHMAN table through exportTrevant and reads it back, both as rows and as raw bytes.
 * The fixture stores accounts and journal rows, run() selects them and exports, and rows(),
 * storedCount() and bytesOf() show what ended up on disk. A successful export replaces the old
 * contents with the copied transactions followed by four summary rows, and writes a log to
 * TQXErr.txt. The refusal and failure tests compare the table's bytes before and after, because
 * the previous rows must survive. Tests that need odd amounts or field widths pass journal rows
 * straight to exportTrevant.
 */
#include "tools/ExportTrevant.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table_hold.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "tools/export_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::fileLines;

// The members stand in the order of the columns in the SELECT of rows(), which fills them by
// position; a change to one order needs the same change to the other.
struct CashRow {
  QDate date;
  QString ref, account;
  double amount = 0, gst = 0, quantity = 0;
  QString details, source;
};

// A file that cannot be opened gives an empty string, so a comparison with earlier bytes also
// notices a table that has vanished.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportTrevantTest : public ::testing::Test {
 protected:
  // DONATE has no export code, so its rows count as errors. HOME is wholly private, so its rows
  // are left out without being counted at all.
  ExportTrevantTest() {
    account("SALES", "4-100");
    account("TOOLS", "6-100");
    account("DONATE", "");
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", "HOME"},
                           {"FULLCODE", "0-HOME"},
                           {"EXPCODE", "6-900"},
                           {"DOMESTIC", 1},
                           {"ALLOCPER", 100}});
  }
  void account(const char* code, const char* expCode) {
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", code},
                           {"FULLCODE", QStringLiteral("0-") + code},
                           {"EXPCODE", expCode}});
  }
  // Each call takes the next number for the reference, the transaction number and the day of
  // September. The braces evaluate their entries from left to right, so REF must stay ahead of the
  // other two, which read the number it has just raised. More than 30 rows in a test would run
  // past the end of the month.
  void row(const char* code, const char* reason, const char* type, double amount, double gst,
           const char* desc = "") {
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"ACCTCODE", code},
                          {"FULLCODE", QStringLiteral("0-") + code},
                          {"REF", QStringLiteral("R%1").arg(++refs_)},
                          {"DESC", desc},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"TRANTYPE", type},
                          {"REASON", reason},
                          {"TRANNUM", refs_},
                          {"TRANDATE", QDate(2024, 9, refs_)}});
  }
  // The example period: four rows copied, two without an export account, one wholly private.
  void examplePeriod() {
    row("SALES", "DEP", "I", 92, 12, "Takings");
    row("TOOLS", "CHQ", "E", 46, 6, "Drill");
    row("DONATE", "CHQ", "E", 10, 0);
    row("TOOLS", "AP", "E", 23, 3);
    row("HOME", "CHQ", "E", 50, 0);
    row("DONATE", "DEP", "I", 20, 0);
    row("SALES", "JNL", "I", 11.5, 1.5);
  }
  void makeTable() {
    df.createTable("CASHMAN");
    // This row must be gone after a successful export and still be there after a failed one.
    df.addRow("CASHMAN", {{"REF", "old"}, {"AMOUNT", 1}});
  }
  fs::path table() const { return df.path() / "CASHMAN.dbf"; }
  // The journal is selected and the connection closed before the export starts; the selected rows
  // do not depend on it.
  TrevantResult run() {
    data::Connection conn;
    conn.connect();
    const JournalRows journal = selectJournal(conn, 3, QDate(2024, 4, 1), QDate(2025, 3, 31));
    conn.disconnect();
    return exportTrevant(df.path(), journal, {"2-GSTR", "2-GSTP"}, today);
  }
  std::vector<CashRow> rows() const {
    data::Connection conn;
    conn.connect();
    data::Query q(conn);
    q.setSql(
        {"SELECT DATE, REF, ACCOUNT, AMOUNT, GSTAMOUNT, QUANTITY, DETAILS, SOURCE FROM "
         "CASHMAN"});
    std::vector<CashRow> out;
    q.forEachRow([&](const data::RowView& r) {
      out.push_back({r.asDate(0), r.asString(1), r.asString(2), r.asFloat(3), r.asFloat(4),
                     r.asFloat(5), r.asString(6), r.asString(7)});
    });
    return out;
  }
  // The record count in the table's header: live and deleted rows alike.
  uint32_t storedCount() const {
    const std::string b = bytesOf(table());
    return b.size() < 8 ? 0
                        : uint32_t(uint8_t(b[4])) | uint32_t(uint8_t(b[5])) << 8 |
                              uint32_t(uint8_t(b[6])) << 16 | uint32_t(uint8_t(b[7])) << 24;
  }

  testsupport::DataFolder df;
  // Passed in as the export's date, and expected on the summary rows. It differs from the dates of
  // the journal rows, so a mix-up would show.
  const QDate today{2025, 1, 20};
  int refs_ = 0;
};

TEST_F(ExportTrevantTest, RowsSummaryAndLogReadBack) {
  makeTable();
  examplePeriod();
  const TrevantResult r = run();
  ASSERT_TRUE(r.written) << r.message.toStdString() << r.why.toStdString();
  // Seven rows go in: four are copied, the two on DONATE are errors, and the one on HOME is in
  // neither count.
  EXPECT_EQ(r.copied, 4);
  EXPECT_EQ(r.errors, 2);

  const std::vector<CashRow> got = rows();
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(storedCount(), 8u);  // the old row is gone, not marked deleted
  // Amounts are net of GST and negative for payments: 92 - 12 gives 80, and 46 - 6 gives -40. The
  // journal entry, 11.5 - 1.5 = 10, has no source letter.
  const struct {
    double amount, gst;
    const char* account;
    const char* source;
  } want[] = {{80, 12, "4-100", "D"},
              {-40, -6, "6-100", "C"},
              {-20, -3, "6-100", "B"},
              {10, 1.5, "4-100", ""}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].amount, want[i].amount) << i;
    EXPECT_EQ(got[i].gst, want[i].gst) << i;
    EXPECT_EQ(got[i].account, want[i].account) << i;
    EXPECT_EQ(got[i].source, want[i].source) << i;
    EXPECT_EQ(got[i].quantity, 0) << i;
  }
  EXPECT_EQ(got[0].date, QDate(2024, 9, 1));
  EXPECT_EQ(got[0].ref, "R1");
  EXPECT_EQ(got[0].details, "Takings");

  // The totals include GST and also the DONATE rows that were not copied: receipts are 92 + 20 +
  // 11.5 = 123.5, payments 46 + 10 + 23 = 79. HOME's 50 is in neither. The GST rows add up 12 +
  // 1.5 and 6 + 3.
  const struct {
    const char* account;
    double amount;
    const char* details;
  } summary[] = {{"", 123.5, "Cash receipts total - Bank #1"},
                 {"", -79, "Cash payments total - Bank #1"},
                 {"2-GSTR", 13.5, "G.S.T. on Cash receipts - Bank #1"},
                 {"2-GSTP", -9, "G.S.T. on Cash payments - Bank #1"}};
  for (size_t i = 0; i < 4; ++i) {
    // The summary rows follow the copied ones, so the first of them is at index 4.
    const CashRow& s = got[4 + i];
    EXPECT_EQ(s.date, today);
    EXPECT_EQ(s.ref, "999999");
    EXPECT_EQ(s.account, summary[i].account);
    EXPECT_EQ(s.amount, summary[i].amount);
    EXPECT_EQ(s.details, summary[i].details);
    EXPECT_EQ(s.source, "");
  }
  // The log has a line for each row refused, not for each account, so DONATE appears twice. The
  // wholly private row is not mentioned.
  EXPECT_EQ(fileLines(df.path() / "TQXErr.txt"),
            (QStringList{"Account code DONATE has no export account defined.",
                         "Account code DONATE has no export account defined.",
                         "4 transactions were copied.", "2 were not copied because of errors."}));
  EXPECT_FALSE(fs::exists(df.path() / "CASHMAN.dbf.new"));
}

TEST_F(ExportTrevantTest, SourceFollowsTheOrigin) {
  JournalRow r;
  const struct {
    const char* reason;
    const char* type;
    const char* source;
  } cases[] = {{"CSH", "E", "C"},  {"CSH", "I", "D"}, {"CHQ", "I", "C"},
               {"AUTO", "I", "B"}, {"AP", "E", "B"},  {"WD", "E", "C"},
               {"DEP", "I", "D"},  {"PAY", "I", ""},  {"JNL", "E", ""}};
  // The reason decides the letter, except for CSH, where the type does: C for an expense and D for
  // an income. A CHQ typed as income still gives C.
  for (const auto& c : cases) {
    r.reason = c.reason;
    r.tranType = c.type;
    EXPECT_EQ(trevantSource(r), c.source) << c.reason << " " << c.type;
  }
}

TEST_F(ExportTrevantTest, ATableItCannotRefillSafelyIsRefusedByNameWithNothingWritten) {
  examplePeriod();
  const struct {
    const char* what;
    // Returns the hold that has to last through the export, or null where the obstacle is a file
    // on disk.
    std::function<std::unique_ptr<data::TableHold>(const fs::path&)> setUp;
    const char* named;
  } cases[] = {
      {"held elsewhere", [](const fs::path& t) { return std::make_unique<data::TableHold>(t); },
       "CASHMAN"},
      {"an index beside",
       [](const fs::path& t) {
         // Written in another mix of case than the table's own name, so the search for an index
         // has to ignore case, and the message has to give the name as it stands in the folder.
         std::ofstream(t.parent_path() / "cashman.CDX") << "x";
         return nullptr;
       },
       "cashman.CDX"},
      {"a field missing",
       [](const fs::path& t) {
         // The replacement table has every field the export fills except GSTAMOUNT, which the
         // message must then name.
         fs::remove(t);
         auto made =
             dbf::Table::create(t, {{.name = "DATE", .type = 'D'},
                                    {.name = "REF", .type = 'C', .length = 20},
                                    {.name = "ACCOUNT", .type = 'C', .length = 15},
                                    {.name = "AMOUNT", .type = 'N', .length = 14, .decimals = 2},
                                    {.name = "QUANTITY", .type = 'N', .length = 12},
                                    {.name = "DETAILS", .type = 'C', .length = 250},
                                    {.name = "SOURCE", .type = 'C', .length = 1}});
         EXPECT_TRUE(made.ok());
         if (made.ok()) (void)(*made)->close();
         return nullptr;
       },
       "GSTAMOUNT"},
  };
  for (const auto& c : cases) {
    makeTable();
    // Kept in a variable so that the table stays held until the end of this pass; a discarded
    // result would release it before the export ran.
    const auto hold = c.setUp(table());
    // Taken after the set-up, because the last case puts a different table in place.
    const std::string before = bytesOf(table());
    const TrevantResult r = run();
    EXPECT_FALSE(r.written) << c.what;
    EXPECT_TRUE(r.message.contains(c.named)) << c.what << ": " << r.message.toStdString();
    EXPECT_EQ(bytesOf(table()), before) << c.what;
    EXPECT_FALSE(fs::exists(df.path() / "TQXErr.txt")) << c.what;
    // Without this the next case would be refused for the index, and not for its missing field.
    fs::remove(df.path() / "cashman.CDX");
    fs::remove(table());
  }
}

// An empty expCode makes the row one that cannot be copied. The net amount to be written is amount
// less gst, so a negative gst raises it.
JournalRow income(const char* code, const char* expCode, double amount, double gst) {
  JournalRow r;
  r.acctCode = code;
  r.expCode = expCode;
  r.amount = amount;
  r.gstAmt = gst;
  r.tranType = "I";
  r.tranDate = QDate(2024, 9, 1);
  return r;
}

TEST_F(ExportTrevantTest, AFailureLeavesThePreviousRows) {
  makeTable();
  const std::string before = bytesOf(table());
  const fs::path log = df.path() / "TQXErr.txt";
  // A receipts total past the 14 places of AMOUNT: the totals pass fails.
  TrevantResult r = exportTrevant(
      df.path(), {income("SALES", "4-100", 99999999999.99, 0), income("SALES", "4-100", 1, 0)}, {},
      today);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.message, kNoTotals);
  EXPECT_EQ(bytesOf(table()), before);
  // The totals are worked out before any row is handled, so a failure there leaves no log either.
  EXPECT_FALSE(fs::exists(log));

  // Totals that fit, and a row's net amount that does not: the write fails midway.
  r = exportTrevant(df.path(),
                    {income("DONATE", "", 5, 0), income("SALES", "4-100", 60000000000, -4e10),
                     income("SALES", "4-100", 0, 4e10)},
                    {}, today);
  EXPECT_FALSE(r.written);
  EXPECT_TRUE(r.message.contains("AMOUNT")) << r.message.toStdString();
  EXPECT_EQ(bytesOf(table()), before);
  EXPECT_FALSE(fs::exists(df.path() / "CASHMAN.dbf.new"));
  // This time the log is written although the export failed, and it tells how far the export came:
  // one error, then nothing copied.
  EXPECT_EQ(fileLines(log),
            (QStringList{"Account code DONATE has no export account defined.",
                         "0 transactions were copied.", "1 were not copied because of errors."}));
}

// The refill stamped every table with a year within the century: a dBase III CASHMAN.DBF, whose
// program counts the year from 1900 (124 for 2024), read its last update as 1926.
TEST_F(ExportTrevantTest, TheLastUpdateIsStampedInTheTablesOwnStyle) {
  const std::vector<dbf::FieldSpec> fields = {
      {.name = "DATE", .type = 'D'},
      {.name = "REF", .type = 'C', .length = 10},
      {.name = "ACCOUNT", .type = 'C', .length = 10},
      {.name = "AMOUNT", .type = 'N', .length = 14, .decimals = 2},
      {.name = "GSTAMOUNT", .type = 'N', .length = 14, .decimals = 2},
      {.name = "QUANTITY", .type = 'N', .length = 12, .decimals = 3},
      {.name = "DETAILS", .type = 'C', .length = 40},
      {.name = "SOURCE", .type = 'C', .length = 1}};
  // Each style is given by its version byte and a year already stamped that way: 2024 is 124 when
  // counted from 1900, and 24 within the century.
  const struct {
    const char* what;
    uint8_t version;
    uint8_t storedYear;  // as the table's writer stamped 2024
    int wantYear;        // today's year in that style
  } cases[] = {{"dBase III", 0x03, 124, QDate::currentDate().year() - 1900},
               {"Visual FoxPro", 0x30, 24, QDate::currentDate().year() % 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a table with its own version byte. On the first pass there is none yet, and
    // removing a missing file is no error.
    fs::remove(table());
    {
      auto made = dbf::Table::create(table(), fields, {.version = c.version});
      ASSERT_TRUE(made.ok());
      ASSERT_TRUE((*made)->close().ok());
    }
    {
      // Overwrites the year, byte 1 of the header, once the table is closed. The inner block
      // closes this stream too, so the bytes read next include the change.
      std::fstream f(table(), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(1);
      f.put(char(c.storedYear));
    }
    // Bytes 8 and 9 hold the header's length, lowest byte first: 21 01 would be 33 + 256 = 289,
    // and the comparison below would cover the 281 bytes from byte 8 on. Bytes 4 to 7 are left out
    // because the refill changes the record count.
    const std::string before = bytesOf(table());
    const TrevantResult out =
        exportTrevant(df.path(), {income("SALES", "4-100", 10, 0)}, {"2-GSTR", "2-GSTP"}, today);
    ASSERT_TRUE(out.written) << out.message.toStdString();
    const std::string after = bytesOf(table());
    ASSERT_GT(after.size(), 32u);
    EXPECT_EQ(int(uint8_t(after[0])), c.version);
    // The stamp is the real date of the run, not the today handed to the export, which goes into
    // the summary rows.
    EXPECT_EQ(int(uint8_t(after[1])), c.wantYear);
    EXPECT_EQ(int(uint8_t(after[2])), QDate::currentDate().month());
    EXPECT_EQ(int(uint8_t(after[3])), QDate::currentDate().day());
    // The rest of the header (lengths, flags, code page, fields) is the table's own.
    EXPECT_EQ(after.substr(8, size_t(uint8_t(before[8]) | uint8_t(before[9]) << 8) - 8),
              before.substr(8, size_t(uint8_t(before[8]) | uint8_t(before[9]) << 8) - 8));
    // One copied row and the four summary rows.
    EXPECT_EQ(rows().size(), 5u);
  }
}

TEST_F(ExportTrevantTest, TextsAreCutToTheirFields) {
  // ACCOUNT and DETAILS are narrower than the texts written to them. OTHER is a field the export
  // does not fill, and its presence must not get the table refused.
  dbf::FieldSpec narrow[] = {{.name = "DATE", .type = 'D'},
                             {.name = "REF", .type = 'C', .length = 20},
                             {.name = "ACCOUNT", .type = 'C', .length = 3},
                             {.name = "AMOUNT", .type = 'N', .length = 14, .decimals = 2},
                             {.name = "GSTAMOUNT", .type = 'N', .length = 14, .decimals = 2},
                             {.name = "QUANTITY", .type = 'N', .length = 12, .decimals = 3},
                             {.name = "DETAILS", .type = 'C', .length = 10},
                             {.name = "SOURCE", .type = 'C', .length = 1},
                             {.name = "OTHER", .type = 'C', .length = 4}};
  {
    auto made = dbf::Table::create(table(), {std::begin(narrow), std::end(narrow)});
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE((*made)->close().ok());
  }
  JournalRow r = income("SALES", "4-100-22", 10, 0);
  r.desc = "A long description";
  const TrevantResult out = exportTrevant(df.path(), {r}, {"2-GSTR", "2-GSTP"}, today);
  ASSERT_TRUE(out.written) << out.message.toStdString();
  const std::vector<CashRow> got = rows();
  ASSERT_EQ(got.size(), 5u);
  // Three places keep 4-1 of 4-100-22, and ten keep the start of the description. The summary rows
  // are cut in the same way, so 2-GSTR becomes 2-G instead of failing the export as an amount that
  // is too long does.
  EXPECT_EQ(got[0].account, "4-1");
  EXPECT_EQ(got[0].details, "A long des");
  EXPECT_EQ(got[1].details, "Cash recei");
  EXPECT_EQ(got[3].account, "2-G");
}

}  // namespace
}  // namespace tools
