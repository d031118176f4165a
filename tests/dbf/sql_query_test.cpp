/*
 * Runs a list of SELECT statements against a folder of small tables and compares the rows with
 * hand-written ones. The fixture writes the tables and opens an SqlContext on the folder; its
 * run() then prepares a statement, binds the parameters, reads the result in two ways that must
 * agree and turns the wanted columns into text. The cases depend closely on the table data: a row
 * added or a date moved in folderTables() can change the expected rows of several statements at
 * once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/sql_context.h"
#include "sql_test_util.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

using sqltest::date;
using sqltest::show;
using sqltest::TableSpec;
using V = Value;
using S = std::string;

// The tables of the statements below, with a few rows each. COYCODE is a number in some tables
// and text in others, as in the real folder. Record 7 of CBACTTR is deleted.
std::vector<TableSpec> folderTables() {
  // Used for the birthday of contact C3: an empty date, which is not a null. It is shown as empty
  // text and counts as earlier than any real date, so C3 passes BIRTHDAY <= 1985-01-01 and comes
  // out first, as "C3||x".
  const V e = Empty{};
  return {
      {"CBCNTRL",
       {{"COYCODE", 'N', 3},
        {"BUSNAME", 'C', 40},
        {"GSTPERCENT", 'N', 6, 2},
        {"GSTENABLED", 'N', 1}},
       {"COYCODE"},
       {{int64_t{1}, S("Alpha Ltd"), 15.0, int64_t{1}},
        {int64_t{2}, S("Beta Ltd"), 12.5, int64_t{0}}}},
      {"CBBnkAct",
       {{"COYCODE", 'C', 3},
        {"BANKLINK", 'C', 30},
        {"DESC", 'C', 50},
        {"DEFAULT", 'N', 1},
        {"ODAMOUNT", 'N', 12, 2}},
       {"COYCODE"},
       {{S("1"), S("1-ANZ-111"), S("Cheque account"), int64_t{1}, 500.0},
        {S("1"), S("1-BNZ-222"), S("Savings"), int64_t{0}, 0.0},
        {S("2"), S("2-ANZ-333"), S("Other company"), int64_t{1}, 0.0}}},
      {"CBAccDet",
       {{"COYCODE", 'N', 3},
        {"ACCTCODE", 'C', 10},
        {"TYPECODE", 'C', 3},
        {"INCLPL", 'N', 1},
        {"ALLOCPER", 'N', 6, 2},
        {"DESC", 'C', 40}},
       {"COYCODE", "ACCTCODE"},
       {{int64_t{1}, S("100"), S("INC"), int64_t{1}, 100.0, S("Sales")},
        {int64_t{1}, S("200"), S("EXP"), int64_t{0}, 50.0, S("Power")},
        {int64_t{1}, S("210"), S("EXP"), int64_t{1}, 100.0, S("Rent")},
        {int64_t{2}, S("100"), S("INC"), int64_t{1}, 100.0, S("Sales 2")}}},
      {"CBActTr",
       {{"COYCODE", 'N', 3},
        {"ACCTCODE", 'C', 10},
        {"FULLCODE", 'C', 20},
        {"TRANDATE", 'D'},
        {"TRANTYPE", 'C', 1},
        {"AMOUNT", 'N', 12, 2},
        {"GSTAMT", 'N', 12, 2},
        {"BANKACCT", 'C', 20},
        {"BNKLINKNO", 'C', 30},
        {"BNKTRNLNK", 'C', 30},
        {"REASON", 'C', 6},
        {"TRANNUM", 'N', 10},
        {"DESC", 'C', 50}},
       {"COYCODE", "ACCTCODE", "FULLCODE", "TRANDATE"},
       {{int64_t{1}, S("100"), S("0-100"), date(2024, 4, 5), S("I"), 115.0, 15.0, S("111"),
         S("0-0-0"), S("0-0-0"), S("PAY"), int64_t{1}, S("Invoice 1")},
        {int64_t{1}, S("100"), S("0-100"), date(2024, 5, 10), S("I"), 230.0, 30.0, S("111"),
         S("ANZ-2"), S("T-1"), S("DEP"), int64_t{2}, S("Deposit")},
        {int64_t{1}, S("200"), S("0-200"), date(2024, 4, 20), S("E"), 57.5, 7.5, S("111"),
         S("0-0-0"), S("0-0-0"), S("CSH"), int64_t{3}, S("Power bill")},
        {int64_t{1}, S("210"), S("0-210"), date(2024, 6, 30), S("E"), 1000.0, 0.0, S("222"),
         S("ANZ-4"), S("T-2"), S("CHQ"), int64_t{4}, S("Rent June")},
        {int64_t{2}, S("100"), S("0-100"), date(2024, 4, 5), S("I"), 50.0, 0.0, S("333"),
         S("0-0-0"), S("0-0-0"), S("PAY"), int64_t{1}, S("Other company")},
        {int64_t{1}, S("100"), S("0-100"), date(2024, 3, 31), S("I"), 99.0, 0.0, S("111"),
         S("0-0-0"), S("0-0-0"), S("PAY"), int64_t{5}, S("Last year")},
        {int64_t{1}, S("100"), S("0-100"), date(2024, 4, 6), S("I"), 1.0, 0.0, S("111"), S("0-0-0"),
         S("0-0-0"), S("PAY"), int64_t{6}, S("Deleted")}},
       {7}},
      {"Clients",
       {{"COYCODE", 'C', 3},
        {"CLICODE", 'C', 10},
        {"CLIENTCOY", 'C', 15},
        {"LNAME", 'C', 30},
        {"FULLNAME", 'C', 40},
        {"OPEN", 'N', 1}},
       {"COYCODE", "CLICODE", "CLIENTCOY", "LNAME"},
       {{S("1"), S("SMITH"), S("SMITH-1"), S("Smith"), S("John Smith"), int64_t{1}},
        {S("1"), S("JONES"), S("JONES-1"), S("jones"), S("Mary Jones"), int64_t{0}},
        {S("1"), S("SMYTHE"), S("SMYTHE-1"), S("Smythe"), S("Al Smythe"), int64_t{1}},
        {S("2"), S("SMITH"), S("SMITH-2"), S("Smith"), S("Other Smith"), int64_t{1}}}},
      {"CliWip",
       {{"CLIENTCOY", 'C', 15}, {"COYCODE", 'C', 3}, {"CLICODE", 'C', 10}, {"EMAILID", 'C', 40}},
       {"CLIENTCOY"},
       {{S("SMITH-1"), S("1"), S("SMITH"), S("john@x.nz")},
        {S("JONES-1"), S("1"), S("JONES"), S("mary@x.nz")},
        {S("SMITH-2"), S("2"), S("SMITH"), S("other@x.nz")}}},
      {"Debtors",
       {{"COYCODE", 'C', 3},
        {"CLICODE", 'C', 10},
        {"INVOICENO", 'N', 8},
        {"AMOUNT", 'N', 12, 2},
        {"AMTPAID", 'N', 12, 2},
        {"REFUND", 'N', 12, 2},
        {"TOTCREDIT", 'N', 12, 2},
        {"WROFF", 'N', 12, 2},
        {"TOTDEBIT", 'N', 12, 2},
        {"DUEDATE", 'D'}},
       {"COYCODE"},
       {{S("1"), S("SMITH"), int64_t{1}, 100.0, 100.0, 0.0, 0.0, 0.0, 0.0, date(2024, 5, 1)},
        {S("1"), S("SMITH"), int64_t{2}, 200.0, 50.0, 0.0, 0.0, 0.0, 0.0, date(2024, 6, 1)},
        {S("1"), S("JONES"), int64_t{3}, 80.0, 0.0, 0.0, 30.0, 0.0, 10.0, date(2024, 4, 20)},
        {S("2"), S("SMITH"), int64_t{4}, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0, date(2024, 4, 1)}}},
      {"Contacts",
       {{"COYCODE", 'N', 3},
        {"CLIENTCOY", 'C', 15},
        {"CONTCODE", 'C', 10},
        {"LASTNAME", 'C', 30},
        {"BIRTHDAY", 'D'},
        {"NOTES", 'M'}},
       {"CLIENTCOY", "BIRTHDAY"},
       {{int64_t{1}, S("SMITH-1"), S("C1"), S("Brown"), date(1980, 6, 15), S("likes tea")},
        {int64_t{1}, S("SMITH-1"), S("C2"), S("Adams"), date(1990, 1, 2), S("")},
        {int64_t{1}, S("JONES-1"), S("C3"), S("Clark"), e, S("x")}}},
  };
}

// GoogleTest builds a new fixture object for each test, so a test gets its own folder and context
// and cannot see what another one wrote.
class SqlQuery : public ::testing::Test {
 protected:
  // The tables are written before the context is opened on their folder. A fatal failure here
  // keeps the test body from running, so a test can use ctx_ without checking it for null.
  void SetUp() override {
    // An ASSERT inside makeTable returns from makeTable alone. The wrapper turns such a failure
    // into a return from SetUp too, so that no context is opened on a half-built folder.
    for (const auto& t : folderTables())
      ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir_.path(), t));
    auto c = SqlContext::open(dir_.path());
    ASSERT_TRUE(c.ok()) << c.status().toString();
    // open() hands back a result that owns the context. Moving it into the fixture keeps the
    // context alive after the local result is gone.
    ctx_ = std::move(*c);
  }

  using Params = std::vector<std::pair<const char*, SqlValue>>;

  // The rows of `sql`, each as the named columns joined with '|'. Read once row by row and once
  // in one run (stepEach), which must agree.
  std::vector<std::string> run(const std::string& sql, const Params& params,
                               const std::vector<std::string>& cols) {
    // The checks in this function are EXPECTs because an ASSERT needs a function that returns
    // void. Where going on would use a failed result, an early return follows the check.
    auto st = ctx_->prepare(sql);
    EXPECT_TRUE(st.ok()) << st.status().toString();
    // The marker text matches none of the expected rows, so the caller's comparison fails as well
    // and the loop goes on to the next statement.
    if (!st.ok()) return {"prepare failed"};
    // A name may be given with its colon or without: the first case binds ":iCoyCode" and the
    // second "iCoyCode" for the same parameter.
    for (const auto& [n, v] : params) EXPECT_OK((*st)->bind(n, v));
    std::vector<std::vector<SqlValue>> inOneRun;
    // First reading. The callback is run for each row and column() reads the row the statement
    // stands on, so the values are copied out before the callback returns.
    EXPECT_OK((*st)->stepEach([&] {
      std::vector<SqlValue> r;
      for (int c = 0; c < (*st)->columnCount(); ++c) r.push_back((*st)->column(c));
      inOneRun.push_back(std::move(r));
    }));
    // Goes back to the first row for the second reading. The parameters are not bound again, so
    // reset() has to keep them; if it dropped them, the two readings would differ.
    EXPECT_OK((*st)->reset());
    // For each wanted column, its position in the result, or -1 when there is none.
    std::vector<int> ix;
    for (const auto& c : cols) {
      // The search stops at the first column of that name. In the join of CBACTTR and CBACCDET
      // both tables have a DESC; the one found is position 12, from CBACTTR, so the row shows
      // "Invoice 1" and not the account's "Sales". The names are compared exactly, including upper
      // and lower case.
      int found = -1;
      for (int i = 0; i < (*st)->columnCount() && found < 0; ++i)
        if ((*st)->columnName(i) == c) found = i;
      // A missing column is reported here, but its -1 is still stored so that the columns after it
      // keep their places in the line. It is printed as "?" below.
      EXPECT_GE(found, 0) << "no column " << c;
      ix.push_back(found);
    }
    auto rows = (*st)->fetchAll();
    EXPECT_TRUE(rows.ok()) << rows.status().toString();
    if (!rows.ok()) return {"step failed"};
    // Compares the values themselves, across all columns and before they become text, so a
    // difference in a column the case does not list is caught too.
    EXPECT_EQ(inOneRun, *rows) << "stepEach";
    std::vector<std::string> out;
    for (const auto& r : *rows) {
      std::string line;
      // The separator goes before every column but the first, so three columns give
      // "100|2024-04-05|Invoice 1". An empty value leaves nothing between two bars, while a null
      // is written as NULL.
      for (size_t k = 0; k < ix.size(); ++k)
        line.append(k ? "|" : "").append(ix[k] >= 0 ? show(r[ix[k]]) : std::string("?"));
      out.push_back(line);
    }
    return out;
  }

  testsupport::TempDir dir_;
  // Declared after dir_ and therefore destroyed before it, so the context is gone by the time the
  // folder object is cleaned up.
  std::unique_ptr<SqlContext> ctx_;
};

// Both ends belong to the range, as BETWEEN includes its bounds. The CBACTTR row of 2024-03-31
// misses it by one day. The deleted row of 2024-04-06 lies inside it, so nothing but its deletion
// keeps it out of the results.
const SqlValue kStart = S("2024-04-01"), kEnd = S("2025-03-31");

// The statement shapes the windows run, as they write them.
TEST_F(SqlQuery, StatementShapesReturnTheExpectedRows) {
  struct Case {
    // Table names are written in other cases than the files have, such as CBBNKACT for CBBnkAct,
    // or both Debtors and DEBTORS, and must still be found.
    const char* sql;
    // The bound type often differs from the column's on purpose: COYCODE is numeric in CBCNTRL and
    // is matched by the text "1", while in CBBNKACT it is text and is matched by the number 1.
    Params params;
    // Spelled as the result names them. A sum has no alias, so its column goes by the text of the
    // expression, such as "SUM(C.AMOUNT)".
    std::vector<std::string> cols;
    // Compared in order, so for a statement without ORDER BY the order in which the table gives
    // its rows is part of the expectation.
    std::vector<std::string> rows;
  };
  // Some expected rows need working out. The sum of 345 is 115 + 230: the 99 is dated too early,
  // the 1 is deleted and the 50 belongs to company 2. Among the debtors, invoice 1 balances at
  // 100, invoice 2 has 200 against 50, and invoice 3 has 80 against 30 - 10 = 20, so 3 and 2 are
  // left, JONES before SMITH. Ordering by LNAME puts "Smith" before "jones" because capitals sort
  // before small letters, and SMYTHE drops out of that join for want of a CLIWIP row.
  const Case cases[] = {
      // 1: company as a number against a numeric COYCODE, and as text.
      {"SELECT * FROM CBCNTRL WHERE COYCODE =:iCoyCode",
       {{":iCoyCode", int64_t{1}}},
       {"BUSNAME"},
       {"Alpha Ltd"}},
      {"SELECT * FROM CBCNTRL WHERE COYCODE =:iCoyCode",
       {{"iCoyCode", S("1")}},
       {"BUSNAME"},
       {"Alpha Ltd"}},
      {"SELECT COYCODE, BUSNAME, GSTPERCENT, GSTENABLED FROM CBCNTRL WHERE COYCODE =:iCoyCode",
       {{"iCoyCode", int64_t{2}}},
       {"COYCODE", "GSTPERCENT"},
       {"2|12.5"}},
      // 2: a text COYCODE with the company as a number; keyword columns bare.
      {"SELECT * FROM CBBNKACT WHERE COYCODE =:iCoyCode",
       {{"iCoyCode", int64_t{1}}},
       {"BANKLINK", "DESC", "DEFAULT"},
       {"1-ANZ-111|Cheque account|1", "1-BNZ-222|Savings|0"}},
      {"SELECT BANKLINK FROM CBBNKACT B WHERE B.COYCODE = :c AND B.DEFAULT = 1",
       {{"c", S("1")}},
       {"BANKLINK"},
       {"1-ANZ-111"}},
      // 3: aliases, <> and ORDER BY.
      {"SELECT * FROM CBACCDET D WHERE D.COYCODE =:iCoyCode AND D.TYPECODE =:sTypeCode AND "
       "D.ALLOCPER <> 100 order by D.ACCTCODE",
       {{"iCoyCode", int64_t{1}}, {"sTypeCode", S("EXP")}},
       {"ACCTCODE"},
       {"200"}},
      {"SELECT * FROM CBACCDET WHERE COYCODE =:sCoyCode ORDER BY ACCTCODE",
       {{"sCoyCode", S("1")}},
       {"ACCTCODE", "DESC"},
       {"100|Sales", "200|Power", "210|Rent"}},
      // 4: BETWEEN on dates; the deleted row (2024-04-06) stays hidden.
      {"SELECT * FROM CBACTTR A WHERE A.COYCODE =:iCoyCode AND A.ACCTCODE =:sAcctCode AND "
       "(A.TRANDATE BETWEEN :StartDate AND :EndDate) ORDER BY A.TRANDATE",
       {{"iCoyCode", int64_t{1}},
        {"sAcctCode", S("100")},
        {"StartDate", kStart},
        {"EndDate", kEnd}},
       {"TRANDATE", "AMOUNT"},
       {"2024-04-05|115", "2024-05-10|230"}},
      {"SELECT * FROM CBACTTR A WHERE A.COYCODE =:iCoyCode AND A.ACCTCODE =:sAcctCode AND "
       "A.BNKTRNLNK <>:sBnkTrnLnk AND (A.TRANDATE BETWEEN :StartDate AND :EndDate) ORDER BY "
       "A.TRANDATE",
       {{"iCoyCode", int64_t{1}},
        {"sAcctCode", S("100")},
        {"sBnkTrnLnk", S("0-0-0")},
        {"StartDate", kStart},
        {"EndDate", kEnd}},
       {"TRANNUM"},
       {"2"}},
      {"SELECT * FROM CBACTTR C WHERE C.COYCODE =:sCoyCode AND C.BANKACCT =:sAcctNo AND "
       "(C.TRANDATE BETWEEN :StartDate AND :EndDate) ORDER BY C.TRANDATE,C.TRANNUM",
       {{"sCoyCode", S("1")}, {"sAcctNo", S("111")}, {"StartDate", kStart}, {"EndDate", kEnd}},
       {"TRANNUM"},
       {"1", "3", "2"}},
      {"SELECT * FROM CBACTTR WHERE COYCODE =:iCoyCode AND BNKLINKNO =:sBnkLinkNo AND REASON "
       "<>:sPay",
       {{"iCoyCode", int64_t{1}}, {"sBnkLinkNo", S("0-0-0")}, {"sPay", S("PAY")}},
       {"TRANNUM"},
       {"3"}},
      {"SELECT * FROM CBACTTR WHERE FULLCODE =:sAcctCode AND (TRANDATE BETWEEN :StartDate AND "
       ":EndDate) ORDER BY TRANDATE",
       {{"sAcctCode", S("0-100")}, {"StartDate", S("2024-04-06")}, {"EndDate", kEnd}},
       {"TRANNUM"},
       {"2"}},
      // 5: a join with aliases; SELECT * names a duplicate column after the first table.
      {"SELECT * FROM CBACTTR C, CBACCDET D WHERE D.COYCODE =:iCoyCode AND C.COYCODE = D.COYCODE "
       "AND C.ACCTCODE = D.ACCTCODE AND (C.TRANDATE BETWEEN :StartDate AND :EndDate) ORDER BY "
       "D.ACCTCODE,C.TRANDATE",
       {{"iCoyCode", int64_t{1}}, {"StartDate", kStart}, {"EndDate", kEnd}},
       {"ACCTCODE", "TRANDATE", "DESC"},
       {"100|2024-04-05|Invoice 1", "100|2024-05-10|Deposit", "200|2024-04-20|Power bill",
        "210|2024-06-30|Rent June"}},
      // 6: sums, also of no rows (NULL, not an error).
      {"SELECT SUM(AMOUNT) FROM CBACTTR WHERE COYCODE =:sCoyCode AND TRANTYPE =:sTranType AND "
       "(TRANDATE BETWEEN :StartDate AND :EndDate)",
       {{"sCoyCode", S("1")}, {"sTranType", S("I")}, {"StartDate", kStart}, {"EndDate", kEnd}},
       {"SUM(AMOUNT)"},
       {"345"}},
      {"SELECT SUM(AMOUNT) FROM CBACTTR WHERE COYCODE =:sCoyCode AND TRANTYPE =:sTranType AND "
       "(TRANDATE BETWEEN :StartDate AND :EndDate)",
       {{"sCoyCode", S("1")}, {"sTranType", S("X")}, {"StartDate", kStart}, {"EndDate", kEnd}},
       {"SUM(AMOUNT)"},
       {"NULL"}},
      {"SELECT SUM(C.AMOUNT) FROM CBACTTR C, CBACCDET D WHERE D.COYCODE =:iCoyCode AND C.COYCODE = "
       "D.COYCODE AND C.ACCTCODE = D.ACCTCODE and D.ALLOCPER <> 100 AND D.TYPECODE =:sTypeCode AND "
       "C.BNKTRNLNK <>:sBnkTrnLnk AND (C.TRANDATE BETWEEN :StartDate AND :EndDate)",
       {{"iCoyCode", int64_t{1}},
        {"sTypeCode", S("EXP")},
        {"sBnkTrnLnk", S("X")},
        {"StartDate", kStart},
        {"EndDate", kEnd}},
       {"SUM(C.AMOUNT)"},
       {"57.5"}},
      // 7: case-blind pickers through UPPER, and a join.
      {"SELECT * FROM CLIENTS C WHERE UPPER(C.LNAME) LIKE UPPER(:sLName) AND C.COYCODE =:iCoyCode "
       "ORDER BY C.LNAME",
       {{"sLName", S("sm%")}, {"iCoyCode", int64_t{1}}},
       {"CLICODE"},
       {"SMITH", "SMYTHE"}},
      {"SELECT CLICODE FROM CLIENTS WHERE COYCODE =:iCoyCode AND UPPER(CLICODE) LIKE "
       "UPPER(:sLName)",
       {{"iCoyCode", int64_t{1}}, {"sLName", S("%mit%")}},
       {"CLICODE"},
       {"SMITH"}},
      {"SELECT * FROM CLIENTS C, CLIWIP W WHERE C.COYCODE =:iCoyCode AND W.CLIENTCOY = C.CLIENTCOY "
       "ORDER BY C.LNAME",
       {{"iCoyCode", int64_t{1}}},
       {"CLICODE", "EMAILID"},
       {"SMITH|john@x.nz", "JONES|mary@x.nz"}},
      {"SELECT * FROM CLIENTS C, CLIWIP L WHERE C.COYCODE =:sCoyCode AND C.CLICODE =:sCliCode AND "
       "L.CLIENTCOY =:sClientCoy",
       {{"sCoyCode", S("2")}, {"sCliCode", S("SMITH")}, {"sClientCoy", S("SMITH-2")}},
       {"FULLNAME", "EMAILID"},
       {"Other Smith|other@x.nz"}},
      {"SELECT FULLNAME FROM CLIENTS WHERE CLIENTCOY = :sClientCoy",
       {{"sClientCoy", S("JONES-1")}},
       {"FULLNAME"},
       {"Mary Jones"}},
      {"SELECT CLICODE FROM CLIENTS WHERE COYCODE = :c AND OPEN = 0",
       {{"c", int64_t{1}}},
       {"CLICODE"},
       {"JONES"}},
      // 8: arithmetic in WHERE.
      {"SELECT * FROM Debtors D WHERE D.COYCODE =:iCoyCode AND D.AMOUNT <> (D.AMTPAID + D.REFUND + "
       "D.TOTCREDIT + D.WROFF) - (D.TOTDEBIT) order by D.CLICODE",
       {{"iCoyCode", int64_t{1}}},
       {"INVOICENO", "DUEDATE"},
       {"3|2024-04-20", "2|2024-06-01"}},
      {"SELECT * FROM DEBTORS WHERE COYCODE =:sCoyCode AND CLICODE =:sCliCode AND INVOICENO "
       "=:iInvoiceNo",
       {{"sCoyCode", S("1")}, {"sCliCode", S("SMITH")}, {"iInvoiceNo", S("2")}},
       {"AMOUNT"},
       {"200"}},
      // 9: <= on a date (the empty date sorts first), <> on a memo, ORDER BY two columns.
      {"SELECT * FROM CONTACTS WHERE COYCODE =:iCoyCode AND BIRTHDAY <=:BDay AND NOTES <>:sNotes "
       "ORDER BY BIRTHDAY, CONTCODE",
       {{"iCoyCode", int64_t{1}}, {"BDay", S("1985-01-01")}, {"sNotes", S("")}},
       {"CONTCODE", "BIRTHDAY", "NOTES"},
       {"C3||x", "C1|1980-06-15|likes tea"}},
      {"SELECT * FROM CONTACTS C WHERE C.CLIENTCOY =:sClientCoy ORDER BY C.LASTNAME",
       {{"sClientCoy", S("SMITH-1")}},
       {"LASTNAME"},
       {"Adams", "Brown"}},
      {"SELECT * FROM CONTACTS WHERE COYCODE =:iCoyCode AND BIRTHDAY =:dtDate ORDER BY LASTNAME",
       {{"iCoyCode", int64_t{1}}, {"dtDate", S("1990-01-02")}},
       {"LASTNAME"},
       {"Adams"}},
  };
  for (const Case& c : cases) {
    // Puts the statement's text on each failure reported in this pass, including those raised
    // inside run().
    SCOPED_TRACE(c.sql);
    // An EXPECT, so one wrong statement does not hide the results of those after it.
    EXPECT_EQ(run(c.sql, c.params, c.cols), c.rows);
  }
}

}  // namespace
}  // namespace dbf
