/*
 * Exports a company's bank entries and cheques for MYOB and reads the two text files back.
 * JOURNAL.txt gets a block for each bank entry that is not a transfer, with the bank line first
 * and its account rows after it; SPENDMONEY.txt gets a block for each cheque that has allocation
 * lines. The tests pin the debit and credit columns, the quoting, the entries left out and what
 * remains after a failed run.
 */
#include "tools/ExportMYOB.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/connection.h"
#include "support/data_folder.h"
#include "tools/export_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::csvFields;
using testing::fileLines;

class ExportMYOBTest : public ::testing::Test {
 protected:
  // The exports here are for company 3. STAFF belongs to company 1, so a test can use it as an
  // account that must not be found.
  ExportMYOBTest() {
    account("SALES", "4-1000");
    account("OTHER", "4-2000");
    account("REPAIRS", "6-3100");
    df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "STAFF"}, {"FULLCODE", "0-STAFF"}});
    conn.connect();
  }
  // expCode is the number the journal prints for the account: SALES appears there as 4-1000.
  void account(const char* code, const char* expCode, const char* typeCode = "") {
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", code},
                           {"FULLCODE", QStringLiteral("0-") + code},
                           {"EXPCODE", expCode},
                           {"TYPECODE", typeCode}});
  }
  // A positive amount is money into the bank and goes in Debit; a negative one is a withdrawal and
  // goes in Credit without its sign. TRANNUM ties the entry to its account rows.
  void bank(qint64 number, double amount, const QDate& date, const char* reason,
            const char* source = "DEP") {
    df.addRow("CBBnkTr", {{"COYCODE", 3},
                          {"BANKACCT", "12-3100-01"},
                          {"SOURCE", source},
                          {"REASON", reason},
                          {"AMOUNT", amount},
                          {"TRANNUM", number},
                          {"TRANDATE", date}});
  }
  void row(qint64 number, const char* code, double amount, const char* type, const QDate& date,
           const char* desc, const char* reason = "") {
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"REASON", reason},
                          {"ACCTCODE", code},
                          {"FULLCODE", QStringLiteral("0-") + code},
                          {"BANKACCT", "12-3100-01"},
                          {"DESC", desc},
                          {"AMOUNT", amount},
                          {"TRANTYPE", type},
                          {"TRANNUM", number},
                          {"TRANDATE", date}});
  }
  void cheque(const char* number, double amount, const QDate& date, const char* coy = "3") {
    df.addRow("CBChhdr",
              {{"COYCODE", coy}, {"CHEQUENO", number}, {"AMOUNT", amount}, {"CHQDATE", date}});
  }
  // `total` and `gst` become separate columns of the allocation line, so 80 and 10.4 are printed
  // as $80.00 and $10.40.
  void chequeLine(const char* number, const char* acct, double total, double gst,
                  const char* narrative, const QDate& date) {
    df.addRow("CBChqDet", {{"COYCODE", 3},
                           {"CHEQUENO", number},
                           {"ACCTNO", acct},
                           {"TOT_AMT", total},
                           {"GSTAMT", gst},
                           {"NARRATIVE", narrative},
                           {"CHQDATE", date}});
  }
  ExportOutcome run() {
    // The two codes end up in different files: 1-1120 starts the cheque lines of SPENDMONEY.txt,
    // and 1-1100 is the bank account in JOURNAL.txt.
    return exportMYOB(conn, 3, from, to, selectBank(conn, 3, from, to), "1-1120", "1-1100");
  }
  // Each journal's lines, the empty line that ends it left off.
  std::vector<std::vector<QStringList>> journals() const {
    const QStringList lines = fileLines(df.path() / "JOURNAL.txt");
    // Starts with one open journal, and an empty line closes it and opens the next. After the
    // heading, two lines and an empty line there are two entries, the second of them empty; that
    // one is dropped at the end.
    std::vector<std::vector<QStringList>> out(1);
    EXPECT_EQ(lines.value(0),
              "Journal Number, Date, Memo, Account No, Debit Amount, Credit Amount, Job");
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) {
        out.emplace_back();
        continue;
      }
      out.back().push_back(csvFields(lines[i]));
      // Seven columns, as in the heading, including the empty job at the end.
      EXPECT_EQ(out.back().back().size(), 7) << lines[i].toStdString();
    }
    EXPECT_TRUE(out.back().empty()) << "the last journal lacks its empty line";
    out.pop_back();
    return out;
  }
  // An empty column counts as 0, so both columns can be added up line by line. A sign after the
  // dollar is kept: $-100.00 gives -100.
  static double money(const QString& field) {
    return field.isEmpty() ? 0 : field.mid(1).toDouble();  // past the "$"
  }

  testsupport::DataFolder df;
  data::Connection conn;
  const QDate from{2024, 4, 1}, to{2025, 3, 31};
};

TEST_F(ExportMYOBTest, EveryJournalBalancesAndATransferMakesNone) {
  bank(2210, 1000, QDate(2024, 10, 4), "Takings, Fri");
  row(2210, "SALES", 600, "I", QDate(2024, 10, 4), "Sales");
  row(2210, "OTHER", 400, "I", QDate(2024, 10, 4), "Other \"misc\"");
  bank(2211, -87.5, QDate(2024, 10, 5), "Parts");
  row(2211, "REPAIRS", 87.5, "E", QDate(2024, 10, 5), "Brake pads");
  // The TRNFR source marks a transfer between accounts, so four bank entries make three journals.
  bank(2212, 250, QDate(2024, 10, 6), "From savings", "TRNFR");
  // An entry without account rows still gets its bank line. With one side missing it cannot
  // balance, which is why the loop below skips journals of a single line.
  bank(2213, -1234.5, QDate(2024, 10, 7), "No rows");
  // The run needs a cheque with a line, or it would report failure although the journal was
  // written.
  cheque("731", 100, QDate(2024, 10, 7));
  chequeLine("731", "REPAIRS", 100, 13.04, "x", QDate(2024, 10, 7));

  ASSERT_TRUE(run().written);
  const std::vector<std::vector<QStringList>> js = journals();
  ASSERT_EQ(js.size(), 3u);
  EXPECT_EQ(js[0][0],
            (QStringList{"2210", "4/10/2024", "Takings, Fri", "1-1100", "$1000.00", "", ""}));
  EXPECT_EQ(js[0][1], (QStringList{"2210", "4/10/2024", "Sales", "4-1000", "", "$600.00", ""}));
  EXPECT_EQ(js[0][2][2], "Other \"misc\"");
  EXPECT_EQ(js[0][2][5], "$400.00");
  EXPECT_EQ(js[1][0][5], "$87.50");  // a withdrawal in Credit
  EXPECT_EQ(js[1][1][4], "$87.50");  // its expense in Debit
  EXPECT_EQ(
      js[2],
      (std::vector<QStringList>{{"2213", "7/10/2024", "No rows", "1-1100", "", "$1234.50", ""}}));
  for (const auto& j : js) {
    double debit = 0, credit = 0;
    for (const QStringList& l : j) {
      debit += money(l[4]);
      credit += money(l[5]);
    }
    if (j.size() > 1) {
      EXPECT_DOUBLE_EQ(debit, credit) << j[0][0].toStdString();
    }
  }
  // The big amount is quoted in the file itself.
  EXPECT_TRUE(fileLines(df.path() / "JOURNAL.txt")
                  .contains("2210,4/10/2024,\"Takings, Fri\",1-1100,\"$1000.00\",,"));
}

// A refund deposited onto an expense account is stored negative by the statement import: journal
// 530 had $5.00 in Debit on both lines and nothing in Credit.
TEST_F(ExportMYOBTest, ARowsSignDecidesItsColumnSoEveryJournalBalances) {
  account("FEES", "6-4000", "EXP");
  account("WORK", "4-3000", "INC");
  const QDate day(2024, 11, 1);
  // An expense row normally goes in Debit. At -5 it changes to Credit, opposite the bank's $5.00
  // in Debit.
  bank(530, 5, day, "Fee refunded");
  row(530, "FEES", -5, "E", day, "Fee refunded", "DEP");
  bank(531, -40, day, "Cheque to client");  // the statement import's cheque onto income
  // The same rule for income: it would normally go in Credit, and -40 moves it to Debit.
  row(531, "WORK", -40, "I", day, "Overpaid", "CHEQU");
  bank(532, -30, day, "Client refund");  // the payment window's client refund
  // Positive, like the takings of 533, and yet it belongs in Debit: its reason is CHQ and its bank
  // entry is a withdrawal.
  row(532, "WORK", 30, "I", day, "Refund", "CHQ");
  // Mixes the cases in one deposit: 100 taken plus 10 returned less 35 paid is 75. In the journal,
  // 75 and 35 in Debit meet 100 and 10 in Credit, 110 on either side.
  bank(533, 75, day, "Takings and a refund");
  row(533, "WORK", 100, "I", day, "Job", "DEP");
  row(533, "FEES", -10, "E", day, "Fee back", "DEP");
  row(533, "FEES", 35, "E", day, "Fee", "DEP");
  cheque("731", 35, day);
  chequeLine("731", "FEES", 35, 0, "Fee", day);
  ASSERT_TRUE(run().written);
  const std::vector<std::vector<QStringList>> js = journals();
  ASSERT_EQ(js.size(), 4u);
  // The expected columns by journal and line, the bank line first. Journals with two lines leave
  // the remaining places unused.
  const struct {
    const char* debit;
    const char* credit;
  } want[][4] = {{{"$5.00", ""}, {"", "$5.00"}},
                 {{"", "$40.00"}, {"$40.00", ""}},
                 {{"", "$30.00"}, {"$30.00", ""}},
                 {{"$75.00", ""}, {"", "$100.00"}, {"", "$10.00"}, {"$35.00", ""}}};
  for (size_t j = 0; j < js.size(); ++j) {
    SCOPED_TRACE(js[j][0][0].toStdString());
    double debit = 0, credit = 0;
    for (size_t l = 0; l < js[j].size(); ++l) {
      EXPECT_EQ(js[j][l][4], want[j][l].debit) << l;
      EXPECT_EQ(js[j][l][5], want[j][l].credit) << l;
      debit += money(js[j][l][4]);
      credit += money(js[j][l][5]);
    }
    EXPECT_DOUBLE_EQ(debit, credit);
  }
}

TEST_F(ExportMYOBTest, SpendMoneyHasEachChequeWithLinesAndItsAllocations) {
  // Lies in the later period used by this test, which replaces the fixture's own dates.
  bank(1, 5, QDate(2025, 5, 1), "x");
  const QDate may5(2025, 5, 5);
  const QDate from2(2025, 4, 1), to2(2026, 3, 31);
  cheque("731", 100, may5);
  chequeLine("731", "REPAIRS", 80, 10.4, "Brake pads, front", may5);
  chequeLine("731", "REPAIRS", 20, 2.6, "Labour", may5);
  // The account is not one of company 3, so this line is left out, and the two others alone make
  // up the cheque's 100.
  chequeLine("731", "STAFF", 5, 0, "another company's account", may5);
  cheque("732", -100, may5.addDays(1));
  chequeLine("732", "REPAIRS", -100, 0, "refund", may5.addDays(1));
  // Paired with cheque 732 to mark where quoting starts: $-99.99 has seven characters and stays
  // bare, while $-100.00 has eight and is quoted. The $1000.00 of the journal test falls on the
  // quoted side too.
  cheque("733", -99.99, may5.addDays(2));
  chequeLine("733", "REPAIRS", -99.99, 0, "refund", may5.addDays(2));
  // Neither this cheque nor the next leaves a trace in the file: one has no lines and the other
  // belongs to company 1.
  cheque("734", 50, may5.addDays(3));  // no lines
  cheque("735", 50, may5, "1");        // another company

  ASSERT_TRUE(
      exportMYOB(conn, 3, from2, to2, selectBank(conn, 3, from2, to2), "1-1120", "1-1100").written);
  // Each cheque is a heading line, its allocations and an empty line. Allocations carry the
  // account code itself, REPAIRS, where the journal would print 6-3100. The day has no leading
  // zero but the month does.
  EXPECT_EQ(
      fileLines(df.path() / "SPENDMONEY.txt"),
      (QStringList{
          "Cheque Account, Cheque No., Date, Co./Last Name, Memo, Allocation "
          "Account, Amount, GST Amount, Job",
          "1-1120,731,5/05/2025,,$100.00,",
          ",731,5/05/2025,,\"Brake pads, front\",REPAIRS,$80.00,$10.40",
          ",731,5/05/2025,,Labour,REPAIRS,$20.00,$2.60", "", "1-1120,732,6/05/2025,,\"$-100.00\",",
          ",732,6/05/2025,,refund,REPAIRS,\"$-100.00\",$0.00", "", "1-1120,733,7/05/2025,,$-99.99,",
          ",733,7/05/2025,,refund,REPAIRS,$-99.99,$0.00", ""}));
}

TEST_F(ExportMYOBTest, WithoutChequesTheRunFailsAndKeepsTheJournal) {
  bank(2210, 1000, QDate(2024, 10, 4), "Takings");
  // A cheque without lines does not count, so the run finds none to write.
  cheque("734", 50, QDate(2024, 10, 4));  // no lines
  const fs::path spend = df.path() / "SPENDMONEY.txt";
  { std::ofstream(spend) << "an older run's\r\n"; }
  const ExportOutcome out = run();
  EXPECT_FALSE(out.written);
  EXPECT_EQ(out.message, kNoCheques);
  // The heading, the bank line and the empty line that ends the journal; this entry has no account
  // rows.
  EXPECT_EQ(fileLines(df.path() / "JOURNAL.txt").size(), 3);
  // The older run's file is removed, so it cannot be taken for the cheques of this period.
  EXPECT_FALSE(fs::exists(spend));
}

}  // namespace
}  // namespace tools
