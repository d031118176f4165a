// The client invoice picker of the statement import: what each invoice still owes, the client
// search, and the choice handed back with the highlighted invoice's own project.

#include "banking/CBClRecp.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Two clients of company 2 are seeded before a test runs: KAURI without invoices and TOTARA with
// three, one of them on project J5. A test changes the company passed to show() to reach an empty
// picker.
class ClientInvoicePicker : public ::testing::Test {
 protected:
  ClientInvoicePicker() {
    for (const char* code : {"KAURI", "TOTARA"}) {
      const QString c = QString::fromLatin1(code);
      df.addRow("Clients", {{"CLICODE", c},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", c + "-2"},
                            {"FULLNAME", c + " Farms Ltd"}});
    }
    df.addRow("cliJobs", {{"CLICODE", "TOTARA"},
                          {"JOBNO", "J5"},
                          {"DESC", "Culvert"},
                          {"CLIJOBNO", "TOTARA-J5"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"}});
    // Paid and credited amounts reduce what is due, the refund does not: 460.00 - 115.00 - 23.00
    // gives the 322.00 expected below, with 30.00 of refund on the row.
    invoice(8150, "Drain survey", 460.0, 115.0, 23.0, 30.0);
    invoice(8160, "Pump hire", 100.0, 100.0, 0.0, 0.0);
    invoice(8170, "Culvert", 300.0, 0.0, 0.0, 0.0, "TOTARA-J5");
  }
  // Writes an invoice as two rows, CBInvoice for the description and Debtors for the money, tied
  // by the same number-client-company key. An empty job is listed as None.
  void invoice(int number, const char* desc, double amount, double paid, double credit,
               double refund, const char* job = "") {
    const QString no = QString::number(number);
    df.addRow("CBInvoice", {{"INVOICENO", no},
                            {"CLIENTCOY", "TOTARA-2"},
                            {"INVCLICOY", no + "-TOTARA-2"},
                            {"DESC", desc}});
    // The account is 42 plus the last digit of the number, so 8150, 8160 and 8170 share account
    // 420.
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", no + "-TOTARA-2"},
                          {"CLIJOBNO", job},
                          {"ACCTNO", "42" + no.right(1)},
                          {"AMOUNT", amount},
                          {"AMTPAID", paid},
                          {"TOTCREDIT", credit},
                          {"REFUND", refund}});
  }
  // Flattens the grid to one string per row from columns 0, 1, 2, 3, 5 and 7. A missing grid gives
  // an empty list, so a comparison fails instead of crashing.
  static QStringList listed(Driver& d) {
    QStringList out;
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r) {
      QStringList cells;
      for (int c : {0, 1, 2, 3, 5, 7}) cells << grid->cellText(r, c);
      out << cells.join(u'|');
    }
    return out;
  }
  // The script must know the window before showModal() blocks. The form belongs to the caller, so
  // its result fields can be read after it closes.
  int show(int coy, const std::function<void(TClientReceiptsForm&, Driver&)>& act,
           TClientReceiptsForm& w) {
    GTestScript script;
    script.expectWindow<TClientReceiptsForm>(QDialog::Rejected, act);
    // Set before showing, because the client and its invoices are already chosen when the script
    // gets the window.
    w.iCoyCode = coy;
    const int r = ui::showModal(w);
    EXPECT_TRUE(script.finished());
    return r;
  }

  testsupport::DataFolder df;
};

TEST_F(ClientInvoicePicker, ListsWhatIsDueAndHandsBackTheHighlightedInvoice) {
  TClientReceiptsForm w(nullptr);
  const int result = show(
      2,
      [](TClientReceiptsForm& f, Driver& d) {
        EXPECT_EQ(f.windowTitle(), "Client Invoices");
        EXPECT_EQ(d.text("ClientCodeEdit"), "KAURI");
        EXPECT_FALSE(d.isEnabled("SelectBtn")) << "no invoice to choose";
        d.setText("ClientCodeEdit", QStringLiteral("NOPE"));
        d.click("SearchBtn");
        EXPECT_EQ(d.text("NameLabel"), "Not found.");
        d.setText("ClientCodeEdit", QStringLiteral("TOTARA"));
        d.click("SearchBtn");
        EXPECT_EQ(listed(d), (QStringList{"8150|420|Drain survey|None|460.00|322.00",
                                          "8160|420|Pump hire|None|100.00|0.00",
                                          "8170|420|Culvert|J5|300.00|300.00"}));
        auto* invoices = d.find<ui::BandedGrid>("DBGrid1")->source();
        // Moving the highlight alone refreshes the project box; nothing is clicked.
        invoices->setCurrentRow(2);
        EXPECT_EQ(d.text("JobCodeLabel"), "J5");
        // The box still shows J5; the paid invoice without a project is chosen.
        invoices->setCurrentRow(1);
        d.click("SelectBtn");
      },
      w);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(w.sClientCode, "TOTARA");
  EXPECT_EQ(w.sInvoiceNum, "8160");
  EXPECT_EQ(w.sAcctNo, "420");
  EXPECT_EQ(w.sJobNum, "") << "the highlighted invoice carries no project";
}

// The fixture's clients belong to company 2, so company 5 opens with an empty code and a message,
// and leaving it hands back no invoice.
TEST_F(ClientInvoicePicker, ACompanyWithoutClients) {
  TClientReceiptsForm w(nullptr);
  show(
      5,
      [](TClientReceiptsForm&, Driver& d) {
        EXPECT_EQ(d.text("ClientCodeEdit"), "");
        EXPECT_EQ(d.text("NameLabel"), "No clients set up for this company.");
        d.click("ExitBtn");
      },
      w);
  EXPECT_EQ(w.sInvoiceNum, "");
}

}  // namespace
}  // namespace banking
