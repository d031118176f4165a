/*
 * Checks the cash journal audit report and the dialog that chooses its period. The first two tests
 * fill the report form directly and compare the text it renders, which shows how lines are
 * selected, grouped and added up. The others go through the dialog: its opening state, the period
 * it keeps in an ini file, its warning when that file cannot be written, and the preview it opens.
 */
#include "cashbook/CBTrDDia.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPrinter>
#include <QRegularExpression>
#include <fstream>

#include "cashbook/CBTrRpt.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace cashbook {
namespace {

using testsupport::pageTexts;
using testsupport::pdfText;
using ui::Driver;
using ui::testing::GTestScript;

// The dialog keeps its settings under this section name. The tests read and write the same
// section, and one of them spells it out again in a raw file.
constexpr char16_t kAuditSection[] = u"CBDetailedTransAuditDiaForm";

class AuditReport : public ::testing::Test {
 protected:
  // The suppliers belong to different companies, so a report for company 1 should name the first
  // and leave the second out.
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    df.addRow("CBSupp", {{"COYNO", 1}, {"SUPPCODE", "PAPER"}, {"BUSNAME", "Paper Co"}});
    df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "INK"}, {"BUSNAME", "Other's Ink"}});
  }
  // The defaults match the account and company that setPeriod asks for, so a line added without
  // the last arguments is selected by its date alone.
  void addLine(const char* acct, const char* type, int num, const QDate& date, double amount,
               double gst, const char* supp = "", const char* bankAcct = "1111111-00",
               const char* coy = "1") {
    df.addRow("CBActTr", {{"COYCODE", coy},
                          {"ACCTCODE", acct},
                          {"BANKACCT", bankAcct},
                          {"TRANTYPE", type},
                          {"TRANNUM", num},
                          {"TRANDATE", date},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"SUPPCODE", supp},
                          {"DESC", QStringLiteral("Line %1").arg(num)}});
  }
  // The start date is set even when from is false, which lets a test show that it is then ignored.
  // The print date is fixed to keep the printed heading the same on every day.
  static void setPeriod(TTransactionAuditRptForm& r, bool from, const QDate& start,
                        const QDate& end) {
    r.iCoyCode = 1;
    r.sBankDesc = QStringLiteral("Cheque account-010203 : 1111111-00");
    r.sAcctNo = QStringLiteral("1111111-00");
    r.bFromDate = from;
    r.dFromDate = start;
    r.dToDate = end;
    r.printDate = QDate(2024, 7, 3);
  }
  testsupport::DataFolder df;
};

TEST_F(AuditReport, GroupsTheAccountsLinesWithSuppliersAndTotals) {
  addLine("SALES", "I", 1, QDate(2024, 5, 1), 115.00, 15.00);
  addLine("RENT", "E", 2, QDate(2024, 5, 2), 46.00, 6.00, "PAPER");
  addLine("SALES", "I", 3, QDate(2024, 5, 31), 23.00, 3.00);
  addLine("RENT", "E", 4, QDate(2024, 5, 20), 10.00, 0.00, "INK");  // company 2's supplier
  addLine("SALES", "I", 5, QDate(2024, 6, 1), 999.00, 0.00);        // after 'To'
  addLine("SALES", "I", 6, QDate(2024, 4, 30), 7.00, 0.00);         // before 'From'
  addLine("SALES", "I", 7, QDate(2024, 5, 3), 500.00, 0.00, "", "2222222-00");  // other account
  addLine("SALES", "I", 8, QDate(2024, 5, 3), 500.00, 0.00, "", "1111111-00", "2");
  // The report form works on the caller's connection, so it is opened first and has to outlive the
  // form.
  data::Connection conn;
  conn.connect();
  TTransactionAuditRptForm report(conn);
  setPeriod(report, true, QDate(2024, 5, 1), QDate(2024, 5, 31));
  const report::Document doc = report::render(report);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_GT(doc.pages[0].size.width(), doc.pages[0].size.height()) << "landscape";
  // One header per account: its lines follow it in date order, each supplier above its line.
  EXPECT_EQ(pageTexts(doc), QStringList({"Journal Audit Report",
                                         "Cash journal audit report for :  Acme Ltd",
                                         "Transactions for : Cheque account-010203 : 1111111-00",
                                         "From : 1/05/2024 to 31/05/2024",
                                         "Printed on : 3 July 2024",
                                         "Page : 1",
                                         "Account",
                                         "Narrative",
                                         "Trans No.",
                                         "Date",
                                         "Total",
                                         "Tax",
                                         "RENT",
                                         "Paper Co",
                                         "RENT",
                                         "Line 2",
                                         "2",
                                         "2 May 2024",
                                         "46.00",
                                         "6.00",
                                         "RENT",
                                         "Line 4",
                                         "4",
                                         "20 May 2024",
                                         "10.00",
                                         "0.00",
                                         "SALES",
                                         "SALES",
                                         "Line 1",
                                         "1",
                                         "1 May 2024",
                                         "115.00",
                                         "15.00",
                                         "SALES",
                                         "Line 3",
                                         "3",
                                         "31 May 2024",
                                         "23.00",
                                         "3.00",
                                         "Total Income : ",
                                         "138.00",
                                         "Total Expense : ",
                                         "56.00",
                                         "82.00",
                                         "12.00"}));
  // Income is 115 + 23 = 138 and expense 46 + 10 = 56. The last two texts on the page are the
  // differences: 138 - 56 = 82 for the totals and (15 + 3) - 6 = 12 for the tax.
  EXPECT_DOUBLE_EQ(report.dInc, 138.00);
  EXPECT_DOUBLE_EQ(report.dExpGST, 6.00);
}

TEST_F(AuditReport, WithoutFromItCoversEverythingUpToTo) {
  // A date this old would be lost if the report put some early limit of its own in place of the
  // missing start date.
  addLine("SALES", "I", 1, QDate(1950, 1, 2), 5.00, 0.00);
  addLine("SALES", "I", 2, QDate(2024, 5, 31), 20.00, 0.00);
  addLine("SALES", "I", 3, QDate(2024, 6, 1), 40.00, 0.00);
  data::Connection conn;
  conn.connect();
  TTransactionAuditRptForm report(conn);
  setPeriod(report, false, QDate(2024, 5, 1), QDate(2024, 5, 31));
  const QStringList texts = pageTexts(report::render(report));
  EXPECT_TRUE(texts.contains("To : 31/05/2024")) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains("2 January 1950"));
  EXPECT_FALSE(texts.contains("1 June 2024"));
  // 5 + 20 = 25; counting the line of 1 June as well would give 65.
  EXPECT_TRUE(texts.contains("25.00")) << "income total";
}

TEST_F(AuditReport, DialogFirstUseShowsOneDayToTodayAndStoresItsChoice) {
  // Without the settings file the dialog has no stored period and must fall back to its defaults.
  std::filesystem::remove(df.home() / "TQXRpts.ini");
  GTestScript script;
  script.expectWindow<TCBDetailedTransAuditDiaForm>([&script](TCBDetailedTransAuditDiaForm& w,
                                                              Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Bank transaction audit for : Cheque account-010203 : 1");
    EXPECT_EQ(d.find<ui::SpinEdit>("DaysSpinEdit")->value(), 1);
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    EXPECT_FALSE(d.find<QCheckBox>("FromCheckBox")->isChecked());
    // The start date and the number of days mean nothing until From is ticked, so they and their
    // labels stay hidden.
    for (const char* hidden : {"FromDatePicker", "FromLabel", "DaysLabel", "DaysSpinEdit"})
      EXPECT_TRUE(d.find<QWidget>(QString::fromLatin1(hidden))->isHidden()) << hidden;
    d.setChecked("FromCheckBox", true);
    EXPECT_FALSE(d.find<QWidget>("FromDatePicker")->isHidden());
    d.setDate("FromDatePicker", QDate(2024, 2, 20));
    d.setValue("DaysSpinEdit", 14);
    // Both end days count, so the end is the start plus 14 - 1 days: 20 to 29 February is 10 days
    // in the leap year 2024, and 4 more reach 4 March.
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate(2024, 3, 4));
    // No printer: said, not passed over as printed.
    script.expectMessage(
        {.text = "There is no printer to print on.", .beep = true, .kind = ui::MessageKind::Error});
    d.click("PrintBitBtn");
    d.click("CloseBitBtn");
  });
  TCBDetailedTransAuditDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  dialog.sBankDesc = QStringLiteral("Cheque account-010203 : 1");
  ui::showModal(dialog);
  const common::IniFile ini = common::programIni("TQXRpts.ini");
  EXPECT_EQ(ini.readInteger(kAuditSection, u"Days_Between", 0), 14);
  // Last_Date holds the start of the period, not its end; the end is worked out from the number of
  // days when the dialog opens again.
  EXPECT_EQ(ini.readString(kAuditSection, u"Last_Date"), "20/02/2024");
}

TEST_F(AuditReport, DialogTellsOnceThatItsSettingsFileRefusesItsChoice) {
  const auto path = df.home() / "TQXRpts.ini";
  {
    std::ofstream f(path, std::ios::binary);
    // The zero byte is written as a single character because inside the string literal it would
    // end the text there.
    f << "[CBDetailedTransAuditDiaForm]\r\nDays_Between=7\r\n" << '\0' << "x\r\n";
  }
  common::IniFile probe(path);
  // Makes sure that the file really refuses a write before the dialog meets it, and leaves in the
  // probe the error text that the dialog is expected to show.
  ASSERT_FALSE(probe.writeInteger(kAuditSection, u"Days_Between", 1));
  GTestScript script;
  // The dialog is built anew on each pass, so the warning must be remembered somewhere that
  // outlives one dialog. The second pass queues no message.
  for (int run = 0; run < 2; ++run) {
    script.expectWindow<TCBDetailedTransAuditDiaForm>(
        [](TCBDetailedTransAuditDiaForm&, Driver& d) { d.click("CloseBitBtn"); });
    if (run == 0)
      script.expectMessage({.text = probe.lastError(), .kind = ui::MessageKind::Warning});
    TCBDetailedTransAuditDiaForm dialog(nullptr);
    ui::showModal(dialog);
  }
  // Shows that both windows and the one warning did appear.
  EXPECT_TRUE(script.finished());
}

TEST_F(AuditReport, DialogOpensOnTheStoredPeriodAndPreviewsItsReport) {
  common::IniFile ini = common::programIni("TQXRpts.ini");
  // A stored start of 1 May with 31 days must open as 1 to 31 May, since 1 + 31 - 1 = 31.
  ini.writeInteger(kAuditSection, u"Days_Between", 31);
  ini.writeString(kAuditSection, u"Last_Date", u"1/05/2024");
  addLine("SALES", "I", 1, QDate(2024, 5, 31), 115.00, 15.00, "PAPER");
  const QString pdf = QString::fromStdString((df.home() / "audit.pdf").string());
  GTestScript script;
  script.expectWindow<TCBDetailedTransAuditDiaForm>([&](TCBDetailedTransAuditDiaForm&, Driver& d) {
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate(2024, 5, 1));
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate(2024, 5, 31));
    d.setChecked("FromCheckBox", true);
    // The preview does not block the dialog, so it is expected as a modeless window and queued
    // before the click. It is exported from inside this step, while it is known to be open.
    script.expectModeless([&](QWidget& w) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(preview, nullptr);
      EXPECT_TRUE(preview->exportTo(report::ExportFormat::Pdf, pdf));
    });
    d.click("PreviewBitBtn");
    d.click("CloseBitBtn");
  });
  TCBDetailedTransAuditDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  dialog.sBankDesc = QStringLiteral("Cheque account-010203 : 1111111-00");
  // The report selects lines by this account number; the description above it only supplies the
  // heading.
  dialog.sBankAcct = QStringLiteral("1111111-00");
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
  const QString text = pdfText(pdf);
  for (const char* s :
       {"Cash journal audit report for : Acme Ltd", "From : 1/05/2024 to 31/05/2024", "Paper Co",
        "31 May 2024", "115.00", "15.00", "Total Income :", "Page : 1"}) {
    SCOPED_TRACE(s);
    // Runs of spaces are reduced to one before the search, because the report itself prints two
    // after "for :" and text read back from a PDF need not keep its spacing.
    EXPECT_TRUE(text.simplified().contains(QString::fromLatin1(s))) << text.toStdString();
  }
}

}  // namespace
}  // namespace cashbook
