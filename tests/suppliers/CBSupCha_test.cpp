/*
 * Drives the supplier charges window through scripted clicks and typing, then reads the stored
 * tables to see what it wrote. The fixture sets up one company with 15 percent GST, a registered
 * and an unregistered supplier, and accounts with different domestic shares. A test adds the
 * invoices it needs, calls run, which shows the window until the script exits it, and compares
 * rows of Creditors, CBCrDet, CBSupp or CBNotes. Much of it turns on one rule: an invoice's
 * header, its lines, its notes and the supplier's counter have to stay in step, and a refused or
 * failed save must leave them as they were. Tax inside an amount is 15/115 of it, so 69 holds 9.
 */
#include "suppliers/CBSupCha.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>

#include "cashbook/AcctLst.h"
#include "data/connection.h"
#include "data/table.h"
#include "suppliers/CBNLst.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSpCrDr.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class SupplierChargesWindow : public ::testing::Test {
 protected:
  SupplierChargesWindow() {
    df.addRow(
        "CBCntrl",
        {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    // PAPERS starts at 12, so its first new invoice takes 13.
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"SUPTRNO", "12"}});
    testing::addSupplier(df, 2, "UNREG", "Odd Jobs", {{"GSTREG", 0}});
    testing::addAccount(df, 2, "STAT", "Stationery");
    // ALLOCPER is the domestic percentage: 25 leaves 75 percent for the business and 100 leaves
    // nothing.
    testing::addAccount(df, 2, "HOME25", "Home office", {{"DOMESTIC", 1}, {"ALLOCPER", 25}});
    testing::addAccount(df, 2, "CAR100", "Private car", {{"DOMESTIC", 1}, {"ALLOCPER", 100}});
    testing::addAccount(df, 2, "SALES", "Sales", {{"TYPECODE", "INC"}});
  }
  // An invoice of `supplier` with no lines yet.
  void addEmptyInvoice(const char* number, const char* supplier = "PAPERS") {
    testing::addInvoice(df, 2, supplier, number, 0.0);
  }
  // Shows the window on `supplier` (and `invoice`); `act` drives it.
  template <class F>
  void run(const char* supplier, const char* invoice, F act) {
    // The script has to be in place before showModal, which returns only when the window closes;
    // act must therefore finish with the Exit click. The company, supplier and invoice are set
    // before the window is shown, and an empty invoice number names no invoice to start on.
    script.expectWindow<TSuppChargesForm>(act);
    TSuppChargesForm form(nullptr);
    form.iCoyCode = 2;
    form.sSuppCode = QString::fromLatin1(supplier);
    form.sInvoiceNo = QString::fromLatin1(invoice);
    ui::showModal(form);
  }
  // Adds a line through the window: account, amount, and 'Add tax' when asked.
  static void enterLine(Driver& d, const char* acct, const char* amount, bool addTax = false) {
    // The account goes in first, since it decides whether the tax box is shown at all. The amount
    // goes in last, so that its tax is worked out with the account and the box already settled: 60
    // with the box ticked is stored as 60 + 9 = 69.
    d.click("LineAddBitBtn");
    d.setText("AcctEdit", acct);
    if (addTax) d.setChecked("AddTaxCheckBox", true);
    d.setText("AmountEdit", amount);
    d.click("LineSaveBitBtn");
  }
  static QString header(const char* invoice, const char* supplier = "PAPERS") {
    // Looks the header up by its full key, such as K-7781-PAPERS-2, because two suppliers may use
    // the same invoice number. The result reads amount|business amount|tax with two decimals each,
    // or is an empty string when there is no such header.
    const auto h = testsupport::findRow(
        "Creditors", "INVSUPCOY",
        invoiceKey(QString::fromLatin1(invoice), QString::fromLatin1(supplier), 2));
    return h ? QStringLiteral("%1|%2|%3")
                   .arg(h->at("AMOUNT").toDouble(), 0, 'f', 2)
                   .arg(h->at("BUSAMT").toDouble(), 0, 'f', 2)
                   .arg(h->at("GSTAMOUNT").toDouble(), 0, 'f', 2)
             : QString();
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// The counter was written only after a line save: an invoice left without lines let the next
// invoice take the same number.
TEST_F(SupplierChargesWindow, NewInvoicesTakeTheNextNumberAndRefuseADuplicate) {
  addEmptyInvoice("K-7781", "UNREG");  // another supplier's number does not count
  run("PAPERS", "", [this](TSuppChargesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Supplier charges maintenance for : Kowhai Plumbing");
    EXPECT_EQ(d.text("SuppNameLabel"), "Paper Supplies");
    d.click("AddBitBtn");
    EXPECT_EQ(d.find<ui::DatePicker>("DueDatePicker")->date(), QDate::currentDate().addDays(20));
    EXPECT_EQ(d.find<ui::DatePicker>("ChargeDatePicker")->date(), QDate::currentDate());
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "until a number is typed";
    EXPECT_TRUE(d.find<QGroupBox>("LinePanel")->isHidden());
    d.setText("InvoiceNoEdit", "K-7781");
    d.setText("DescEdit", "Paper for May");
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    // The counter has moved from 12 to 13 although the invoice has no line, so the next invoice
    // can't take the same number.
    EXPECT_EQ(rows("CBSupp", {"SUPPCODE", "SUPTRNO"}).first(), "PAPERS|13");

    d.click("AddBitBtn");
    d.setText("InvoiceNoEdit", "K-7782");
    d.click("SaveBitBtn");
    // Changing a saved invoice takes no further number: K-7782 keeps its 14. Its invoice number is
    // locked because the key in INVSUPCOY is built from it.
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("InvoiceNoEdit"));
    d.setText("DescEdit", "Toner");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "K-7782");

    // PAPERS now has K-7781 itself, so this time the key K-7781-PAPERS-2 already exists. The
    // window stays in adding after the refusal, which lets the next number be tried in the same
    // entry.
    d.click("AddBitBtn");
    d.setText("InvoiceNoEdit", "K-7781");
    script.expectMessage({.text = "Invoice Number is a duplicate..not permitted.", .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());
    // The key of the lines holds 20 characters: "K-7781234567-PAPERS-2" has 21.
    d.setText("InvoiceNoEdit", "K-7781234567");
    script.expectMessage({.text = "The invoice number, supplier code and company together may be "
                                  "at most 20 characters (the key of its lines). Enter a shorter "
                                  "invoice number.",
                          .beep = true});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  // Neither refused entry left a row or used a number: the counter below ends at 14, the number of
  // the last invoice stored.
  EXPECT_EQ(
      rows("Creditors", {"INVOICENO", "INVSUPCOY", "SUPTRNO", "DESC"}),
      (QStringList{"K-7781|K-7781-UNREG-2||Invoice K-7781",
                   "K-7781|K-7781-PAPERS-2|13|Paper for May", "K-7782|K-7782-PAPERS-2|14|Toner"}));
  EXPECT_EQ(rows("CBSupp", {"SUPPCODE", "SUPTRNO"}), (QStringList{"PAPERS|14", "UNREG|0"}));
}

// The header and the supplier's counter were written one after the other, and a failed post was
// not always said.
TEST_F(SupplierChargesWindow, ASaveThatFailsSaysSoWritesNothingAndKeepsTheEntry) {
  // A second connection keeps the supplier's row in edit, so the window can't write the counter.
  // The row must be held before the window tries to save.
  data::Connection other;
  other.connect();
  data::Table suppliers(other, "CBSupp", "SUPPCOY");
  suppliers.open();
  ASSERT_TRUE(suppliers.seek(QStringLiteral("2-PAPERS")));
  suppliers.edit();
  run("PAPERS", "", [this, &suppliers](TSuppChargesForm& w, Driver& d) {
    d.click("AddBitBtn");
    d.setText("InvoiceNoEdit", "K-7781");
    script.expectMessage({.text = "Save did not succeed. Try again.", .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());
    // The header could have been written by itself, but it has to fail together with the counter;
    // otherwise an invoice would be stored without its number being used up.
    EXPECT_EQ(rows("Creditors", {"INVOICENO"}), QStringList{});
    // Gives the row up again. The same entry then saves with a second click and nothing typed
    // anew.
    suppliers.cancel();
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBitBtn");
  });
  // The number is 13, not 14, so the failed attempt used none.
  EXPECT_EQ(rows("Creditors", {"INVOICENO", "SUPTRNO"}), QStringList{"K-7781|13"});
}

// With 'Add tax' the header moved by the typed amount plus the tax field, even where the line
// stored no tax; an edit added the new amount instead of the difference.
TEST_F(SupplierChargesWindow, LinesProposeTheirTaxAndTheHeaderFollowsWhatTheyStore) {
  addEmptyInvoice("K-7781");
  run("PAPERS", "K-7781", [this](TSuppChargesForm& w, Driver& d) {
    EXPECT_FALSE(d.isEnabled("CrDrBitBtn")) << "no lines";
    d.click("LineAddBitBtn");
    EXPECT_EQ(d.text("LineNoLabel"), "1");
    d.setText("AcctEdit", "STAT");
    EXPECT_EQ(d.text("NarrativeEdit"), "Stationery");
    // A click into the proposed narrative put the cursor after it: "StationeryCopper pipe".
    d.clickInto("NarrativeEdit");
    d.type("NarrativeEdit", "Copper pipe");
    EXPECT_EQ(d.text("NarrativeEdit"), "Copper pipe");
    EXPECT_FALSE(d.find<QCheckBox>("AddTaxCheckBox")->isHidden());
    // "1l50.00" typed key by key showed the tax of its "1", and Save named nothing.
    d.clickInto("AmountEdit");
    // The tax contained in 1.00 is 15/115 = 0.1304, shown as 0.13.
    d.type("AmountEdit", "1");
    EXPECT_EQ(d.text("TaxEdit"), "0.13");
    // From the letter l on, the text is no longer a number, and it stays so with each further key.
    // The tax must go blank at once, not keep the 0.13 worked out for the "1".
    for (const char* key : {"l", "5", "0", ".", "0", "0"}) {
      d.type("AmountEdit", key);
      EXPECT_EQ(d.text("TaxEdit"), "") << d.text("AmountEdit").toStdString();
    }
    script.expectMessage({.text = "Amount: \"1l50.00\" is not a number.", .beep = true});
    d.click("LineSaveBitBtn");
    EXPECT_TRUE(w.editState().adding());
    d.setText("AmountEdit", "69");
    EXPECT_EQ(d.text("TaxEdit"), "9.00");
    d.click("LineSaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());

    // The first line holds 69 with 9 tax inside it. This one is typed as 60 and has 60 x 0.15 = 9
    // put on top, so both store 69 and the header comes to 138 with 18 tax.
    enterLine(d, "STAT", "60", true);
    EXPECT_EQ(header("K-7781"), "138.00|138.00|18.00");
    EXPECT_EQ(d.text("ChargeEdit"), "138.00");
    EXPECT_EQ(d.text("GSTEdit"), "18.00");

    // With tax added, 80 becomes 80 + 12 = 92. The line held 69 with 9 tax, so the header may move
    // only by the difference: 138 + 23 = 161 and 18 + 3 = 21.
    d.click("LineEditBitBtn");  // the line just saved: 60.00 + 9.00
    d.setChecked("AddTaxCheckBox", true);
    d.setText("AmountEdit", "80");
    EXPECT_EQ(d.text("TaxEdit"), "12.00");
    d.click("LineSaveBitBtn");
    EXPECT_EQ(header("K-7781"), "161.00|161.00|21.00") << "+23.00 and +3.00";

    d.click("LineAddBitBtn");
    d.setText("AcctEdit", "HOME25");
    EXPECT_EQ(d.text("AcctLabel"), "Home office 25 percent is domestic.");
    EXPECT_TRUE(d.find<QCheckBox>("AddTaxCheckBox")->isHidden()) << "75 percent business";
    // An account with no business part hides the box as well, so the box is offered for neither
    // kind of domestic account.
    d.setText("AcctEdit", "CAR100");
    EXPECT_TRUE(d.find<QCheckBox>("AddTaxCheckBox")->isHidden());
    d.click("LineCancelBitBtn");

    // Each delete takes its line's stored amount and tax off the header, 92 with 12 and 69 with 9,
    // which brings it to exactly zero. Without lines, notes can't be entered either.
    for (int left = 2; left > 0; --left) d.click("LineDeleteBitBtn");
    EXPECT_EQ(header("K-7781"), "0.00|0.00|0.00");
    EXPECT_FALSE(d.isEnabled("CrDrBitBtn"));
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBCrDet", {"LINENO"}), QStringList{});
}

TEST_F(SupplierChargesWindow, StoredLinesCarryTheirKeysAndTaxOnlyWhereGstApplies) {
  addEmptyInvoice("K-7781");
  addEmptyInvoice("U1", "UNREG");
  run("PAPERS", "K-7781", [](TSuppChargesForm&, Driver& d) {
    enterLine(d, "STAT", "69");
    enterLine(d, "STAT", "60", true);
    d.click("ExitBitBtn");
  });
  // The supplier's registration decides the tax here: the same account and amount that give PAPERS
  // 9.00 give UNREG 0.00, and HASGST is stored as 0.
  run("UNREG", "U1", [](TSuppChargesForm&, Driver& d) {
    EXPECT_EQ(d.text("SuppNameLabel"), "Odd Jobs Not G.S.T. registered.");
    EXPECT_EQ(d.text("GSTStatusLabel"), "G.S.T. is not applied.");
    d.click("LineAddBitBtn");
    d.setText("AcctEdit", "STAT");
    d.setText("AmountEdit", "69");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.click("LineSaveBitBtn");
    d.click("ExitBitBtn");
  });
  // INVSUPCOY ends in the company and ties a line to its header, while INVSUPLINE ends in the line
  // number and tells the lines of an invoice apart. The first two rows have equal amounts although
  // one was typed with its tax inside and the other had it added.
  EXPECT_EQ(rows("CBCrDet", {"INVSUPCOY", "INVSUPLINE", "LINKCODE", "ACCTNO", "TOT_AMT", "BUS_AMT",
                             "CHAR_AMT", "GSTAMT", "HASGST", "STATUS"}),
            (QStringList{"K-7781-PAPERS-2|K-7781-PAPERS-1|2|STAT|69|69|69|9|1|U",
                         "K-7781-PAPERS-2|K-7781-PAPERS-2|2|STAT|69|69|69|9|1|U",
                         "U1-UNREG-2|U1-UNREG-1|2|STAT|69|69|69|0|0|U"}));
  EXPECT_EQ(header("U1", "UNREG"), "69.00|69.00|0.00");
}

TEST_F(SupplierChargesWindow, NextLineFollowsTheLastLeftAndAPaidLineStays) {
  addEmptyInvoice("K-7781");
  for (int n = 1; n <= 4; ++n) testing::addInvoiceLine(df, 2, "PAPERS", "K-7781", n, "STAT", 23);
  // STATUS B marks the line as paid, and that alone makes the delete refuse it; the header's paid
  // amount isn't touched here.
  testsupport::updateRows("CBCrDet", "INVSUPLINE", "K-7781-PAPERS-1", {{"STATUS", "B"}});
  // The header is set to match four lines of 23 with 3 tax each. The window moves the header by
  // what is added and taken off, so the total checked at the end starts from these figures.
  testsupport::updateRows("Creditors", "INVOICENO", "K-7781",
                          {{"AMOUNT", 92.0}, {"BUSAMT", 92.0}, {"GSTAMOUNT", 12.0}});
  run("PAPERS", "K-7781", [this](TSuppChargesForm&, Driver& d) {
    EXPECT_EQ(d.text("LineNoLabel"), "1");
    script.expectMessage({.text = "Cannot delete. This line has been paid.", .beep = true});
    d.click("LineDeleteBitBtn");
    d.click("DBNavigator3Last");
    EXPECT_EQ(d.text("LineNoLabel"), "4");
    d.click("LineDeleteBitBtn");
    d.click("LineAddBitBtn");
    EXPECT_EQ(d.text("LineNoLabel"), "4");
    d.setText("AcctEdit", "STAT");
    d.setText("AmountEdit", "11.50");
    d.click("LineSaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE", "STATUS"}),
            (QStringList{"K-7781-PAPERS-1|B", "K-7781-PAPERS-2|U", "K-7781-PAPERS-3|U",
                         "K-7781-PAPERS-4|U"}));
  // One line of 23 went and one of 11.50 came: 92 - 23 + 11.50 = 80.50, and for the tax 12 - 3 +
  // 1.50 = 10.50.
  EXPECT_EQ(header("K-7781"), "80.50|80.50|10.50");
}

TEST_F(SupplierChargesWindow, AccountLabelSaysWhyALineMayNotTakeIt) {
  addEmptyInvoice("K-7781");
  // Gives the invoice a LINKCODE that its accounts don't share, which brings up the department
  // warning for an account that is otherwise allowed.
  testsupport::updateRows("Creditors", "INVOICENO", "K-7781", {{"LINKCODE", "5"}});
  run("PAPERS", "K-7781", [this](TSuppChargesForm&, Driver& d) {
    d.click("LineAddBitBtn");
    struct Case {
      const char* acct;
      const char* label;
      bool valid;
    };
    const Case cases[] = {{"NOSUCH", "Account not found!", false},
                          {"SALES", "Sales This is an income account.  Enter another.", false},
                          {"HOME25", "Home office 25 percent is domestic.", true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.acct);
      // Only a code that could be used brings up the warning; an unknown or an income account is
      // turned down by the label and the disabled Save button. The message appears while the code
      // is being set, so it has to be expected first.
      if (c.valid)
        script.expectMessage({.text = "This account code is not for the selected department.",
                              .kind = ui::MessageKind::Warning});
      d.setText("AcctEdit", c.acct);
      EXPECT_EQ(d.text("AcctLabel"), c.label);
      EXPECT_EQ(d.isEnabled("LineSaveBitBtn"), c.valid);
    }
    // The warning refuses nothing.
    d.setText("AmountEdit", "40");
    // The tax is that of the whole amount, 40 x 15/115 = 5.217 and so 5.22; the 25 percent
    // domestic share doesn't lower it.
    EXPECT_EQ(d.text("TaxEdit"), "5.22");
    d.click("LineSaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBCrDet", {"ACCTNO", "TOT_AMT", "GSTAMT"}), QStringList{"HOME25|40|5.22"});
}

TEST_F(SupplierChargesWindow, LockedPaidAndNotedInvoicesAndBadAmountsWriteNothing) {
  // The invoices are stepped through in this order with the navigator. FREE has nothing against a
  // delete and comes last, as the test ends by removing it.
  for (const char* inv : {"LOCKED", "PAID", "NOTED", "FREE"}) {
    addEmptyInvoice(inv);
    testing::addInvoiceLine(df, 2, "PAPERS", inv, 1, "STAT", 23);
  }
  testsupport::updateRows("Creditors", "INVOICENO", "LOCKED", {{"GSTCALC", 1}});
  // Even five cents paid is enough to stop a delete.
  testsupport::updateRows("Creditors", "INVOICENO", "PAID", {{"AMTPAID", 0.05}});
  // The note exists just as a row here, with the header's totals left alone, so the refusal has to
  // come from looking up notes by INVCODECOY.
  df.addRow("CBNotes", {{"SUPPCOY", "2-PAPERS"}, {"INVCODECOY", "NOTED-PAPERS-2"}, {"CRDR", "CR"}});
  const QStringList lines = rows("CBCrDet", {"INVSUPLINE", "TOT_AMT"});
  run("PAPERS", "LOCKED", [this, &lines](TSuppChargesForm& w, Driver& d) {
    EXPECT_EQ(d.text("GSTStatusLabel"), "In a filed GST return.");
    // GSTCALC on the header stops its lines from being added, changed or deleted as well as the
    // invoice itself, each with its own message and without a beep.
    for (const auto& [button, text] :
         {std::pair{"LineAddBitBtn", "Cannot add to invoice.  G.S.T. has been calculated."},
          std::pair{"LineEditBitBtn", "Cannot edit. G.S.T. has been calculated."},
          std::pair{"LineDeleteBitBtn", "Cannot delete. G.S.T. has been calculated."},
          std::pair{"DeleteBitBtn", "Cannot delete. G.S.T. has been calculated."}}) {
      script.expectMessage({.text = text, .beep = false});
      d.click(button);
      EXPECT_TRUE(w.editState().browsing()) << button;
    }
    d.click("EditBitBtn");
    EXPECT_TRUE(w.editState().browsing()) << "refused without a word";

    d.click("DBNavigator2Next");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "PAID");
    script.expectMessage({.text = "Payments have been made. Cannot be deleted.", .beep = true});
    d.click("DeleteBitBtn");
    d.click("DBNavigator2Next");
    script.expectMessage(
        {.text = "Credit/debit notes have been made. Cannot be deleted.", .beep = true});
    d.click("DeleteBitBtn");

    d.click("DBNavigator2Next");
    d.click("LineEditBitBtn");
    // A refused save leaves the line in edit, so the amounts can be tried one after another
    // without starting again.
    for (const auto& [amount, text] :
         {std::pair{"", "A blank field is not a valid line amount!"},
          std::pair{"0", "Must include a line total greater than zero!"},
          std::pair{"-5", "Must include a line total greater than zero!"},
          std::pair{"12,a", "Amount: \"12,a\" is not a number."}}) {
      d.setText("AmountEdit", amount);
      script.expectMessage({.text = text, .beep = true});
      d.click("LineSaveBitBtn");
      EXPECT_TRUE(w.editState().editing()) << amount;
    }
    d.setText("AmountEdit", "23");
    // The tax is typed after the amount, because setting the amount proposes a tax and would
    // replace it. The amount is valid again by now, so the message has to be about the tax.
    d.setText("TaxEdit", "three");
    script.expectMessage({.text = "Tax: \"three\" is not a number.", .beep = true});
    d.click("LineSaveBitBtn");
    d.click("LineCancelBitBtn");
    EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE", "TOT_AMT"}), lines);

    // A No must leave the invoice where it is; otherwise the second click would have nothing of
    // FREE left to ask about.
    script.expectMessage({.text = "Confirm you wish to delete this invoice.",
                          .answer = ui::Answer::No,
                          .kind = ui::MessageKind::Question});
    d.click("DeleteBitBtn");
    script.expectMessage(
        {.text = "Confirm you wish to delete this invoice.", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("Creditors", {"INVOICENO"}), (QStringList{"LOCKED", "PAID", "NOTED"}));
  // The line of FREE went with its header, so no line is left without an invoice.
  EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE"}),
            (QStringList{"LOCKED-PAPERS-1", "PAID-PAPERS-1", "NOTED-PAPERS-1"}));
}

TEST_F(SupplierChargesWindow, PickersMoveToTheInvoiceOrSupplierChosenAndFillTheAccount) {
  addEmptyInvoice("K-7781");
  addEmptyInvoice("K-7782");
  addEmptyInvoice("U1", "UNREG");
  run("PAPERS", "", [this](TSuppChargesForm&, Driver& d) {
    // The list gets the supplier's key and stays with that supplier: its last entry is K-7782,
    // although U1 of UNREG was added later.
    script.expectWindow<TSupplierChargesForm>([](TSupplierChargesForm& p, Driver& e) {
      EXPECT_EQ(p.sSuppCoy, "2-PAPERS");
      e.click("DBNavigator1Last");
      e.click("BitBtn1");
    });
    d.click("InvListSpeedButton");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "K-7782");

    // Choosing another supplier moves the invoice too, from K-7782 to the U1 that belongs to
    // UNREG.
    script.expectWindow<TSupplierViewForm>([](TSupplierViewForm& p, Driver& e) {
      EXPECT_EQ(p.windowTitle(), "View/select Suppliers for : Kowhai Plumbing");
      e.setText("CodeSearchEdit", "UNREG");
      e.click("BitBtn3");
    });
    d.click("ViewSelBitBtn");
    EXPECT_EQ(d.text("SuppCodeLabel"), "UNREG");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "U1");

    // Without a line in entry there is no box to fill, so the list opens but its choose button is
    // disabled and it ends as rejected.
    script.expectWindow<cashbook::TAcctsListForm>(
        QDialog::Rejected, [](cashbook::TAcctsListForm& l, Driver& e) {
          EXPECT_EQ(l.sTranType, "EXP");
          EXPECT_FALSE(e.isEnabled("BitBtn1")) << "no line is entered";
        });
    d.click("AcctSpeedButton");
    d.click("LineAddBitBtn");
    script.expectWindow<cashbook::TAcctsListForm>([](cashbook::TAcctsListForm&, Driver& e) {
      e.click("DBNavigator1Last");  // STAT, last in code order
      e.click("BitBtn1");
    });
    // An account taken from the list has the same effect as one typed in: the narrative is
    // proposed from its name.
    d.click("AcctSpeedButton");
    EXPECT_EQ(d.text("AcctEdit"), "STAT");
    EXPECT_EQ(d.text("NarrativeEdit"), "Stationery");
    d.click("LineCancelBitBtn");
    d.click("ExitBitBtn");
  });
}

// The dialog wrote the note and the window added the returned amount afterwards, in two saves.
TEST_F(SupplierChargesWindow, NoteEntryStoresTheNoteWithItsInvoiceTotalOnce) {
  addEmptyInvoice("K-7781");
  testing::addInvoiceLine(df, 2, "PAPERS", "K-7781", 1, "STAT", 69);
  testsupport::updateRows("Creditors", "INVOICENO", "K-7781", {{"AMOUNT", 69.0}});
  testing::addSupplier(df, 2, "ACME", "Acme Ltd");
  testing::addInvoice(df, 2, "ACME", "A1", 10.0);
  // A note of another supplier, there to show that the list of notes isn't limited to the supplier
  // in the window.
  df.addRow("CBNotes", {{"SUPPCOY", "2-ACME"},
                        {"SUPPCODE", "ACME"},
                        {"INVCODECOY", "A1-ACME-2"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 5.0}});
  run("PAPERS", "K-7781", [this](TSuppChargesForm&, Driver& d) {
    script.expectWindow<TSuppCrDrForm>([this](TSuppCrDrForm& n, Driver& e) {
      EXPECT_EQ(n.windowTitle(), "Enter credit/debit note from : Paper Supplies");
      EXPECT_EQ(e.text("SuppChargeEdit"), "69.00");
      // The refusal keeps the dialog open, so the same entry can be corrected to 34.50, which
      // holds 34.50 x 15/115 = 4.50 tax.
      e.setText("AmountEdit", "-1");
      script.expectMessage(
          {.text = "There must be a credit/debit amount greater than zero!", .beep = true});
      e.click("SaveBitBtn");
      e.setChecked("DebitRadio", true);
      e.setText("AmountEdit", "34.50");
      EXPECT_EQ(e.text("TaxEdit"), "4.50");
      e.click("SaveBitBtn");
      EXPECT_EQ(n.result(), QDialog::Accepted);
      EXPECT_EQ(n.sTranType, "DR");
      EXPECT_EQ(n.dCreditAmt, 34.5);
    });
    d.click("CrDrBitBtn");
    // The window shows the new debit total as soon as the dialog has closed, with no further save.
    EXPECT_EQ(d.text("DebitsEdit"), "34.50");

    script.expectWindow<TCrDrNotesListForm>([](TCrDrNotesListForm& l, Driver& e) {
      EXPECT_EQ(l.windowTitle(), "List of credit and debit notes.");
      auto* grid = l.findChild<ui::BandedGrid*>();
      ASSERT_TRUE(grid);
      QStringList shown;
      for (int r = 0; r < grid->model()->rowCount(); ++r)
        shown << grid->cellText(r, 0) + u'|' + grid->cellText(r, 2) + u'|' + grid->cellText(r, 3) +
                     u'|' + grid->cellText(r, 4);
      EXPECT_EQ(shown, (QStringList{"ACME|A1|CR|5.00", "PAPERS|K-7781|DR|34.50"}));
      e.click("ExitBitBtn");
    });
    d.click("ListNotesBitBtn");
    d.click("ExitBitBtn");
  });
  // TRANNUM is 0 because this invoice was added straight to the table without a SUPTRNO.
  EXPECT_EQ(rows("CBNotes", {"SUPPCOY", "TRANNUM", "LINKCODE", "INVCODECOY", "INVCODLINE", "CRDR",
                             "CRDRAMOUNT", "BUSAMT", "GSTAMT"})
                .last(),
            "2-PAPERS|0|2|K-7781-PAPERS-2|K-7781|DR|34.5|34.5|4.5");
  // The dialog stores the note and the invoice total; a second addition by the window would make
  // this 69 instead of 34.5.
  EXPECT_EQ(rows("Creditors", {"INVOICENO", "TOTCREDIT", "TOTDEBIT"}).first(), "K-7781|0|34.5");
}

TEST_F(SupplierChargesWindow, NoteEntryProposesNoTaxForAnUnregisteredSupplier) {
  addEmptyInvoice("U1", "UNREG");
  testing::addInvoiceLine(df, 2, "UNREG", "U1", 1, "STAT", 69);
  run("UNREG", "U1", [this](TSuppChargesForm&, Driver& d) {
    script.expectWindow<TSuppCrDrForm>([](TSuppCrDrForm&, Driver& e) {
      e.setText("AmountEdit", "34.50");
      // For a registered supplier 34.50 would propose 4.50. Cancelling afterwards must leave no
      // note behind.
      EXPECT_EQ(e.text("TaxEdit"), "0.00");
      e.click("CancelBitBtn");
    });
    d.click("CrDrBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBNotes", {"CRDR"}), QStringList{});
}

}  // namespace
}  // namespace suppliers
