// The write-off window driven as a user would: the preset client, what the invoice field shows
// and allows, the amounts saved, changed and deleted with the invoice's written-off total, and
// the refusals and messages of each step.

#include "debtors/WroLedg.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "debtors/writeoff_fixture.h"
#include "invoicing/CBCInvLst.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using namespace writeofftest;
using ui::Driver;
using ui::testing::GTestScript;

// Each test gets its own data folder holding company 3 and two TOTARA invoices of 250.00, with
// nothing paid or written off. A test adds any further rows first, then calls show(), which
// returns once the scripted steps have closed the window, and checks the tables last.
class WriteOffWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    addCompany(df);
    addInvoice(df, 8120, "Hedge trimming");
    addInvoice(df, 8121, "Lawn mowing");
  }
  // Adds a write-off for TOTARA through the window's own buttons.
  static void add(Driver& d, const char* invoice, const char* amount) {
    // The steps follow the order a user needs: the client comes before the invoice, because the
    // invoice is checked against the client, and the amount comes after the invoice, because
    // choosing an invoice while adding overwrites the amount with the balance.
    d.click("AddBtn");
    d.setText("ClientEdit", "TOTARA");
    d.setText("InvoiceEdit", invoice);
    d.setText("AmountEdit", amount);
    d.setText("NarrativeEdit", "Bad debt");
    d.click("SaveBtn");
  }
  template <class F>
  void show(F act, const char* preset = "") {
    // The script has to be queued before the window opens, since showModal does not return until
    // the window closes and act runs in between.
    script.expectWindow<TWriteOffLedgerForm>(act);
    TWriteOffLedgerForm form(nullptr);
    form.iCoyCode = 3;
    form.sClientCode = QString::fromLatin1(preset);
    // A fixed day lets a test check the entry date that a save stores.
    form.today = QDate(2027, 5, 3);
    ui::showModal(form);
  }
  // A write-off stored before the window opens.
  void addWriteOff(int invoice, double amount = 30.0, int gstCalc = 0, const char* jobNo = "") {
    // Stores just the write-off row. The debtor row's WROFF is not raised with it, so an invoice
    // prepared this way still shows 0.00 written off.
    df.addRow("Writeoff", {{"CLICODE", "TOTARA"},
                           {"COYCODE", "3"},
                           {"CLIENTCOY", "TOTARA-3"},
                           {"INVOICENO", QString::number(invoice)},
                           {"AMOUNT", amount},
                           {"NARRATIVE", "Stored"},
                           {"GSTCALC", gstCalc},
                           {"CLIJOBNO", jobNo}});
  }
  // Gives each stored write-off as "invoice|amount" in table order, without trailing zeros, so
  // 100.00 reads "8120|100".
  static QStringList amounts() { return testsupport::rows("Writeoff", {"INVOICENO", "AMOUNT"}); }

  testsupport::DataFolder df;
  GTestScript script;
};

// Three write-offs use up the 250.00 invoice: 100.00, then 90.00, then the remaining 60.00.
TEST_F(WriteOffWindow, PresetClientWritesOffUpToWhatIsOwed) {
  show(
      [this](TWriteOffLedgerForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Write offs maintenance for : Totara Gardens");
        // A preset client makes the window open already adding, so no click on AddBtn comes first.
        EXPECT_TRUE(w.editState().adding());
        EXPECT_EQ(d.text("ClientEdit"), "TOTARA");
        EXPECT_EQ(d.text("ClientNameLabel"), "Tane Totara");
        EXPECT_EQ(d.text("AmountEdit"), "0.00");
        // Nothing can be saved until an invoice that may be written off has been entered.
        EXPECT_FALSE(d.isEnabled("SaveBtn"));
        d.setText("InvoiceEdit", "8120");
        EXPECT_EQ(d.text("InvoiceLabel"), "Hedge trimming. Total billed : 250.00");
        EXPECT_EQ(d.text("WrittenOffLabel"), "Written off so far:  0.00");
        EXPECT_EQ(d.text("AmountEdit"), "250.00");
        d.setText("AmountEdit", "100.00");
        d.click("SaveBtn");
        EXPECT_TRUE(w.editState().browsing());
        EXPECT_TRUE(w.sClientCode.isEmpty()) << "cleared by the first save";
        EXPECT_EQ(d.text("GSTLabel"), "G.S.T. imputation has not been run.");

        // The preset is gone after the first save, so add() has to enter the client itself.
        add(d, "8120", "90.00");
        EXPECT_EQ(debtor(8120, "WROFF"), 190.0);
        d.click("AddBtn");
        EXPECT_EQ(d.text("ClientEdit"), "");
        d.setText("ClientEdit", "TOTARA");
        d.setText("InvoiceEdit", "8120");
        EXPECT_EQ(d.text("WrittenOffLabel"), "Written off so far:  190.00");
        EXPECT_EQ(d.text("AmountEdit"), "60.00") << "the balance is proposed";
        // One cent over the balance of 250.00 - 190.00 = 60.00 is refused, while exactly 60.00 is
        // accepted below.
        d.setText("AmountEdit", "60.01");
        script.expectMessage(
            {.text = "Write off cannot exceed value of amount due. Please change amount.",
             .beep = true});
        d.click("SaveBtn");
        // A refused save leaves the entry open, so the amount can be corrected and saved again.
        EXPECT_TRUE(w.editState().adding());
        d.setText("AmountEdit", "60.00");
        d.click("SaveBtn");
        EXPECT_TRUE(w.editState().browsing());
        d.click("ExitBtn");
      },
      "TOTARA");
  EXPECT_EQ(debtor(8120, "WROFF"), 250.0);
  EXPECT_EQ(amounts(), (QStringList{"8120|100", "8120|90", "8120|60"}));
  const auto row = testsupport::findRow("Writeoff", "AMOUNT", 60.0);
  ASSERT_TRUE(row);
  // The GST inside a price that includes 15 % is 3/23 of it: 60.00 * 3 / 23 = 7.826, stored as
  // 7.83.
  EXPECT_EQ(row->at("GSTAMT").toDouble(), 7.83);
  EXPECT_EQ(row->at("ENT_DATE").toDate(), QDate(2027, 5, 3));
  EXPECT_EQ(row->at("CLIENTCOY").toString().trimmed(), "TOTARA-3");
}

TEST_F(WriteOffWindow, PaidInvoiceProposesAndAllowsOnlyItsBalance) {
  // With 80.00 already paid, 250.00 - 80.00 = 170.00 is both the amount proposed and the most that
  // can be written off.
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"AMTPAID", 80.0}});
  show([this](TWriteOffLedgerForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("ClientEdit", "TOTARA");
    d.setText("InvoiceEdit", "8120");
    EXPECT_EQ(d.text("AmountEdit"), "170.00");
    d.setText("AmountEdit", "170.01");
    script.expectMessage(
        {.text = "Write off cannot exceed value of amount due. Please change amount.",
         .beep = true});
    d.click("SaveBtn");
    d.setText("AmountEdit", "170.00");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  // WROFF takes just the written-off 170.00; the 80.00 paid stays in its own field.
  EXPECT_EQ(debtor(8120, "WROFF"), 170.0);
}

// Opening with a preset client starts a new entry even though a write-off is stored. Cancelling
// drops that entry and shows the stored row with its invoice details.
TEST_F(WriteOffWindow, CancelLeavesThePresetClientBrowsing) {
  addWriteOff(8120);
  show(
      [](TWriteOffLedgerForm& w, Driver& d) {
        EXPECT_TRUE(w.editState().adding());
        d.click("CancelBtn");
        EXPECT_TRUE(w.editState().browsing());
        EXPECT_EQ(d.text("InvoiceEdit"), "8120");
        EXPECT_EQ(d.text("AmountEdit"), "30.00");
        EXPECT_EQ(d.text("InvoiceLabel"), "Hedge trimming. Total billed : 250.00");
        d.click("ExitBtn");
      },
      "TOTARA");
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 1);
}

TEST_F(WriteOffWindow, InvoicesThatCannotBeWrittenOffDisableSave) {
  // Each invoice differs from an ordinary one in a single respect: 8150 belongs to RIMU, 8160 has
  // status "C", 8170 carries a job number, 8180 has no debtor row and 8190 has status "B", which
  // is still allowed.
  addInvoice(df, 8150, "Orchard pruning", 90.0, "U", "RIMU");
  addInvoice(df, 8160, "Gift voucher", 50.0, "C");
  addInvoice(df, 8170, "Garden makeover", 800.0, "U", "TOTARA", true, "J7");
  addInvoice(df, 8180, "Trees felled", 80.0, "U", "TOTARA", false);
  addInvoice(df, 8190, "Gutters", 80.0, "B");
  show([this](TWriteOffLedgerForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("ClientEdit", "TOTARA");
    struct Case {
      const char* invoice;
      const char* label;
      const char* line;
      bool save;
    } cases[] = {
        {"9999", "Invoice not found.", "", false},
        {"8150", "Invoice does not belong to this client.", "", false},
        {"8160", "Gift voucher. Write off not allowed.  Invoice has not been billed.", "", false},
        {"8180", "Trees felled. Total billed : 80.00", "Invoice has not been billed.", false},
        {"8190", "Gutters. Total billed : 80.00", "Written off so far:  0.00", true},
        {"", "", "", false},
    };
    // The labels and SaveBtn follow the invoice field at once, without a save. The accepted 8190
    // comes just before the empty number, so the last case also shows SaveBtn going back to
    // disabled.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.invoice);
      d.setText("InvoiceEdit", c.invoice);
      EXPECT_EQ(d.text("InvoiceLabel"), c.label);
      EXPECT_EQ(d.text("WrittenOffLabel"), c.line);
      EXPECT_EQ(d.isEnabled("SaveBtn"), c.save);
    }
    // The project message appears as soon as the number is entered, so it has to be expected
    // before setText.
    script.expectMessage({.text = "This invoice is for a project.  Please write off project "
                                  "invoices from Project Operations.",
                          .beep = true});
    d.setText("InvoiceEdit", "8170");
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    // The same invoice 8150 that was refused for TOTARA is accepted once its own client is
    // entered.
    d.setText("ClientEdit", "RIMU");
    d.setText("InvoiceEdit", "8150");
    EXPECT_TRUE(d.isEnabled("SaveBtn"));
    // Changing the client alone checks the invoice already in the field again, so SaveBtn goes off
    // although the invoice number did not change.
    d.setText("ClientEdit", "NOBODY");
    EXPECT_EQ(d.text("ClientNameLabel"), "Client code not found.");
    EXPECT_EQ(d.text("InvoiceLabel"), "Invoice does not belong to this client.");
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
}

TEST_F(WriteOffWindow, RefusesAmountsAndClosingWhileAdding) {
  show([this](TWriteOffLedgerForm& w, Driver& d) {
    d.click("AddBtn");
    d.setText("ClientEdit", "TOTARA");
    d.setText("InvoiceEdit", "8120");
    // An empty amount is treated like zero, while text that cannot be read as a number gets its
    // own message quoting what was typed. The last case ends in a letter O, not a zero.
    struct Case {
      const char* amount;
      const char* message;
    } cases[] = {{"0", "Please enter a write amount greater than zero."},
                 {"-5.00", "Please enter a write amount greater than zero."},
                 {"", "Please enter a write amount greater than zero."},
                 {"12,5O", "Amount: \"12,5O\" is not a number."}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.amount);
      d.setText("AmountEdit", c.amount);
      script.expectMessage({.text = c.message, .beep = true});
      d.click("SaveBtn");
      EXPECT_TRUE(w.editState().adding());
    }
    EXPECT_FALSE(d.isEnabled("ExitBtn"));
    // The close box gets past the disabled ExitBtn, so the window itself has to refuse to close
    // while an entry is open.
    script.expectMessage({.text = "Cannot close - finish edits or cancel!", .beep = true});
    w.close();  // the close box
    EXPECT_TRUE(w.isShowing());
    // No more than the fields hold can be typed.
    d.setText("InvoiceEdit", "812000000000");
    // Twelve digits were typed and the field keeps the first eleven.
    EXPECT_EQ(d.text("InvoiceEdit"), "81200000000");
    d.setText("NarrativeEdit", QString(51, u'x'));
    EXPECT_EQ(d.text("NarrativeEdit").size(), 50);
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  EXPECT_EQ(debtor(8120, "WROFF"), 0.0);
}

// The total follows each change: 100.00 + 90.00 = 190.00, then 195.00 once the 90.00 becomes
// 95.00. Moving that write-off to 8121 leaves 195.00 - 95.00 = 100.00 on 8120 and puts 95.00 on
// 8121.
TEST_F(WriteOffWindow, EditsMoveAndDeleteTheWrittenOffTotal) {
  show([this](TWriteOffLedgerForm& w, Driver& d) {
    add(d, "8120", "100.00");
    add(d, "8120", "90.00");
    // After a save the window stands on the row just saved, so EditBtn opens the 90.00 and not the
    // 100.00.
    d.click("EditBtn");
    EXPECT_FALSE(d.isEnabled("ClientEdit"));
    EXPECT_EQ(d.text("AmountEdit"), "90.00") << "editing keeps the amount";
    d.setText("AmountEdit", "95.00");
    d.click("SaveBtn");
    EXPECT_EQ(debtor(8120, "WROFF"), 195.0);
    d.click("EditBtn");
    d.setText("InvoiceEdit", "8121");
    // Another invoice chosen while editing keeps the amount, whereas adding would propose the
    // 250.00 balance of 8121.
    EXPECT_EQ(d.text("AmountEdit"), "95.00");
    d.click("SaveBtn");
    EXPECT_EQ(debtor(8120, "WROFF"), 100.0);
    EXPECT_EQ(debtor(8121, "WROFF"), 95.0);

    // Deleting asks nothing, and takes off no more than the total holds.
    d.click("WriteOffNavigatorFirst");
    EXPECT_EQ(d.text("AmountEdit"), "100.00");
    // Sets the total below the 100.00 about to be deleted. A plain subtraction would give -30.00,
    // but the total stops at 0.00.
    testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"WROFF", 70.0}});
    d.click("DeleteBtn");
    EXPECT_EQ(debtor(8120, "WROFF"), 0.0);
    // After the delete the window moves on to the write-off that remains.
    EXPECT_EQ(d.text("InvoiceEdit"), "8121");
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBtn");
  });
  EXPECT_EQ(amounts(), QStringList{"8121|95"});
}

TEST_F(WriteOffWindow, LockedAndProjectWriteOffsAreLeftAlone) {
  // The first row is locked by its GSTCALC mark. The second carries a job number on the write-off
  // itself, while its invoice 8121 has none, so the refusal comes from the write-off's own field.
  addWriteOff(8120, 30.0, 1);
  addWriteOff(8121, 20.0, 0, "J7");
  show([this](TWriteOffLedgerForm& w, Driver& d) {
    EXPECT_EQ(d.text("GSTLabel"), "G.S.T. imputation  has been run.");
    script.expectMessage({.text = "Cannot edit this write off. It has been included in a G.S.T. "
                                  "imputation run.",
                          .beep = true});
    d.click("EditBtn");
    script.expectMessage(
        {.text = "Cannot delete this write off.  GST has been calculated.", .beep = true});
    d.click("DeleteBtn");
    d.click("WriteOffNavigatorNext");
    EXPECT_EQ(d.text("GSTLabel"), "G.S.T. imputation has not been run.");
    const QString project = "This is a project write off.  Please modify from Project Operations.";
    script.expectMessage({.text = project, .beep = true});
    d.click("EditBtn");
    script.expectMessage({.text = project, .beep = true});
    d.click("DeleteBtn");
    // Each refusal leaves the window browsing, so no entry has to be cancelled before ExitBtn.
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBtn");
  });
  EXPECT_EQ(amounts(), (QStringList{"8120|30", "8121|20"}));
}

TEST_F(WriteOffWindow, TheInvoicePickerChoosesOnlyWhileEntering) {
  addWriteOff(8120);
  show([this](TWriteOffLedgerForm&, Driver& d) {
    // The picker is modal, so its script is queued before the click that opens it. It receives the
    // company and client of the write-off on show.
    script.expectWindow<invoicing::TInvoiceSrchForm>(
        QDialog::Rejected, [](invoicing::TInvoiceSrchForm& w, Driver& p) {
          EXPECT_EQ(w.iCoyCode, 3);
          EXPECT_EQ(w.sCliCode, "TOTARA");
          EXPECT_EQ(w.windowTitle(), "List/select invoices for: Tane Totara");
          EXPECT_FALSE(p.isEnabled("BitBtn1")) << "browsing: only to look at";
        });
    d.click("InvoiceListBtn");
    d.click("EditBtn");
    // While editing, the picker can return an invoice. The steps find 8121 by number and accept
    // it, which fills the invoice field as typing would.
    script.expectWindow<invoicing::TInvoiceSrchForm>([](invoicing::TInvoiceSrchForm&, Driver& p) {
      EXPECT_TRUE(p.isEnabled("BitBtn1"));
      p.setText("InvNoEdit", "8121");
      p.click("NumberBtn");
      p.click("BitBtn1");
    });
    d.click("InvoiceListBtn");
    EXPECT_EQ(d.text("InvoiceEdit"), "8121");
    EXPECT_EQ(d.text("InvoiceLabel"), "Lawn mowing. Total billed : 250.00");
    EXPECT_EQ(d.text("AmountEdit"), "30.00") << "editing keeps the amount";
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(amounts(), QStringList{"8121|30"});
  // Saving moves the whole 30.00 to the total of the newly chosen invoice.
  EXPECT_EQ(debtor(8121, "WROFF"), 30.0);
}

// A write-off whose debtor total could not be written used to stay behind without it.
TEST_F(WriteOffWindow, SaveThatCannotWriteWritesNothing) {
  // A second connection plays another user. Its edit() holds the debtor row of 8120 until
  // cancel(), so the window cannot update that row's total.
  data::Connection other;
  other.connect();
  data::Table held(other, "Debtors", "INVOICENO");
  held.open();
  ASSERT_TRUE(held.seek(8120));
  held.edit();
  show([this](TWriteOffLedgerForm& w, Driver& d) {
    // The message has to be queued first because add() ends with the click on SaveBtn.
    script.expectMessage({.text = "Save did not succeed. Try again or cancel.", .beep = true});
    add(d, "8120", "40.00");
    // The failed save keeps the entry open, so the user can try again or cancel.
    EXPECT_TRUE(w.editState().adding());
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  held.cancel();
  // Both checks matter: neither the write-off row nor its share of the total may be stored without
  // the other.
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  EXPECT_EQ(debtor(8120, "WROFF"), 0.0);
}

}  // namespace
}  // namespace debtors
