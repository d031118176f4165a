// The receipts window driven as a user would: entering a client receipt with its lookups, the
// refusals while entering, correcting, banked receipts, deleting, credit redemptions, supplier
// refunds and a save that fails.

#include "debtors/CBPay.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "cashbook/CBAcct.h"
#include "clients/ClientList.h"
#include "data/connection.h"
#include "data/table.h"
#include "debtors/CBCliPayments.h"
#include "debtors/CBInvLst.h"
#include "debtors/CBUpInv.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/receipts_fixture.h"
#include "report/preview.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSupVu.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// A fixed date takes the place of the real one, so that the stored PAY_DATE can be compared
// exactly.
const QDate kToday{2027, 5, 3};
const QString kNotSaved = QStringLiteral("Payment not saved.  Nothing was written.");

// Each test opens the receipts window for company 3 through show() and then compares what the
// window displays with what the tables hold. stored() puts a receipt on file beforehand, basis()
// sets the company's GST type, and totals() gathers the running sums every posting must keep in
// step. On the starting data those read 120 paid on each of 7731 and 7740, 300 on the client
// ledger, 50 on the job and 11 as the client's last payment number.
class ReceiptsWindow : public ::testing::Test {
 protected:
  ReceiptsWindow() { receiptstest::addReceiptsData(df); }

  template <class F>
  int show(F act) {
    script.expectWindow<TPaymentsForm>(act);
    TPaymentsForm form(nullptr);
    form.iCoyCode = 3;
    form.today = kToday;
    return ui::showModal(form);
  }
  // A receipt of RIMU for invoice 7731 posted as the window posts it.
  uint32_t stored(double amount = 161.0) {
    // The receipt goes in over a connection of its own before the window opens, which then finds
    // it already on file. The tax is the part inside the default amount: 161 x 15 / 115 = 21.
    data::Connection conn;
    conn.connect();
    NewReceipt r;
    r.coyCode = 3;
    r.writer = Writer::kReceiptsWindow;
    r.cliCode = QStringLiteral("RIMU");
    r.invoiceNo = QStringLiteral("7731");
    r.acctCode = QStringLiteral("420");
    r.payDate = QDate(2027, 4, 1);
    r.amount = amount;
    r.tax = 21.0;
    r.payMethod = 1;
    r.narrative = QStringLiteral("Payment for  Spouting repairs");
    return postReceipt(conn, r).recno;
  }
  // The GST basis decides whether a receipt may be deleted. The starting data is on the invoice
  // basis, which keeps Delete off, so tests that delete set "P" first.
  static void basis(const char* gstType) {
    testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", gstType}});
  }
  // Debtor rows, client ledger, job, client counter.
  static QStringList totals() {
    // The order is fixed: the amounts paid on 7731 and 7740, then the ledger, the job and the last
    // payment number. A posting that misses one of them, or moves one twice, shows in this list.
    return rows("Debtors", {"INVOICENO", "AMTPAID"}) + rows("Cliledg", {"YTDPAID"}) +
           rows("cliJobs", {"YTDPAID"}) + rows("Clients", {"PAYREF"});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ReceiptsWindow, EntersAClientReceiptOnlyWhenPayeeInvoiceAndAccountAreAllFound) {
  show([this](TPaymentsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client payments for :  TOT Totara Drainage");
    EXPECT_EQ(d.text("TotalLabel"), "");
    d.click("AddBtn");
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("ExitBtn"));

    // An invoice number means nothing without the client it belongs to. It is accepted while being
    // typed and questioned only when the field is left.
    d.setText("InvoiceEdit", "7731");
    script.expectMessage({.text = "Enter a client/supplier code.", .beep = true});
    d.focus("CodeEdit");  // asked when the number is left
    d.setText("InvoiceEdit", "");
    d.setText("CodeEdit", "RATA");
    EXPECT_EQ(d.text("NameLabel"), "Not found!");
    // Blanks around the code are ignored in the lookup, so a code pasted with spaces still finds
    // the client.
    d.setText("CodeEdit", " RIMU ");
    EXPECT_EQ(d.text("NameLabel"), "Rimu Orchards Ltd");
    // From here each lookup is made to fail once. Save must stay off while one of payee, invoice
    // and account is not found, even with an amount entered.
    d.setText("InvoiceEdit", "7799");
    EXPECT_EQ(d.text("InvDescLabel"), "Invoice does not belong to this client.");
    d.setText("AcctEdit", "499");
    EXPECT_EQ(d.text("AcctDescLabel"), "Can not find this account!");
    d.setText("AcctEdit", "420");
    d.setText("AmountEdit", "50");
    EXPECT_FALSE(d.isEnabled("SaveBtn")) << "the invoice was not found";

    // The picker lists the client's invoices; its first is taken.
    script.expectWindow<TClientInvoiceListForm>([](TClientInvoiceListForm& list, Driver& l) {
      EXPECT_EQ(list.iCoyCode, "3");
      EXPECT_EQ(list.sCliCode, "RIMU");
      EXPECT_EQ(list.windowTitle(), "Invoice list for :  RIMU Rimu Orchards Ltd");
      l.click("BitBtn1");
    });
    d.click("InvListBtn");
    EXPECT_EQ(d.text("InvoiceEdit"), "7731");
    EXPECT_EQ(d.text("InvDescLabel"), "Spouting repairs");
    EXPECT_EQ(d.text("NarrativeEdit"), "Payment for  Spouting repairs");
    EXPECT_EQ(d.text("AmtDueEdit"), "380.00") << "the refund is not taken off";
    EXPECT_EQ(d.text("AmountEdit"), "380.00");
    EXPECT_EQ(d.text("TaxEdit"), "65.22") << "the amount proposed comes with the GST still due";
    // The last character is the letter l and not the digit one, so this is no number although it
    // looks like 161.
    d.setText("AmountEdit", "16l");
    EXPECT_EQ(d.text("TaxEdit"), "") << "an amount that is none proposes no tax";
    d.setText("AmountEdit", "161");  // 65.22 x 161 / 380
    EXPECT_EQ(d.text("TaxEdit"), "27.63");
    d.choose("PayMethodBox", "Direct Credit");
    d.click("SaveBtn");

    EXPECT_EQ(d.text("TotalLabel"), "161.00");
    // The 161 just saved has come off what was due: 380 - 161 = 219.
    EXPECT_EQ(d.text("AmtDueEdit"), "219.00") << "the invoice looked up again after the save";
    EXPECT_EQ(d.text("DepositLabel"), "Not deposited");
    EXPECT_EQ(d.text("GSTLabel"), "Not yet in a filed GST return.");
    EXPECT_FALSE(d.isEnabled("DeleteBtn")) << "invoice basis locks the cash line";
    EXPECT_TRUE(d.isEnabled("EditBtn"));
    d.click("ExitBtn");
  });
  // The reference ends in 12, the client's next payment number after 11. The method chosen by its
  // full name is stored as its code, and the bank link stays at zeros until the receipt is
  // deposited.
  EXPECT_EQ(rows("Tranjou", {"REF", "PAYEE", "CLIENTCOY", "GSTAMT", "PAYMETHOD", "DEPOSITED",
                             "BANKLINK", "PAY_DATE", "NARRATIVE"}),
            QStringList{"RIMU-420-7731-12|C|RIMU-3|27.63|DC|0|0-0-0|2027-05-03|"
                        "Payment for  Spouting repairs"});
  // The same save writes one ledger line, tied to the receipt by the number 12. It carries the
  // whole 161, tax included.
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "FULLCODE", "DESC", "BUSAMT", "GSTCALC", "HASGST"}),
            QStringList{"12|12|0-420|Invoice No. 7731 Payment for  Spouting repairs|161|1|1"});
  // 7731 goes from 120 to 281 and the ledger from 300 to 461. The job stays at 50 because this
  // invoice is not on it, and the counter moves to 12.
  EXPECT_EQ(totals(), (QStringList{"7731|281", "7740|120", "461", "50", "12"}));
}

TEST_F(ReceiptsWindow, APaidInvoiceAsksAndAMissingDebtorRowStopsTheSave) {
  // With 500 paid, nothing is left to pay on 7740. The invoice added next, 7750, gets no Debtors
  // row, which is where the amount paid would be kept.
  testsupport::updateRows("Debtors", "INVOICENO", 7740, {{"AMTPAID", 500.0}});
  df.addRow("CBInvoice", {{"INVOICENO", "7750"},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", "RIMU-3"},
                          {"INVCLICOY", "7750-RIMU-3"},
                          {"DESC", "Gutters"}});
  show([this](TPaymentsForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("CodeEdit", "RIMU");
    // Typing asks nothing, not even where a number on the way ("7740" of "77401") is paid.
    d.type("InvoiceEdit", "7740");
    script.expectMessage(
        {.text = "Invoice 7740 is fully paid. Continue?", .answer = ui::Answer::No, .beep = true});
    d.focus("AcctEdit");  // leaving the number asks
    EXPECT_EQ(d.text("CodeEdit"), "RIMU") << "No returns to the number alone";
    EXPECT_EQ(d.text("InvoiceEdit"), "");

    // The number is entered again to take the other answer. With Yes the invoice stays and its job
    // is shown, but the amount proposed is 0.00 as nothing is due.
    d.setText("InvoiceEdit", "7740");
    script.expectMessage(
        {.text = "Invoice 7740 is fully paid. Continue?", .answer = ui::Answer::Yes, .beep = true});
    d.focus("AcctEdit");
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_EQ(d.text("JobNoLabel"), "J12");
    d.setText("AcctEdit", "420");
    // Everything is found at this point, so it is the zero amount alone that keeps Save off.
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    d.setText("AmountEdit", "10");
    EXPECT_TRUE(d.isEnabled("SaveBtn"));

    script.expectMessage(
        {.text = "Could not find the debtors record for this invoice. Edit it in Client "
                 "Invoicing to create.",
         .beep = true});
    // 7750 does belong to the client, so the ordinary lookup succeeds. What stops the entry is the
    // absent debtor row, and typing an amount does not get round that.
    d.setText("InvoiceEdit", "7750");
    d.focus("AmountEdit");
    d.setText("AmountEdit", "12");
    EXPECT_FALSE(d.isEnabled("SaveBtn")) << "no debtor row to pay";
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rowCount("Tranjou"), 0);
}

// The account's description line and the tax proposed for 92.00 of invoice 7731 on it: its share
// of the GST still due, 65.22 x 92 / 380, whatever an account carrying GST holds privately
// (output tax is due on the whole supply); none on an account without GST or wholly domestic.
TEST_F(ReceiptsWindow, TheAccountDecidesTheDescriptionAndTheTax) {
  // Each case is an account with its GST flag, domestic flag and domestic percentage, and what the
  // window should then say and propose.
  struct Case {
    const char* code;
    int gst, domestic, allocPer;
    const char* description;
    const char* tax;  // empty: hidden
  };
  const Case cases[] = {
      {"501", 1, 0, 0, "Sales 501", "15.79"},
      {"502", 0, 0, 0, "Sales 502", ""},
      {"503", 1, 1, 25, "Sales 503 25 percent is domestic.", "15.79"},
      {"504", 1, 1, 100, "Sales 504 is wholly domestic.", ""},
      {"505", 1, 1, 0, "Sales 505", "15.79"},  // domestic in name, wholly business
  };
  for (const Case& c : cases) receiptstest::addAccount(df, c.code, c.gst, c.domestic, c.allocPer);
  show([&](TPaymentsForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("CodeEdit", "RIMU");
    d.setText("InvoiceEdit", "7731");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      d.setText("AcctEdit", c.code);
      d.setText("AmountEdit", "92");
      EXPECT_EQ(d.text("AcctDescLabel"), c.description);
      // Visibility is checked before the text, since a hidden field may still hold a value that
      // the user does not see.
      const bool shown = !d.find<QWidget>("TaxEdit")->isHidden();
      EXPECT_EQ(shown ? d.text("TaxEdit") : QString(), c.tax);
    }
    // Zero-rating is a different thing from an account without GST: the tax field stays visible
    // and reads 0.00. Account 501 is used because it would otherwise propose a tax.
    d.setChecked("ZeroRatedCheckBox", true);
    d.setText("AcctEdit", "501");
    d.setText("AmountEdit", "92.00");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
}

TEST_F(ReceiptsWindow, AClientThatMayNotBeBilledCannotBePaid) {
  df.addRow("Clients", {{"CLICODE", "KAHIKA"},
                        {"COYCODE", "3"},
                        {"CLIENTCOY", "KAHIKA-3"},
                        {"FULLNAME", "Kahika Farms"},
                        {"CANBILL", 0}});
  stored();
  // This receipt is put straight into the journal, because the window does not let one be entered
  // for such a client. It stands last on file and is the one shown when the window opens.
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"CLICODE", "KAHIKA"},
                        {"PAYEE", "C"},
                        {"REF", "KAHIKA-420-1-1"},
                        {"AMOUNT", 5.0},
                        {"PAYMETHOD", "CC"}});
  show([](TPaymentsForm&, Driver& d) {
    EXPECT_EQ(d.text("NameLabel"), "Kahika Farms");
    EXPECT_FALSE(d.isEnabled("AddBtn"));
    EXPECT_FALSE(d.isEnabled("EditBtn"));
    // Add is off while the barred client's receipt is shown, so the test first goes to RIMU's.
    d.click("PaymentsNavigatorFirst");
    d.click("AddBtn");
    // When adding, the bar comes with the code typed: the other fields lock although the name is
    // found. Typing a client who may be billed opens them again.
    d.setText("CodeEdit", "KAHIKA");
    EXPECT_EQ(d.text("NameLabel"), "Kahika Farms");
    EXPECT_FALSE(d.isEnabled("InvoiceEdit"));
    EXPECT_FALSE(d.isEnabled("AmountEdit"));
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    d.setText("CodeEdit", "RIMU");
    EXPECT_TRUE(d.isEnabled("InvoiceEdit"));
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
}

// Three corrections follow each other on one receipt: its amount, its account and its invoice. The
// parts of the reference change with them, but the 12 at its end stays and the client's counter
// does not move.
TEST_F(ReceiptsWindow, CorrectingMovesTheDifferenceAndKeepsTheReceiptsNumber) {
  stored();
  show([](TPaymentsForm&, Driver& d) {
    EXPECT_EQ(d.text("AmountEdit"), "161.00");
    d.click("EditBtn");
    EXPECT_FALSE(d.isEnabled("CodeEdit"));
    EXPECT_FALSE(d.isEnabled("ClientRadio"));
    // The receipt corrected counts as still due: 65.22 x 181 / (219 + 161).
    d.setText("AmountEdit", "181");
    EXPECT_EQ(d.text("TaxEdit"), "31.07");
    d.click("SaveBtn");
    // The totals take on the extra 20 only: 7731 goes from 281 to 301 and the ledger from 461 to
    // 481.
    EXPECT_EQ(totals(), (QStringList{"7731|301", "7740|120", "481", "50", "12"}));
    EXPECT_EQ(d.text("TotalLabel"), "181.00");

    d.click("EditBtn");
    // The account is part of the reference, so changing it renames the receipt. The ledger line's
    // SRCHCODE must be renamed along with it, or the two would no longer be linked.
    d.setText("AcctEdit", "430");
    d.click("SaveBtn");
    EXPECT_EQ(rows("Tranjou", {"REF"}), QStringList{"RIMU-430-7731-12"});
    EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "FULLCODE"}), QStringList{"RIMU-430-7731-12|0-430"});

    d.click("EditBtn");
    d.setText("InvoiceEdit", "7740");
    EXPECT_EQ(d.text("JobNoLabel"), "J12");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  // Moving the receipt takes all 181 off 7731 (301 to 120) and puts it on 7740 (120 to 301). The
  // job gains it too, 50 to 231, because 7740 is on J12. The ledger keeps its 481, since the
  // client is the same.
  EXPECT_EQ(totals(), (QStringList{"7731|120", "7740|301", "481", "231", "12"}));
  EXPECT_EQ(rows("Tranjou", {"REF", "CLIJOBNO", "CLIJOBLINK"}),
            QStringList{"RIMU-430-7740-12|J12|J12-0"});
}

TEST_F(ReceiptsWindow, ABankedReceiptKeepsItsMoneyAndCannotBeDeleted) {
  // Without this basis Delete would be off from the start, and the refusal because of the deposit
  // could not be reached.
  basis("P");
  stored();
  // The receipt is marked as banked directly in the table, with link values that can be recognised
  // again after the edit.
  testsupport::updateRows("Tranjou", "COYCODE", "3",
                          {{"DEPOSITED", 1}, {"BANKLINK", "B7"}, {"BNKTRNLNK", "ANZ-01-9-3"}});
  show([this](TPaymentsForm&, Driver& d) {
    EXPECT_EQ(d.text("DepositLabel"), "Deposited");
    script.expectMessage(
        {.text = "Cannot delete this record. It has been deposited.", .beep = true});
    d.click("DeleteBtn");
    d.click("EditBtn");
    // The amount, the tax and the date are locked once the money is banked. The account and the
    // narrative can still be corrected.
    for (const char* name : {"AmountEdit", "TaxEdit", "PayDatePicker"})
      EXPECT_FALSE(d.isEnabled(name)) << name;
    EXPECT_TRUE(d.isEnabled("AcctEdit"));
    d.setText("NarrativeEdit", "Banked on the 9th");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rows("Tranjou", {"AMOUNT", "DEPOSITED", "BANKLINK", "BNKTRNLNK", "NARRATIVE"}),
            QStringList{"161|1|B7|ANZ-01-9-3|Banked on the 9th"});
}

TEST_F(ReceiptsWindow, DeletesAndShowsCreditRedemptionsWithoutChangingThem) {
  basis("P");
  stored(161.0);
  // A credit redemption is a journal row with the method CRDD. It is added here by hand, after the
  // ordinary receipt, so the window opens on it.
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"CLICODE", "RIMU"},
                        {"PAYEE", "C"},
                        {"INVOICENO", "C7"},
                        {"REF", "CRDD-1"},
                        {"AMOUNT", 25.0},
                        {"PAYMETHOD", "CRDD"}});
  show([this](TPaymentsForm& w, Driver& d) {
    // The total takes in both kinds of row: 161 + 25 = 186.
    EXPECT_EQ(d.text("TotalLabel"), "186.00");
    EXPECT_EQ(d.text("InvoiceLabel"), "Credit note:");
    EXPECT_EQ(d.text("PayeeLabel"), "Customer:");
    EXPECT_EQ(d.text("AmountLabel"), "Redemption value :");
    EXPECT_EQ(d.text("DueLabel"), "Balance to redeem:");
    EXPECT_FALSE(d.isEnabled("EditBtn"));
    EXPECT_FALSE(d.isEnabled("DeleteBtn"));
    EXPECT_FALSE(d.isEnabled("DepositBtn"));

    d.click("PaymentsNavigatorFirst");
    // The captions follow the row shown, so they have to change back on leaving the redemption.
    EXPECT_EQ(d.text("InvoiceLabel"), "Invoice : ");
    script.expectMessage({.text = "Delete this entry?", .answer = ui::Answer::Yes});
    d.click("DeleteBtn");
    EXPECT_EQ(d.text("TotalLabel"), "25.00");
    // Deleting takes the 161 off again: 7731 returns to 120 and the ledger to 300. The payment
    // number stays at 12, so the reference of a deleted receipt is not given out twice.
    EXPECT_EQ(totals(), (QStringList{"7731|120", "7740|120", "300", "50", "12"}));

    d.click("AddBtn");
    script.expectMessage({.text = "Redemption drawn down must be done in Kestin.", .beep = true});
    // A redemption cannot be entered here. The choice is refused and the box returns to the method
    // it had, after which the entry goes on as usual.
    d.choose("PayMethodBox", "Credit redemption");
    EXPECT_EQ(d.text("PayMethodBox"), "Credit Card");
    d.setText("CodeEdit", "RIMU");
    d.setText("InvoiceEdit", "7731");
    d.setText("AcctEdit", "420");
    d.setText("AmountEdit", "10");
    // Closing the window in the middle of an entry is refused without losing what was typed, as
    // the save right after it shows.
    script.expectMessage({.text = "Complete edits, or Cancel!", .beep = true});
    w.close();
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  // The new receipt gets 13 although 12 is free again, and the redemption is as it was. In the
  // ledger below, the deleted receipt's line has gone with it.
  EXPECT_EQ(rows("Tranjou", {"REF"}), (QStringList{"CRDD-1", "RIMU-420-7731-13"}));
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), QStringList{"RIMU-420-7731-13"});
}

TEST_F(ReceiptsWindow, TakesASupplierRefundAgainstItsCharge) {
  show([this](TPaymentsForm&, Driver& d) {
    d.click("AddBtn");
    // With the supplier chosen, the same fields look up suppliers and their charges instead of
    // clients and invoices. The wording of a failed lookup changes accordingly.
    d.setChecked("SupplierRadio", true);
    d.setText("CodeEdit", "PAPERS");
    EXPECT_EQ(d.text("NameLabel"), "Paper Supplies Ltd");
    d.setText("InvoiceEdit", "K-7782");
    EXPECT_EQ(d.text("InvDescLabel"), "Charge does not belong to this supplier.");
    d.setText("InvoiceEdit", "K-7781");
    EXPECT_EQ(d.text("InvDescLabel"), "Printer paper");
    EXPECT_EQ(d.text("AmtDueEdit"), "57.50");
    EXPECT_EQ(d.text("AmountEdit"), "57.50");
    d.setText("AcctEdit", "420");
    d.click("SaveBtn");
    EXPECT_EQ(d.text("TotalLabel"), "57.50");
    d.click("ExitBtn");
  });
  // The number 14 comes from the supplier's own counter and not from a client's. SUPPCOY puts the
  // company first, while CLIENTCOY holds the supplier's code with the company last.
  EXPECT_EQ(rows("Tranjou", {"PAYEE", "SUPPCOY", "CLIENTCOY", "TRANNO", "REF", "AMOUNT"}),
            QStringList{"S|3-PAPERS|PAPERS-3|14|PAPERS-420-K-7781-14|57.5"});
  EXPECT_EQ(rows("CBActTr", {"SUPPCODE", "CLIENTCODE"}), QStringList{"PAPERS|"});
  EXPECT_EQ(rows("CBSupp", {"SUPTRNO"}), QStringList{"14"});
  EXPECT_EQ(rows("Creditors", {"AMTPAID"}), QStringList{"34.5"});
  // No client figure may move for a supplier's refund, so this is the starting data unchanged, the
  // counter at 11 included.
  EXPECT_EQ(totals(), (QStringList{"7731|120", "7740|120", "300", "50", "11"}));
}

TEST_F(ReceiptsWindow, ASaveThatFailsWritesNothingAndStaysAdding) {
  show([this](TPaymentsForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("CodeEdit", "RIMU");
    d.setText("InvoiceEdit", "7731");
    d.setText("AcctEdit", "420");
    // The first failure is caught by reading the field, before anything is posted. The second,
    // below, happens while the tables are being written.
    d.setText("AmountEdit", "12x");
    script.expectMessage({.text = "Amount: \"12x\" is not a number.", .beep = true});
    d.click("SaveBtn");
    EXPECT_EQ(rowCount("Tranjou"), 0);

    d.setText("AmountEdit", "161");
    data::Connection other;
    other.connect();
    // The row held is the debtor row that the posting must update, found by its
    // invoice-client-company key.
    data::Table held(other, QStringLiteral("Debtors"), QStringLiteral("INVCLILNK"));
    held.open();
    ASSERT_TRUE(held.seek(QStringLiteral("7731-RIMU-3")));
    held.edit();
    script.expectMessage({.text = kNotSaved, .beep = true});
    d.click("SaveBtn");
    // Neither the receipt nor its ledger line remains, although it was a third table that could
    // not be written: the save goes through whole or not at all.
    EXPECT_EQ(rowCount("Tranjou") + rowCount("CBActTr"), 0);
    EXPECT_TRUE(d.isEnabled("SaveBtn")) << "still adding";
    held.cancel();
    // What was typed is still there, so once the row is free the same press succeeds without
    // entering anything again.
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  // The number is 12 and not 13, so the failed attempt did not use up a payment number.
  EXPECT_EQ(rows("Tranjou", {"REF", "AMOUNT"}), QStringList{"RIMU-420-7731-12|161"});
  EXPECT_EQ(totals(), (QStringList{"7731|281", "7740|120", "461", "50", "12"}));
}

TEST_F(ReceiptsWindow, ThePickersFillTheFieldsOnlyWhileEntering) {
  show([this](TPaymentsForm&, Driver& d) {
    d.click("AddBtn");
    // The pickers are not worked through their own controls here. The steps set the fields that a
    // user's choice would leave behind, and the window is answered as accepted.
    script.expectWindow<clients::TClientListForm>(QDialog::Accepted,
                                                  [](clients::TClientListForm& w) {
                                                    EXPECT_FALSE(w.SelectButton->isHidden());
                                                    w.bSelected = true;
                                                    w.CodeHolder = QStringLiteral("RIMU");
                                                  });
    d.click("FindBtn");
    EXPECT_EQ(d.text("NameLabel"), "Rimu Orchards Ltd");
    script.expectWindow<cashbook::TAcctsListForm>(QDialog::Accepted,
                                                  [](cashbook::TAcctsListForm& w) {
                                                    // The account list is opened for income accounts
                                                    // only, and its choice goes through the same lookup
                                                    // as a typed code.
                                                    EXPECT_EQ(w.sTranType, "INC");
                                                    EXPECT_TRUE(w.BitBtn1->isEnabled());
                                                    w.bSelected = true;
                                                    w.CodeHolder = QStringLiteral("430");
                                                  });
    d.click("AcctListBtn");
    EXPECT_EQ(d.text("AcctDescLabel"), "Sales 430");

    // Changing the kind of payee in the middle of an entry makes the same two buttons open the
    // supplier and charge lists.
    d.setChecked("SupplierRadio", true);
    script.expectWindow<suppliers::TSupplierViewForm>(
        QDialog::Accepted, [](suppliers::TSupplierViewForm& w) {
          EXPECT_EQ(w.windowTitle(), "View/Select Suppliers for : Totara Drainage");
          EXPECT_EQ(w.iCoyNo, 3);
          w.sSelCode = QStringLiteral("PAPERS");
        });
    d.click("FindBtn");
    script.expectWindow<suppliers::TSupplierChargesForm>(
        QDialog::Accepted, [](suppliers::TSupplierChargesForm& w) {
          // The charge list is given the supplier by the company-first key, while the key it hands
          // back for the charge ends with the company.
          EXPECT_EQ(w.sSuppCoy, "3-PAPERS");
          w.sInvSupCoy = QStringLiteral("K-7781-PAPERS-3");
          w.sSuppInv = QStringLiteral("K-7781");
        });
    d.click("InvListBtn");
    EXPECT_EQ(d.text("AmtDueEdit"), "57.50");
    d.click("CancelBtn");

    // Browsing, the lists are only to look at.
    script.expectWindow<cashbook::TCBCashAccountForm>(
        QDialog::Rejected, [](cashbook::TCBCashAccountForm& w) { EXPECT_EQ(w.iCoyCode, 3); });
    d.click("NewAcctBtn");
    // The list is the one used above while adding, but now its select button is hidden.
    script.expectWindow<clients::TClientListForm>(
        QDialog::Rejected,
        [](clients::TClientListForm& w) { EXPECT_TRUE(w.SelectButton->isHidden()); });
    d.click("ClientListBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rowCount("Tranjou"), 0);
}

TEST_F(ReceiptsWindow, ACompanyThatIsNotThereClosesTheWindow) {
  // A window that cannot load its company must close itself. The steps given here run only if it
  // stays open, so reaching them is the failure.
  script.expectWindow<TPaymentsForm>([](TPaymentsForm&) { ADD_FAILURE() << "it stayed open"; });
  script.expectMessage({.text = "Unable to open all tables!\n\nThere is no company 7.",
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TPaymentsForm form(nullptr);
  form.iCoyCode = 7;
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
}

TEST_F(ReceiptsWindow, TheListsHandAnInvoiceBackOnlyWhileAddingAndReceiptPreviewsTheShownOne) {
  stored(161.0);
  df.addRow("Cliwip", {{"CLICODE", "RIMU"}, {"COYCODE", "3"}, {"CLIENTCOY", "RIMU-3"}});
  show([this](TPaymentsForm&, Driver& d) {
    // Browsing: the lists only show.
    script.expectWindow<TCoyUnpaidInvoiceListForm>([](TCoyUnpaidInvoiceListForm& w, Driver& l) {
      EXPECT_EQ(w.windowTitle(), "Unpaid Invoices for :  Totara Drainage");
      EXPECT_FALSE(w.BitBtn1->isEnabled());
      l.click("CloseBitBtn");
    });
    d.click("UnpaidBtn");
    script.expectWindow<TPaymentsListForm>([](TPaymentsListForm& w, Driver& l) {
      EXPECT_EQ(w.windowTitle(), "Payments by client for :  Totara Drainage");
      EXPECT_FALSE(w.BitBtn1->isEnabled());
      l.click("CloseBitBtn");
    });
    d.click("PaymentsByClientBtn");

    // The preview opens beside the receipts window without blocking it, and must show the
    // narrative and amount of the receipt on display.
    script.expectModeless([](QWidget& p) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&p);
      ASSERT_NE(preview, nullptr);
      const QStringList texts = testsupport::pageTexts(testsupport::shownPages(*preview));
      EXPECT_TRUE(texts.contains("Payment for  Spouting repairs"));
      EXPECT_TRUE(texts.contains("161.00"));
    });
    d.click("ReceiptBtn");

    d.click("AddBtn");
    // While a receipt is being added there is nothing on file yet to print or to bank, so both
    // buttons are off.
    EXPECT_FALSE(d.isEnabled("ReceiptBtn"));
    EXPECT_FALSE(d.isEnabled("DepositBtn"));
    d.setText("CodeEdit", "RIMU");
    script.expectWindow<TCoyUnpaidInvoiceListForm>([](TCoyUnpaidInvoiceListForm& w, Driver& l) {
      EXPECT_TRUE(w.BitBtn1->isEnabled());
      // The last unpaid invoice is 7740. The payments list further down is left on its first row,
      // the stored receipt, and so brings back 7731.
      l.click("DBNavigator1Last");
      l.click("BitBtn1");
    });
    d.click("UnpaidBtn");
    EXPECT_EQ(d.text("InvoiceEdit"), "7740");
    script.expectWindow<TPaymentsListForm>([](TPaymentsListForm& w, Driver& l) {
      EXPECT_TRUE(w.BitBtn1->isEnabled());
      l.click("BitBtn1");
    });
    d.click("PaymentsByClientBtn");
    EXPECT_EQ(d.text("InvoiceEdit"), "7731");
    d.click("CancelBtn");

    // Correcting is treated differently from both browsing and adding: these two lists cannot be
    // opened at all.
    d.click("EditBtn");
    EXPECT_FALSE(d.isEnabled("UnpaidBtn"));
    EXPECT_FALSE(d.isEnabled("PaymentsByClientBtn"));
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
}

}  // namespace
}  // namespace debtors
