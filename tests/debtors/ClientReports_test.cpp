/*
 * Renders the client balance, payment and write-off reports from small hand-made books and
 * compares the printed text, totals and paper with figures that can be added up by hand. A base
 * fixture supplies companies, clients and row builders, and two fixtures derived from it add the
 * rows for their own reports. Layouts are tested directly first. The dialogs are then driven by a
 * script whose expectations must be registered before the action that opens a window or message,
 * and the previews they open are read back as page text.
 */
#include "debtors/ClientReports.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include "common/geometry.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "debtors/CBClBalRpt.h"
#include "debtors/CBWRRpt.h"
#include "debtors/CBWroffDia.h"
#include "debtors/ClPayRDia.h"
#include "debtors/ClPayRpt.h"
#include "debtors/CliDebRDia.h"
#include "debtors/DebtRpt.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using testsupport::pageTexts;
using ui::Driver;
using ui::testing::GTestScript;

// Both ends belong to the period: TOTARA has one invoice due on each of these two days, and both
// are billed.
const QDate kApr1(2026, 4, 1), kJun30(2026, 6, 30);

// Company 1 (Harbour Drainage) and company 2, with clients TOTARA, KAURI, MATAI (closed) and RIMU
// of company 1 and TOTARA and RIMU of company 2; the rows each suite needs are added by it.
class ReportFolder : public ::testing::Test {
 protected:
  // Company 1's control row is updated and company 2's is added. TOTARA and RIMU exist in both
  // companies, so a join on the client code alone would mix their rows.
  ReportFolder() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Drainage"}});
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Other Co"}});
    addClient("TOTARA", "Totara Farms");
    addClient("KAURI", "Kauri Builders");
    addClient("MATAI", "Matai Contracting", 0);
    addClient("RIMU", "Rimu Orchards");
    addClient("TOTARA", "Totara of company 2", 1, 2);
    addClient("RIMU", "Rimu of company 2", 1, 2);
  }

  // CLIENTCOY joins code and company, as in "TOTARA-1" and "TOTARA-2", which tells apart clients
  // that share a code.
  void addClient(const QString& code, const QString& name, int open = 1, int coy = 1) {
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", QString::number(coy)},
                          {"CLIENTCOY", code + "-" + QString::number(coy)},
                          {"FULLNAME", name},
                          {"OPEN", open}});
  }
  // Writes the two halves of an invoice for company 1: the header with the description, and the
  // debtor row with dates and amount. Both carry the same link, for example "1001-TOTARA-1", and a
  // mismatch would separate the description from the debt.
  void addInvoice(const QString& cli, int no, double amount, QDate entered, QDate due,
                  const QString& desc) {
    const QString link = QString::number(no) + "-" + cli + "-1";
    df.addRow("CBInvoice", {{"INVOICENO", QString::number(no)},
                            {"CLICODE", cli},
                            {"COYCODE", "1"},
                            {"CLIENTCOY", cli + "-1"},
                            {"INVCLICOY", link},
                            {"DESC", desc}});
    df.addRow("Debtors", {{"INVOICENO", no},
                          {"CLICODE", cli},
                          {"CLIENTCOY", cli + "-1"},
                          {"COYCODE", "1"},
                          {"INVCLILNK", link},
                          {"ENTRYDATE", entered},
                          {"DUEDATE", due},
                          {"AMOUNT", amount}});
  }
  // Payee "C" marks money received from the client; the tests pass "S" for supplier refunds, which
  // no client report may count. An empty invoice number makes a receipt tied to no invoice.
  void addReceipt(const QString& cli, const QString& inv, double amount, QDate paid,
                  const char* payee = "C") {
    df.addRow("Tranjou", {{"CLICODE", cli},
                          {"COYCODE", "1"},
                          {"CLIENTCOY", cli + "-1"},
                          {"INVOICENO", inv},
                          {"PAYEE", payee},
                          {"PAY_DATE", paid},
                          {"AMOUNT", amount}});
  }
  // The company is a parameter here, unlike for invoices and receipts, so that company 2 can have
  // rows under the same client code.
  void addWriteOff(int coy, const QString& cli, const QString& inv, double amount, QDate date,
                   const QString& narrative) {
    const QString c = QString::number(coy);
    df.addRow("Writeoff", {{"CLICODE", cli},
                           {"COYCODE", c},
                           {"CLIENTCOY", cli + "-" + c},
                           {"INVOICENO", inv},
                           {"NARRATIVE", narrative},
                           {"AMOUNT", amount},
                           {"ENT_DATE", date}});
  }
  void addNote(int coy, const QString& cli, const char* kind, double amount, QDate date,
               const QString& desc) {
    const QString c = QString::number(coy);
    df.addRow("CBNotes", {{"CLICODE", cli},
                          {"COYCODE", c},
                          {"CLIENTCOY", cli + "-" + c},
                          {"INVCODLINE", "N-" + desc.left(4)},
                          {"CRDR", kind},
                          {"CRDRAMOUNT", amount},
                          {"CRDR_DATE", date},
                          {"DESC", desc}});
  }

  // The from-date is filled in even when its flag is off, so a report that ignored the flag would
  // show the wrong period.
  static ClientReportChoice period(bool withFrom = true) {
    ClientReportChoice c;
    c.iCoyCode = 1;
    c.bUseFrom = withFrom;
    c.dFromDate = kApr1;
    c.dToDate = kJun30;
    return c;
  }
  template <class L>
  static QStringList texts(const ClientReportChoice& c) {
    // Each call renders a fresh layout, so nothing carries over from one choice to the next.
    L layout;
    layout.choice = c;
    return pageTexts(report::render(layout));
  }
  // The text printed `n` after the first `label` at or after `from`.
  static QString after(const QStringList& t, const QString& label, int from = 0, int n = 1) {
    const auto i = t.indexOf(label, from);
    // A missing label, or one too near the end, yields "<no label>" text instead of an index out
    // of range, and the failed comparison then names the label.
    return i < 0 || i + n >= t.size() ? QStringLiteral("<no %1>").arg(label) : t[i + n];
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// Period 1 April to 30 June 2026:
//  TOTARA: invoices due 1 April (300.00) and 30 June (150.00), one due 5 February (80.00) and one
//    due 10 July (999.00), all entered before April; a receipt of 200.00, a write-off of 25.00, a
//    credit note of 18.00 and a debit note of 6.00;
//  KAURI: an invoice of 500.00 entered 10 April, receipts of 70.00 in May and 50.00 in August, a
//    credit note of 30.00, a debit note of 9.00 and a refund cheque of 40.00;
//  MATAI: invoices due 1 May (400.00) and 1 August (250.00), entered in February, with receipts
//    of 100.00 and 60.00 in the period;
//  RIMU: a receipt in the period and no invoice.
// Rows that must never show: company 2's notes and write-offs of the same codes, and supplier
// refunds in the receipts journal under the same codes.
class ClientReports : public ReportFolder {
 protected:
  // The amounts are mostly distinct, so a wrong total points to the row that slipped in or dropped
  // out.
  ClientReports() {
    addInvoice("TOTARA", 1000, 80.0, {2026, 1, 10}, {2026, 2, 5}, "Site visit");
    addInvoice("TOTARA", 1001, 300.0, {2026, 3, 1}, kApr1, "Drain survey");
    addInvoice("TOTARA", 1002, 150.0, {2026, 3, 1}, kJun30, "Culvert repair");
    addInvoice("TOTARA", 1003, 999.0, {2026, 3, 1}, {2026, 7, 10}, "Later work");
    addReceipt("TOTARA", "1001", 200.0, {2026, 5, 5});
    addReceipt("TOTARA", "", 55.0, {2026, 5, 6}, "S");
    addWriteOff(1, "TOTARA", "1001", 25.0, {2026, 6, 1}, "Bad debt");
    addWriteOff(2, "TOTARA", "77", 33.0, {2026, 6, 1}, "Company 2");
    addNote(1, "TOTARA", "CR", 18.0, {2026, 5, 10}, "Short delivery");
    addNote(1, "TOTARA", "DR", 6.0, {2026, 5, 12}, "Freight");
    addNote(2, "TOTARA", "CR", 77.0, {2026, 5, 10}, "Company 2 note");

    addInvoice("KAURI", 2001, 500.0, {2026, 4, 10}, {2026, 5, 10}, "Framing");
    addReceipt("KAURI", "2001", 70.0, {2026, 5, 15});
    // Paid after the period: the all-clients balance counts this receipt, the payments report does
    // not.
    addReceipt("KAURI", "2001", 50.0, {2026, 8, 15});
    addReceipt("KAURI", "", 999.0, {2026, 5, 1}, "S");
    addNote(1, "KAURI", "CR", 30.0, {2026, 6, 3}, "Returned timber");
    addNote(1, "KAURI", "DR", 9.0, {2026, 6, 4}, "Delivery");
    addNote(2, "KAURI", "CR", 11.0, {2026, 6, 3}, "Company 2 note");
    df.addRow("CBChhdr", {{"COYCODE", "1"},
                          {"CLICODE", "KAURI"},
                          {"CHEQUENO", "000451"},
                          {"AMOUNT", 40.0},
                          {"CHQDATE", QDate(2026, 6, 10)},
                          {"CHQSUPLNK", "BNZ-01-000451-1"}});
    // The cheque has two detail lines on the same link. The report prints the narrative of the
    // first, and the second must not show.
    for (const char* narrative : {"Refund of overpayment", "Second line"})
      df.addRow("CBChqDet", {{"COYCODE", 1},
                             {"CHQSUPLNK", "BNZ-01-000451-1"},
                             {"CHEQUENO", "000451"},
                             {"NARRATIVE", narrative}});

    addInvoice("MATAI", 3001, 400.0, {2026, 2, 1}, {2026, 5, 1}, "Earthworks");
    // Due after the period but partly paid inside it, which separates choosing invoices by due
    // date from choosing receipts by payment date.
    addInvoice("MATAI", 3002, 250.0, {2026, 2, 1}, {2026, 8, 1}, "Retaining wall");
    addReceipt("MATAI", "3001", 100.0, {2026, 5, 20});
    addReceipt("MATAI", "3002", 60.0, {2026, 6, 15});
    addReceipt("RIMU", "", 35.0, {2026, 5, 2});
  }
};

TEST_F(ClientReports, PeriodLinesAndDefaults) {
  // Each wording is checked with and without a from-date, since the two forms differ in more than
  // the added date. Days print without a leading zero, months with one.
  const struct {
    PeriodWording wording;
    const char* to;
    const char* between;
  } cases[] = {
      {PeriodWording::kOneClientBalance, "For the period to : 30/06/2026",
       "From : 1/04/2026 to 30/06/2026"},
      {PeriodWording::kAllClientsBalance, "The period to : 30/06/2026",
       "Invoices between : 1/04/2026 and 30/06/2026"},
      {PeriodWording::kPayments, "For payments due in the period to : 30/06/2026",
       "For payments due in the period between : 1/04/2026 and 30/06/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(periodLine(c.wording, period(false)), c.to);
    EXPECT_EQ(periodLine(c.wording, period(true)), c.between);
  }
  // Without the flag the period starts in 1900, even though the choice still holds 1 April.
  EXPECT_EQ(period(false).start(), QDate(1900, 1, 1));
  EXPECT_EQ(period(true).start(), kApr1);
  EXPECT_EQ(writeOffRange(kApr1, kJun30), "Between : 1/04/2026  and 30/06/2026");
  // The two defaults differ by one day: 365 days back from 17 December 2026 is 17 December 2025,
  // while the write-off report goes back 364 days, to 18 December.
  EXPECT_EQ(defaultFromDate(QDate(2026, 12, 17)), QDate(2025, 12, 17));
  EXPECT_EQ(defaultWriteOffFrom(QDate(2026, 12, 17)), QDate(2025, 12, 18));
}

// The one-client layout added the notes as positive under lines that show debit notes negative,
// and joined notes and write-offs on the client code alone, so another company's rows showed.
TEST_F(ClientReports, OneClientBalanceCountsNotesAsPrintedAndOnlyTheCompanysRows) {
  ClientReportChoice c = period();
  c.bOneClient = true;
  c.sCliCode = "TOTARA";
  const QStringList t = texts<TDebtorsBalanceForm>(c);
  for (const char* s :
       {"Client Balances/Work-in-progress", "Tarvex Korvin : Harbour Drainage",
        "From : 1/04/2026 to 30/06/2026", "TOTARA", "Totara Farms", "Drain survey", "01 April 2026",
        "30 June 2026", "Culvert repair", "Short delivery", "18.00", "-6.00"})
    EXPECT_TRUE(t.contains(s)) << s;
  // Left out in turn: an invoice due before the period, one due after it, company 2's note and
  // write-off, and the supplier refund of 55.00.
  for (const char* s : {"Site visit", "Later work", "Company 2 note", "Company 2", "55.00"})
    EXPECT_FALSE(t.contains(s)) << s;
  // Due in the period: 300 + 150 = 450. The invoices were entered before April, so it is the due
  // date that selects them here.
  EXPECT_EQ(after(t, "Total billed :"), "450.00");
  EXPECT_EQ(after(t, "Total Paid :"), "200.00");
  EXPECT_EQ(after(t, "Total Written off :"), "25.00");
  // The credit note of 18 counts as positive and the debit note of 6 as negative: 18 - 6 = 12. The
  // balance is then 450 - 200 - 25 - 12 = 213.
  EXPECT_EQ(after(t, "Total Credits/Debits"), "12.00");
  EXPECT_EQ(after(t, "Balance :"), "213.00");
  EXPECT_EQ(after(t, "Total Net Debt Balance"), "213.00");

  // Without a from-date the period starts in 1900: the February invoice counts.
  const QStringList all = texts<TDebtorsBalanceForm>([&] {
    ClientReportChoice u = c;
    u.bUseFrom = false;
    return u;
  }());
  EXPECT_TRUE(all.contains("For the period to : 30/06/2026"));
  // The open start adds the invoice of 80 due in February: 450 + 80 = 530, and 530 - 237 = 293.
  // The one due in July stays out.
  EXPECT_EQ(after(all, "Total billed :"), "530.00");
  EXPECT_EQ(after(all, "Balance :"), "293.00");
}

TEST_F(ClientReports, OneClientWithoutInvoiceDueKeepsItsOtherSectionsAndSummary) {
  ClientReportChoice c = period();
  c.bOneClient = true;
  c.sCliCode = "TOTARA";
  // One day inside each due date: 2 May to 29 June misses both invoices but still holds the
  // receipt, the write-off and the notes.
  c.dFromDate = QDate(2026, 5, 2);
  c.dToDate = QDate(2026, 6, 29);
  const QStringList t = texts<TDebtorsBalanceForm>(c);
  EXPECT_FALSE(t.contains("Totara Farms"));
  EXPECT_FALSE(t.contains("Balance :"));
  EXPECT_FALSE(t.contains("Total billed :"));
  EXPECT_EQ(after(t, "Total Paid :"), "200.00");
  EXPECT_EQ(after(t, "Total Written off :"), "25.00");
  EXPECT_EQ(after(t, "Total Credits/Debits"), "12.00");
  // With nothing billed the net is what was taken off: 0 - 200 - 25 - 12 = -237.
  EXPECT_EQ(after(t, "Total Net Debt Balance"), "-237.00");

  c.sCliCode = "NOSUCH";
  TDebtorsBalanceForm none;
  none.choice = c;
  // An unknown client gives a document without pages, not a page of zeros.
  EXPECT_TRUE(report::render(none).pages.empty());
}

// Receipts of a client were read from the whole journal: a supplier refund under the client's
// code counted as paid.
TEST_F(ClientReports, AllClientsBalanceByEntryDateWithReceiptsOfAnyDateAndRefunds) {
  // This layout selects invoices by the date they were entered, so of all the invoices only
  // KAURI's, entered on 10 April, falls in the period.
  const QStringList t = texts<TClientBalancesForm>(period());
  for (const char* s :
       {"Client Balances", "Tarvex Korvin : Harbour Drainage",
        "Invoices between : 1/04/2026 and 30/06/2026", "KAURI", "Kauri Builders", "Framing",
        "10 May 2026", "15 August 2026", "Returned timber", "000451", "Refund of overpayment"})
    EXPECT_TRUE(t.contains(s)) << s;
  // TOTARA's invoices were entered before the period: nothing of it shows, receipts and notes
  // in the period included; nor do MATAI's and RIMU's.
  for (const char* s : {"TOTARA", "Short delivery", "Matai Contracting", "Rimu Orchards",
                        "Delivery", "Second line", "Company 2 note", "999.00"})
    EXPECT_FALSE(t.contains(s)) << s;
  EXPECT_EQ(after(t, "Total billed :"), "500.00");
  // The August receipt counts although it lies after the period: 70 + 50 = 120. The supplier
  // refund of 999 under the same code does not.
  EXPECT_EQ(after(t, "Total Paid :"), "120.00");
  EXPECT_EQ(after(t, "Total credits :"), "30.00");
  EXPECT_EQ(after(t, "Total refunds :"), "40.00");
  // 500 - 120 - 30 - 40 = 310. The refund cheque lowers the balance as a credit does, and the
  // debit note of 9 is neither printed nor counted.
  EXPECT_EQ(after(t, "Client's Balance :"), "310.00");
  EXPECT_EQ(after(t, "Net amount outstanding :"), "310.00");

  const QStringList to = texts<TClientBalancesForm>(period(false));
  EXPECT_TRUE(to.contains("The period to : 30/06/2026"));
  EXPECT_TRUE(to.contains("Totara Farms"));
  EXPECT_TRUE(to.contains("Matai Contracting"));
  // Without a from-date the invoices entered earlier bring in TOTARA and MATAI beside KAURI. RIMU
  // has a receipt but no invoice, so it gets no balance.
  EXPECT_EQ(to.count("Client's Balance :"), 3);
}

TEST_F(ClientReports, PaymentsSelectInvoicesByDueDateAndReceiptsByPaymentDate) {
  // Here invoices are chosen by due date and receipts by the day they were paid, each on its own,
  // so a receipt need not belong to a listed invoice.
  const QStringList t = texts<TClientPaymentsForm>(period());
  for (const char* s : {"Client Invoices and Payments", "Harbour Drainage",
                        "For payments due in the period between : 1/04/2026 and 30/06/2026",
                        "Earthworks", "1 May 2026", "1 April 2026"})
    EXPECT_TRUE(t.contains(s)) << s;
  // MATAI's receipt of 60.00 for the invoice due in August counts; the invoice is not listed.
  for (const char* s : {"Rimu Orchards", "Later work", "55.00", "50.00"})
    EXPECT_FALSE(t.contains(s)) << s;
  EXPECT_EQ(t.count("3002"), 1) << "the receipt's line only";
  // The totals carry the same labels for every client, so the search for MATAI's starts at its
  // name.
  const auto matai = t.indexOf("Matai Contracting");
  ASSERT_GE(matai, 0);
  EXPECT_EQ(after(t, "Total owing :", matai), "400.00");
  // Both receipts count, 100 + 60 = 160, though the second pays an invoice that is not listed; 400
  // - 160 = 240.
  EXPECT_EQ(after(t, "Total Paid :", matai), "160.00");
  EXPECT_EQ(after(t, "Client's Balance :", matai), "240.00");
  EXPECT_EQ(after(t, "Total owing :"), "450.00") << "TOTARA first, in the clients' order";
  EXPECT_EQ(after(t, "Total Paid :"), "200.00");
  EXPECT_EQ(t.count("Client's Balance :"), 3);
  // TOTARA 450 - 200 = 250, KAURI 500 - 70 = 430 and MATAI 240 make 920. Write-offs and notes play
  // no part, which is why TOTARA differs from its 213 in the balance report.
  EXPECT_EQ(after(t, "Net amount owed :"), "920.00");

  ClientReportChoice one = period();
  one.bOneClient = true;
  one.sCliCode = "KAURI";
  const QStringList k = texts<TClientPaymentsForm>(one);
  EXPECT_FALSE(k.contains("Totara Farms"));
  EXPECT_EQ(after(k, "Net amount owed :"), "430.00");
  // With the one-client flag still set, an empty code must not widen the report to all clients.
  one.sCliCode.clear();
  TClientPaymentsForm none;
  none.choice = one;
  EXPECT_TRUE(report::render(none).pages.empty()) << "the box ticked with no client";
}

TEST_F(ClientReports, PdfPagesHoldTheReportsLinesOnTheirPaper) {
  QTemporaryDir dir;
  ClientReportChoice c = period();
  c.bOneClient = true;
  c.sCliCode = "TOTARA";
  TDebtorsBalanceForm one;
  one.choice = c;
  TClientBalancesForm all;
  all.choice = period();
  TClientPaymentsForm payments;
  payments.choice = period();
  // The table holds pointers to the layouts above, which must stay alive until the loop ends. Each
  // is paired with its final label and figure, as worked out in the earlier tests.
  const struct {
    report::Layout* layout;
    const char* lines[2];
  } cases[] = {
      {&one, {"Total Net Debt Balance", "213.00"}},
      {&all, {"Net amount outstanding :", "310.00"}},
      {&payments, {"Net amount owed :", "920.00"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lines[0]);
    const report::Document doc = report::render(*k.layout);
    // The page list must be known not to be empty before its first page is read below.
    ASSERT_FALSE(doc.pages.empty());
    EXPECT_EQ(doc.pages[0].size, report::PageSetup::kLetter);
    const QString file = dir.filePath("r.pdf");
    ASSERT_TRUE(report::writePdf(doc, file));
    // The text is read back from the written file, so a line that was laid out but lost on the way
    // to the PDF would fail here.
    const QString pdf = testsupport::pdfText(file);
    for (const char* line : k.lines) EXPECT_TRUE(pdf.contains(line)) << line;
  }
}

// The balance dialog ran the all-clients layout for a ticked box naming no client.
TEST_F(ClientReports, BalanceDialogRefusesAnUnknownClientAndKeepsItsChoicesAfterAPreview) {
  // This only registers the script; it runs once showModal at the end of the test opens the
  // dialog. Its steps build on each other, as every choice stays on the form.
  script.expectWindow<TDebtReportDiaForm>([&](TDebtReportDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client's balances reports for  Harbour Drainage");
    EXPECT_EQ(w.geometrySection(), "DebtReportDiaForm");
    EXPECT_EQ(d.text("ToLabel"), "Transactions up to :");
    EXPECT_TRUE(d.find<QWidget>("FromDatePicker")->isHidden());
    EXPECT_TRUE(d.find<QWidget>("ClientPanel")->isHidden());
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    // Ticking the box shows the second date field and rewords both labels; unticking it later must
    // put the first wording back.
    d.setChecked("FromChkBox", true);
    EXPECT_FALSE(d.find<QWidget>("FromDatePicker")->isHidden());
    EXPECT_EQ(d.text("FromLabel"), "&Transactions between : ");
    EXPECT_EQ(d.text("ToLabel"), " and :");
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate::currentDate().addDays(-365));
    d.find<ui::DatePicker>("FromDatePicker")->setDate(kApr1);
    d.find<ui::DatePicker>("ToDatePicker")->setDate(kJun30);

    d.setChecked("ClientChkBox", true);
    EXPECT_EQ(d.text("ClientCodeEdit"), "TOTARA") << "the navigator's client";
    EXPECT_EQ(d.text("ClientNameLabel"), "Totara Farms");
    EXPECT_TRUE(w.bValidClient);
    d.setText("ClientCodeEdit", "NOSUCH");
    EXPECT_EQ(d.text("ClientNameLabel"), "Cannot find this client.");
    EXPECT_FALSE(w.bValidClient);
    // The message is announced before the click that causes it. Previewing with an unknown client
    // must end in this message, with no preview window opened.
    script.expectMessage({.text = "Cannot find this client.", .beep = true});
    d.click("PreviewBtn");

    // A trailing blank still finds the client, and the field keeps the text just as it was typed.
    d.setText("ClientCodeEdit", "TOTARA ");
    // Declared outside the handler because the preview is closed only after the click has
    // returned. QPointer turns null if the window is deleted meanwhile, which the assertion below
    // catches.
    QPointer<QDialog> preview;
    script.expectModeless([&](QWidget& p) {
      preview = qobject_cast<QDialog*>(&p);
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("Client Balances/Work-in-progress"));
      EXPECT_EQ(after(t, "Balance :"), "213.00");
    });
    d.click("PreviewBtn");
    ASSERT_TRUE(preview);
    preview->reject();
    // Closing the preview must leave the dialog open with its dates and client unchanged.
    EXPECT_TRUE(d.find<QCheckBox>("FromChkBox")->isChecked());
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), kApr1);
    EXPECT_EQ(d.text("ClientCodeEdit"), "TOTARA ");

    // The field now holds exactly the navigator's code. Unticking clears the valid flag, and
    // ticking again must set it even though the code is the same as before.
    d.setText("ClientCodeEdit", "TOTARA");
    d.setChecked("ClientChkBox", false);
    EXPECT_FALSE(w.bValidClient);
    d.setChecked("ClientChkBox", true);
    EXPECT_TRUE(w.bValidClient) << "the navigator's client, the same as before";
    // With both boxes off the same button runs the all-clients layout. The to-date set earlier
    // stays in force, as the printed period shows.
    d.setChecked("ClientChkBox", false);
    d.setChecked("FromChkBox", false);
    EXPECT_EQ(d.text("ToLabel"), "Transactions up to :");
    script.expectModeless([&](QWidget& p) {
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("Client Balances"));
      EXPECT_TRUE(t.contains("The period to : 30/06/2026"));
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
  TDebtReportDiaForm dialog(nullptr);
  // The company has to be set before the dialog is shown, since the title and the reports depend
  // on it.
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
}

TEST_F(ClientReports, PaymentsDialogNamesAClosedClientAndRunsForTheClientField) {
  script.expectWindow<TPaymentsReportDiaForm>([&](TPaymentsReportDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client's payments for  Harbour Drainage");
    // An empty section name, where the balance dialog returns one of its own.
    EXPECT_TRUE(w.geometrySection().isEmpty());
    EXPECT_EQ(d.text("FromLabel"), "For invoices due between : ");
    EXPECT_EQ(d.text("ToLabel"), "Invoices due to :");
    d.setChecked("FromChkBox", true);
    d.setChecked("FromChkBox", false);
    EXPECT_EQ(d.text("ToLabel"), "Transactions up to :");
    d.find<ui::DatePicker>("ToDatePicker")->setDate(kJun30);
    d.setChecked("ClientChkBox", true);
    d.setText("ClientCodeEdit", "MATAI");
    // A closed client is labelled as such but can still be reported, as the next preview shows.
    EXPECT_EQ(d.text("ClientNameLabel"), "Matai Contracting is closed.");
    script.expectModeless([&](QWidget& p) {
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("For payments due in the period to : 30/06/2026"));
      EXPECT_FALSE(t.contains("Totara Farms"));
      // MATAI alone: 400 due less receipts of 100 and 60 leaves 240, the same as its share of the
      // full report.
      EXPECT_EQ(after(t, "Net amount owed :"), "240.00");
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");
    // A ticked box with an empty code opens a preview without pages, where the balance dialog
    // refuses an unknown client with a message.
    d.setText("ClientCodeEdit", "");
    script.expectModeless([&](QWidget& p) {
      EXPECT_TRUE(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)).pages.empty());
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
  TPaymentsReportDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
}

// RIMU 12.50 on 2 June and 7.50 on 9 June, TOTARA 40.00 on 4 June, and company 2's RIMU.
class WriteOffReports : public ReportFolder {
 protected:
  // Added out of order on purpose: RIMU's later write-off goes in first and TOTARA's lies between
  // RIMU's two by date, so neither insertion order nor date order alone gives the expected
  // grouping.
  WriteOffReports() {
    addWriteOff(1, "RIMU", "5102", 7.50, {2026, 6, 9}, "Second");
    addWriteOff(1, "TOTARA", "5201", 40.0, {2026, 6, 4}, "Totara debt");
    addWriteOff(1, "RIMU", "5101", 12.50, {2026, 6, 2}, "First");
    addWriteOff(2, "RIMU", "9999", 88.0, {2026, 6, 3}, "Other company");
  }
  // Renders the write-off report for company 1 and returns its text. An empty client means all
  // clients, and the one-client flag is derived from that, so the two can't disagree. Every page
  // is also checked to be A4.
  static QStringList texts(const QString& client, QDate from = {2026, 6, 1},
                           QDate to = {2026, 6, 10}) {
    TAllWriteOffsReport r;
    r.iCoyCode = 1;
    r.sCliCode = client;
    r.bClientRpt = !client.isEmpty();
    r.dFromDate = from;
    r.dToDate = to;
    const report::Document doc = report::render(r);
    for (const report::Page& p : doc.pages) EXPECT_EQ(p.size, report::PageSetup::kA4);
    return pageTexts(doc);
  }
};

// The report joined write-offs to clients on the code alone: another company's row of the same
// client code showed under the client.
TEST_F(WriteOffReports, GroupsByClientInDateOrderWithTotalsOfTheCompanyOnly) {
  const QStringList t = texts({});
  for (const char* s : {"Write offs Ledger (all clients) report.", "Harbour Drainage",
                        "Between : 1/06/2026  and 10/06/2026", "Rimu Orchards", "Totara Farms",
                        "2 June 2026", "12.50"})
    EXPECT_TRUE(t.contains(s)) << s;
  EXPECT_FALSE(t.contains("Other company"));
  // Grouping comes before date: both RIMU rows, 2 and 9 June, stand ahead of TOTARA's of 4 June.
  EXPECT_LT(t.indexOf("First"), t.indexOf("Second"));
  EXPECT_LT(t.indexOf("Second"), t.indexOf("Totara debt"));
  // 12.50 + 7.50 = 20 for RIMU, the first group. The search for TOTARA's total starts at its
  // narrative, past RIMU's total. Company 2's 88 would show in the grand total, which is 20 + 40 =
  // 60.
  EXPECT_EQ(after(t, "Total this client"), "20.00");
  EXPECT_EQ(after(t, "Total this client", t.indexOf("Totara debt")), "40.00");
  EXPECT_EQ(after(t, "Total bad debts written off : "), "60.00");

  const QStringList one = texts("RIMU");
  EXPECT_TRUE(one.contains("Write offs report for selected client."));
  EXPECT_FALSE(one.contains("Totara Farms"));
  EXPECT_EQ(after(one, "Total bad debts written off : "), "20.00");
  EXPECT_TRUE(texts({}, {2026, 7, 1}, {2026, 7, 31}).isEmpty()) << "a range without rows";
}

TEST_F(WriteOffReports, WhatToReportIsDecidedFromTheChoiceOnScreen) {
  data::Connection conn;
  conn.connect();
  // Company 1 has write-offs and company 3 none. Blanks around a code are ignored, and an empty
  // code with the client flag set finds nothing instead of falling back to the whole company.
  EXPECT_TRUE(hasWriteOffs(conn, 1, false, {}));
  EXPECT_FALSE(hasWriteOffs(conn, 3, false, {}));
  EXPECT_TRUE(hasWriteOffs(conn, 1, true, " RIMU "));
  EXPECT_FALSE(hasWriteOffs(conn, 1, true, "KAURI"));
  EXPECT_FALSE(hasWriteOffs(conn, 1, true, ""));
  // The first argument is the client box, the second whether the client was found. A ticked box
  // without a known client is a case of its own, which keeps it from running the all-clients
  // report.
  EXPECT_EQ(balanceRun(false, false), BalanceRun::kAllClients);
  EXPECT_EQ(balanceRun(true, true), BalanceRun::kOneClient);
  EXPECT_EQ(balanceRun(true, false), BalanceRun::kUnknownClient);
}

// The dialog kept the flag the last client shown left: after a client without write-offs,
// unticking the box still refused the company's report.
TEST_F(WriteOffReports, DialogRefusesWhatHasNoWriteOffsAndRunsTheCompanyAfterTheBoxIsUnticked) {
  // Opens the dialog for a company, runs the given steps and closes it with the exit button, so
  // the steps need not do so. Capturing by reference works because showModal returns before the
  // helper does.
  auto open = [this](int coy, auto act) {
    script.expectWindow<TWriteOffDiaForm>([&](TWriteOffDiaForm& w, Driver& d) {
      act(w, d);
      d.click("ExitBtn");
    });
    TWriteOffDiaForm dialog(nullptr);
    dialog.iCoyCode = coy;
    ui::showModal(dialog);
  };
  df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Empty Co"}});
  open(3, [this](TWriteOffDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client write offs for  Empty Co");
    // The refusal is a plain message without a beep, unlike the balance dialog's.
    script.expectMessage({.text = "No write offs entered.", .beep = false});
    d.click("PreviewBtn");
  });
  // A record without its position puts the window at the corner.
  common::programIni(common::kGeometryIni).writeInteger(u"WriteOffDiaForm", u"Width", 500);
  // Width and height are written without a position, so the window below must take the saved size
  // and stand at 0, 0.
  common::programIni(common::kGeometryIni).writeInteger(u"WriteOffDiaForm", u"Height", 240);
  open(1, [this](TWriteOffDiaForm& w, Driver& d) {
    EXPECT_EQ(w.geometry(), QRect(0, 0, 500, 240));
    EXPECT_EQ(d.find<ui::DatePicker>("ToDateTimePicker")->date(), QDate::currentDate());
    // 364 days back, the same span as defaultWriteOffFrom gives.
    EXPECT_EQ(d.find<ui::DatePicker>("FromDateTimePicker")->date(),
              QDate::currentDate().addDays(-364));
    EXPECT_TRUE(d.find<QWidget>("ClientPanel")->isHidden());
    d.find<ui::DatePicker>("FromDateTimePicker")->setDate({2026, 6, 1});
    d.find<ui::DatePicker>("ToDateTimePicker")->setDate({2026, 6, 10});
    d.setChecked("ClientChkBox", true);
    EXPECT_TRUE(w.bClientRpt);
    EXPECT_EQ(d.text("ClientCodeEdit"), "TOTARA");
    EXPECT_EQ(d.text("ClientNameLabel"), "Totara Farms");
    d.setText("ClientCodeEdit", "NOSUCH");
    EXPECT_EQ(d.text("ClientNameLabel"), "Client code not found.");
    // This dialog has its own wording for an unknown code.
    d.setText("ClientCodeEdit", "KAURI");
    EXPECT_EQ(d.text("ClientNameLabel"), "Kauri Builders");
    // KAURI is a known client without write-offs, so it is the lack of rows and not the code that
    // stops the report.
    script.expectMessage({.text = "No write offs entered.", .beep = false});
    d.click("PreviewBtn");
    d.setText("ClientCodeEdit", "RIMU");
    script.expectModeless([&](QWidget& p) {
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("Write offs report for selected client."));
      EXPECT_EQ(after(t, "Total bad debts written off : "), "20.00");
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");

    // KAURI is put back just before the box is unticked, so the last client shown has no
    // write-offs while company 1 does; the full report with its 60.00 must still open.
    d.setText("ClientCodeEdit", "KAURI");
    d.setChecked("ClientChkBox", false);
    EXPECT_FALSE(w.bClientRpt);
    script.expectModeless([&](QWidget& p) {
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("Write offs Ledger (all clients) report."));
      EXPECT_EQ(after(t, "Total bad debts written off : "), "60.00");
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");

    // The check before the preview takes no dates: company 1 has write-offs, so no message comes
    // up, and a range without rows opens a preview with no pages.
    d.find<ui::DatePicker>("FromDateTimePicker")->setDate({2026, 7, 1});
    d.find<ui::DatePicker>("ToDateTimePicker")->setDate({2026, 7, 31});
    script.expectModeless([&](QWidget& p) {
      EXPECT_TRUE(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)).pages.empty());
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click("PreviewBtn");
  });
}

}  // namespace
}  // namespace debtors
