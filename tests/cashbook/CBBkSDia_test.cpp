/*
 * Checks the bank statement on three levels: the rule for its default period, the report rendered
 * and read back as text, and the dialogue that chooses an account and opens a preview. The report
 * takes company, account and dates from fields set before rendering, and splits the signed amounts
 * of CBBnkTr into debits and credits with a total each. The dialogue test goes the whole way, from
 * picked account to exported PDF. PDF files are written to the test's own data folder and compared
 * after their blanks are simplified.
 */
#include "cashbook/CBBkSDia.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include "cashbook/CBAcLst.h"
#include "cashbook/CBBnkSRpt.h"
#include "data/connection.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::pageTexts;
using testsupport::pdfText;
using ui::Driver;
using ui::testing::GTestScript;

class BankStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    // This name ends up in the report's heading and in the dialogue's caption.
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}});
    // The accounts are at different banks, so a change of account must also change the bank code
    // and name shown.
    addStatementAccount("1", "010203", "1111111-00", "Cheque account");
    addStatementAccount("1", "020304", "2222222-00", "Savings");
  }
  void addStatementAccount(const char* coy, const char* bank, const char* acct, const char* desc) {
    df.addRow("CBBnkAct", {{"COYCODE", coy},
                           {"BANKCODE", bank},
                           {"ACCTNO", acct},
                           {"BANKLINK", QStringLiteral("%1-%2-%3").arg(coy, bank, acct)},
                           {"DESC", desc}});
  }
  // A negative amount is a withdrawal, a positive one a deposit. BANKCODE is 010203 even for
  // account 2222222-00, which is at bank 020304; the dialogue test still finds that row, so the
  // report does not choose by bank code. `num` is repeated in the text, so a printed line can be
  // traced to its row.
  void addStatementTran(int num, const QDate& date, double amount, const char* acct = "1111111-00",
                        int coy = 1) {
    df.addRow("CBBnkTr", {{"COYCODE", coy},
                          {"BANKCODE", "010203"},
                          {"BANKACCT", acct},
                          {"TRANNUM", num},
                          {"TRANDATE", date},
                          {"AMOUNT", amount},
                          {"SOURCE", "EFTPOS"},
                          {"REASON", QStringLiteral("Tran %1").arg(num)}});
  }
  testsupport::DataFolder df;
};

TEST(BankStatementPeriod, StartsOnTheFirstOfAprilOfTheFinancialYear) {
  // The cases lie on both sides of 1 April: 31 March 2024 still belongs to the year begun in 2023,
  // and the next day starts a new one. 1 January 2025 shows that the change of calendar year has
  // no effect.
  const struct {
    QDate today, from;
  } cases[] = {
      {QDate(2024, 3, 15), QDate(2023, 4, 1)}, {QDate(2024, 4, 1), QDate(2024, 4, 1)},
      {QDate(2024, 3, 31), QDate(2023, 4, 1)}, {QDate(2024, 12, 31), QDate(2024, 4, 1)},
      {QDate(2025, 1, 1), QDate(2024, 4, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(statementPeriodStart(c.today), c.from);
    // 30 days after 1 April is 1 May, the end date the dialogue proposes.
    EXPECT_EQ(statementPeriodStart(c.today).addDays(30).day(), 1) << "to the 1st of May";
  }
}

TEST_F(BankStatement, WithdrawalsAreDebitsDepositsCreditsEachTotalledApart) {
  // The first two amounts differ only in sign, so a mix-up of the columns would show in the
  // printed lines.
  addStatementTran(1, QDate(2024, 4, 1), -250.00);
  addStatementTran(2, QDate(2024, 4, 5), 250.00);
  // A zero amount still prints its line, with both columns blank, and adds nothing to either
  // total.
  addStatementTran(3, QDate(2024, 4, 6), 0.00);
  // Dated on the 'To' day itself and still expected, as is the first row on the 'From' day: both
  // ends belong to the period. It brings the debits to 250.00 + 19.99 = 269.99.
  addStatementTran(4, QDate(2024, 5, 1), -19.99);
  addStatementTran(5, QDate(2024, 5, 2), 1000.00);                 // after 'To'
  addStatementTran(6, QDate(2024, 4, 9), 77.00, "2222222-00");     // another account
  addStatementTran(7, QDate(2024, 4, 9), 88.00, "1111111-00", 2);  // another company's
  data::Connection conn;
  conn.connect();
  TCBBankStatementRptForm report(conn);
  report.iCoyCode = QStringLiteral("1");
  report.sAcctNo = QStringLiteral("1111111-00");
  report.dFromDate = QDate(2024, 4, 1);
  report.dToDate = QDate(2024, 5, 1);
  // Set to a fixed day so that the "Printed on" line does not change with the date of the run.
  report.printDate = QDate(2024, 7, 3);
  const report::Document doc = report::render(report);
  // Stops the test here if the count is wrong, before pages[0] is read.
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_GT(doc.pages[0].size.width(), doc.pages[0].size.height()) << "landscape";
  // The order is part of the check: five heading lines, six column titles, then six texts for each
  // transaction, where an unused column counts as an empty text. The two totals come last.
  EXPECT_EQ(pageTexts(doc), QStringList({"Bank transactions for :  Acme Ltd",
                                         "Between  01 April 2024 and 01 May 2024",
                                         "Account : Cheque account 010203-1111111-00",
                                         "Printed on : 3 July 2024",
                                         "Page : 1",
                                         "Date",
                                         "Trans No.",
                                         "Description",
                                         "Source",
                                         "Debits",
                                         "Credits",
                                         "01 April",
                                         "1",
                                         "Tran 1",
                                         "EFTPOS",
                                         "$250.00",
                                         "",
                                         "05 April",
                                         "2",
                                         "Tran 2",
                                         "EFTPOS",
                                         "",
                                         "$250.00",
                                         "06 April",
                                         "3",
                                         "Tran 3",
                                         "EFTPOS",
                                         "",
                                         "",
                                         "01 May",
                                         "4",
                                         "Tran 4",
                                         "EFTPOS",
                                         "$19.99",
                                         "",
                                         "$269.99",
                                         "$250.00"}));
  EXPECT_DOUBLE_EQ(report.dTotDebits, 269.99);
  EXPECT_DOUBLE_EQ(report.dTotCredits, 250.00);

  // Rendered again (a print after a preview), the totals start from nothing.
  const report::Document again = report::render(report);
  // The last two texts are the totals. Without a reset they would have doubled to 539.98 and
  // 500.00.
  EXPECT_EQ(pageTexts(again).mid(pageTexts(again).size() - 2), (QStringList{"$269.99", "$250.00"}));

  // Printed through the engine to a PDF file, it reads back as it shows.
  const QString pdf = QString::fromStdString((df.home() / "statement.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  // Format and file name are set before printing, which sends the output to the file and not to a
  // device.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(report::print(again, printer));
  // simplified() turns runs of blanks and line breaks into one blank, so "for :  Acme Ltd" is
  // looked for below with a single blank.
  const QString text = pdfText(pdf).simplified();
  for (const char* s :
       {"Bank transactions for : Acme Ltd", "Account : Cheque account 010203-1111111-00",
        "01 April 1 Tran 1 EFTPOS $250.00", "05 April 2 Tran 2 EFTPOS $250.00",
        "$269.99 $250.00"}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << text.toStdString();
  }
}

TEST_F(BankStatement, AnUnknownAccountPrintsNoTransactionsAndNoAccount) {
  addStatementTran(1, QDate(2024, 4, 1), -250.00);
  data::Connection conn;
  conn.connect();
  TCBBankStatementRptForm report(conn);
  report.iCoyCode = QStringLiteral("1");
  // No such account is on file, yet the report still renders with its heading and totals.
  report.sAcctNo = QStringLiteral("999");
  report.dFromDate = QDate(2024, 4, 1);
  report.dToDate = QDate(2024, 5, 1);
  const QStringList texts = pageTexts(report::render(report));
  EXPECT_TRUE(texts.contains("Account : "));
  EXPECT_FALSE(texts.contains("Tran 1"));
  // A total of nothing prints as $0.00, while a zero amount in a transaction line stays blank.
  EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{"$0.00", "$0.00"}));
}

TEST_F(BankStatement, DialogShowsTheAccountTypedPickedOrSteppedToAndPreviews) {
  // The dialogue works from today's date, so the expected dates are worked out the same way and
  // not written as constants.
  const QDate from = statementPeriodStart(QDate::currentDate());
  // Two days into the proposed period of 30 days, so the row is in range whatever the date of the
  // run.
  addStatementTran(1, from.addDays(2), -12.50, "2222222-00");
  const QString pdf = QString::fromStdString((df.home() / "preview.pdf").string());
  GTestScript script;
  script.expectWindow<TBankStatementDiaForm>([&](TBankStatementDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Bank Statement Report Dialogue for :  Acme Ltd");
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), from);
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), from.addDays(30));
    EXPECT_EQ(d.text("BankCodeEdit"), "010203");
    EXPECT_EQ(d.text("AcctNoEdit"), "1111111-00");
    EXPECT_EQ(d.text("BankLabel"), "First Bank Cheque account");
    d.setText("AcctNoEdit", "999");
    EXPECT_EQ(d.text("BankLabel"), "Cannot find this bank account!");
    // The account number is enough: the bank code and the label follow it, even after a number
    // that was not found.
    d.setText("AcctNoEdit", "2222222-00");
    EXPECT_EQ(d.text("BankLabel"), "Second Bank Savings");
    EXPECT_EQ(d.text("BankCodeEdit"), "020304");
    d.click("DBNavigator1First");
    EXPECT_EQ(d.text("AcctNoEdit"), "1111111-00");
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("BankLabel"), "Second Bank Savings");
    // Back to the first account, so that the picker's choice of the last one makes a visible
    // change.
    d.click("DBNavigator1First");

    // The dialogue must pass its own company on to the picker, which would otherwise not know
    // whose accounts to list.
    script.expectWindow<TAcctSelForm>([](TAcctSelForm& p, Driver& pd) {
      EXPECT_EQ(p.sCoyCode, "1");
      EXPECT_FALSE(p.bUseBankLink);
      pd.click("DBNavigator1Last");
      pd.click("BitBtn1");
    });
    d.click("AcctSpeedButton");
    EXPECT_EQ(d.text("AcctNoEdit"), "2222222-00");
    EXPECT_EQ(d.text("BankLabel"), "Second Bank Savings");

    // The preview is not modal, so it is queued differently from the picker. The handler exports
    // what the preview holds, and that file is what gets checked at the end.
    script.expectModeless([&](QWidget& p) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&p);
      ASSERT_NE(preview, nullptr);
      EXPECT_TRUE(preview->exportTo(report::ExportFormat::Pdf, pdf));
    });
    d.click("PreviewBitBtn");
    d.click("ExitBitBtn");
  });
  TBankStatementDiaForm dialog(nullptr);
  // Set before the dialogue is shown, since its caption and first account depend on the company.
  dialog.iCoyCode = QStringLiteral("1");
  ui::showModal(dialog);
  // Confirms that nothing queued was left over, the preview included, before its PDF is read.
  EXPECT_TRUE(script.finished());
  const QString text = pdfText(pdf).simplified();
  // The picked account and its one withdrawal, with -12.50 printed as $12.50, show that the choice
  // made in the dialogue reached the report.
  EXPECT_TRUE(text.contains("Account : Savings 020304-2222222-00")) << text.toStdString();
  EXPECT_TRUE(text.contains("Tran 1 EFTPOS $12.50"));
}

}  // namespace
}  // namespace cashbook
