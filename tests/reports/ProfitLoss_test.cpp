/*
 * Checks the income statement and the revenue statement row by row, then the dialog that previews
 * them. The books are written first; the figures for the year are read from them, turned into
 * statement rows and flattened to text, which is compared with rows worked out by hand. The income
 * statement's net is also held to the earnings on the balance sheet, which must be the same money.
 * The dialog tests run a script against the real window and read the exported PDF back, so they
 * cover the way from the boxes to the printed page.
 */
#include "reports/ProfitLoss.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "balance_fixture.h"
#include "common/format.h"
#include "report/export.h"
#include "report/preview.h"
#include "reports/BalanceSheet.h"
#include "support/report_readback.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using testing::kYearEnd;
using testing::kYearStart;
using ui::Driver;
using ui::testing::GTestScript;

// Flattens a row to "code|caption|first|second", so a whole statement compares as one list and an
// empty column still keeps its place. The row's inner field is left out, and a change there would
// not fail these tests.
QStringList statementColumns(const std::vector<StatementRow>& rows) {
  QStringList out;
  for (const StatementRow& r : rows)
    out << QStringList{r.code, r.caption, r.first, r.second}.join(u'|');
  return out;
}

// The depreciation caption carries the dates of the period, so it is put together from the same
// two dates the tests read with.
const QString kDepreciationLine = QStringLiteral("Depreciation for the period :  ") +
                                  common::shortDate(kYearStart) + " to " +
                                  common::shortDate(kYearEnd);

// The helpers read company 1 over the same year, so two statements compared in a test always speak
// of the same period. The folder is declared before the books, which are constructed from it.
class ProfitLossTest : public ::testing::Test {
 protected:
  // Connects on first use, so a test can write its books beforehand. Later calls share the
  // connection, and rows added between two reads must still be picked up.
  data::Connection& connected() {
    if (!conn.isConnected()) conn.connect();
    return conn;
  }
  // The period goes in twice: once to choose the lines, and once because the statement prints its
  // dates in the depreciation row.
  QStringList income() {
    return statementColumns(incomeStatementRows(
        readBalanceFigures(connected(), 1, {kYearStart, kYearEnd}), {kYearStart, kYearEnd}));
  }
  // The figures are read the same way whatever the boxes say; the boxes only take effect when the
  // rows are made.
  QStringList revenue(bool excludeTax, bool taxableOnly) {
    return statementColumns(revenueStatementRows(
        readPeriodFigures(connected(), 1, {kYearStart, kYearEnd}, Selection::Audit), excludeTax,
        taxableOnly));
  }
  // The balance sheet's earnings line, whichever caption it has.
  QString sheetEarnings() {
    for (const StatementRow& r :
         balanceSheetRows(readBalanceFigures(connected(), 1, {kYearStart, kYearEnd})))
      if (r.caption == u"Current year earnings :" || r.caption == u"Loss this year :")
        return r.second;
    // An empty string equals no printed amount, so a sheet without an earnings row fails the
    // comparison.
    return {};
  }
  // The last row is the net one and its amount is in the fourth field: "|Net revenue : ||6900.00"
  // gives "6900.00". There must be at least one row, since last() may not be called on an empty
  // list.
  static QString net(const QStringList& rows) { return rows.last().section(u'|', 3); }
  testsupport::DataFolder df;
  testing::BalanceBooks books{df};
  data::Connection conn;
};

// Income is 2200.00 + 5000.00 + 1000.00 = 8200.00 and expenses are 600.00 + 200.00 + 300.00 +
// 200.00 = 1300.00, which leaves 6900.00. Amounts are without GST. Equipment, which the revenue
// statement lists at its full price, is not a row here; depreciation is charged for the period.
TEST_F(ProfitLossTest, TheWorkedYearsIncomeStatementNetsToTheBalanceSheetsEarnings) {
  books.frame();
  books.workedYear();
  const QStringList expected = {
      "200|Sales|2200.00|",
      "300|Capital|5000.00|",
      "|Credit sales - unpaid|1000.00|",
      "|Total Income :|8200.00|",
      "410|Materials||600.00",
      "|Purchases - to pay :||200.00",
      "|" + kDepreciationLine + "||300.00",
      "|Bad debts written off||200.00",
      "|Total Expenses||1300.00",
      "|Net revenue : ||6900.00",
  };
  EXPECT_EQ(income(), expected);
  EXPECT_EQ(sheetEarnings(), "6900.00");

  // A bill of 100.00 before GST is paid with 140.00. Materials rise by 140.00 while purchases to
  // pay change by 100.00 - 140.00 = -40.00, so the net falls by the bill's 100.00 and not by what
  // was paid: 6900.00 becomes 6800.00.
  books.bill(QDate(2026, 6, 1), 115.00, 15.00);
  books.billPayment("410", QDate(2026, 6, 2), 161.00, 21.00);
  EXPECT_EQ(net(income()), "6800.00");
  EXPECT_EQ(sheetEarnings(), "6800.00");
}

// An invoice of 100.00 before GST is paid in full, then 20.00 of it is refunded through an expense
// account, so the net is 80.00. The refund is stored both as a cheque and as an account line;
// taking it off the unpaid sales as well would leave 60.00.
TEST_F(ProfitLossTest, ARefundedInvoiceNetsToTheBalanceSheetsEarnings) {
  books.frame();
  books.account("420", "EXP", "Refunds", 1);
  books.invoice(QDate(2026, 5, 1), 115.00, 15.00);
  books.receipt("200", QDate(2026, 5, 10), 115.00, 15.00);
  df.addRow("CBChhdr", {{"COYCODE", "1"},
                        {"CLICODE", "SMITH"},
                        {"CHQDATE", QDate(2026, 5, 20)},
                        {"AMOUNT", 23.00},
                        {"BUSAMT", 23.00},
                        {"GSTAMT", 3.00}});
  books.line("420", QDate(2026, 5, 20), 23.00, 3.00, 0, "E", "CHQ", true);
  const QStringList rows = income();
  EXPECT_TRUE(rows.contains("|Credit sales - unpaid|0.00|")) << "the refund is charged once";
  EXPECT_EQ(net(rows), "80.00");
  EXPECT_EQ(sheetEarnings(), "80.00");
}

// Leaving out tax lowers Sales from 2530.00 to 2200.00 but not Capital, which carries none. The
// taxable box drops Capital and Equipment altogether, from the rows and from the totals. With both
// boxes on, 2200.00 - 600.00 leaves 1600.00.
TEST_F(ProfitLossTest, TheRevenueStatementAddsAsItsBoxesSay) {
  books.frame();
  books.workedYear();
  struct Case {
    bool excludeTax, taxableOnly;
    QStringList rows;
  };
  const Case cases[] = {
      {false,
       false,
       {"200|Sales|2530.00|", "300|Capital|5000.00|", "|Total Income :|7530.00|",
        "410|Materials||690.00", "450|Equipment||3450.00", "|Total Expenses||4140.00",
        "|Net revenue : ||3390.00"}},
      {true,
       false,
       {"200|Sales|2200.00|", "300|Capital|5000.00|", "|Total Income :|7200.00|",
        "410|Materials||600.00", "450|Equipment||3000.00", "|Total Expenses||3600.00",
        "|Net revenue : ||3600.00"}},
      {false,
       true,
       {"200|Sales|2530.00|", "|Total Income :|2530.00|", "410|Materials||690.00",
        "|Total Expenses||690.00", "|Net revenue : ||1840.00"}},
      {true,
       true,
       {"200|Sales|2200.00|", "|Total Income :|2200.00|", "410|Materials||600.00",
        "|Total Expenses||600.00", "|Net revenue : ||1600.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "exclude " << c.excludeTax << " taxable " << c.taxableOnly);
    EXPECT_EQ(revenue(c.excludeTax, c.taxableOnly), c.rows);
  }
}

// What the layout prints from: the sums read with no line kept agree with the lines, a line of
// AMOUNT 0 with a business share and another company's line adding nothing.
TEST_F(ProfitLossTest, TheRevenueStatementsSumsReadWithoutLinesAreTheLinesSums) {
  books.frame();
  books.workedYear();
  // An amount of 0 with a business share of 40.00 would add 40.00 under the taxable box if the
  // share were taken alone, so the rule for a line of no amount must hold in the summed read too.
  books.line("200", QDate(2026, 6, 1), 0, 0, 40.00, "I", "DEP", true);
  books.line("410", QDate(2026, 6, 2), 57.50, 7.50, 0, "I", "DEP", false);
  df.addRow(
      "CBActTr",
      {{"COYCODE", "2"}, {"ACCTCODE", "200"}, {"TRANDATE", QDate(2026, 6, 3)}, {"AMOUNT", 999.00}});
  // The expected side is revenue(), which works from the lines themselves, and the four pairs of
  // boxes are each compared in full.
  for (const bool excludeTax : {false, true})
    for (const bool taxableOnly : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "exclude " << excludeTax << " taxable " << taxableOnly);
      EXPECT_EQ(
          statementColumns(revenueStatementRows(
              readStatedSums(connected(), 1, {kYearStart, kYearEnd}), excludeTax, taxableOnly)),
          revenue(excludeTax, taxableOnly));
    }
}

// The taxable box picks the business share over the whole amount, and the tax box takes off the
// GST belonging to whichever was picked: 115.00 - 15.00 = 100.00, or -57.50 + 7.50 = -50.00. With
// the amount at 0 the share still set on the line is ignored.
TEST_F(ProfitLossTest, LineContributionByTheBoxes) {
  LineFigures line;
  line.amount = 115.00;
  line.gst = 15.00;
  line.business = -57.50;  // half private, against its account's type
  line.businessGst = -7.50;
  EXPECT_DOUBLE_EQ(revenueContribution(line, false, false), 115.00);
  EXPECT_DOUBLE_EQ(revenueContribution(line, true, false), 100.00);
  EXPECT_DOUBLE_EQ(revenueContribution(line, false, true), -57.50);
  EXPECT_DOUBLE_EQ(revenueContribution(line, true, true), -50.00);
  line.amount = 0;
  EXPECT_DOUBLE_EQ(revenueContribution(line, true, true), 0.0)
      << "a line of no amount adds nothing";
}

// Before GST, 120.00 is received on an invoice of 100.00 and 140.00 paid on a bill of 100.00. The
// unpaid rows go to -20.00 and -40.00, which brings each total back to the 100.00 billed. Cutting
// them off at zero would leave totals of 120.00 and 140.00.
TEST_F(ProfitLossTest, OverpaidSalesAndBillsKeepTheirSigns) {
  books.frame();
  books.invoice(QDate(2026, 5, 1), 115.00, 15.00);
  books.receipt("200", QDate(2026, 5, 10), 138.00, 18.00);
  books.bill(QDate(2026, 6, 1), 115.00, 15.00);
  books.billPayment("410", QDate(2026, 6, 2), 161.00, 21.00);
  const QStringList rows = income();
  EXPECT_TRUE(rows.contains("|Credit sales - unpaid|-20.00|")) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains("|Total Income :|100.00|"));
  EXPECT_TRUE(rows.contains("|Purchases - to pay :||-40.00"));
  EXPECT_TRUE(rows.contains("|Total Expenses||100.00"));
  EXPECT_EQ(net(rows), sheetEarnings());
}

// Three additions to the worked year: an account whose one line has no amount, a wholly private
// income account, and a line of company 2. Only the private account's 40.00 may change a total.
TEST_F(ProfitLossTest, WhichAccountsAndLinesCount) {
  books.frame();
  books.workedYear();
  books.account("220", "INC", "Nothing sold", 1);
  books.line("220", QDate(2026, 5, 2), 0, 0, 0, "I", "IMP", false);
  // ALLOCPER 100 makes the account wholly private. Its 40.00 must still appear in both statements,
  // taking the totals from 7530.00 to 7570.00 and from 8200.00 to 8240.00.
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "250"},
                         {"TYPECODE", "INC"},
                         {"DESCR", "Private"},
                         {"INCLPL", 1},
                         {"ALLOCPER", 100},
                         {"LINKCODE", "0"},
                         {"FULLCODE", "0-250"}});
  books.line("250", QDate(2026, 5, 3), 40.00, 0, 0, "I", "IMP", false);
  df.addRow("CBActTr", {{"COYCODE", "2"},
                        {"ACCTCODE", "200"},
                        {"FULLCODE", "0-200"},
                        {"TRANDATE", QDate(2026, 5, 4)},
                        {"AMOUNT", 999.00},
                        {"TRANTYPE", "I"},
                        {"REASON", "IMP"}});
  const QStringList rev = revenue(false, false);
  EXPECT_TRUE(rev.contains("200|Sales|2530.00|")) << "another company's line never counts";
  EXPECT_TRUE(rev.contains("250|Private|40.00|")) << "a wholly private account is listed";
  EXPECT_TRUE(rev.contains("|Total Income :|7570.00|"));
  const QStringList inc = income();
  EXPECT_EQ(inc.first(), "200|Sales|2200.00|");
  EXPECT_TRUE(inc.contains("250|Private|40.00|")) << "income counts whole, private or not";
  EXPECT_TRUE(inc.contains("|Total Income :|8240.00|"));
  // Checked on both statements together: an account that adds up to nothing gets no row, though it
  // has a line.
  for (const QString& row : rev + inc) EXPECT_FALSE(row.startsWith("220|")) << "no amount";
}

// Rows that do not come from an account, such as unpaid sales or depreciation, must survive when
// their section has no accounts. Without expense accounts it is 8200.00 - 700.00 = 7500.00;
// without income accounts 1000.00 - 1300.00 = -300.00, a loss.
TEST_F(ProfitLossTest, ASectionWithoutAccountsStillNetsToTheEarnings) {
  struct Case {
    const char* name;
    std::vector<const char*> untyped;  // accounts made neither income nor expense
    QStringList rows;
    QString net;
  };
  const Case cases[] = {
      {"no expense account",
       {"410"},
       {"|Purchases - to pay :||200.00", "|" + kDepreciationLine + "||300.00",
        "|Bad debts written off||200.00", "|Total Expenses||700.00"},
       "7500.00"},
      {"no income account",
       {"200", "300"},
       {"|Credit sales - unpaid|1000.00|", "|Total Income :|1000.00|", "410|Materials||600.00",
        "|Total Expenses||1300.00"},
       "-300.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, books and connection, since the change of type made for one
    // would otherwise carry over to the next.
    testsupport::DataFolder folder;
    testing::BalanceBooks b{folder};
    b.frame();
    b.workedYear();
    // Type OTH belongs to neither section, so the account's money leaves the statement: 600.00 of
    // Materials in the first case, 7200.00 of Sales and Capital in the second.
    for (const char* code : c.untyped)
      testsupport::updateRows("CBAccDet", "ACCTCODE", code, {{"TYPECODE", "OTH"}});
    data::Connection fresh;
    fresh.connect();
    const BalanceFigures f = readBalanceFigures(fresh, 1, {kYearStart, kYearEnd});
    const QStringList rows = statementColumns(incomeStatementRows(f, {kYearStart, kYearEnd}));
    for (const QString& row : c.rows)
      EXPECT_TRUE(rows.contains(row)) << row.toStdString() << "\n"
                                      << rows.join(u'\n').toStdString();
    // The printed net and the balance sheet's earnings come from the same figures but are worked
    // out separately, so each is held to the worked amount.
    EXPECT_EQ(rows.last(), "|Net revenue : ||" + c.net);
    EXPECT_EQ(signedMoney(f.sheetEarnings()), c.net);
  }
}

// No line can lie in a period that runs backwards, so no account is listed, but the two totals and
// the net are still printed as 0.00.
TEST_F(ProfitLossTest, ToBeforeFromGivesTheRulesFigures) {
  books.frame();
  books.workedYear();
  const Period backwards{kYearEnd, kYearStart};
  const QStringList rev = statementColumns(revenueStatementRows(
      readPeriodFigures(connected(), 1, backwards, Selection::Audit), false, false));
  EXPECT_EQ(rev, (QStringList{"|Total Income :|0.00|", "|Total Expenses||0.00",
                              "|Net revenue : ||0.00"}));
}

// The dialog: defaults, boxes, both reports previewed and read back from PDF.
TEST_F(ProfitLossTest, TheDialogPreviewsEitherStatementAndKeepsItsBoxes) {
  books.frame();
  books.workedYear();
  // Takes the name and full contents of each file in the data folder, so that a changed, added or
  // removed file shows when two such copies are compared.
  auto bytes = [this] {
    std::map<std::string, std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(df.path())) {
      std::ifstream in(f.path(), std::ios::binary);
      out[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  };
  const auto before = bytes();
  QTemporaryDir dir;
  GTestScript script;
  // Only queues the steps: they run once showModal below has the window open, which is why the
  // script is set up before the dialog exists.
  script.expectWindow<TProfitandLostForm>([&](TProfitandLostForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Revenue statement for : Acme Ltd");
    for (const char* box : {"CheckBox3", "CheckBox4", "CheckBox5"})
      EXPECT_FALSE(d.find<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(d.find<QCheckBox>("CheckBox5")->text(),
              "Income statement (includes depreciation, bills payable and receivable, tax paid)");
    // The dialog opens on the year from the last 1 April up to today. On 15 February 2027 that is
    // 1 April 2026; on 3 May 2027 it is 1 April 2027.
    const QDate today = QDate::currentDate();
    auto defaults = [&d, &today] {
      EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), today);
      EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(),
                QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1));
    };
    defaults();
    auto preview = [&](const QString& name) {
      // The dates are set for each preview because the dialog goes back to its defaults after one,
      // as the check behind the click confirms.
      d.setDate("FromDatePicker", kYearStart);
      d.setDate("ToDatePicker", kYearEnd);
      QString text;
      // Has to be queued before the click that opens the preview. The callback fills text by
      // reference; if one of its ASSERTs fails it returns early, text stays empty, and the
      // caller's checks for the wording fail too.
      script.expectModeless([&](QWidget& m) {
        auto* p = qobject_cast<report::PreviewWindow*>(&m);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(
            report::exportDocument(testsupport::shownPages(*p), report::ExportFormat::Pdf, path)
                .ok);
        // simplified() turns runs of blanks and line breaks into single spaces, so a caption and
        // the amount in a column beside it can be matched as one phrase.
        text = testsupport::pdfText(path).simplified();
        p->reject();
      });
      d.click("PreviewBtn");
      defaults();
      return text;
    };
    const QString between =
        "Between : " + common::shortDate(kYearStart) + " and " + common::shortDate(kYearEnd);
    // With tax left out the net is 3600.00; with the box clear it would be 3390.00, so the amount
    // proves that the box reached the report.
    d.find<QCheckBox>("CheckBox3")->setChecked(true);
    const QString rev = preview("rev.pdf");
    for (const QString& s : {QStringLiteral("Revenue Statement for : Acme Ltd"), between,
                             QStringLiteral("CBBusRevRpt"), QStringLiteral("3600.00")})
      EXPECT_TRUE(rev.contains(s)) << s.toStdString() << "\n" << rev.toStdString();
    EXPECT_TRUE(d.find<QCheckBox>("CheckBox3")->isChecked()) << "the boxes keep their state";
    // CheckBox3 is still ticked here, and the income statement must come out with its usual
    // 6900.00 all the same.
    d.find<QCheckBox>("CheckBox5")->setChecked(true);
    const QString inc = preview("inc.pdf");
    for (const QString& s : {QStringLiteral("Income Statement for : Acme Ltd"), between,
                             QStringLiteral("Net revenue : 6900.00")})
      EXPECT_TRUE(inc.contains(s)) << s.toStdString() << "\n" << inc.toStdString();
    EXPECT_FALSE(inc.contains("CBBusRevRpt"));
    d.click("ExitBtn");
  });
  TProfitandLostForm dialog(nullptr);
  // The company is set before the window is shown, as its title and both reports name it.
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  // Catches a window that never came: the checks inside the callbacks would then not have run, and
  // could not have failed.
  EXPECT_TRUE(script.finished());
  // Compared with == inside EXPECT_TRUE, so that a failure does not print the contents of the data
  // files.
  EXPECT_TRUE(bytes() == before) << "nothing is written";
}

// A table that cannot be read must stop the report with a message naming it, and not print a
// statement that lacks its figures.
TEST_F(ProfitLossTest, AMissingTableIsNamedAndNoReportShows) {
  books.frame();
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (f.path().stem().string() == "Writeoff") std::filesystem::remove(f.path());
  GTestScript script;
  script.expectWindow<TProfitandLostForm>([&script](TProfitandLostForm&, Driver& d) {
    d.find<QCheckBox>("CheckBox5")->setChecked(true);
    // Queued before the click, since the message comes up while the click is being handled. The
    // dialog stays open after it, so the script still has to leave through ExitBtn for showModal
    // to return.
    script.expectMessage(
        {.text = "The table Writeoff cannot be read.", .kind = ui::MessageKind::Error});
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
  TProfitandLostForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace reports
