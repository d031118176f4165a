/*
 * Plays a user's work in the supplier refund window and then compares the rows left in Tranjou,
 * CBActTr and CBSupp with exact values. The fixture fills the data folder for company 2; run()
 * shows the window modally around a scripted set of actions, so the row checks come after it
 * returns. Within a script a supplier is shown first, then a refund is entered and saved, edited
 * or deleted. Some tests change rows directly between two runs to reach a state such as deposited
 * or counted, or hold a row through a second connection.
 */
#include "suppliers/CBSupRef.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class SupplierRefundWindow : public ::testing::Test {
 protected:
  // PAPERS starts with counter 21 and LOCAL with 4, so their first refunds must take 22 and 5.
  // LOCAL has GSTREG 0 for the case without tax. Each of the two owns one invoice, because the
  // window accepts an invoice number only for the supplier it shows.
  SupplierRefundWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Harbour Print"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "H"}});
    testing::addSupplier(df, 2, "ACME", "Acme Inks");
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"SUPTRNO", "21"}});
    testing::addSupplier(df, 2, "LOCAL", "Local Courier", {{"GSTREG", 0}, {"SUPTRNO", "4"}});
    testing::addAccount(df, 2, "440", "Refunds received", {{"TYPECODE", "INC"}});
    testing::addInvoice(df, 2, "PAPERS", "K-7781", 92.0);
    testsupport::updateRows("Creditors", "INVOICENO", "K-7781", {{"DESC", "Copy paper"}});
    testing::addInvoice(df, 2, "LOCAL", "C-1", 40.0);
  }
  // The script is registered first because showModal() returns only when the window has closed, so
  // act runs inside that call. The exit click sits here to end the modal loop; each act passed in
  // has saved or cancelled its entry by then.
  template <class F>
  void run(F act) {
    script.expectWindow<TSuppRefundForm>([&](TSuppRefundForm& w, Driver& d) {
      act(w, d);
      d.click("ExitBitBtn");
    });
    TSuppRefundForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
  }
  // Called before run(), so the window opens with the basis already stored on the company's row.
  static void basis(const char* type) {
    testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTTYPE", type}});
  }
  // Fills a new refund but leaves Save to the caller. The supplier shown must own an invoice
  // K-7781, or Save stays disabled. The default amount includes tax at 15 percent: 57.50 * 15 /
  // 115 = 7.50, which is what TaxEdit proposes for a registered supplier.
  void enterRefund(Driver& d, const char* amount = "57.50") {
    d.click("AddBitBtn");
    d.setText("InvoiceEdit", "K-7781");
    d.setText("AcctEdit", "440");
    d.setText("AmountEdit", amount);
    d.setDate("DateTimePicker1", QDate(2026, 8, 14));
    d.choose("PayMethodBox", "Cheque");
  }
  void show(const char* code, Driver& d) {
    d.setText("SearchEdit", code);
    d.click("SearchBitBtn");
  }

  // Declared before script, so it is destroyed after it: members go in reverse order.
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierRefundWindow, ANewRefundIsPostedWithItsCashLineAndTheSuppliersNumber) {
  run([this](TSuppRefundForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintain refunds for : Harbour Print");
    EXPECT_EQ(d.text("SuppLabel"), "Supplier Code : ACME Name : Acme Inks");
    // The blanks around the code check that the search trims what is typed.
    show(" PAPERS ", d);
    EXPECT_EQ(d.text("SuppLabel"), "Supplier Code : PAPERS Name : Paper Supplies");
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    enterRefund(d);
    EXPECT_EQ(d.text("InvoiceLabel"), "Invoice is for Copy paper amount is 92.00");
    EXPECT_EQ(d.text("TaxEdit"), "7.50");
    // Typing 120 characters shows the field's limit, which cuts the text to 101. The short text
    // set next replaces it before the save.
    d.setText("NarrativeEdit", QString(120, u'n'));
    EXPECT_EQ(d.text("NarrativeEdit").size(), 101);
    d.setText("NarrativeEdit", "Overcharge K-7781");
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("AddBitBtn")) << "browsing again";
  });
  // The new number is the supplier's counter plus one, 21 + 1 = 22, and it also ends REF, which
  // joins supplier, account, invoice and number.
  EXPECT_EQ(rows("Tranjou", {"TRANNO", "REF", "PAYEE", "CLICODE", "CLIENTCOY", "SUPPCOY",
                             "INVOICENO", "ACCTCODE", "LINKCODE", "AMOUNT", "GSTAMT", "PAY_DATE",
                             "DEPOSITED", "BANKLINK", "BNKTRNLNK", "PAYMETHOD", "NARRATIVE"}),
            QStringList{"22|PAPERS-440-K-7781-22|S|PAPERS|PAPERS-2|2-PAPERS|K-7781|440|0|57.5|7.5|"
                        "2026-08-14|0|0-0-0|0-0-0|CHQ|Overcharge K-7781"});
  // The cash line is tied to the refund twice: TRANNUM and REF hold the bare number, while
  // SRCHCODE repeats the refund's long REF. GSTCALC is already 1 here because the company's basis
  // is H; on basis P it starts at 0.
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "SRCHCODE", "LINENO", "BRANCH", "FULLCODE",
                             "SUPPCODE", "TRANTYPE", "REASON", "AMOUNT", "BUSAMT", "GSTAMT",
                             "GSTCALC", "HASGST", "ZERORATED", "HASBNKACCT", "BNKLINKNO"}),
            QStringList{"22|22|PAPERS-440-K-7781-22|0|0|0-440|PAPERS|I|PAY|57.5|57.5|7.5|1|1|0|0|"
                        "0-0-0"});
  EXPECT_EQ(
      testsupport::findRow("CBSupp", "SUPPCODE", "PAPERS")->at("SUPTRNO").toString().trimmed(),
      "22");
}

// The line of an unregistered supplier's refund was taxed and locked like a registered one's.
TEST_F(SupplierRefundWindow, TheBasisAndTheSuppliersRegistrationDecideTheLinesTax) {
  basis("P");
  // enterRefund() types K-7781 whichever supplier is shown, so LOCAL needs its own invoice with
  // that number.
  testing::addInvoice(df, 2, "LOCAL", "K-7781", 92.0);
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    enterRefund(d);
    d.click("SaveBitBtn");
    show("LOCAL", d);
    enterRefund(d, "40");
    EXPECT_EQ(d.text("TaxEdit"), "0.00") << "no tax proposed";
    // 5.22 is the tax contained in 40.00 at 15 percent. Typing it by hand must change nothing:
    // both the refund and its line store 0 for a supplier that is not registered.
    d.setText("TaxEdit", "5.22");
    d.click("SaveBitBtn");
  });
  EXPECT_EQ(rows("CBActTr", {"SUPPCODE", "GSTAMT", "GSTCALC", "HASGST"}),
            (QStringList{"PAPERS|7.5|0|1", "LOCAL|0|0|0"}));
  EXPECT_EQ(rows("Tranjou", {"TRANNO", "GSTAMT"}), (QStringList{"22|7.5", "5|0"}));
}

TEST_F(SupplierRefundWindow, LookupsGateSaveAndRefusalsWriteNothing) {
  run([this](TSuppRefundForm&, Driver& d) {
    show("NOSUCH", d);
    EXPECT_EQ(d.text("SuppLabel"), "Code not found.");
    show("PAPERS", d);
    d.click("AddBitBtn");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    // C-1 exists but belongs to LOCAL, so the lookup under PAPERS must fail.
    d.setText("InvoiceEdit", "C-1");
    EXPECT_EQ(d.text("InvoiceLabel"), "Cannot find invoice...view list.") << "another supplier's";
    d.setText("AcctEdit", "999");
    EXPECT_EQ(d.text("AcctLabel"), "Cannot find this account!");
    d.setText("AcctEdit", "440");
    EXPECT_EQ(d.text("AcctLabel"), "Refunds received");
    // A valid account alone is not enough; Save opens once the invoice is found as well.
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("InvoiceEdit", "K-7781");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));

    d.setText("AmountEdit", "0");
    // Each expected message is queued before the click that raises it, since the click does not
    // return until the message has been answered.
    script.expectMessage({.text = "You must entre a refund amount!", .beep = true});
    d.click("SaveBitBtn");
    d.setText("AmountEdit", "12x");
    script.expectMessage({.text = "Amount: \"12x\" is not a number.", .beep = true});
    d.click("SaveBitBtn");
    // The amount has to be valid before the tax can be tested, because a bad amount is reported
    // first.
    d.setText("AmountEdit", "12");
    d.setText("TaxEdit", "1..5");
    script.expectMessage({.text = "Tax: \"1..5\" is not a number.", .beep = true});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("Tranjou"), 0);
  EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);
}

// Every save advanced the supplier's counter, an edit included.
TEST_F(SupplierRefundWindow, OnlyNewRefundsTakeNumbersAndADeleteTakesTheLineToo) {
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    enterRefund(d);
    d.click("SaveBitBtn");
    enterRefund(d, "23");
    d.click("SaveBitBtn");
    // After a save the window stays on the refund just saved, so both edits below fall on number
    // 23. They change 23 to 24 and then to 25 without taking a number, which leaves the counter at
    // 23.
    d.click("EditBitBtn");
    d.setText("AmountEdit", "24");
    d.setText("NarrativeEdit", "Corrected");
    d.click("SaveBitBtn");
    d.click("EditBitBtn");
    d.setText("AmountEdit", "25");
    d.click("SaveBitBtn");
  });
  EXPECT_EQ(rows("Tranjou", {"TRANNO", "REF", "AMOUNT", "NARRATIVE"}),
            (QStringList{"22|PAPERS-440-K-7781-22|57.5|", "23|PAPERS-440-K-7781-23|25|Corrected"}));
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "SRCHCODE", "AMOUNT"}),
            (QStringList{"22|22|PAPERS-440-K-7781-22|57.5", "23|23|PAPERS-440-K-7781-23|25"}));
  EXPECT_EQ(
      testsupport::findRow("CBSupp", "SUPPCODE", "PAPERS")->at("SUPTRNO").toString().trimmed(),
      "23");

  // On hybrid basis the line is locked from the start, which does not forbid the delete.
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    d.click("RefundNavigatorLast");
    // Answering No must keep the refund: the second click finds the same one still current and
    // deletes it.
    script.expectMessage(
        {.text = "Confirm you wish to delete this refund.", .answer = ui::Answer::No});
    d.click("DeleteBitBtn");
    script.expectMessage(
        {.text = "Confirm you wish to delete this refund.", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("AmountEdit"), "57.50") << "the refund left is shown";
  });
  EXPECT_EQ(rows("Tranjou", {"TRANNO"}), QStringList{"22"});
  EXPECT_EQ(rows("CBActTr", {"TRANNUM"}), QStringList{"22"});
}

TEST_F(SupplierRefundWindow, DepositedAndCountedRefundsStay) {
  // On basis P the lines start with GSTCALC 0, so the marks set below are the only ones that can
  // stop a delete.
  basis("P");
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    enterRefund(d);
    d.click("SaveBitBtn");
    enterRefund(d, "30");
    d.click("SaveBitBtn");
    enterRefund(d, "10");
    d.click("SaveBitBtn");
  });
  // Three separate reasons to refuse: 22 is deposited, 23 is counted on the refund itself, and 24
  // is counted on its cash line alone.
  testsupport::updateRows("Tranjou", "TRANNO", 22, {{"DEPOSITED", 1}});
  testsupport::updateRows("Tranjou", "TRANNO", 23, {{"GSTCALC", 1}});
  testsupport::updateRows("CBActTr", "TRANNUM", 24, {{"GSTCALC", 1}});
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    // The null move stays on the first refund, 22; each Next then steps to 23 and 24.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Cannot delete a deposited refund."},
        {"RefundNavigatorNext", "Cannot delete this refund.  G.S.T. has been calculated."},
        {"RefundNavigatorNext", "Cannot delete this refund.  G.S.T. has been calculated."}};
    for (const auto& [move, message] : cases) {
      if (move) d.click(move);
      // The refusal comes after the user has confirmed, so the two messages are queued in that
      // order.
      script.expectMessage(
          {.text = "Confirm you wish to delete this refund.", .answer = ui::Answer::Yes});
      script.expectMessage({.text = message, .beep = true});
      d.click("DeleteBitBtn");
    }
    // A deposited refund keeps its money and date; its description may change.
    d.click("RefundNavigatorFirst");
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("AmountEdit"));
    d.setText("NarrativeEdit", "Banked");
    d.click("SaveBitBtn");
  });
  EXPECT_EQ(rows("Tranjou", {"TRANNO", "AMOUNT", "DEPOSITED", "NARRATIVE"}),
            (QStringList{"22|57.5|1|Banked", "23|30|0|", "24|10|0|"}));
  EXPECT_EQ(testsupport::rowCount("CBActTr"), 3);
}

// A row another user holds: the save writes nothing at all, and only then does a delete say that
// another user may be editing.
TEST_F(SupplierRefundWindow, ARowHeldElsewhereStopsTheWholeSaveOrDelete) {
  run([this](TSuppRefundForm&, Driver& d) {
    show("PAPERS", d);
    enterRefund(d);
    d.click("SaveBitBtn");
  });
  // The save is stopped at the supplier's row, which carries the counter, and the delete at the
  // refund's own row.
  for (const char* table : {"CBSupp", "Tranjou"}) {
    SCOPED_TRACE(table);
    data::Connection other;
    other.connect();
    data::Table held(other, QString::fromLatin1(table));
    held.open();
    // CBSupp holds several suppliers, so the right row must be found; Tranjou has a single row at
    // this point.
    if (QString::fromLatin1(table) == u"CBSupp") held.locate("SUPPCODE", "PAPERS");
    held.edit();  // another user holds the row
    run([&](TSuppRefundForm&, Driver& d) {
      show("PAPERS", d);
      if (QString::fromLatin1(table) == u"CBSupp") {
        enterRefund(d, "23");
        script.expectMessage({.text = "Refund not saved.  Nothing was written.\n\n"
                                      "CBSUPP is in use by another user. Try again.",
                              .beep = true});
        d.click("SaveBitBtn");
        // The refused save leaves the entry open, so it is cancelled before the window is left.
        d.click("CancelBitBtn");
      } else {
        script.expectMessage(
            {.text = "Confirm you wish to delete this refund.", .answer = ui::Answer::Yes});
        script.expectMessage(
            {.text = "Unable to delete the entry...another user may be editing it.", .beep = true});
        d.click("DeleteBitBtn");
      }
    });
    // Releases the row before the next table is tried.
    held.cancel();
  }
  EXPECT_EQ(rows("Tranjou", {"TRANNO"}), QStringList{"22"});
  EXPECT_EQ(rows("CBActTr", {"TRANNUM"}), QStringList{"22"});
  EXPECT_EQ(
      testsupport::findRow("CBSupp", "SUPPCODE", "PAPERS")->at("SUPTRNO").toString().trimmed(),
      "22");
}

}  // namespace
}  // namespace suppliers
