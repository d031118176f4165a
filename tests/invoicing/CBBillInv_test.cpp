/*
 * Drives the billing window through scripted clicks and checks both what it shows and the rows and
 * ini entries it leaves behind. A fixture seeds company 2 with three clients, a job and a last
 * invoice number; a second fixture built on it adds a postal address and an invoice line for
 * printing and e-mail. Each window or message box is announced to the script before the click that
 * raises it, because the modal call returns only after the dialog has closed. Row checks read the
 * tables afresh, so they see what was stored and not what the window holds in memory.
 */
#include "invoicing/CBBillInv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "cashbook/Emailer.h"
#include "clients/BillClient.h"
#include "clients/CliJobList.h"
#include "clients/ContactList.h"
#include "clients/Customer.h"
#include "clients/TACJobs.h"
#include "common/folders.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "data/table.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/DebtsMain.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBInvTxt.h"
#include "invoicing/CBJCInvDetails.h"
#include "invoicing/CBQInvPay.h"
#include "invoicing/CBTempAddr.h"
#include "invoicing/InvMain.h"
#include "layouts/CBInvNotes.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Stands in for today, so stored and proposed dates can be compared with constants. The first test
// expects 2027-03-03 as the invoice date and 2027-04-20, the twentieth of the next month, as the
// due date.
const QDate kBillingDay{2027, 3, 3};

// Adds a client of company 2. The code with "-2" behind it makes CLIENTCOY, the key that invoices,
// debtor rows and contacts repeat, so the suffix has to agree in the other helpers. FULLNAME gets
// "Ms " in front, which is why the client label is expected as "KAURI Ms Kauri".
void addClient(testsupport::DataFolder& df, const char* code, const char* last) {
  const QString c = QString::fromLatin1(code);
  df.addRow("Clients", {{"CLICODE", c},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", c + "-2"},
                        {"LNAME", QString::fromLatin1(last)},
                        {"FULLNAME", QStringLiteral("Ms ") + QString::fromLatin1(last)}});
}

// Base fixture. The constructor stores what the tests have in common; invoices, debtor rows and
// contacts are added by each test, since their states are what is being tested. Rows needed at
// opening must be in place before run() is called.
class BillingWindow : public ::testing::Test {
 protected:
  BillingWindow() {
    // LASTINV is the last number taken, so the first Add gets 4410. Tests that seed invoices
    // choose their numbers around that value, either to collide with a new number or to keep clear
    // of it.
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSCODE", "KP"},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"LASTINV", 4409}});
    // The order matters: KOWHAI is stored first and is the client expected when the window opens
    // without a code, although KAURI comes before it in the alphabet.
    addClient(df, "KOWHAI", "Kowhai");
    addClient(df, "KAURI", "Kauri");
    addClient(df, "TAURIMA", "Taurima");
    // The test of a failing save holds this ledger row in edit from a second connection to make
    // the posting fail. Without the row its seek would find nothing to hold.
    df.addRow("Cliledg", {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}});
    // The job can be looked up by its CLIJOBNO, 880042, but the window then shows its JOBNO,
    // KOWHAI-42. As it belongs to company 2, the test that needs a company without jobs has to
    // move it to company 9 first.
    df.addRow("cliJobs", {{"CLICODE", "KOWHAI"},
                          {"JOBNO", "KOWHAI-42"},
                          {"CLIJOBNO", "880042"},
                          {"CLIJOBLINK", "KOWHAI-42-2-0"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KOWHAI-2"},
                          {"DESC", "Hot water cylinder"}});
  }
  // Stores an invoice header alone, by default 345.00 with 45.00 GST in it, which is 3/23 at 15 %.
  // No debtor row comes with it, a state the window reports as "Click 'Edit' and 'Save' to
  // update"; use addDebtor for an invoice with a balance.
  void addInvoice(const char* client, const char* number, QVariantMap more = {}) {
    const QString c = QString::fromLatin1(client), n = QString::fromLatin1(number);
    testsupport::FieldValues v{{"INVOICENO", n},
                               {"CLICODE", c},
                               {"COYCODE", "2"},
                               {"CLIENTCOY", c + "-2"},
                               {"INVCLICOY", n + "-" + c + "-2"},
                               {"STATUS", "U"},
                               {"LINKCODE", "0-0"},
                               {"INVAMOUNT", 345.0},
                               {"INVGST", 45.0}};
    // Extra fields go behind the defaults, so a field given again, such as STATUS "C" over "U", is
    // in the list twice. The tests depend on the later value being the one stored.
    for (auto it = more.begin(); it != more.end(); ++it) v.emplace_back(it.key(), it.value());
    df.addRow("CBInvoice", v);
  }
  // Stores the debtor side of an invoice. INVCLILNK has the same number-client-company form as the
  // header's INVCLICOY. The balance the window shows follows from AMOUNT plus TOTDEBIT less
  // AMTPAID, so the last two are passed in `more` when a test needs them.
  void addDebtor(const char* client, int number, QVariantMap more) {
    const QString c = QString::fromLatin1(client);
    testsupport::FieldValues v{{"INVOICENO", number},
                               {"CLICODE", c},
                               {"COYCODE", "2"},
                               {"CLIENTCOY", c + "-2"},
                               {"INVCLILNK", QString::number(number) + "-" + c + "-2"},
                               {"AMOUNT", 345.0},
                               {"GSTAMOUNT", 45.0}};
    // Same rule as for invoices: a later entry has to win over a default of the same name.
    for (auto it = more.begin(); it != more.end(); ++it) v.emplace_back(it.key(), it.value());
    df.addRow("Debtors", v);
  }
  // The contact code is what an invoice's contact link stores, while the window shows first and
  // last name joined, as in "Mere Kauri".
  void addContact(const char* client, const char* code, const char* first, const char* last) {
    const QString c = QString::fromLatin1(client);
    df.addRow("Contacts", {{"CLICODE", c},
                           {"CLIENTCOY", c + "-2"},
                           {"CONTCODE", code},
                           {"FIRSTNAME", first},
                           {"LASTNAME", last}});
  }
  // The contact picker of the window, choosing `code`.
  void pickContact(const char* code) {
    // Call it before the click on ContactListBtn. The choice is made by setting the picker's
    // result fields directly, without selecting a grid row. The lambda runs later and holds just
    // the pointer `code`, so the text must still exist then; the string literals passed here do.
    script.expectWindow<clients::TContactListForm>(
        QDialog::Accepted, [code](clients::TContactListForm& list) {
          // The title and key are fixed to KAURI, so this helper cannot be used with another
          // client. The enabled select button shows that the picker was opened during an add or
          // edit; while browsing it is disabled.
          EXPECT_EQ(list.windowTitle(), "Contacts of : KAURI Ms Kauri");
          EXPECT_EQ(list.sClientCoy, "KAURI-2");
          EXPECT_TRUE(list.SelectButton->isEnabled());
          list.bSelected = true;
          list.CodeHolder = QString::fromLatin1(code);
        });
  }
  // Opens the window for a client, and for a preset invoice if one is given, and lets `act` work
  // it. Company, client, invoice and day are set before showModal because the window reads them as
  // it opens. `act` has to save or cancel a pending add or edit before it clicks ExitBitBtn, since
  // leaving is refused until then.
  template <class F>
  void run(const char* client, F act, const char* invoice = "") {
    script.expectWindow<TBillingForm>(act);
    TBillingForm form(nullptr);
    form.iCoyCode = 2;
    form.sClientCode = QString::fromLatin1(client);
    form.sInvNum = QString::fromLatin1(invoice);
    form.today = kBillingDay;
    ui::showModal(form);
  }
  // Reads the number from the table, so it shows what is stored even while a window is open. The
  // company row must exist, as the result of the search is dereferenced unchecked.
  static int lastInv() {
    return testsupport::findRow("CBCntrl", "COYCODE", 2)->at("LASTINV").toInt();
  }

  // Declared before the script, so the data folder is built first and destroyed last, and still
  // exists while the script is being torn down.
  testsupport::DataFolder df;
  GTestScript script;
};

// Follows the numbers through four adds from 4409: 4410 and 4411 are taken and cancelled, 4412
// collides with an existing invoice and is cancelled too, and 4413 is saved. A cancelled number is
// never handed out again.
TEST_F(BillingWindow, AddTakesTheNumberAtOnceAndSaveStoresTheHeaderWithItsDebtorRow) {
  addInvoice("KOWHAI", "4412");
  run("KAURI", [this](TBillingForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Billing : KP Kowhai Plumbing");
    EXPECT_EQ(d.text("Label16"), "KAURI Ms Kauri");
    d.click("AddHdrBtn");
    EXPECT_EQ(d.text("InvNoEdit"), "4410");
    EXPECT_EQ(d.find<ui::DatePicker>("DueDatePicker")->date(), QDate(2027, 4, 20));
    EXPECT_EQ(d.find<ui::DatePicker>("BillingDate")->date(), kBillingDay);
    EXPECT_EQ(d.text("ExclTaxEdit") + "|" + d.text("TaxEdit") + "|" + d.text("TotalEdit"),
              "0.00|0.00|0.00");
    // The number is already counted in the company row here, before any save, so two windows
    // adding at once would not be given the same one by a later save.
    EXPECT_EQ(lastInv(), 4410);
    script.expectMessage({.text = "Cannot exit...cancel or save first!", .beep = true});
    d.click("ExitBitBtn");
    d.click("CancelBitBtn");
    d.click("AddHdrBtn");
    EXPECT_EQ(d.text("InvNoEdit"), "4411");
    d.click("CancelBitBtn");

    d.click("AddHdrBtn");  // 4412 is KOWHAI's
    // The duplicate check reaches beyond the client shown: the new invoice is KAURI's, yet the
    // 4412 that blocks it belongs to KOWHAI.
    script.expectMessage(
        {.text = "Cannot save, this is a duplicate invoice number.", .beep = true});
    d.click("SaveBitBtn");
    // A refused save keeps the window in adding state with nothing written, so the single header
    // counted below is the seeded one. A cancel is needed before the next Add.
    EXPECT_TRUE(w.editState().adding());
    EXPECT_EQ(rowCount("CBInvoice"), 1);
    d.click("CancelBitBtn");

    d.click("AddHdrBtn");
    d.setText("Edit2", "PO-77");
    d.setText("ChargesDescrEdit", "Spouting");
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_TRUE(w.bValuesChanged);
    EXPECT_EQ(d.text("InvNoEdit"), "4413");
    EXPECT_EQ(d.text("Label28"), "Nothing paid");
    d.click("ExitBitBtn");
  });
  // last() skips the seeded 4412. The order number typed in Edit2 is stored in CLIJOBNO even
  // though it names no job, so that field alone does not make an invoice a job invoice.
  EXPECT_EQ(rows("CBInvoice", {"INVCLICOY", "CLIENTCOY", "COYCODE", "STATUS", "LINKCODE",
                               "HASDETAILS", "GSTCALC", "CLIJOBNO", "DESC", "INVDATE", "DUEDATE"})
                .last(),
            "4413-KAURI-2|KAURI-2|2|U|0-0|0|0|PO-77|Spouting|2027-03-03|2027-04-20");
  // Saving the header creates its debtor row at once, with amount 0; the amount grows later as
  // lines are added.
  EXPECT_EQ(rows("Debtors", {"INVOICENO", "INVCLILNK", "AMOUNT", "ENTRYDATE"}),
            QStringList{"4413|4413-KAURI-2|0|2027-03-03"});
}

TEST_F(BillingWindow, ClientsAreFoundByCodeLastNameAndTheOrderFieldFindsTheirJobs) {
  run("", [](TBillingForm& w, Driver& d) {
    EXPECT_EQ(d.text("Label16"), "KOWHAI Ms Kowhai");
    // Kauri and Taurima: the first by last name; a wildcard typed is the table's.
    for (const char* typed : {"aur", "AUR", "k_ur"}) {
      // Each pass goes back to KOWHAI first. Otherwise KAURI left over from the pass before would
      // let a search that finds nothing succeed.
      d.setText("CliCodeEdit", "KOWHAI");
      d.click("SearchBtn");
      d.setText("LastNameEdit", typed);
      // The search by last name acts on the typing itself, with no click, whereas a code needs
      // SearchBtn. "aur" is found inside both Kauri and Taurima in either letter case, and in
      // "k_ur" the underscore matches the one letter "a".
      EXPECT_EQ(d.text("Label16"), "KAURI Ms Kauri") << typed;
    }
    d.setText("CliCodeEdit", "KOWHAI");
    d.click("SearchBtn");
    EXPECT_EQ(d.text("Label16"), "KOWHAI Ms Kowhai");
    // An unknown code leaves the client as it was and raises no message; the script announces
    // none.
    d.setText("CliCodeEdit", "NOBODY");
    d.click("SearchBtn");
    EXPECT_EQ(d.text("Label16"), "KOWHAI Ms Kowhai");

    d.click("AddHdrBtn");
    // The text matches the CLIJOBNO of KOWHAI's job, so the window replaces it with the JOBNO,
    // changes the caption to "Project :" and fills in the job's description.
    d.setText("Edit2", "880042");
    EXPECT_EQ(d.text("Edit2"), "KOWHAI-42");
    EXPECT_EQ(d.text("OrderLabel"), "Project :");
    EXPECT_EQ(d.text("ChargesDescrEdit"), "Hot water cylinder");
    EXPECT_TRUE(w.bIsJob);
    // Text that matches no job turns the invoice back into an ordinary one. Caption and flag must
    // both change back, because bIsJob helps decide which line window is opened.
    d.setText("Edit2", "PO-1");
    EXPECT_EQ(d.text("OrderLabel"), "Order No. :");
    EXPECT_FALSE(w.bIsJob);
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
}

// Walks through three clients to reach three separate refusals: no invoice at all, a coupon
// (STATUS "C") and an invoice marked with GSTCALC 1. Nothing enters edit state, so the window can
// be left without a cancel.
TEST_F(BillingWindow, EditIsRefusedWithoutAnInvoiceForACouponAndInAFiledReturn) {
  addInvoice("KAURI", "900", {{"STATUS", "C"}, {"CRAMT", 12.5}});
  addInvoice("TAURIMA", "901", {{"GSTCALC", 1}});
  run("KOWHAI", [this](TBillingForm&, Driver& d) {
    script.expectMessage({.text = "No invoice to edit.  Click Add to create one.", .beep = true});
    d.click("EditHdrBtn");
    d.setText("CliCodeEdit", "KAURI");
    d.click("SearchBtn");
    EXPECT_EQ(d.text("Label10"), "Credit coupon.");
    // For a coupon the paid label reports CRAMT as the amount redeemed, here 12.5 shown as 12.50,
    // instead of a balance or the hint about a missing debtor row.
    EXPECT_EQ(d.text("Label28"), "Redeemed to date : 12.50");
    script.expectMessage({.text = "Credit coupon!  You may not modify these.", .beep = true});
    d.click("EditHdrBtn");
    d.setText("CliCodeEdit", "TAURIMA");
    d.click("SearchBtn");
    EXPECT_EQ(d.text("Label28"), "Click 'Edit' and 'Save' to update");
    script.expectMessage(
        {.text = "This invoice is in a filed G.S.T. return.  Use a credit or debit note.",
         .beep = true});
    d.click("EditHdrBtn");
    d.click("ExitBitBtn");
  });
}

// An invoice may exist without a debtor row. Edit and Save with no change in between is enough to
// create one from the header, after which the label can show a balance.
TEST_F(BillingWindow, EditAndSaveBillsAnInvoiceWithoutADebtorRowAndShowsItsPaidState) {
  addInvoice("KAURI", "4000");
  run("KAURI", [this](TBillingForm& w, Driver& d) {
    EXPECT_EQ(d.text("TotalEdit"), "345.00");
    // The amount before tax is derived from the two stored figures: 345.00 - 45.00 = 300.00.
    EXPECT_EQ(d.text("ExclTaxEdit"), "300.00");
    EXPECT_EQ(d.text("Label28"), "Click 'Edit' and 'Save' to update");
    EXPECT_EQ(d.text("OrderLabel"), "Order no. :");
    d.click("EditHdrBtn");
    // The captions for browsing and editing differ only in the capital N, so the comparison is
    // exact on purpose.
    EXPECT_EQ(d.text("OrderLabel"), "Order No. :");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("Label28"), "To pay:  345.00");
    // The payment is written behind the window's back. Edit followed by Cancel makes it read the
    // debtor row again, giving 345 - 360 = -15.00. An overpaid invoice does not count as fully
    // paid, so bAllPaid stays false.
    testsupport::updateRows("Debtors", "INVOICENO", 4000, {{"AMTPAID", 360.0}});
    d.click("EditHdrBtn");
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("Label28"), "Over paid by :  -15.00");
    EXPECT_FALSE(w.bAllPaid);
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("Debtors", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}), QStringList{"345|45|300"});
}

// Checks that header, debtor row and client ledger are posted together or not at all. If the
// ledger row cannot be updated, no header may be left behind without its debtor row.
TEST_F(BillingWindow, ASaveThatCannotPostWritesNothingAndStaysAdding) {
  addInvoice("KAURI", "4000");
  // A connection of its own is needed, so that the edit begun on it stands in the way of the
  // window's connection as another user's would.
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KAURI-2")));
  // Keeps KAURI's ledger row held until held.cancel() after the window has closed, so the save
  // inside fails every time it is tried.
  held.edit();
  run("KAURI", [this](TBillingForm& w, Driver& d) {
    d.click("AddHdrBtn");
    script.expectMessage(
        {.text = "Could not update debtors. Click Save to try again.", .beep = true});
    d.click("SaveBitBtn");
    // Staying in adding state lets the user click Save again once the row is free, with the
    // entries still there.
    EXPECT_TRUE(w.editState().adding());
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  held.cancel();
  // The one header is the seeded 4000, so the new one was not kept when the posting failed.
  EXPECT_EQ(rowCount("CBInvoice"), 1);
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(lastInv(), 4410);  // the number stays taken
}

// "Pay" takes a receipt for the invoice shown while it is not fully paid, and shows it again.
TEST_F(BillingWindow, PayTakesAReceiptForTheInvoiceShownUntilItIsPaid) {
  // 4410 gets a debtor row below and can be paid; 4411 gets none and shows the refusal. DESC is
  // given because the payment window builds its narrative from it.
  addInvoice("KAURI", "4410", {{"DESC", "Spouting"}});
  addInvoice("KAURI", "4411");
  df.addRow("Debtors", {{"INVOICENO", 4410},
                        {"CLICODE", "KAURI"},
                        {"CLIENTCOY", "KAURI-2"},
                        {"COYCODE", "2"},
                        {"INVCLILNK", "4410-KAURI-2"},
                        {"AMOUNT", 345.0}});
  df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "410"}, {"LINKCODE", "0"}});
  // Gives the payment window a last used account, 410, which is why the script can click Save
  // there without choosing one. The same account turns up in the receipt's REF at the end of the
  // test.
  common::IniFile(df.path() / "LastAcct.ini").writeString(u"CBInvPay", u"Account", u"410");
  auto open = [this](const char* number, auto act) {
    script.expectWindow<TBillingForm>(act);
    TBillingForm form(nullptr);
    form.iCoyCode = 2;
    form.sClientCode = QStringLiteral("KAURI");
    form.sInvNum = QString::fromLatin1(number);
    form.today = kBillingDay;
    ui::showModal(form);
  };
  open("4411", [this](TBillingForm&, Driver& d) {
    // Without a debtor row there is no balance to pay against, so Pay answers with the same hint
    // the label shows and opens no payment window.
    script.expectMessage({.text = "Click 'Edit' and 'Save' to update", .beep = true});
    d.click("PayBtn");
    d.click("ExitBitBtn");
  });
  open("4410", [this](TBillingForm& w, Driver& d) {
    EXPECT_EQ(d.text("Label28"), "To pay:  345.00");
    script.expectWindow<TBillInvoicePaymentForm>([](TBillInvoicePaymentForm& p, Driver& pd) {
      EXPECT_EQ(p.windowTitle(), "Recording payment for client  KAURI invoice :  4410");
      EXPECT_EQ(pd.text("AmtDueEdit"), "345.00");
      EXPECT_EQ(pd.text("NarrativeEdit"), "Payment for  Spouting");
      pd.click("SaveBtn");
    });
    d.click("PayBtn");
    EXPECT_EQ(d.text("InvNoEdit"), "4410");
    EXPECT_EQ(d.text("Label28"), "Paid");
    EXPECT_TRUE(w.bAllPaid);
    // A fully paid invoice is refused by a beep alone, with no message to announce, so the beeps
    // are counted before and after the click.
    const int beeps = script.beeps();
    d.click("PayBtn");  // no second receipt
    EXPECT_EQ(script.beeps(), beeps + 1);
    // From here on, four side buttons each open their own list. The point checked is that each one
    // receives company 2 from the billing window.
    script.expectWindow<TInvoicesMainForm>([](TInvoicesMainForm& list, Driver& ld) {
      EXPECT_EQ(list.iCoyCode, 2);
      ld.click("ExitBtn");
    });
    d.click("InvoiceOpsBtn");
    script.expectWindow<debtors::TClientAgedDebtorsForm>(
        [](debtors::TClientAgedDebtorsForm& aged, Driver& ad) {
          EXPECT_EQ(aged.iCoyCode, 2);
          ad.click("ExitBtn");
        });
    d.click("DebtorsBtn");
    script.expectWindow<debtors::TDebtorsMainForm>([](debtors::TDebtorsMainForm& hub, Driver& hd) {
      EXPECT_EQ(hub.iCoyCode, 2);
      hd.click("ExitBtn");
    });
    d.click("UnpaidBtn");
    script.expectWindow<debtors::TAgedDebtorsListForm>(
        [](debtors::TAgedDebtorsListForm& list, Driver& ld) {
          EXPECT_EQ(list.iCoyCode, 2);
          ld.click("ExitBtn");
        });
    d.click("StatementsBtn");
    d.click("ExitBitBtn");
  });
  // One row shows that the second click on Pay stored nothing. REF is put together from client,
  // account and invoice number, followed by a 1.
  EXPECT_EQ(rows("Tranjou", {"REF", "AMOUNT"}), QStringList{"KAURI-410-4410-1|345"});
}

// Four invoices cover the balance label: 345 - 100 leaves 245.00 to pay, 345 - 345 is paid, a
// debit of 20 on a paid invoice leaves 20.00, and 345 - 360 is overpaid by -15.00. Opening at
// 4001, the second one, proves that the preset number is obeyed.
TEST_F(BillingWindow, APresetInvoiceIsShownAndEachInvoiceShowsItsPaidState) {
  addInvoice("KAURI", "4000");
  addDebtor("KAURI", 4000, {{"AMTPAID", 100.0}});
  addInvoice("KAURI", "4001");
  addDebtor("KAURI", 4001, {{"AMTPAID", 345.0}});
  addInvoice("KAURI", "4002");
  addDebtor("KAURI", 4002, {{"AMTPAID", 345.0}, {"TOTDEBIT", 20.0}});
  addInvoice("KAURI", "4003");
  addDebtor("KAURI", 4003, {{"AMTPAID", 360.0}});
  run(
      "KAURI",
      [](TBillingForm& w, Driver& d) {
        EXPECT_EQ(d.text("InvNoEdit"), "4001");
        EXPECT_EQ(d.text("Label28"), "Paid");
        EXPECT_TRUE(w.bAllPaid);
        // Moving with the navigator must work out label and bAllPaid again for each invoice; a
        // value kept from 4001 would show 4002 as paid.
        d.click("DBNavigator3Next");
        EXPECT_EQ(d.text("Label28"), "To pay:  20.00");
        EXPECT_FALSE(w.bAllPaid);
        d.click("DBNavigator3Next");
        EXPECT_EQ(d.text("Label28"), "Over paid by :  -15.00");
        d.click("DBNavigator3First");
        EXPECT_EQ(d.text("InvNoEdit"), "4000");
        EXPECT_EQ(d.text("Label28"), "To pay:  245.00");
        d.click("ExitBitBtn");
      },
      "4001");
}

// The link between invoice and contact is a row of its own, and the window must leave it alone
// until Save. The steps are: link, change and cancel, change and save, clear and save, and last
// the clean-up of a link whose contact is gone.
TEST_F(BillingWindow, TheContactIsLinkedBySaveReplacedOrClearedAndCancelWritesNothing) {
  addInvoice("KAURI", "4000");
  addInvoice("KAURI", "4001");
  addContact("KAURI", "C7", "Mere", "Kauri");
  addContact("KAURI", "C8", "Hone", "Kauri");
  // A link to a contact the client no longer has.
  df.addRow("CBInvCon", {{"COYCODE", 2},
                         {"CLICODE", "KAURI"},
                         {"CONCODE", "C9"},
                         {"INVNUM", "4001"},
                         {"INVCLIENT", "4001-KAURI"},
                         {"CLIENTCOY", "KAURI-2"}});
  const QStringList link{"INVNUM", "INVCLIENT", "CONCODE", "CLIENTCOY"};
  run("KAURI", [&](TBillingForm&, Driver& d) {
    // Opening shows 4000, so the dead link of 4001 is still there. Links are looked at when their
    // invoice is shown, not for the whole client at opening.
    EXPECT_EQ(rows("CBInvCon", link), QStringList{"4001|4001-KAURI|C9|KAURI-2"});
    d.click("EditHdrBtn");
    pickContact("C7");
    d.click("ContactListBtn");
    EXPECT_EQ(d.text("ContactEdit"), "Mere Kauri");
    EXPECT_EQ(rows("CBInvCon", link).size(), 1) << "nothing stored before Save";
    d.click("SaveBitBtn");
    EXPECT_EQ(rows("CBInvCon", link).last(), "4000|4000-KAURI|C7|KAURI-2");

    d.click("EditHdrBtn");
    pickContact("C8");
    d.click("ContactListBtn");
    // Cancel drops the picked contact and shows the stored one again; the link row still holds C7.
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("ContactEdit"), "Mere Kauri");
    EXPECT_EQ(rows("CBInvCon", link).last(), "4000|4000-KAURI|C7|KAURI-2");

    d.click("EditHdrBtn");
    pickContact("C8");
    d.click("ContactListBtn");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("ContactEdit"), "Hone Kauri");
    // The replaced link is still the last row and now holds C8.
    EXPECT_EQ(rows("CBInvCon", link).last(), "4000|4000-KAURI|C8|KAURI-2");

    d.click("EditHdrBtn");
    d.setText("ContactEdit", "");
    d.click("SaveBitBtn");
    // Saving with an empty contact field deletes the link row itself, and leaves the link of the
    // other invoice untouched.
    EXPECT_EQ(rows("CBInvCon", link), QStringList{"4001|4001-KAURI|C9|KAURI-2"});

    // While browsing the picker only shows the contacts.
    script.expectWindow<clients::TContactListForm>(
        QDialog::Rejected,
        [](clients::TContactListForm& list) { EXPECT_FALSE(list.SelectButton->isEnabled()); });
    d.click("ContactListBtn");

    d.click("DBNavigator3Next");
    EXPECT_EQ(d.text("InvNoEdit"), "4001");
    EXPECT_EQ(d.text("ContactEdit"), "");
    EXPECT_TRUE(rows("CBInvCon", link).isEmpty()) << "the vanished contact's link is deleted";
    d.click("ExitBitBtn");
  });
}

TEST_F(BillingWindow, TheJobListMakesAJobInvoiceAndItsFirstNewJobSwitchesJobCostingOn) {
  // The project module's files, named in another letter case than the program names them.
  for (const char* table : {"Timcode", "Tsledger", "Matledg", "PLTLedger"}) df.createTable(table);
  // The lookup has to ignore letter case. Where file names are case sensitive, an exact search for
  // "Timcode.dbf" would miss this file and the project module would seem not to be installed.
  std::filesystem::rename(df.path() / "Timcode.dbf", df.path() / "TIMCODE.DBF");
  // The company has no job yet.
  testsupport::updateRows("cliJobs", "JOBNO", "KOWHAI-42",
                          {{"COYCODE", "9"}, {"CLIENTCOY", "KOWHAI-9"}});
  // Although the four ledger files exist, bJCinst starts false because company 2 has no job. The
  // job list still has to be reachable during an add, as it is the way to create the first one.
  run("KAURI", [this](TBillingForm& w, Driver& d) {
    EXPECT_FALSE(w.bJCinst);
    EXPECT_FALSE(d.isEnabled("JobListBtn"));
    d.click("AddHdrBtn");
    script.expectWindow<clients::TListJobsForm>([this](clients::TListJobsForm& list, Driver& l) {
      EXPECT_EQ(list.windowTitle(), "Projects list for a selected client.");
      EXPECT_EQ(list.sClientCoy, "KAURI-2");
      // Announced from inside the list's own script, since the job window opens on top of the
      // list. It ends as Rejected, yet the list must pick up the row added meanwhile, because
      // SelectButton is clicked straight after.
      script.expectWindow<clients::TTACJobsForm>(QDialog::Rejected, [this](auto&) {
        df.addRow("cliJobs", {{"CLICODE", "KAURI"},
                              {"JOBNO", "KAURI-7"},
                              {"CLIJOBNO", "880007"},
                              {"CLIJOBLINK", "KAURI-7-2-0"},
                              {"COYCODE", "2"},
                              {"CLIENTCOY", "KAURI-2"},
                              {"DESC", "Deck"}});
      });
      l.click("NewJobButton");
      l.click("SelectButton");
    });
    d.click("JobListBtn");
    // Choosing the new job switches job costing on in the open window; it does not have to be
    // reopened.
    EXPECT_TRUE(w.bJCinst);
    EXPECT_TRUE(w.bIsJob);
    EXPECT_EQ(d.text("Edit2"), "KAURI-7");
    EXPECT_EQ(d.text("OrderLabel"), "Project :");
    EXPECT_EQ(d.text("ChargesDescrEdit"), "Deck");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // The two tables hold different job keys: the header has job and company, KAURI-7-2, and the
  // debtor row has the longer link KAURI-7-2-0 copied from the job.
  EXPECT_EQ(rows("CBInvoice", {"CLIJOBNO", "CLIJOBCOY"}), QStringList{"KAURI-7|KAURI-7-2"});
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"KAURI-7|KAURI-7-2-0"});
}

TEST_F(BillingWindow, ATableThatWillNotOpenIsToldAndItsButtonsStayDisabled) {
  addInvoice("KAURI", "4000");
  // Pairs a missing table with the buttons that depend on it. Without Debtors no header can be
  // added or edited, without CBInvCon the contact button is off, and without InvDetail the three
  // buttons checked stay enabled.
  const struct {
    const char* file;
    QStringList disabled;
    QStringList enabled;
  } cases[] = {
      {"Debtors.dbf", {"AddHdrBtn", "EditHdrBtn"}, {"ContactListBtn", "ClientsBtn"}},
      {"CBInvCon.dbf", {"ContactListBtn"}, {"AddHdrBtn", "EditHdrBtn"}},
      {"InvDetail.dbf", {}, {"AddHdrBtn", "EditHdrBtn", "ContactListBtn"}},
  };
  // Lies outside the data folder, so the window cannot come across the table under its other name.
  const auto kept = df.path().parent_path() / "kept.dbf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::rename(df.path() / c.file, kept);
    script.expectWindow<TBillingForm>([&c](TBillingForm&, Driver& d) {
      EXPECT_EQ(d.text("Label16"), "KAURI Ms Kauri");
      EXPECT_EQ(d.text("InvNoEdit"), "4000");
      for (const QString& name : c.disabled) EXPECT_FALSE(d.isEnabled(name)) << name.toStdString();
      for (const QString& name : c.enabled) EXPECT_TRUE(d.isEnabled(name)) << name.toStdString();
      d.click("ExitBitBtn");
    });
    script.expectMessage({.text = "Could not open all tables.", .beep = true});
    TBillingForm form(nullptr);
    form.iCoyCode = 2;
    form.sClientCode = QStringLiteral("KAURI");
    ui::showModal(form);
    // Checks the script on each pass, so an announced message that never came is reported under
    // the file name in the trace and not at the end of the test.
    script.verify();
    // Puts the table back before the next case, which must miss its own file and no other.
    std::filesystem::rename(kept, df.path() / c.file);
  }
  EXPECT_EQ(lastInv(), 4409);
}

TEST_F(BillingWindow, OptionFilesAreFoundWhateverTheirLetterCase) {
  df.createTable("KNGlobal");
  df.addRow("KNGlobal", {{"COYCODE", 2}, {"CLOTHING", 1}});
  std::filesystem::rename(df.path() / "KNGlobal.dbf", df.path() / "knglobal.DBF");
  run("KAURI", [](TBillingForm& w, Driver& d) {
    EXPECT_TRUE(w.bClSh);
    // With none of the project files present the job button is hidden, unlike the case where the
    // files exist but the company has no job, when it is merely disabled.
    EXPECT_TRUE(d.find<QPushButton>("JobListBtn")->isHidden()) << "no project module";
    d.click("ExitBitBtn");
  });
}

// Both windows put their own title up when they open, over the caption given here.
TEST_F(BillingWindow, TheSideButtonsOpenTheClientWindowsOfTheCompany) {
  run("KAURI", [this](TBillingForm&, Driver& d) {
    script.expectWindow<clients::TCustomerForm>(QDialog::Rejected, [](clients::TCustomerForm& w) {
      EXPECT_EQ(w.windowTitle(), "Customer maintenance for : Kowhai Plumbing");
      EXPECT_EQ(w.iCoyCode, 2);
    });
    d.click("ClientsBtn");
    script.expectWindow<clients::TBillClientForm>(
        QDialog::Rejected, [](clients::TBillClientForm& w) {
          EXPECT_EQ(w.windowTitle(), "Customer maintenance for : Kowhai Plumbing");
          EXPECT_EQ(w.iCoyCode, 2);
        });
    d.click("ClientOpsBtn");
    d.click("ExitBitBtn");
  });
}

// Adds two lines to a billed 345.00 and follows the totals. Two at 10.00 give 365.00, with GST of
// 45.00 + 2.61 = 47.61; one more at 5.00 gives 370.00 and 48.26. The prices typed therefore
// include GST.
TEST_F(BillingWindow, LineAddAndEditOpenTheLineWindowAndShowTheNewTotalsAfterIt) {
  addInvoice("KAURI", "4410");
  df.addRow("Debtors", {{"INVOICENO", 4410},
                        {"CLICODE", "KAURI"},
                        {"CLIENTCOY", "KAURI-2"},
                        {"INVCLILNK", "4410-KAURI-2"},
                        {"COYCODE", "2"},
                        {"AMOUNT", 345.0}});
  run("KAURI", [this](TBillingForm&, Driver& d) {
    // The invoice has an amount but no lines yet, so there is nothing to edit and no line window
    // may open.
    script.expectMessage({.text = "Please click Add (F10) to create a new line.", .beep = true});
    d.click("EditDetBtn");
    script.expectWindow<TCBInvoiceDetailsForm>([](TCBInvoiceDetailsForm& w, Driver& l) {
      EXPECT_EQ(w.sActType, "ADD");
      EXPECT_FALSE(w.bBilled);
      l.setText("DescEdit", "Call-out");
      l.setText("UnitPriceEdit", "10.00");
      l.setText("QtyEdit", "2");
      l.click("SaveBtn");
    });
    d.click("AddDetBtn");
    EXPECT_EQ(d.text("ExclTaxEdit") + "|" + d.text("TaxEdit") + "|" + d.text("TotalEdit"),
              "317.39|47.61|365.00");
    script.expectWindow<TCBInvoiceDetailsForm>([](TCBInvoiceDetailsForm&, Driver& l) {
      l.setText("DescEdit", "Travel");
      l.setText("UnitPriceEdit", "5.00");
      l.setText("QtyEdit", "1");
      l.click("SaveBtn");
    });
    d.click("AddDetBtn");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Edit works on the grid's current row, so the second line is made current first; the script
    // then expects "Travel" and not "Call-out".
    grid->setCurrentIndex(grid->model()->index(1, 0));
    script.expectWindow<TCBInvoiceDetailsForm>([](TCBInvoiceDetailsForm& w, Driver& l) {
      EXPECT_EQ(w.sActType, "ED");
      EXPECT_EQ(l.text("DescEdit") + "|" + l.text("ChargeEdit"), "Travel|5.00");
      l.click("CancelBtn");
    });
    d.click("EditDetBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"INVLINENUM", "LINEDESC"}), QStringList({"1|Call-out", "2|Travel"}));
  // Saving a line also updates the debtor row: the new total, its GST and an ENTRYDATE, which the
  // seeded row did not have.
  EXPECT_EQ(rows("Debtors", {"AMOUNT", "GSTAMOUNT", "ENTRYDATE"}),
            QStringList{"370|48.26|2027-03-03"});

  // With payments a line is not added, and an edit may change the description only.
  testsupport::updateRows("Debtors", "INVOICENO", 4410, {{"AMTPAID", 10.0}});
  run("KAURI", [this](TBillingForm&, Driver& d) {
    script.expectMessage(
        {.text = "You cannot add to this invoice. Payments have already been made!", .beep = true});
    d.click("AddDetBtn");
    script.expectWindow<TCBInvoiceDetailsForm>([](TCBInvoiceDetailsForm& w, Driver& l) {
      EXPECT_TRUE(w.bBilled);
      l.click("CancelBtn");
    });
    d.click("EditDetBtn");
    d.click("ExitBitBtn");
  });
}

TEST_F(BillingWindow, LineButtonsRefuseProjectLedgerAndFiledInvoicesAndOpenTheJobCardWindow) {
  // Add and edit have separate texts because an invoice made from project ledgers words the two
  // refusals differently, while a filed one uses the same text for both.
  struct Case {
    const char* number;
    QVariantMap more;
    const char* addText;
    const char* editText;
  };
  const Case cases[] = {
      {"4410",
       {{"LINKCODE", "JC"}},
       "This invoice cannot be added to.  It was created from project ledger entries.",
       "This invoice was created from Project ledgers.  Cannot edit!"},
      {"4411",
       {{"GSTCALC", 1}},
       "This invoice is in a filed G.S.T. return.  Use a credit or debit note.",
       "This invoice is in a filed G.S.T. return.  Use a credit or debit note."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    addInvoice("KAURI", c.number, c.more);
    // Each invoice gets a line, since without one Edit would answer that there is none to edit and
    // the refusal meant here would never be reached.
    df.addRow("InvDetail", {{"INVCLICOY", QStringLiteral("%1-KAURI-2").arg(c.number)},
                            {"LINEDESC", "Labour"},
                            {"LINEAMT", 345.0}});
    script.expectWindow<TBillingForm>([&](TBillingForm&, Driver& d) {
      script.expectMessage({.text = QString::fromLatin1(c.addText), .beep = true});
      d.click("AddDetBtn");
      script.expectMessage({.text = QString::fromLatin1(c.editText), .beep = true});
      d.click("EditDetBtn");
      d.click("ExitBitBtn");
    });
    TBillingForm form(nullptr);
    form.iCoyCode = 2;
    form.sClientCode = QStringLiteral("KAURI");
    form.sInvNum = QString::fromLatin1(c.number);
    ui::showModal(form);
  }
  // Just the two seeded lines remain, so no refused click added one.
  EXPECT_EQ(rowCount("InvDetail"), 2);

  // A job invoice of a company with job costing takes its lines through the job-card window,
  // which the lock refuses as well.
  for (const char* table : {"Timcode", "Tsledger", "Matledg", "PLTLedger"}) df.createTable(table);
  // With the four ledger tables created and KOWHAI's job in company 2, job costing is on, and the
  // job number makes this a job invoice. Both conditions are needed for the job-card window to
  // open in place of the ordinary line window.
  addInvoice("KOWHAI", "4412", {{"CLIJOBNO", "KOWHAI-42"}, {"CLIJOBCOY", "KOWHAI-42-2"}});
  df.addRow("InvDetail", {{"INVCLICOY", "4412-KOWHAI-2"},
                          {"DETTYPE", "P"},
                          {"STOCKNO", "DIG"},
                          {"LINEDESC", "Digger"},
                          {"LINEAMT", 345.0}});
  run("KOWHAI", [this](TBillingForm& w, Driver& d) {
    EXPECT_TRUE(w.bJCinst && w.bIsJob);
    script.expectWindow<TCBJCInvoiceDetailsForm>([](TCBJCInvoiceDetailsForm& f, Driver& l) {
      EXPECT_EQ(f.sActType + "|" + f.sJobNo + "|" + f.sCliCode, "ADD|KOWHAI-42|KOWHAI");
      l.click("CancelBtn");
    });
    d.click("AddDetBtn");
    script.expectWindow<TCBJCInvoiceDetailsForm>([](TCBJCInvoiceDetailsForm& f, Driver& l) {
      // The line's stored type "P" is handed to the job-card window as "PLT", which then shows the
      // description in its plant field.
      EXPECT_EQ(f.sActType + "|" + f.sDetType, "ED|PLT");
      EXPECT_FALSE(f.bBilled);
      EXPECT_EQ(l.text("PlantDescEdit"), "Digger");
      l.click("CancelBtn");
    });
    d.click("EditDetBtn");
    d.click("ExitBitBtn");
  });
  // Marks the same invoice as filed between two openings, so the only difference from the run
  // before is GSTCALC.
  testsupport::updateRows("CBInvoice", "INVOICENO", "4412", {{"GSTCALC", 1}});
  run("KOWHAI", [this](TBillingForm&, Driver& d) {
    for (const char* button : {"AddDetBtn", "EditDetBtn"}) {
      script.expectMessage(
          {.text = "This invoice is in a filed G.S.T. return.  Use a credit or debit note.",
           .beep = true});
      d.click(button);
    }
    d.click("ExitBitBtn");
  });
}

// Uses a bare data folder instead of the fixture, whose constructor would add clients. The refusal
// must come before a number is taken, so LASTINV has to stay at 4409.
TEST(BillingWindowNoClients, AddAsksForAClientFirst) {
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}, {"LASTINV", 4409}});
  GTestScript script;
  script.expectWindow<TBillingForm>([&script](TBillingForm&, Driver& d) {
    script.expectMessage(
        {.text = "Create a client before attempting to create an invoice.", .beep = true});
    d.click("AddHdrBtn");
    d.click("ExitBitBtn");
  });
  TBillingForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  EXPECT_EQ(testsupport::findRow("CBCntrl", "COYCODE", 2)->at("LASTINV").toInt(), 4409);
}

TEST_F(BillingWindow, NotesOpensTheCompanysStandardNotes) {
  run("KAURI", [this](TBillingForm&, Driver& d) {
    script.expectWindow<layouts::TInvoiceNotesForm>(
        QDialog::Rejected, [](layouts::TInvoiceNotesForm& n) { EXPECT_EQ(n.iCoyCode, 2); });
    d.click("NotesBtn");
    d.click("AddHdrBtn");
    EXPECT_FALSE(d.isEnabled("NotesBtn")) << "not while an invoice is being added";
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
}

}  // namespace
}  // namespace invoicing

namespace invoicing {
namespace {

// Covers deleting a whole invoice and then a single line of the next one. 4410 has a debtor row
// and 4411 has none, so the line delete also shows that the header's totals are lowered without
// one.
TEST_F(BillingWindow, DeleteTakesTheShownInvoiceOnYesAndTheLineDeleteLowersTheTotals) {
  addInvoice("KAURI", "4410", {{"HASDETAILS", 1}});
  addInvoice("KAURI", "4411", {{"INVAMOUNT", 169.0}, {"INVGST", 22.04}, {"HASDETAILS", 1}});
  addDebtor("KAURI", 4410, {});
  for (const char* n : {"4410", "4411"})
    df.addRow("InvDetail", {{"INVLINENUM", 1},
                            {"INVCLICOY", QStringLiteral("%1-KAURI-2").arg(n)},
                            {"LINEDESC", "Labour"},
                            {"LINEAMT", 69.0},
                            {"LINEGST", 9.0}});
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        script.expectMessage(
            {.text = "Confirm you wish to delete this invoice.", .answer = ui::Answer::No});
        d.click("DeleteBitBtn");
        EXPECT_EQ(rowCount("CBInvoice"), 2);
        script.expectMessage(
            {.text = "Confirm you wish to delete this invoice.", .answer = ui::Answer::Yes});
        d.click("DeleteBitBtn");
        // Yes removes the header, its lines and its debtor row together; the lines of 4411 stay.
        // The window then moves on to the invoice that is left.
        EXPECT_EQ(rows("CBInvoice", {"INVOICENO"}), QStringList{"4411"});
        EXPECT_EQ(rows("InvDetail", {"INVCLICOY"}), QStringList{"4411-KAURI-2"});
        EXPECT_EQ(rowCount("Debtors"), 0);
        EXPECT_EQ(d.text("InvNoEdit"), "4411");

        // Deleting a line asks for no confirmation. The line's own figures are taken off the
        // header: 169.00 - 69.00 = 100.00 and 22.04 - 9.00 = 13.04, which leaves 86.96 before tax.
        d.click("DelDetBtn");
        EXPECT_EQ(rowCount("InvDetail"), 0);
        EXPECT_EQ(d.text("TotalEdit"), "100.00");
        EXPECT_EQ(d.text("TaxEdit"), "13.04");
        EXPECT_EQ(d.text("ExclTaxEdit"), "86.96");
        script.expectMessage({.text = "There are no details to delete!", .beep = true});
        d.click("DelDetBtn");
        d.click("ExitBitBtn");
      },
      "4410");
}

// Three invoices for three states: 4410 is filed, 4411 has STATUS "B" and 4412 has a payment. The
// window walks through them in that order, and the counts at the end show that nothing was removed
// or copied.
TEST_F(BillingWindow, DeleteAndCloneRefuseWhatTheyMayNotTouch) {
  addInvoice("KAURI", "4410", {{"GSTCALC", 1}});
  addInvoice("KAURI", "4411", {{"STATUS", "B"}});
  addInvoice("KAURI", "4412");
  addDebtor("KAURI", 4412, {{"AMTPAID", 10.0}});
  // 4412 gets no line, as only its delete and clone buttons are tried.
  for (const char* n : {"4410", "4411"})
    df.addRow("InvDetail",
              {{"INVCLICOY", QStringLiteral("%1-KAURI-2").arg(n)}, {"LINEAMT", 345.0}});
  const QString kLocked =
      QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note.");
  run(
      "KAURI",
      [&](TBillingForm&, Driver& d) {
        script.expectMessage({.text = kLocked, .beep = true});
        d.click("DeleteBitBtn");
        script.expectMessage({.text = kLocked, .beep = true});
        d.click("DelDetBtn");
        d.click("DBNavigator3Next");
        script.expectMessage(
            {.text = "Cannot delete this line... invoice has been billed. Enter a credit note.",
             .beep = true});
        d.click("DelDetBtn");
        d.click("DBNavigator3Next");
        EXPECT_FALSE(d.isEnabled("DeleteBitBtn")) << "it has payments";
        // 4412 still has STATUS "U", the helper's default, and cloning asks for a billed invoice
        // whatever has been paid on it.
        script.expectMessage(
            {.text = "This invoice has not been billed.  Only billed invoices can be cloned.",
             .beep = true});
        d.click("CloneBtn");
        d.click("ExitBitBtn");
      },
      "4410");
  EXPECT_EQ(rowCount("CBInvoice"), 3);
  EXPECT_EQ(rowCount("InvDetail"), 2);
}

}  // namespace
}  // namespace invoicing

namespace invoicing {
namespace {

TEST_F(BillingWindow, TextKeepsALinesTextAndRetainKeepsTheComment) {
  addInvoice("KAURI", "4410");
  addInvoice("KAURI", "4411");
  // Moves the last number past the seeded invoices, so the Add near the end takes 4412 and the
  // comment is found under that number.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"LASTINV", 4411}});
  // Line number 3 on the only line tells the stored number apart from the row's position; a text
  // filed by position would land under another key.
  df.addRow("InvDetail", {{"INVLINENUM", 3}, {"INVCLICOY", "4410-KAURI-2"}, {"LINEAMT", 345.0}});
  // Both readers are created before the window writes anything, and the checks count on them
  // seeing what is written to the files afterwards.
  const common::IniFile texts(df.path() / "InvTxt2.ini");
  const common::IniFile comments(df.path() / "InvComments.ini");
  // Announces the text window for the next click on TextBtn, so it must be called just before that
  // click.
  auto typeText = [this](const char* text) {
    script.expectWindow<TInvTextForm>([text](TInvTextForm& f, Driver& d) {
      EXPECT_EQ(f.windowTitle(), "Text for invoice item.");
      EXPECT_EQ(f.sCoyCode, "2");
      EXPECT_EQ(f.sInvoice, "4410");
      EXPECT_EQ(f.iLineNo, 3);
      d.setText("TextEdit", QString::fromLatin1(text));
      d.click("SaveBtn");
    });
  };
  run(
      "KAURI",
      [&](TBillingForm&, Driver& d) {
        typeText("Side gate\nat the back");
        d.click("TextBtn");
        // The text is filed under the invoice number as section and the line number as key. The
        // line break becomes a space, since an ini value takes one line.
        EXPECT_EQ(texts.readString(u"4410", u"3"), "Side gate at the back");
        // Saving an empty text removes the key, so no blank entry is left behind for the line.
        typeText("");
        d.click("TextBtn");
        EXPECT_FALSE(texts.hasKey(u"4410", u"3"));

        d.setText("Edit1", "Thank you");
        d.setChecked("RetainBox", true);
        // Ticking the box stores the comment at once, without Save and while the window is only
        // browsing.
        EXPECT_EQ(comments.readString(u"4410", u"Comment"), "Thank you");
        d.click("DBNavigator3Next");
        // Moving to another invoice clears the comment and the tick; otherwise the text of 4410
        // could end up on 4411.
        EXPECT_EQ(d.text("Edit1"), "");
        EXPECT_FALSE(d.find<QCheckBox>("RetainBox")->isChecked());
        script.expectMessage(
            {.text = "Please create at least one detail line to associate text with.",
             .beep = true});
        d.click("TextBtn");
        d.click("DBNavigator3First");
        EXPECT_EQ(d.text("Edit1"), "Thank you");
        EXPECT_TRUE(d.find<QCheckBox>("RetainBox")->isChecked());
        // Unticking empties the field and deletes the whole section of the invoice, not just its
        // Comment key.
        d.setChecked("RetainBox", false);
        EXPECT_EQ(d.text("Edit1"), "");
        EXPECT_FALSE(comments.hasSection(u"4410"));

        // Retained while adding: kept under the number taken, though the add is cancelled.
        d.click("AddHdrBtn");
        d.setText("Edit1", "Deposit");
        d.setChecked("RetainBox", true);
        d.click("CancelBitBtn");
        d.click("ExitBitBtn");
      },
      "4410");
  EXPECT_EQ(comments.readString(u"4412", u"Comment"), "Deposit");
}

// --- printing and e-mail ------------------------------------------------------------------------

class BillingPrint : public BillingWindow {
 protected:
  // Runs after the base constructor and adds what a printed page needs for invoice 4410: a postal
  // address to tell from a typed one, and a line whose 300.00 + 45.00 makes the header's 345.00.
  // The header is left to each test, because its status, job and currency vary.
  BillingPrint() {
    df.addRow("Cliwip", {{"CLICODE", "KAURI"},
                         {"COYCODE", "2"},
                         {"CLIENTCOY", "KAURI-2"},
                         {"POSTADDR1", "PO Box 77"},
                         {"POSTADDR2", "Remuera"},
                         {"POSTADDR3", "Auckland"},
                         {"POSTZONE", "1541"}});
    df.addRow("InvDetail", {{"INVNUM", "4410"},
                            {"INVLINENUM", 1},
                            {"COYCODE", 2},
                            {"CLICODE", "KAURI"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"LINEDESC", "Copper fittings"},
                            {"LINEUNITS", 1.0},
                            {"UNITCHAR", 345.0},
                            {"LINEAMT", 345.0},
                            {"NETAMT", 300.0},
                            {"LINEGST", 45.0}});
  }
  // The texts of the next preview, joined by "|", into *shown.
  void expectPreview(QString* shown) {
    // `shown` is filled when the preview opens, during the click on a print button, so it must
    // outlive that click and be read after it. A window of another type fails the assertion and
    // leaves the text of the preview before it in place.
    script.expectModeless([shown](QWidget& p) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&p);
      ASSERT_NE(preview, nullptr);
      *shown = testsupport::pageTexts(testsupport::shownPages(*preview)).join(u'|');
    });
  }
  // The delivery-address dialog of invoice 4410, typed into and accepted or cancelled.
  void expectAddress(bool accept) {
    // The fields are filled in even when the dialog is then cancelled, so a cancel test can prove
    // that typed text is dropped.
    script.expectWindow<TTempAddressForm>([accept](TTempAddressForm& a, Driver& d) {
      EXPECT_EQ(a.sInvNo, "4410");
      d.setText("Edit1", "1 Quay St");
      d.setText("Edit2", "Viaduct");
      d.setText("Edit3", "Auckland Central");
      d.setText("Edit4", "1010");
      d.click(accept ? "AcceptBtn" : "CancelBtn");
    });
  }
  // The name is fixed for each kind of document, so every e-mail writes over the file of the one
  // before.
  static std::filesystem::path pdfFile(const char* name) { return common::installFolder() / name; }
};

TEST_F(BillingPrint, ATypedAddressIsAskedForWhenTickedAloneAndAPrintUnticksTheBox) {
  addInvoice("KAURI", "4410");
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        d.setText("Edit1", "Leave at the back door");
        d.setChecked("ManualAddressBox", true);
        // The dialog has to be announced before the preview, because the address is asked for
        // before the page is made.
        expectAddress(true);
        QString shown;
        expectPreview(&shown);
        d.click("PrintBtn");
        EXPECT_TRUE(shown.contains("1 Quay St")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("1010"));
        EXPECT_FALSE(shown.contains("PO Box 77"));
        EXPECT_TRUE(shown.contains("Leave at the back door")) << "the comment, not retained";
        // The tick is used up by a print, so the next one does not ask for an address unless the
        // box is ticked again.
        EXPECT_FALSE(d.find<QCheckBox>("ManualAddressBox")->isChecked());

        d.setChecked("ManualAddressBox", true);
        // Cancelling the address does not cancel the print. The page still comes, with the
        // client's own address, and the box is unticked just the same.
        expectAddress(false);
        expectPreview(&shown);
        d.click("ServiceBtn");
        EXPECT_TRUE(shown.contains("PO Box 77")) << "a cancel keeps the client's address";
        EXPECT_FALSE(shown.contains("1 Quay St"));
        EXPECT_FALSE(d.find<QCheckBox>("ManualAddressBox")->isChecked());
        d.click("ExitBitBtn");
      },
      "4410");
}

TEST_F(BillingPrint, ContactAsPrimaryOverridesTheTypedAddressButTheDocketStillAsks) {
  addInvoice("KAURI", "4410", {{"CLIJOBNO", "880042"}, {"CLIJOBCOY", "880042-2"}});
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        QString shown;
        // No address dialog is announced for these four buttons, so one that appeared would be
        // unexpected. The box is still unticked afterwards, by the e-mail button too, although an
        // e-mail with a typed address keeps it.
        for (const char* button : {"PrintBtn", "ServiceBtn", "ProjectBtn", "EmailBtn"}) {
          SCOPED_TRACE(button);
          // Ticked again on each pass, since the button before has unticked it.
          d.setChecked("ManualAddressBox", true);
          d.setChecked("ContactBox", true);
          if (QString::fromLatin1(button) == u"EmailBtn")
            script.expectWindow<cashbook::TEmailOrderForm>(QDialog::Rejected);
          else
            expectPreview(&shown);
          d.click(button);
          EXPECT_FALSE(d.find<QCheckBox>("ManualAddressBox")->isChecked());
        }
        // The delivery docket is the exception: it asks for the typed address and prints it with
        // the contact box still set.
        d.setChecked("ManualAddressBox", true);
        expectAddress(true);
        expectPreview(&shown);
        d.click("DeliveryBtn");
        EXPECT_TRUE(shown.contains("1 Quay St")) << shown.toStdString();
        d.click("ExitBitBtn");
      },
      "4410");
}

TEST_F(BillingPrint, AnEmailAttachesTheInvoiceAndStoresTheAddressOnlyOnceAMessageWent) {
  addInvoice("KAURI", "4410");
  std::filesystem::create_directories(common::installFolder());
  {
    // Leaves an older file under the same name. The text read from the PDF later must then come
    // from the new invoice, which shows that an existing file is replaced.
    QFile old(QString::fromStdString(pdfFile("invoice.pdf").string()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the last e-mail's file");
  }
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        d.setChecked("ManualAddressBox", true);
        // Both passes close the mail window as accepted. What tells them apart is sNewAddr: empty
        // means no message went and EMAILID stays as it was, while an address means one went and
        // is stored.
        for (const char* sentTo : {"", "kauri@example.nz"}) {
          expectAddress(true);
          script.expectWindow<cashbook::TEmailOrderForm>(
              QDialog::Accepted, [this, sentTo](cashbook::TEmailOrderForm& mail) {
                EXPECT_EQ(mail.iCoyCode, 2);
                EXPECT_EQ(mail.sEmailAddress, "");
                EXPECT_EQ(mail.sFileLoc, QString::fromStdString(pdfFile("invoice.pdf").string()));
                EXPECT_EQ(mail.edSubject()->text(), "Invoice.");
                EXPECT_EQ(mail.sType, "INV");
                EXPECT_TRUE(mail.bUseStandText);
                EXPECT_FALSE(mail.CheckBox2()->isHidden()) << "Retain message";
                // Read while the mail window is open, which shows that the PDF is finished before
                // the window gets its name.
                const QString pdf = testsupport::pdfText(mail.sFileLoc);
                EXPECT_TRUE(pdf.contains("4410")) << pdf.toStdString();
                EXPECT_TRUE(pdf.contains("345.00"));
                EXPECT_TRUE(pdf.contains("1 Quay St"));
                mail.sNewAddr = QString::fromLatin1(sentTo);
              });
          d.click("EmailBtn");
          EXPECT_TRUE(d.find<QCheckBox>("ManualAddressBox")->isChecked()) << "an e-mail keeps it";
          EXPECT_EQ(testsupport::findRow("Cliwip", "CLICODE", "KAURI")->at("EMAILID").toString(),
                    QString::fromLatin1(sentTo))
              << "nothing sent changes nothing";
        }
        // With the box off no address dialog is due, and the mail window is now offered the
        // address stored by the second pass.
        d.setChecked("ManualAddressBox", false);
        script.expectWindow<cashbook::TEmailOrderForm>(
            QDialog::Accepted, [](cashbook::TEmailOrderForm& mail) {
              EXPECT_EQ(mail.sEmailAddress, "kauri@example.nz");
            });
        d.click("EmailBtn");
        d.click("ExitBitBtn");
      },
      "4410");
}

TEST_F(BillingPrint, APdfThatCannotBeWrittenIsToldByNameAndOpensNoEmailWindow) {
  addInvoice("KAURI", "4410");
  // A folder in the file's place cannot be replaced by it.
  std::filesystem::create_directories(pdfFile("invoice.pdf") / "kept");
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        script.expectMessage({.text = "The file " +
                                      QString::fromStdString(pdfFile("invoice.pdf").string()) +
                                      " could not be written."});
        d.click("EmailBtn");
        d.click("ExitBitBtn");
      },
      "4410");
  // The folder and its content are still there, so the failed write did not clear the way by
  // deleting it.
  EXPECT_TRUE(std::filesystem::is_directory(pdfFile("invoice.pdf") / "kept"));
}

// STATUS "C" turns the same record into a credit note on paper and in the mail, with its own file
// name and subject, so it never overwrites invoice.pdf.
TEST_F(BillingPrint, ACouponPrintsAndMailsAsACreditNoteAndHasNoServiceOrDocket) {
  addInvoice("KAURI", "4410", {{"STATUS", "C"}});
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        EXPECT_EQ(d.text("PrintBtn"), "Print");
        d.setChecked("ManualAddressBox", true);
        QString shown;
        expectPreview(&shown);
        d.click("PrintBtn");
        EXPECT_TRUE(shown.contains("Total credit value :")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("PO Box 77")) << "no address asked for a coupon";
        // Neither click has a preview or message announced: for a coupon these two buttons do
        // nothing.
        d.click("ServiceBtn");
        d.click("DeliveryBtn");
        script.expectWindow<cashbook::TEmailOrderForm>(
            QDialog::Rejected, [this](cashbook::TEmailOrderForm& mail) {
              EXPECT_EQ(mail.sFileLoc, QString::fromStdString(pdfFile("creditnote.pdf").string()));
              EXPECT_EQ(mail.edSubject()->text(), "Credit note.");
              EXPECT_TRUE(testsupport::pdfText(mail.sFileLoc).contains("Total credit value"));
            });
        d.click("EmailBtn");
        d.click("ExitBitBtn");
      },
      "4410");
}

// The foreign print converts by multiplying with FCEXRATE, 345.00 x 0.45 = 155.25. The button is
// hidden for 4411, which has no currency.
TEST_F(BillingPrint, TheForeignCurrencyPrintShowsOnlyWithACurrencyAndIgnoresIncludeText) {
  addInvoice("KAURI", "4410", {{"FORCURR", "GBP"}, {"FCEXRATE", 0.45}});
  addInvoice("KAURI", "4411");
  run(
      "KAURI",
      [this](TBillingForm&, Driver& d) {
        EXPECT_FALSE(d.find<QPushButton>("FCPrintBtn")->isHidden());
        d.setChecked("TextBox", true);
        QString shown;
        expectPreview(&shown);
        d.click("FCPrintBtn");
        EXPECT_TRUE(shown.contains("Unit rate  (GBP)")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("155.25")) << "345.00 at 0.45";
        EXPECT_TRUE(shown.contains("Discount"));
        // Removes the discount column and leaves the converted amount as it was.
        d.setChecked("NoDiscountBox", true);
        expectPreview(&shown);
        d.click("FCPrintBtn");
        EXPECT_TRUE(shown.contains("155.25"));
        EXPECT_FALSE(shown.contains("Discount"));
        d.click("ExitBitBtn");
      },
      "4410");
  run(
      "KAURI",
      [](TBillingForm&, Driver& d) {
        EXPECT_TRUE(d.find<QPushButton>("FCPrintBtn")->isHidden());
        d.click("ExitBitBtn");
      },
      "4411");
}

TEST_F(BillingPrint, IncludeNotesStartsTickedOnlyWhenTheCompanyHasStandardNotes) {
  addInvoice("KAURI", "4410");
  df.addRow("CBNotes", {{"COYCODE", "2"}, {"CLICODE", "KAURI"}, {"CLIENTCOY", "KAURI-2"}});
  df.addRow("InvNotes", {{"COYCODE", 3}, {"NOTE", "Another company's note."}});
  // The pass without notes has to come first, because the row added in the second pass stays in
  // the table. Until then there are just two rows that must not count: a CBNotes row of this
  // client and a standard note of company 3.
  for (const bool notes : {false, true}) {
    SCOPED_TRACE(notes);
    if (notes) df.addRow("InvNotes", {{"COYCODE", 2}, {"NOTE", "Goods remain ours until paid."}});
    run(
        "KAURI",
        [notes](TBillingForm&, Driver& d) {
          EXPECT_EQ(d.find<QCheckBox>("NotesBox")->isChecked(), notes);
          EXPECT_TRUE(d.isEnabled("NotesBox") && d.isEnabled("PhoneBox"));
          d.click("EditHdrBtn");
          // The print options and the print button are off during an edit, so a header that is not
          // yet saved cannot be printed.
          EXPECT_FALSE(d.isEnabled("NotesBox") || d.isEnabled("PhoneBox") ||
                       d.isEnabled("PrintBtn"));
          d.click("CancelBitBtn");
          d.click("ExitBitBtn");
        },
        "4410");
  }
}

}  // namespace
}  // namespace invoicing
