/*
 * Renders the transaction report layouts over the quarter's books and compares the page texts with
 * figures worked out by hand. The fixture fills the data folder, connects, and gives each layout
 * the same company, period and print date before rendering it. Tests then look for runs of
 * neighbouring texts, which ties an amount to its line and column without fixing its position on
 * the page. The twin layouts add a business amount column, and the last test follows four layouts
 * through to exported PDF files.
 */
#include "reports/CBTranRpt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "quarter_fixture.h"
#include "report/export.h"
#include "report/renderer.h"
#include "reports/AJAudRpt.h"
#include "support/report_readback.h"

namespace reports {
namespace {

using testsupport::pageTexts;
using testsupport::pdfText;

class TranReportTest : public ::testing::Test {
 protected:
  // The books are written before the connection is opened, and the layouts built in the tests read
  // through that connection.
  void SetUp() override {
    testing::addQuarterBooks(df);
    conn.connect();
  }
  // The layout's texts, blanks left out, with the quarter as its period.
  QStringList texts(JournalLayout& r, bool excludeTax = false) {
    // Company, period, tax choice and print date are set afresh on each call. A layout can
    // therefore be used twice with a different tax choice, but dates a test has set itself would
    // be overwritten.
    r.iCoyCode = 1;
    r.bFromDate = true;
    r.dFromDate = QDate(2026, 7, 1);
    r.dToDate = QDate(2026, 9, 30);
    r.bExcludeTax = excludeTax;
    r.printDate = QDate(2026, 10, 2);
    QStringList out;
    for (const QString& t : pageTexts(report::render(r)))
      if (!t.isEmpty()) out << t;
    return out;
  }
  // `run` appears in `all` as consecutive texts.
  static bool hasRun(const QStringList& all, const QStringList& run) {
    // The bound is written as a sum so that a run longer than the list gives no pass through the
    // loop and the answer is false.
    for (qsizetype i = 0; i + run.size() <= all.size(); ++i)
      if (all.mid(i, run.size()) == run) return true;
    return false;
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

// Variadic because the preprocessor splits a braced list at its commas; __VA_ARGS__ puts the
// pieces together again inside the QStringList. On failure the whole page is printed, joined by
// bars.
#define EXPECT_RUN(all, ...) \
  EXPECT_TRUE(hasRun(all, QStringList(__VA_ARGS__))) << (all).join(u'|').toStdString()

// Expense lines were matched by FULLCODE alone: another company's line of the same account code
// printed and filled the account's total. Business amounts were the stored BUSAMT, which cheque
// lines leave 0. A partly private line's business amount less tax took off the whole line's GST,
// not its business share's (138.00 less 30.00 for the 40 % private fuel, not less 18.00).
TEST_F(TranReportTest, AllEntriesListsTheCompanysLinesByAccount) {
  TAllJournalEntriesReport plain(conn);
  const QStringList t = texts(plain);
  EXPECT_RUN(t, {"Printed on : 2 October 2026",
                 "Page No: 1",
                 "Income & Expense Report - All Journal Entries",
                 "AllCshTRpt",
                 "All journal transactions for :  Acme Ltd",
                 "From : 1/07/2026 to 30/09/2026",
                 "Account Code",
                 "Narrative",
                 "Ref.",
                 "Transaction Date",
                 "Total",
                 "Tax.",
                 "Income :",
                 "200",
                 "Sales",
                 "Banked receipt",
                 "R1",
                 "10 July 2026",
                 "345.00",
                 "45.00"});
  // Banked receipt 345.00, cash sale 69.00 and journal 80.00 make 494.00, with tax of 45.00 and
  // 9.00. The run goes on into the expense heading, so nothing may be printed between the two
  // sections.
  EXPECT_RUN(t, {"Total this account : ", "494.00", "54.00", "Total Income :", "494.00", "54.00",
                 "Expenses :", "410", "Materials"});
  EXPECT_RUN(t, {"430", "Vehicle", "Fuel", "R6", "20 July 2026", "230.00", "30.00"});
  // Expenses are 172.50 + 230.00 + 50.00 = 452.50, and 494.00 less that leaves 41.50. The tax
  // column nets the same way: 54.00 - 52.50 = 1.50.
  EXPECT_RUN(t, {"480", "Drawings", "Own use", "R7", "1 August 2026", "50.00", "0.00",
                 "Total this account :", "50.00", "0.00", "Total Expenses", "452.50", "52.50",
                 "Net revenue : ", "41.50", "1.50"});
  EXPECT_FALSE(t.contains("Other's")) << "company 2's line";
  EXPECT_FALSE(t.contains("Before"));

  TTAAllJournalEntriesReport twin(conn);
  const QStringList b = texts(twin);
  EXPECT_RUN(b, {"Total", "Business Amount", "G.S.T. "});
  // The twin prints the date in its short form, so its runs cannot be shared with the plain
  // listing above.
  EXPECT_RUN(b, {"Banked receipt", "R1", "10/07/2026", "345.00", "345.00", "45.00"});
  EXPECT_RUN(b, {"Total this account : ", "494.00", "494.00", "54.00"});
  EXPECT_RUN(b, {"Fuel", "R6", "20/07/2026", "230.00", "138.00", "30.00"});
  // A wholly private account keeps its full amount in the total column but counts 0.00 as
  // business.
  EXPECT_RUN(b, {"Own use", "R7", "1/08/2026", "50.00", "0.00", "0.00"});
  // The business column nets by itself: 494.00 - 172.50 - 138.00 - 0.00 = 183.50. Total and tax
  // are the same as in the plain report.
  EXPECT_RUN(b, {"Net revenue : ", "41.50", "183.50", "1.50"});
  // Leaving tax out changes the business column alone; the total and tax columns still show the
  // stored amounts.
  const QStringList x = texts(twin, true);
  EXPECT_RUN(x, {"Banked receipt", "R1", "10/07/2026", "345.00", "300.00", "45.00"});
  EXPECT_RUN(x, {"Cash sale", "R2", "5/08/2026", "69.00", "60.00", "9.00"});
  EXPECT_RUN(x, {"Total this account : ", "494.00", "440.00", "54.00"});
  EXPECT_RUN(x, {"Timber", "R5", "15/07/2026", "172.50", "150.00", "22.50"});
  EXPECT_RUN(x, {"Fuel", "R6", "20/07/2026", "230.00", "120.00", "30.00"});
  // 440.00 of income less 150.00 for timber and 120.00 for fuel gives 170.00.
  EXPECT_RUN(x, {"Net revenue : ", "41.50", "170.00", "1.50"});
}

TEST_F(TranReportTest, SummaryAndCashOnly) {
  TSummaryJournalEntriesReport summary(conn);
  const QStringList s = texts(summary);
  EXPECT_RUN(s, {"Income & Expense Report - Summary of all Journal Entries", "SumCshTRpt",
                 "All cash transactions for :  Acme Ltd"});
  // The summary's 414.00 is 345.00 + 69.00. The 80.00 journal that the full listing has under the
  // same account is not in it.
  EXPECT_RUN(s, {"Total Amount", "Business Amount", "Tax", "Income :", "200", "Sales",
                 "Total this account", "414.00", "414.00", "54.00"});
  EXPECT_RUN(s, {"410", "Materials", "Total this account", "172.50", "172.50", "22.50"});
  EXPECT_RUN(s, {"430", "Vehicle", "Total this account", "230.00", "138.00", "30.00"});
  // Net of the business amounts: 414.00 - 172.50 - 138.00 = 103.50.
  EXPECT_RUN(s, {"Net revenue : ", "103.50"});
  EXPECT_FALSE(s.contains("Drawings"));
  EXPECT_FALSE(s.contains("Banked receipt")) << "no lines";
  const QStringList sx = texts(summary, true);
  // With tax left out the net becomes 360.00 - 150.00 - 120.00 = 90.00.
  for (const QStringList& run :
       {QStringList{"414.00", "360.00", "54.00"}, QStringList{"172.50", "150.00", "22.50"},
        QStringList{"230.00", "120.00", "30.00"}, QStringList{"Net revenue : ", "90.00"}})
    EXPECT_RUN(sx, run);
  TTASummaryJournalEntriesReport twin(conn);
  // Compares the complete text lists, headings included, so the two summaries must stay alike in
  // wording as well as in figures.
  EXPECT_EQ(texts(twin, true), sx);

  TCashEntriesOnlyReport cash(conn);
  const QStringList c = texts(cash);
  EXPECT_RUN(c, {"Cash Transactions (not banked)  Report - All Entries", "AllCshTRpt",
                 "Nonbank cash transactions for :  Acme Ltd"});
  // The cash sale and the journal are the unbanked lines of the quarter, 69.00 + 80.00 = 149.00.
  // The run is carried to the end to show that an empty expense section still prints its heading
  // and a total of 0.00.
  EXPECT_RUN(c, {"200",
                 "Sales",
                 "Cash sale",
                 "R2",
                 "5 August 2026",
                 "69.00",
                 "9.00",
                 "Journal",
                 "R3",
                 "1 September 2026",
                 "80.00",
                 "0.00",
                 "Total this account : ",
                 "149.00",
                 "9.00",
                 "Total Income :",
                 "149.00",
                 "9.00",
                 "Expenses :",
                 "Total Expenses",
                 "0.00",
                 "0.00",
                 "Net revenue : ",
                 "149.00",
                 "9.00"});
  EXPECT_FALSE(c.contains("Banked receipt"));
}

TEST_F(TranReportTest, AuditListsEveryLineByAccountThenDate) {
  TAllJournalAuditRptForm audit(conn);
  const QStringList a = texts(audit);
  EXPECT_RUN(a, {"Printed on : 2 October 2026",
                 "Page : 1",
                 "Cash  Journal Audit Report",
                 "AJAudRp1",
                 "For :  Acme Ltd",
                 "From : 1/07/2026 to 30/09/2026",
                 "Account",
                 "Narrative",
                 "Reason",
                 "Trans No.",
                 "Date",
                 "Amount",
                 "Tax",
                 "200",
                 "Banked receipt",
                 "REC",
                 "1",
                 "10 July 2026",
                 "345.00",
                 "45.00",
                 "200",
                 "Cash sale"});
  // The journal of 1 September is the last line of account 200, and the next line already belongs
  // to 410, although Timber is dated 15 July: account comes before date in the sort.
  EXPECT_RUN(a,
             {"200", "Journal", "JNL", "3", "1 September 2026", "80.00", "0.00", "410", "Timber"});
  EXPECT_RUN(a, {"Balances", "41.50", "1.50"});
  EXPECT_FALSE(a.contains("Other's"));
  TTAAllJournalAuditRptForm twin(conn);
  EXPECT_RUN(texts(twin), {"Balances", "41.50", "183.50", "1.50"});
  EXPECT_RUN(texts(twin, true), {"Balances", "41.50", "170.00", "1.50"});

  // An empty period: headings and 0.00.
  audit.dFromDate = QDate(2026, 10, 1);
  // From is now one day after To, so no date can fall in the period. The layout is rendered
  // directly below because texts() would put the quarter back.
  audit.dToDate = QDate(2026, 9, 30);
  QStringList empty;
  for (const QString& s : pageTexts(report::render(audit)))
    if (!s.isEmpty()) empty << s;
  EXPECT_RUN(empty, {"Amount", "Tax", "Balances", "0.00", "0.00"});
}

// The selected-account listing took every company's lines of the code.
TEST_F(TranReportTest, SelectedAccountListsOnlyTheCompanysLines) {
  TSelAcctTranRptForm sel(conn);
  sel.sAcctCode = QStringLiteral("410");
  const QStringList s = texts(sel);
  EXPECT_RUN(s, {"Journal Audit Report - Selected Account", "CBAcTrRp", "For :  Acme Ltd"});
  EXPECT_RUN(s, {"410", "Materials", "Timber", "CHQ", "5", "15 July 2026", "172.50", "22.50",
                 "172.50", "22.50"});
  EXPECT_FALSE(s.contains("Other's"));
  // The twin adds the business amount between total and tax, and the account total repeats the
  // single line's three figures.
  TTASelAcctTranRptForm twin(conn);
  twin.sAcctCode = QStringLiteral("430");
  EXPECT_RUN(texts(twin, true), {"Fuel", "CHQ", "6", "20/07/2026", "230.00", "120.00", "30.00",
                                 "230.00", "120.00", "30.00"});
  sel.sAcctCode = QStringLiteral("999");
  const QStringList none = texts(sel);
  // An account without lines prints no totals at all, unlike the audit report, which ends with
  // balances of 0.00.
  EXPECT_EQ(none.last(), "Tax") << "only the title and the headings";
}

TEST_F(TranReportTest, PdfsCarryTheirIdentifiersOnLandscapeA4) {
  QTemporaryDir dir;
  TAllJournalEntriesReport all(conn);
  TSummaryJournalEntriesReport summary(conn);
  TAllJournalAuditRptForm audit(conn);
  TSelAcctTranRptForm sel(conn);
  sel.sAcctCode = QStringLiteral("410");
  struct Case {
    JournalLayout* layout;
    const char* identifier;
    const char* company;
  };
  for (const Case& c :
       {Case{&all, "AllCshTRpt", "All journal transactions for : Acme Ltd"},
        Case{&summary, "SumCshTRpt", "All cash transactions for : Acme Ltd"},
        Case{&audit, "AJAudRp1", "For : Acme Ltd"}, Case{&sel, "CBAcTrRp", "For : Acme Ltd"}}) {
    // The call to texts() below is made for its side effect: it gives the layout its company and
    // period. Its result is dropped and the layout is rendered again as a document.
    SCOPED_TRACE(c.identifier);
    (void)texts(*c.layout);
    const report::Document doc = report::render(*c.layout);
    ASSERT_FALSE(doc.pages.empty());
    // Page sizes are in millimetres; A4 on its side is 297 by 210.
    EXPECT_NEAR(doc.pages[0].size.width(), 297.0, 0.1);
    EXPECT_NEAR(doc.pages[0].size.height(), 210.0, 0.1);
    const QString path = dir.filePath(QString::fromLatin1(c.identifier) + ".pdf");
    ASSERT_TRUE(report::exportDocument(doc, report::ExportFormat::Pdf, path).ok);
    // Runs of white space are reduced to one blank, which is why the company lines in the cases
    // have a single blank after the colon where the layout's own text has two.
    const QString text = pdfText(path).simplified();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.identifier))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.company))) << text.toStdString();
  }
}

}  // namespace
}  // namespace reports
