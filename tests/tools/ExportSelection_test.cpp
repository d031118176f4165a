/*
 * Pins down which journal and bank rows an export of one company and period picks up, and in what
 * order. The fixture stores accounts, journal lines and bank rows in the tables of its own data
 * folder, so no test sees another's rows. Each test then opens a connection on that folder and
 * calls selectJournal or selectBank directly, without writing an export file.
 */
#include "tools/ExportSelection.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "support/data_folder.h"

namespace tools {
namespace {

using testsupport::FieldValues;

class ExportSelectionTest : public ::testing::Test {
 protected:
  void account(const char* coy, const char* code, const char* full, const char* expCode = "") {
    df.addRow("CBAccDet", {{"COYCODE", coy},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", full},
                           {"EXPCODE", expCode},
                           {"DOMESTIC", 1},
                           {"ALLOCPER", 20}});
  }
  // ACCTCODE is what follows the first dash of the full code, so 0-FUEL and 3-FUEL both store FUEL
  // and differ in FULLCODE alone.
  void line(const char* coy, const char* full, const QDate& date, const char* ref) {
    df.addRow("CBActTr", {{"COYCODE", coy},
                          {"ACCTCODE", QString(full).section('-', 1)},
                          {"FULLCODE", full},
                          {"REF", ref},
                          {"AMOUNT", 10.5},
                          {"TRANDATE", date}});
  }
  void bank(int coy, qint64 number, const QDate& date) {
    df.addRow("CBBnkTr", {{"COYCODE", coy},
                          {"BANKCODE", "ASB"},
                          {"TRANNUM", number},
                          {"TRANDATE", date},
                          {"AMOUNT", -5}});
  }
  // Keeps the order of the rows, so one comparison checks both the selection and its sorting.
  static std::vector<std::string> refs(const JournalRows& rows) {
    std::vector<std::string> out;
    for (const JournalRow& r : rows) out.push_back(r.ref.toStdString());
    return out;
  }

  testsupport::DataFolder df;
  const QDate from{2024, 4, 1}, to{2025, 3, 31};
};

TEST_F(ExportSelectionTest, JournalRowsOfTheCompanyThroughItsAccountsInEitherKeyForm) {
  // Both companies have a FUEL account with the same full code, but only company 3's has an export
  // code. The 6-100 expected below therefore shows that a line is joined to its own company's
  // account.
  account("3", "FUEL", "0-FUEL", "6-100");
  account("1", "FUEL", "0-FUEL");
  line("3", "0-FUEL", QDate(2025, 3, 31), "last day");
  line("3", "3-FUEL", QDate(2024, 4, 1), "first, coy form");
  line("3", "0-FUEL", QDate(2024, 6, 1), "June a");
  line("3", "0-FUEL", QDate(2024, 3, 31), "before");
  line("3", "0-FUEL", QDate(2025, 4, 1), "after");
  line("1", "0-FUEL", QDate(2024, 6, 1), "company 1");
  line("3", "0-RENT", QDate(2024, 6, 1), "no such account");
  line("3", "0-FUEL", QDate(2024, 6, 1), "June b");

  data::Connection conn;
  conn.connect();
  // Both end dates belong to the period. Rows come by date, and the two of 1 June keep the order
  // they were stored in.
  const JournalRows rows = selectJournal(conn, 3, from, to);
  EXPECT_EQ(refs(rows),
            (std::vector<std::string>{"first, coy form", "June a", "June b", "last day"}));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].fullCode, "3-FUEL");
  EXPECT_EQ(rows[0].amount, 10.5);
  EXPECT_EQ(rows[0].expCode, "6-100");
  EXPECT_EQ(rows[0].domestic, 1);
  EXPECT_EQ(rows[0].allocPer, 20);

  EXPECT_TRUE(selectJournal(conn, 2, from, to).empty());
}

TEST_F(ExportSelectionTest, BankRowsOfTheCompanyByNumberThenDate) {
  // Stored out of order, with number 10 twice so that the date has to decide between them. Number
  // 1 falls a day after the period.
  bank(3, 20, QDate(2024, 5, 1));
  bank(3, 10, QDate(2024, 6, 1));
  bank(3, 10, QDate(2024, 4, 1));
  bank(1, 5, QDate(2024, 5, 1));
  bank(3, 1, QDate(2025, 4, 1));
  bank(3, 30, QDate(2025, 3, 31));

  data::Connection conn;
  conn.connect();
  const BankRows rows = selectBank(conn, 3, from, to);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].tranNum, 10);
  EXPECT_EQ(rows[0].tranDate, QDate(2024, 4, 1));
  EXPECT_EQ(rows[1].tranDate, QDate(2024, 6, 1));
  EXPECT_EQ(rows[2].tranNum, 20);
  EXPECT_EQ(rows[3].tranNum, 30);
  EXPECT_EQ(rows[3].bankCode, "ASB");
  EXPECT_EQ(rows[3].amount, -5);
}

TEST_F(ExportSelectionTest, ATableThatWillNotOpenThrowsNamingIt) {
  std::filesystem::remove(df.path() / "CBBnkTr.dbf");
  data::Connection conn;
  conn.connect();
  try {
    (void)selectBank(conn, 1, from, to);
    ADD_FAILURE() << "no error";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.message().contains("CBBNKTR", Qt::CaseInsensitive)) << e.what();
  }
}

}  // namespace
}  // namespace tools
