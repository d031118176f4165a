// The client operations hub driven as a user would: the billing summary and grids of the client
// shown, choosing a client by code, navigator and picker, the lines of the selected invoice, the
// opening failures, and the windows it opens.

#include "clients/BillClient.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "clients/ClientList.h"
#include "clients/Customer.h"
#include "clients/ExportCustomers.h"
#include "clients/ImportCustomer.h"
#include "data/connection.h"
#include "data/table.h"
#include "debtors/CBClCrDr.h"
#include "debtors/CBPay.h"
#include "debtors/WroLedg.h"
#include "labels/Choosers.h"
#include "layouts/CBInvNotes.h"
#include "orders/CBClQuote.h"
#include "orders/KNClientOrder.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The texts of column `col` of grid `name`, top to bottom.
QStringList column(Driver& d, const char* name, int col) {
  // A grid that is not found gives an empty list, the same result as a grid without rows.
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>(name);
  if (!grid) return out;
  for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, col);
  return out;
}

// The tests pick single figures by position, 0 for invoiced, 1 for paid and 3 for credits, so the
// order of the names matters.
QStringList summary(Driver& d) {
  QStringList out;
  for (const char* name : {"InvoicedLabel", "PaidLabel", "WrittenOffLabel", "CreditsLabel",
                           "DebitsLabel", "RefundsLabel", "BalanceLabel"})
    out << d.text(name);
  return out;
}

// The summary of a client without any rows. It needs one entry for each label read by summary().
const QStringList kNothing = {"$0.00", "$0.00", "$0.00", "$0.00", "$0.00", "$0.00", "$0.00"};

// Fixture for driving the hub: a test fills the data folder, then show() opens the window and runs
// the test's steps inside it. Windows and messages the hub will raise are scripted on `script`
// before the click that causes them.
class ClientHub : public ::testing::Test {
 protected:
  // Company 1 is already in the data folder and only gets its name here; company 2 is added so
  // that rows of another company are there to be kept out.
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Joinery"}});
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Other Ltd"}});
  }
  void addClient(const char* coy, const char* code, const char* fullName) {
    // Client code and company joined, as in KAURI-1. The debtor, receipt, write-off and note rows
    // carry this key, which keeps the two KAURI clients apart.
    const QString link = QString("%1-%2").arg(code, coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", coy},
                          {"CLIENTCOY", link},
                          {"LNAME", fullName},
                          {"FULLNAME", fullName}});
    df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}});
  }
  // The amount due in the grid follows from these three: 120 less a refund of 20 and 50 paid shows
  // as 50.00.
  void addDebtor(const char* link, int invoice, double amount, double refund = 0, double paid = 0) {
    df.addRow("Debtors", {{"INVOICENO", invoice},
                          {"CLIENTCOY", link},
                          {"AMOUNT", amount},
                          {"REFUND", refund},
                          {"AMTPAID", paid}});
  }
  // KAURI of company 1 with the rows of every grid and of the summary; company 2 has a KAURI too.
  void addKauri() {
    addClient("1", "KAURI", "Ana M Kauri");
    // The double space in the name is deliberate: the label is expected to show it unchanged.
    // TOTARA gets no other rows and so serves as the client with nothing billed.
    addClient("1", "TOTARA", "Tom  Totara");
    addClient("2", "KAURI", "Other Kauri");
    addDebtor("KAURI-1", 101, 300.00);
    addDebtor("KAURI-1", 102, 120.00, 20.00, 50.00);
    // Belongs to KAURI of company 2. Matching by client code alone would add 999.00 to the
    // invoiced figure.
    addDebtor("KAURI-2", 900, 999.00);
    df.addRow("Tranjou", {{"CLIENTCOY", "KAURI-1"}, {"AMOUNT", 50.00}, {"PAYMETHOD", "CHQ"}});
    // Appears in the payments grid but is left out of the paid figure, which stays at 50.00.
    df.addRow("Tranjou", {{"CLIENTCOY", "KAURI-1"}, {"AMOUNT", 25.00}, {"PAYMETHOD", "CRDD"}});
    df.addRow("Writeoff", {{"CLIENTCOY", "KAURI-1"}, {"AMOUNT", 12.50}, {"NARRATIVE", "Bad"}});
    df.addRow("CBNotes", {{"CLIENTCOY", "KAURI-1"}, {"CRDR", "CR"}, {"CRDRAMOUNT", 30.00}});
    df.addRow("CBNotes", {{"CLIENTCOY", "KAURI-1"}, {"CRDR", "DR"}, {"CRDRAMOUNT", 7.50}});
    addInvoice("101", "KAURI-1", "101-KAURI-1", "Kitchen");
    addInvoice("102", "KAURI-1", "102-KAURI-1", "Stairs");
    // A credit coupon whose link key another program left empty.
    addInvoice("C7", "KAURI-1", "", "Coupon");
    addLine("101-KAURI-1", "Bench top");
    addLine("101-KAURI-1", "Sink");
    addLine("102-KAURI-1", "Stair treads");
    // Shares its empty key with the coupon above, so matching on the key alone would list it as a
    // line of the coupon.
    addLine("", "Stray line");
  }
  // `invLink` is what ties an invoice to its lines, as in 101-KAURI-1. It is passed separately
  // from the number so that it can be left empty.
  void addInvoice(const char* number, const char* link, const char* invLink, const char* desc) {
    df.addRow("CBInvoice", {{"INVOICENO", number},
                            {"CLIENTCOY", link},
                            {"INVCLICOY", invLink},
                            {"DESC", desc},
                            {"INVAMOUNT", 10.0}});
  }
  void addLine(const char* invLink, const char* desc) {
    df.addRow("InvDetail", {{"INVCLICOY", invLink}, {"LINEDESC", desc}, {"LINEUNITS", 1}});
  }
  // Opens the hub for company `coy` and returns the dialog's result. `act` runs while the window
  // is up and has to close it, which the tests do with ExitBtn.
  template <class F>
  int show(int coy, F act) {
    // Scripted first because showModal does not return until the hub has closed.
    script.expectWindow<TBillClientForm>(act);
    TBillClientForm hub(nullptr);
    // The company must be set before the window is shown, since the hub loads its tables and title
    // for it on opening.
    hub.iCoyCode = coy;
    return ui::showModal(hub);
  }

  // Declared ahead of the script, so the data folder is there first and is removed last.
  testsupport::DataFolder df;
  GTestScript script;
};

// The balance is 420 - 50 - 12.50 - 30 + 7.50 - 20 = 315: payments, write-offs, credits and
// refunds reduce what is owed, and debits raise it.
TEST_F(ClientHub, ShowsTheFirstClientWithItsRowsAndBillingSummary) {
  addKauri();
  show(1, [](TBillClientForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Customer maintenance for : Harbour Joinery");
    EXPECT_EQ(d.text("CliCodeEdit"), "KAURI");
    EXPECT_EQ(d.text("FullNameLabel"), "Ana M Kauri");
    EXPECT_EQ(summary(d),
              (QStringList{"$420.00", "$50.00", "$12.50", "$30.00", "$7.50", "$20.00", "$315.00"}));
    EXPECT_EQ(column(d, "DebtorsGrid", 0), (QStringList{"101", "102"})) << "company 1's only";
    EXPECT_EQ(column(d, "DebtorsGrid", 2), (QStringList{"300.00", "50.00"})) << "Amount Due";
    EXPECT_EQ(column(d, "PaymentsGrid", 2), (QStringList{"50.00", "25.00"}))
        << "the coupon redemption is listed, though not paid";
    EXPECT_EQ(column(d, "WriteOffsGrid", 1), QStringList{"Bad"});
    EXPECT_EQ(d.find<ui::BandedGrid>("DebtorsGrid")->currentIndex().row(), 1)
        << "the debtor rows stand on their last after the sums";

    // Moving to a client without rows must empty the grids and reset the figures, not leave those
    // of KAURI standing.
    d.click("ClientNavigatorNext");
    EXPECT_EQ(d.text("CliCodeEdit"), "TOTARA");
    EXPECT_EQ(d.text("FullNameLabel"), "Tom  Totara");
    EXPECT_EQ(summary(d), kNothing);
    EXPECT_TRUE(column(d, "DebtorsGrid", 0).isEmpty());
    EXPECT_TRUE(column(d, "InvoicesGrid", 0).isEmpty());
    d.click("ExitBtn");
  });
}

TEST_F(ClientHub, TheCodeFieldChoosesTheClientAndAnUnknownCodeKeepsTheGrids) {
  addKauri();
  show(1, [](TBillClientForm&, Driver& d) {
    // Spaces around a typed code are ignored, while a difference in case, tried below, is not.
    d.setText("CliCodeEdit", " TOTARA ");
    EXPECT_EQ(d.text("FullNameLabel"), "Tom  Totara");
    // Puts KAURI's rows in the grids first, so the failed lookup that follows has something to
    // keep.
    d.setText("CliCodeEdit", "KAURI");
    d.setText("CliCodeEdit", "kauri");
    EXPECT_EQ(d.text("FullNameLabel"), "Not found.") << "codes match exactly";
    EXPECT_EQ(column(d, "DebtorsGrid", 0), (QStringList{"101", "102"}));
    EXPECT_EQ(summary(d)[0], "$420.00");
    // The navigator still works after a code that was not found.
    d.click("ClientNavigatorLast");
    EXPECT_EQ(d.text("CliCodeEdit"), "TOTARA");
    d.click("ClientNavigatorFirst");
    EXPECT_EQ(d.text("FullNameLabel"), "Ana M Kauri");
    d.click("ExitBtn");
  });
}

// Goes through the invoices with the navigator and then by selecting a row in the grid; both ways
// have to refresh the lines.
TEST_F(ClientHub, TheLinesFollowTheInvoiceSelected) {
  addKauri();
  show(1, [](TBillClientForm&, Driver& d) {
    EXPECT_EQ(column(d, "InvoicesGrid", 1), (QStringList{"Kitchen", "Stairs", "Coupon"}));
    EXPECT_EQ(column(d, "DetailsGrid", 1), (QStringList{"Bench top", "Sink"}));
    d.click("InvoicesNavigatorNext");
    EXPECT_EQ(column(d, "DetailsGrid", 1), QStringList{"Stair treads"});
    // The coupon's empty link key finds no invoice: no lines, not the lines without a key.
    d.click("InvoicesNavigatorNext");
    EXPECT_TRUE(column(d, "DetailsGrid", 1).isEmpty());
    // Coming back from the coupon, which shows no lines, the first invoice has to show its lines
    // again.
    d.find<ui::BandedGrid>("InvoicesGrid")->selectRow(0);
    EXPECT_EQ(column(d, "DetailsGrid", 1), (QStringList{"Bench top", "Sink"}));
    d.click("ExitBtn");
  });
}

// With no client to stand on, the hub must show empty grids and zero figures instead of rows of
// companies 1 and 2.
TEST_F(ClientHub, ACompanyWithoutClientsShowsNoOneElsesRows) {
  addKauri();
  df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Empty Ltd"}});
  show(3, [this](TBillClientForm&, Driver& d) {
    EXPECT_EQ(d.text("FullNameLabel"), "") << "blank at opening";
    EXPECT_EQ(d.text("CliCodeEdit"), "");
    EXPECT_TRUE(column(d, "DebtorsGrid", 0).isEmpty());
    EXPECT_TRUE(column(d, "DetailsGrid", 1).isEmpty());
    EXPECT_EQ(summary(d), kNothing);
    // This code exists in companies 1 and 2, so finding it here would mean the lookup ignores the
    // company. The text also differs from the one for an unknown code.
    d.setText("CliCodeEdit", "KAURI");
    EXPECT_EQ(d.text("FullNameLabel"), "No Clients set up.");
    EXPECT_TRUE(column(d, "DebtorsGrid", 0).isEmpty());

    // The first clients imported are shown at once.
    script.expectWindow<TImportCustomerForm>(
        QDialog::Rejected, [this](TImportCustomerForm&) { addClient("3", "RATA", "Rata Ltd"); });
    // The import window closes with Rejected, yet the hub still has to look for new clients and
    // move to RATA. No question is scripted, because this company has no clients to warn about.
    d.click("ImportBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "RATA");
    EXPECT_EQ(d.text("FullNameLabel"), "Rata Ltd");
    d.click("ExitBtn");
  });
}

// Two ways for the opening to fail, a missing table and an unknown company. Each must give one
// error message and a rejected dialog, without the hub staying open for use.
TEST_F(ClientHub, ATableOrCompanyThatWillNotOpenClosesTheHub) {
  addKauri();
  // Takes away a single table file, so the message has to name that table as well as the folder.
  std::filesystem::remove(df.path() / "Writeoff.dbf");
  script.expectWindow<TBillClientForm>(
      [](TBillClientForm&) { ADD_FAILURE() << "the hub stayed open"; });
  script.expectMessage({.text = "Unable to open all tables!\n\nWriteoff: no such table in the data "
                                "folder " +
                                QString::fromStdString(df.path().string()),
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TBillClientForm hub(nullptr);
  hub.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(hub), QDialog::Rejected);
  script.verify();

  // Writeoff.dbf is still missing here, yet the message is about company 7, so the company is
  // checked before that table is opened.
  script.expectWindow<TBillClientForm>([](TBillClientForm&) { ADD_FAILURE(); });
  script.expectMessage({.text = "Unable to open all tables!\n\nThere is no company 7.",
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TBillClientForm none(nullptr);
  none.iCoyCode = 7;
  EXPECT_EQ(ui::showModal(none), QDialog::Rejected);
}

// One long session in which each window changes what the next step starts from, so the steps
// depend on their order. Each window is scripted just before the click that opens it, because the
// click lasts until that window has closed.
TEST_F(ClientHub, OpensTheClientWindows) {
  addKauri();
  show(1, [this](TBillClientForm&, Driver& d) {
    const QString shown = d.text("CliCodeEdit");
    // Guards the comparison below: with an empty code it would pass without showing that the
    // client was handed over.
    ASSERT_FALSE(shown.isEmpty());
    script.expectWindow<labels::TMailChangePrinterForm>(QDialog::Rejected,
                                                        [shown](labels::TMailChangePrinterForm& w) {
                                                          EXPECT_EQ(w.iCoyCode, 1);
                                                          EXPECT_EQ(w.sCliCode, shown);
                                                        });
    d.click("MailLabelsBtn");

    script.expectWindow<orders::TClientOrderForm>(QDialog::Rejected,
                                                  [](orders::TClientOrderForm& w, Driver& o) {
                                                    EXPECT_EQ(w.iCoyCode, 1);
                                                    // Unlike the mail label window, the order window is
                                                    // given the company but not the client shown.
                                                    EXPECT_TRUE(w.sCliCode.isEmpty());
                                                    EXPECT_TRUE(o.isEnabled("BitBtn7"));
                                                  });
    d.click("OrdersBtn");

    script.expectWindow<orders::TQuickQuoteForm>(
        QDialog::Rejected, [](orders::TQuickQuoteForm& w) { EXPECT_EQ(w.iCoyCode, 1); });
    d.click("QuotesBtn");

    // Choosing in the list must move the hub: searching for Tom selects TOTARA, which is then the
    // client deleted in the next step.
    script.expectWindow<TClientListForm>([](TClientListForm& w, Driver& list) {
      EXPECT_EQ(w.iCoyCode, 1);
      list.setText("LNameEdit", "Tom");
      list.click("SelectButton");
    });
    d.click("ClientListBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "TOTARA");

    // The client window deletes the client shown: the hub shows the first client left.
    script.expectWindow<TCustomerForm>(QDialog::Rejected, [this](TCustomerForm& w) {
      EXPECT_EQ(w.iCoyCode, 1);
      // Raises KAURI's invoiced figure from 420 to 500, which shows that the hub reads the sums
      // again after falling back to this client.
      addDebtor("KAURI-1", 103, 80.00);
      // The row is deleted through a connection of its own, so the hub has to notice a change it
      // did not make itself.
      data::Connection conn;
      conn.connect();
      data::Table clients(conn, "Clients", "CLICODE");
      clients.open();
      // The search is by code without the company. That is enough for TOTARA, which only company 1
      // has, but KAURI would match in two companies. The assertion keeps a failed search from
      // deleting some other row.
      ASSERT_TRUE(clients.seek("TOTARA"));
      clients.remove();
    });
    d.click("MaintainBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "KAURI");
    EXPECT_EQ(summary(d)[0], "$500.00");

    // Clients imported are reached by the navigator.
    script.expectWindow<TImportCustomerForm>(QDialog::Rejected, [this](TImportCustomerForm& w) {
      EXPECT_EQ(w.iCoyCode, 1);
      addClient("1", "RIMU", "Rua Rimu");
    });
    // Company 1 already has clients, so importing asks first, and Yes is needed to go on to the
    // window scripted above.
    script.expectMessage(
        {.text = "Customers already exist.  Proceed anyway?", .answer = ui::Answer::Yes});
    d.click("ImportBtn");
    // RIMU comes last because TOTARA was deleted earlier in this test; with TOTARA still there it
    // would not.
    d.click("ClientNavigatorLast");
    EXPECT_EQ(d.text("FullNameLabel"), "Rua Rimu");

    script.expectWindow<TExportCustomers>(QDialog::Rejected, [](TExportCustomers& w) {
      EXPECT_EQ(w.windowTitle(), "Exporting customers of Harbour Joinery");
      EXPECT_EQ(w.iCoyCode, 1);
    });
    d.click("ExportBtn");

    // The receipts window; afterwards the hub reads the client's receipts and figures again.
    d.click("ClientNavigatorFirst");
    script.expectWindow<debtors::TPaymentsForm>(
        QDialog::Rejected, [this](debtors::TPaymentsForm& w) {
          EXPECT_EQ(w.iCoyCode, 1);
          df.addRow("Tranjou", {{"CLIENTCOY", "KAURI-1"}, {"AMOUNT", 70.00}, {"PAYMETHOD", "DC"}});
        });
    d.click("PaymentsBtn");
    EXPECT_EQ(column(d, "PaymentsGrid", 2), (QStringList{"50.00", "25.00", "70.00"}));
    // 50 + 70 = 120; the 25.00 stays out of the paid figure as before.
    EXPECT_EQ(summary(d)[1], "$120.00");
    d.click("ExitBtn");
  });
}

// Checks what the hub hands to the credit and debit note window and to the write-off window, and
// which message it gives when there is nothing to hand over.
TEST_F(ClientHub, OpensTheNotesOfTheInvoiceUnderTheCursorAndTheWriteOffs) {
  addKauri();
  // addDebtor leaves these two fields unset, but the notes window is expected to receive the
  // invoice's link key from the debtor row.
  for (const char* no : {"101", "102"})
    testsupport::updateRows("Debtors", "INVOICENO", no,
                            {{"INVCLILNK", QString(no) + "-KAURI-1"}, {"COYCODE", "1"}});
  // GSTEXCL set to 1 has to reach the notes window as bGSTInclusive false, together with the rate
  // of 12.5.
  testsupport::updateRows("CBCntrl", "COYCODE", 1,
                          {{"GSTENABLED", 1}, {"GSTEXCL", 1}, {"GSTPERCENT", 12.5}});
  show(1, [this](TBillClientForm&, Driver& d) {
    // Number and link key come from one debtor row: the last after the sums, then the first.
    script.expectWindow<debtors::TClientCrDrForm>(
        QDialog::Rejected, [this](debtors::TClientCrDrForm& w) {
          EXPECT_EQ(w.windowTitle(), "Credit and Debit notes of Invoice : 102 to Ana M Kauri");
          EXPECT_EQ(w.iCoyCode, 1);
          EXPECT_EQ(w.sCliCode, "KAURI");
          EXPECT_EQ(w.sInvoiceNo, "102");
          EXPECT_EQ(w.sInvCliCoy, "102-KAURI-1");
          EXPECT_TRUE(w.bGSTEnabled);
          EXPECT_FALSE(w.bGSTInclusive);
          EXPECT_EQ(w.dGSTPercent, 12.5);
          // Adds a credit of 10 while the window is open, so credits must go from 30 to 40 once it
          // closes.
          df.addRow("CBNotes", {{"CLIENTCOY", "KAURI-1"}, {"CRDR", "CR"}, {"CRDRAMOUNT", 10.0}});
        });
    d.click("CrDrBtn");
    EXPECT_EQ(summary(d)[3], "$40.00") << "the figures are read again";
    // Moves the cursor from 102 to 101. Number and link key must change together, or a note could
    // be booked against the wrong invoice.
    d.click("DebtorsNavigatorFirst");
    script.expectWindow<debtors::TClientCrDrForm>(QDialog::Rejected,
                                                  [](debtors::TClientCrDrForm& w) {
                                                    EXPECT_EQ(w.sInvoiceNo, "101");
                                                    EXPECT_EQ(w.sInvCliCoy, "101-KAURI-1");
                                                  });
    d.click("CrDrBtn");

    script.expectWindow<debtors::TWriteOffLedgerForm>(
        QDialog::Rejected, [](debtors::TWriteOffLedgerForm& w, Driver& wd) {
          EXPECT_EQ(w.iCoyCode, 1);
          EXPECT_EQ(w.sClientCode, "KAURI");
          EXPECT_EQ(wd.text("ClientEdit"), "KAURI");
          wd.click("CancelBtn");
        });
    d.click("WriteOffBtn");

    // TOTARA is a valid client without debtor rows, so the message is about the invoices.
    d.click("ClientNavigatorNext");
    script.expectMessage(
        {.text = "This client has no billed invoices.  A credit/debit note cannot be created.",
         .beep = true});
    d.click("CrDrBtn");
    // Now the code itself is unknown. The message is about the client, so that check comes before
    // the one for billed invoices.
    d.setText("CliCodeEdit", "NOPE");
    script.expectMessage({.text = "Please display a valid client's records.", .beep = true});
    d.click("CrDrBtn");
    d.click("ExitBtn");
  });

  // A company with no clients at all: write-offs have a message of their own, while the notes
  // button gives the same one as for an unknown code.
  df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Empty Ltd"}});
  show(3, [this](TBillClientForm&, Driver& d) {
    script.expectMessage(
        {.text = "You need to create client records and invoices before making any write offs.",
         .beep = true});
    d.click("WriteOffBtn");
    script.expectMessage({.text = "Please display a valid client's records.", .beep = true});
    d.click("CrDrBtn");
    d.click("ExitBtn");
  });
}

TEST_F(ClientHub, OpensTheInvoiceNotesAndPreviewsTheSelectedInvoice) {
  addKauri();
  // Fills in the client, company, number and amount fields that addInvoice and addLine leave out,
  // so that the preview has complete rows for both invoices.
  for (const char* no : {"101", "102"}) {
    testsupport::updateRows("CBInvoice", "INVOICENO", no, {{"CLICODE", "KAURI"}, {"COYCODE", "1"}});
    testsupport::updateRows("InvDetail", "INVCLICOY", QString(no) + "-KAURI-1",
                            {{"INVNUM", no}, {"COYCODE", 1}, {"LINEAMT", 5.0}});
  }
  // Scripts the next preview and checks that it holds a line of the selected invoice and none of
  // the other one, which would show up if the report ignored the selection.
  auto shows = [this](const char* line, const char* notLine) {
    // Captured by value because this runs at the later click, when the call to `shows` has already
    // returned.
    script.expectModeless([=](QWidget& w) {
      // The cast is to a reference, so a window of another type throws instead of passing
      // unnoticed.
      auto& preview = dynamic_cast<report::PreviewWindow&>(w);
      const QStringList texts = testsupport::pageTexts(testsupport::shownPages(preview));
      EXPECT_TRUE(texts.contains(line)) << line;
      EXPECT_FALSE(texts.contains(notLine)) << notLine;
      EXPECT_TRUE(texts.contains("Ana M Kauri"));
    });
  };
  show(1, [&](TBillClientForm&, Driver& d) {
    script.expectWindow<layouts::TInvoiceNotesForm>(
        QDialog::Rejected, [](layouts::TInvoiceNotesForm& w) { EXPECT_EQ(w.iCoyCode, 1); });
    d.click("InvNotesBtn");
    shows("Bench top", "Stair treads");
    d.click("PrintInvBtn");
    // Moves from invoice 101 to 102, so the same button now has to preview the other invoice, and
    // the two texts swap places.
    d.click("InvoicesNavigatorNext");
    shows("Stair treads", "Bench top");
    d.click("PrintInvBtn");
    d.click("ExitBtn");
  });
}

}  // namespace
}  // namespace clients
