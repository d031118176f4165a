#include "tools/ExportRules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

#include "data/connection.h"
#include "data/query.h"
#include "reports/PeriodSums.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "tools/ExportMYOB.h"
#include "tools/ExportText.h"
#include "tools/ExportTrevant.h"
#include "tools/export_support.h"

namespace tools {
namespace {

using testing::csvFields;
using testing::fileLines;

// The cash manager's text, the Quicken file and the Trevant table signed a row by its `TRANTYPE`
// alone, so a journal debit on an expense account, a client refund paid from an income account
// and a refund deposited onto an expense account came out on the other side from the one the
// income statement gives them. Each kind of line, stored as its writer stores it, against the
// statement's figure for its account, in every export.
TEST(ExportSides, EveryExportShowsEachLineOnTheIncomeStatementsSide) {
  testsupport::DataFolder df;
  for (const auto& [code, type, expCode] :
       {std::tuple{"SALES", "INC", "4-100"}, std::tuple{"REPAIRS", "EXP", "6-100"}})
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + code},
                           {"TYPECODE", type},
                           {"EXPCODE", expCode},
                           {"INCLPL", 1},
                           {"GSTAPPLIES", 1}});
  df.createTable("CASHMAN");

  const struct {
    const char* what;
    const char* acct;
    const char* reason;
    const char* type;
    double amount, busAmt, gst;
  } cases[] = {
      // the register: TRANTYPE by the account's type, BUSAMT = AMOUNT
      {"register deposit to income", "SALES", "DEP", "I", 115, 115, 15},
      {"register withdrawal for an expense", "REPAIRS", "WD", "E", 115, 115, 15},
      // the journal: a credit stored +, "I"; a debit stored -, "E"; no GST
      {"journal debit on expense", "REPAIRS", "JNL", "E", -50, -50, 0},
      {"journal credit on expense", "REPAIRS", "JNL", "I", 50, 50, 0},
      {"journal credit on income", "SALES", "JNL", "I", 50, 50, 0},
      {"journal debit on income", "SALES", "JNL", "E", -50, -50, 0},
      // cheque entry's refund to a client: the line's whole amount, "I" on an income account
      {"client refund by cheque on income", "SALES", "CHQ", "I", 230, 0, 30},
      // a deposit onto an expense account: the bank import stores it negative ("E"); another
      // program's pair may type it as income
      {"refund onto expense, stored negative", "REPAIRS", "DEP", "E", -23, 0, -3},
      {"refund onto expense, typed income", "REPAIRS", "DEP", "I", -23, 0, -3},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const QDate day(2025, 5, n);
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", c.acct},
                          {"LINKCODE", "0"},
                          {"FULLCODE", QStringLiteral("0-") + c.acct},
                          {"REF", QString::number(n)},
                          {"DESC", c.what},
                          {"AMOUNT", c.amount},
                          {"BUSAMT", c.busAmt},
                          {"GSTAMT", c.gst},
                          {"HASGST", c.gst != 0 ? 1 : 0},
                          {"TRANTYPE", c.type},
                          {"REASON", c.reason},
                          {"TRANNUM", n},
                          {"BANKACCT", "12-3100-0012345-00"},
                          {"HASBNKACCT", 1},
                          {"TRANDATE", day}});

    // The income statement of that day: the account's figure, positive when the line raises it.
    data::Connection conn;
    conn.connect();
    const reports::BalanceFigures f = reports::readBalanceFigures(conn, 1, {day, day});
    const bool income = std::string_view(c.acct) == "SALES";
    const reports::AccountBalance* account = nullptr;
    for (const reports::AccountBalance& a : income ? f.income : f.expense)
      if (a.code == QLatin1String(c.acct)) account = &a;
    ASSERT_NE(account, nullptr);
    const double gross = account->business, gst = account->gst, net = account->net();
    ASSERT_NE(gross, 0);
    // The same as money into the business, as the cash books sign it.
    const auto in = [&](double v) { return income ? v : 0.0 - v; };

    const JournalRows journal = selectJournal(conn, 1, day, day);
    conn.disconnect();
    ASSERT_EQ(journal.size(), 1u);
    const JournalRow& row = journal[0];

    const QStringList cashMan = cashManLine(row).split(u',');
    EXPECT_DOUBLE_EQ(cashMan[3].toDouble(), in(net)) << "CashMan.txt";
    EXPECT_DOUBLE_EQ(cashMan[4].toDouble(), in(gst)) << "CashMan.txt";

    const QStringList qif = quickenEntry(row).split(QStringLiteral("\r\n"));
    EXPECT_DOUBLE_EQ(qif[1].mid(1).toDouble(), in(gross)) << "TQXtoQuik.qif";

    EXPECT_DOUBLE_EQ(csvFields(excelLine(row))[9].toDouble(), gross) << "TQXExcel.csv";

    const TrevantResult t = exportTrevant(df.path(), journal, {"2-GSTR", "2-GSTP"}, day);
    ASSERT_TRUE(t.written) << t.message.toStdString();
    conn.connect();
    data::Query q(conn);
    q.setSql({"SELECT AMOUNT, GSTAMOUNT FROM CASHMAN"});
    std::vector<std::pair<double, double>> rows;
    q.forEachRow([&](const data::RowView& r) { rows.emplace_back(r.asFloat(0), r.asFloat(1)); });
    conn.disconnect();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows[0].first, in(net)) << "CASHMAN.DBF";
    EXPECT_DOUBLE_EQ(rows[0].second, in(gst)) << "CASHMAN.DBF";
    // Receipts total and payments total (as money out, negated) add to the line.
    EXPECT_DOUBLE_EQ(rows[1].first + rows[2].first, in(gross)) << "CASHMAN.DBF totals";

    // MYOB: the bank line of the money that moved, and the ledger line in the other column.
    testsupport::TempDir out;
    BankRow bank;
    bank.bankAcct = row.bankAcct;
    bank.tranNum = n;
    bank.tranDate = day;
    bank.amount = in(gross);
    ASSERT_TRUE(myobJournal(out.path(), {bank}, journal, QStringLiteral("1-1100")).written);
    const QStringList lines = fileLines(out.path() / "JOURNAL.txt");
    ASSERT_EQ(lines.size(), 4);
    const QStringList bankLine = csvFields(lines[1]), ledgerLine = csvFields(lines[2]);
    EXPECT_EQ(bankLine[4].isEmpty(), in(gross) < 0);
    EXPECT_EQ(ledgerLine[4].isEmpty(), in(gross) > 0) << "JOURNAL.txt: Debit raises an expense";
    EXPECT_EQ(ledgerLine[5].isEmpty(), in(gross) < 0) << "JOURNAL.txt: Credit raises income";
  }
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace tools
