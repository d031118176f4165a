/*
 * Tests the invoice list window: which invoices each view shows and in what order, and what its
 * statement and quick pay buttons do with the selected row. Invoices are added with chosen debtor
 * figures, the window is driven by the script, and the list is read from the grid's data source.
 */
#include "invoicing/InvMain.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "debtors/SelClStRAO.h"
#include "invoicing/CBInvPay.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// The invoice numbers the list shows, in its order.
QString shown(Driver& d) {
  QStringList out;
  const ui::GridSource* s = d.find<ui::BandedGrid>("DBGrid1")->source();
  for (int r = 0; r < s->rowCount(); ++r) out << s->value(r, "INVOICENO").toString();
  return out.join(u' ');
}

class InvoiceList : public ::testing::Test {
 protected:
  // Company 2 has GST switched off and one client. Account 410 is there for the quick pay test,
  // which books its payment to it.
  InvoiceList() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}, {"GSTENABLED", 0}});
    df.addRow("Clients",
              {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}, {"PAYREF", 0}});
    df.addRow("CBAccDet",
              {{"COYCODE", "2"}, {"ACCTCODE", "410"}, {"LINKCODE", "0"}, {"DESCR", "Sales"}});
  }
  // Invoice `number` of KAURI due on day `day` of March, with its debtor row `debtor` (none when
  // empty) of AMOUNT, TOTDEBIT, AMTPAID, TOTCREDIT, WROFF, REFUND.
  void add(int number, int day, std::vector<double> debtor, const char* coy = "2") {
    // The same key, such as 101-KAURI-2, goes into the invoice's INVCLICOY and the debtor row's
    // INVCLILNK.
    const QString n = QString::number(number), key = n + "-KAURI-" + coy;
    df.addRow("CBInvoice", {{"INVOICENO", n},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", coy},
                            {"CLIENTCOY", QStringLiteral("KAURI-") + coy},
                            {"INVCLICOY", key},
                            {"DESC", "Spouting"},
                            {"DUEDATE", QDate(2027, 3, day)},
                            {"INVAMOUNT", debtor.empty() ? 0.0 : debtor[0]}});
    if (debtor.empty()) return;
    // Fills the figures left out with zeros, so {80} means 80 billed and nothing else. It has to
    // come after the check for an empty list, which would otherwise turn into a debtor row of
    // zeros.
    debtor.resize(6);
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", QStringLiteral("KAURI-") + coy},
                          {"COYCODE", coy},
                          {"INVCLILNK", key},
                          {"AMOUNT", debtor[0]},
                          {"TOTDEBIT", debtor[1]},
                          {"AMTPAID", debtor[2]},
                          {"TOTCREDIT", debtor[3]},
                          {"WROFF", debtor[4]},
                          {"REFUND", debtor[5]}});
  }
  template <class F>
  void run(F act) {
    script.expectWindow<TInvoicesMainForm>(act);
    TInvoicesMainForm list(nullptr);
    list.iCoyCode = 2;
    ui::showModal(list);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// The numbers rise while the due dates fall, so a list in number order would fail. Invoice 110 has
// the earliest date but belongs to company 3 and must not show.
TEST_F(InvoiceList, EachViewListsItsInvoicesByDueDate) {
  add(101, 20, {200, 0, 150, 50});         // paid with a credit note
  add(102, 19, {80, 0, 0, 0, 80});         // written off whole
  add(103, 18, {80, 0, 0, 0, 20});         // partly written off, the rest unpaid
  add(104, 17, {90, 10, 100});             // a debit note paid too
  add(105, 16, {0});                       // nothing billed yet: no view but All
  add(106, 15, {60.38, 0, 40.19, 20.19});  // settled in parts: paid at cents
  add(107, 14, {100, 0, 120});             // over-paid
  add(108, 13, {});                        // no debtor row
  add(109, 12, {100, 0, 70, 0, 30});       // the rest of a write-off paid
  add(110, 11, {50}, "3");                 // another company's
  run([](TInvoicesMainForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Invoices list for : Kowhai Plumbing");
    EXPECT_EQ(shown(d), "109 108 107 106 105 104 103 102 101");
    d.setChecked("UnpaidRadio", true);
    // 103 still owes 80 - 20 = 60. The over-paid 107, at 100 - 120 = -20, is listed here as well,
    // so this view holds what is not settled exactly.
    EXPECT_EQ(shown(d), "107 103");
    d.setChecked("PaidRadio", true);
    // All four come to zero, for example 109 with 100 - 70 - 30 and 104 with 90 + 10 - 100. A part
    // write-off with the rest paid counts as paid.
    EXPECT_EQ(shown(d), "109 106 104 101");
    d.setChecked("WrittenOffRadio", true);
    // Only a write-off of the whole amount belongs here, which is why 102 is not among the paid
    // ones.
    EXPECT_EQ(shown(d), "102");
    d.setChecked("AllRadio", true);
    EXPECT_EQ(shown(d), "109 108 107 106 105 104 103 102 101");
    d.click("ExitBtn");
  });
}

TEST_F(InvoiceList, StatementOpensTheStatementDialogOnTheRowsClientOrOnNoneWhenEmpty) {
  // The second pass keeps invoice 101 from the first. It picks the written-off view, where 101
  // does not belong, so no row is selected and the client code must be empty.
  for (const bool empty : {false, true}) {
    if (!empty) add(101, 20, {200});
    run([&](TInvoicesMainForm&, Driver& d) {
      if (empty) d.setChecked("WrittenOffRadio", true);
      script.expectWindow<debtors::TSelClientStatementDia>(
          QDialog::Accepted, [&](debtors::TSelClientStatementDia& s) {
            EXPECT_EQ(s.iCoyCode, 2);
            EXPECT_EQ(s.sClientCode, empty ? "" : "KAURI");
          });
      d.click("StatementBtn");
      d.click("ExitBtn");
    });
  }
}

TEST_F(InvoiceList, QuickPayPaysTheSelectedUnpaidInvoiceAndReadsTheViewAgain) {
  // The payment window takes its account from this entry, so the script can save without choosing
  // one. The 410 turns up again in the journal reference at the end.
  common::IniFile(df.path() / "LastAcct.ini").writeString(u"CBInvPay", u"Account", u"410");
  run([this](TInvoicesMainForm&, Driver& d) {
    d.setChecked("UnpaidRadio", true);
    script.expectMessage({.text = "No invoice to pay.", .beep = false});
    d.click("QuickPayBtn");
    d.click("ExitBtn");
  });
  // 200 - 150 leaves 50 to pay. 101 is due a day before 102, so it comes first and is the row
  // quick pay takes.
  add(101, 20, {200, 0, 150});
  add(102, 21, {80});
  run([this](TInvoicesMainForm& w, Driver& d) {
    // The window opens on all invoices, and quick pay refuses until the unpaid view is chosen.
    script.expectMessage({.text = "Please display unpaid invoices.", .beep = false});
    d.click("QuickPayBtn");
    d.setChecked("UnpaidRadio", true);
    EXPECT_EQ(shown(d), "101 102");
    script.expectWindow<TInvoicePaymentForm>([](TInvoicePaymentForm& p, Driver& pd) {
      EXPECT_EQ(p.windowTitle(), "Recording payment for client  KAURI invoice :  101");
      EXPECT_EQ(pd.text("AmtDueEdit"), "50.00");
      pd.click("SaveBtn");
    });
    d.click("QuickPayBtn");
    EXPECT_TRUE(w.isShowing());
    // The paid invoice leaves the list at once, without the view being chosen again.
    EXPECT_EQ(shown(d), "102");
    d.click("ExitBtn");
  });
  // The payment is added to what was paid before, 150 + 50, and 102 is untouched.
  EXPECT_EQ(rows("Debtors", {"INVOICENO", "AMTPAID"}), (QStringList{"101|200", "102|0"}));
  EXPECT_EQ(rows("Tranjou", {"REF"}), QStringList{"KAURI-410-101-1"});
}

}  // namespace
}  // namespace invoicing
