/*
 * Drives the debtors hub window and the outstanding invoice report against rows written to the
 * fixture's data folder. The fixture seeds a company name and two clients, the tests add debtor
 * rows, and run() opens the hub modally while a callback presses its buttons. An expected child
 * window is registered with the script before the click that opens it. Some callbacks change the
 * Debtors table while a child window is open, so the grid rows compared after the click show
 * whether the hub read them again.
 */
#include "debtors/DebtsMain.h"

#include <gtest/gtest.h>

#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/CBOutInv.h"
#include "debtors/OverDueClentSt.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The hub's rows as "invoice|client|total due|debit".
QStringList hubRows(Driver& d) {
  QStringList out;
  // Reads the grid's source, not its displayed cells, so amounts come unformatted: invoice 504
  // gives 80 here, while cellText gives 80.00.
  const ui::GridSource* s = d.find<ui::BandedGrid>("DBGrid1")->source();
  for (int r = 0; r < s->rowCount(); ++r)
    out << QStringList{s->value(r, "INVOICENO").toString(), s->value(r, "CLICODE").toString(),
                       s->value(r, "AMOUNT").toString(), s->value(r, "TOTDEBIT").toString()}
               .join(u'|');
  return out;
}

class DebtorsHubTest : public ::testing::Test {
 protected:
  DebtorsHubTest() {
    // This name comes back in the hub's title and in the report's caption and heading.
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    for (const char* code : {"ALPHA", "KAURI"}) {
      // The link joins client and company, as in ALPHA-1, and debtor() builds the same form, so
      // the two must change together.
      const QString link = QString::fromLatin1(code) + "-1";
      df.addRow("Clients", {{"CLICODE", code},
                            {"COYCODE", "1"},
                            {"CLIENTCOY", link},
                            {"FULLNAME", QString::fromLatin1(code) + " Ltd"}});
      df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}});
    }
  }
  // Invoice `no` of `client` due on `due` with AMOUNT and the debtor row's other fields.
  void debtor(int no, const char* client, const QDate& due, double amount,
              const testsupport::FieldValues& more = {}, const char* coy = "1") {
    testsupport::FieldValues v{
        {"INVOICENO", no},  {"CLICODE", client},
        {"COYCODE", coy},   {"CLIENTCOY", QString::fromLatin1(client) + "-" + coy},
        {"ENTRYDATE", due}, {"DUEDATE", due},
        {"AMOUNT", amount}};
    // Appended after the defaults, so a field given again, such as DUEDATE for invoice 510, stands
    // twice in the list with the caller's value last.
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Debtors", v);
  }
  // What is owed is AMOUNT plus TOTDEBIT less AMTPAID and WROFF. 501 gives 300 - 260 - 40 = 0, and
  // 505 leaves 0.004, which is 0.00 at cents. The due dates don't follow the invoice numbers, so
  // sorting by number would give another order.
  void everyKind() {
    const QDate d(2026, 3, 1);
    debtor(501, "ALPHA", d.addDays(5), 300, {{"WROFF", 40.0}, {"AMTPAID", 260.0}});  // settled
    debtor(502, "ALPHA", d.addDays(4), 80, {{"WROFF", 80.0}, {"TOTDEBIT", 10.0}});   // written off
    debtor(503, "KAURI", d.addDays(3), 50, {{"AMTPAID", 52.5}});                     // overpaid
    debtor(504, "KAURI", d.addDays(2), 80, {{"TOTDEBIT", 15.0}});                    // 95.00
    debtor(505, "ALPHA", d.addDays(1), 100, {{"AMTPAID", 99.996}});  // settled at cents
    debtor(506, "ALPHA", d.addDays(6), 20);
    // Due before all the others here, so it would head the list if rows weren't limited to the
    // company.
    debtor(507, "ALPHA", d, 70, {}, "2");  // another company's
  }
  // The callback must be registered first, because showModal returns only when the hub has closed.
  // act therefore has to end by closing the hub, which the tests do with ExitBtn.
  template <class F>
  void run(F act) {
    script.expectWindow<TDebtorsMainForm>(act);
    TDebtorsMainForm hub(nullptr);
    hub.iCoyCode = 1;
    ui::showModal(hub);
  }
  // Declared before script, so it is built first and destroyed last, and the constructor body can
  // already write rows through it.
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(DebtorsHubTest, ListsWhatIsStillOwedByDueDateAndReadsItAgainAfterEachWindow) {
  everyKind();
  run([&](TDebtorsMainForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Outstanding debtors for : Acme Ltd");
    // 502 still carries a debit of 10.00 and 503 is overpaid by 2.50, yet neither is a hub row.
    // The report lists both.
    EXPECT_EQ(hubRows(d), QStringList({"504|KAURI|80|15", "506|ALPHA|20|0"}));
    EXPECT_EQ(d.find<ui::BandedGrid>("DBGrid1")->cellText(0, 2), "80.00");
    script.expectWindow<TClientAgedDebtorsForm>([&](TClientAgedDebtorsForm& aged, Driver& ad) {
      EXPECT_EQ(aged.iCoyCode, 1);
      // Due before 504 and 506, so it must appear as the first row once the hub reads again.
      debtor(508, "KAURI", QDate(2026, 1, 1), 12.5);  // written meanwhile by another user
      ad.click("ExitBtn");
    });
    d.click("AgedBtn");
    EXPECT_EQ(hubRows(d), QStringList({"508|KAURI|12.5|0", "504|KAURI|80|15", "506|ALPHA|20|0"}));
    script.expectWindow<TAgedDebtorsListForm>([&](TAgedDebtorsListForm& list, Driver& ld) {
      EXPECT_EQ(list.iCoyCode, 1);
      // Paying the full 12.50 settles 508, so the next reading drops it.
      testsupport::updateRows("Debtors", "INVOICENO", 508, {{"AMTPAID", 12.5}});
      ld.click("ExitBtn");
    });
    d.click("StatementsBtn");
    EXPECT_EQ(hubRows(d), QStringList({"504|KAURI|80|15", "506|ALPHA|20|0"}));
    script.expectWindow<TOverdueStatementDia>(QDialog::Accepted, [](TOverdueStatementDia& o) {
      EXPECT_EQ(o.iCoyCode, 1);
      // KAURI is the client of the grid's first row, 504. With no rows the code passed on is
      // empty, as the next test shows.
      EXPECT_EQ(o.sClientCode, "KAURI");
    });
    d.click("OverDueBtn");
    QStringList texts;
    // The pages are read while the preview is still open, and the texts are kept outside the
    // callback to be checked after the click. 509 has to be added before reject(), because closing
    // is what makes the hub read again.
    script.expectModeless([&](QWidget& p) {
      texts = testsupport::pageTexts(
          testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      debtor(509, "ALPHA", QDate(2026, 1, 2), 5);
      qobject_cast<QDialog*>(&p)->reject();  // the user closes it
    });
    d.click("OutstandingBtn");
    EXPECT_TRUE(texts.contains("Outstanding invoice report"));
    EXPECT_EQ(hubRows(d).first(), "509|ALPHA|5|0") << "read again when the preview closed";
    d.click("ExitBtn");
  });
}

// The fixture adds clients but no debtors, so the hub has no row to take a client from.
// sClientCode stays empty while the dialog's own edit shows ALPHA.
TEST_F(DebtorsHubTest, OverDueOnAnEmptyListStartsTheDialogOnTheFirstClient) {
  run([&](TDebtorsMainForm&, Driver& d) {
    EXPECT_TRUE(hubRows(d).isEmpty());
    script.expectWindow<TOverdueStatementDia>([](TOverdueStatementDia& o, Driver& od) {
      EXPECT_EQ(o.sClientCode, "");
      EXPECT_EQ(od.text("CliCodeEdit"), "ALPHA");
      od.click("ExitBtn");
    });
    d.click("OverDueBtn");
    d.click("ExitBtn");
  });
}

TEST_F(DebtorsHubTest, TheOutstandingReportListsEveryUnsettledInvoiceWithItsAge) {
  everyKind();
  // Entry and due dates differ here, so the 12 in the Days column can only be counted from the
  // entry date. That date is relative to today, which keeps the age at 12 on whatever day the test
  // runs.
  debtor(510, "KAURI", QDate::currentDate().addDays(-12), 10, {{"DUEDATE", QDate(2027, 1, 1)}});
  TCBOutstandingInvoiceForm report;
  report.iCoyCode = 1;
  const report::Document doc = report::render(report);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].size, QSizeF(210, 297)) << "A4 portrait";
  EXPECT_EQ(report.caption(), "Outstanding invoices for : Acme Ltd");
  const QStringList texts = testsupport::pageTexts(doc);
  // Joining the texts with bars lets one search match neighbouring cells in order, and the bars
  // around a number keep it from matching part of a longer one.
  const QString all = texts.join(u'|');
  EXPECT_TRUE(
      all.contains("Outstanding invoice report|Acme Ltd|Date|Days|Invoice|Customer|Amount|"
                   "Outstanding|"))
      << all.toStdString();
  // By due date: 504 (95.00 with its debit), 503 overpaid, 506, then 510 entered 12 days ago.
  EXPECT_TRUE(all.contains("|504|KAURI Ltd|80.00|95.00|")) << all.toStdString();
  // 50.00 - 52.50: an overpayment is listed as a negative amount and lowers the total.
  EXPECT_TRUE(all.contains("|503|KAURI Ltd|50.00|-2.50|")) << all.toStdString();
  EXPECT_TRUE(all.contains("|506|ALPHA Ltd|20.00|20.00|")) << all.toStdString();
  EXPECT_TRUE(all.contains("|502|ALPHA Ltd|80.00|10.00|")) << all.toStdString();
  EXPECT_TRUE(all.contains("|12|510|KAURI Ltd|10.00|10.00|")) << all.toStdString();
  // 501 and 505 come to 0.00 at cents, and 507 belongs to company 2.
  for (const char* absent : {"|501|", "|505|", "|507|"})
    EXPECT_FALSE(all.contains(absent)) << absent;
  // 504 is due on 3 March and 503 on 4 March, so this order fails if the report sorts by invoice
  // number.
  EXPECT_LT(all.indexOf("|504|"), all.indexOf("|503|"));
  EXPECT_LT(all.indexOf("|506|"), all.indexOf("|510|"));
  // 95.00 - 2.50 + 20.00 + 10.00 + 10.00: written off in full, 502's debit is still owed.
  EXPECT_TRUE(all.contains("|10.00|Total outstanding :|132.50")) << all.toStdString();
}

// The headings run straight into the total of 0.00 in the searched text, which also shows that no
// row is printed between them.
TEST_F(DebtorsHubTest, TheOutstandingReportPrintsItsHeadingsWhenNothingIsOwed) {
  TCBOutstandingInvoiceForm report;
  report.iCoyCode = 1;
  const QString all = testsupport::pageTexts(report::render(report)).join(u'|');
  EXPECT_TRUE(
      all.contains("Date|Days|Invoice|Customer|Amount|Outstanding|Total outstanding :|0.00"))
      << all.toStdString();
}

}  // namespace
}  // namespace debtors
