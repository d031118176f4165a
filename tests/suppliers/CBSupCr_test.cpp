/*
 * Drives the window that adds, changes, deletes and finds credit and debit notes, and checks the
 * stored notes against the totals on their invoices. The fixture gives one supplier three invoices
 * whose first lines use accounts with a full, a partial and no business share. Each test shows the
 * window through run, steps or searches to an invoice and works on its notes there. A note's
 * amount has to be in its invoice's TOTCREDIT or TOTDEBIT exactly once, whatever is done to the
 * note.
 */
#include "suppliers/CBSupCr.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class SupplierNoteMaintenance : public ::testing::Test {
 protected:
  SupplierNoteMaintenance() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"SUPTRNO", "13"}});
    testing::addAccount(df, 2, "STAT", "Stationery");
    testing::addAccount(df, 2, "HOME25", "Home office", {{"DOMESTIC", 1}, {"ALLOCPER", 25}});
    testing::addAccount(df, 2, "CAR100", "Private car", {{"DOMESTIC", 1}, {"ALLOCPER", 100}});
    // Each invoice's first line decides its notes' business share.
    for (const auto& [inv, acct] :
         {std::pair{"PLAIN", "STAT"}, std::pair{"HOME", "HOME25"}, std::pair{"CAR", "CAR100"}}) {
      testing::addInvoice(df, 2, "PAPERS", inv, 100.0);
      testing::addInvoiceLine(df, 2, "PAPERS", inv, 1, acct, 100.0);
    }
    // Differs from the supplier's 13, so a note that stores TRANNUM 9 must have taken it from its
    // invoice.
    testsupport::updateRows("Creditors", "INVOICENO", "PLAIN", {{"SUPTRNO", "9"}});
  }
  template <class F>
  void run(F act, bool registered = true) {
    script.expectWindow<TSuppChargeCrDrForm>(act);
    TSuppChargeCrDrForm form(nullptr);
    form.iCoyCode = 2;
    form.sSuppCoy = QStringLiteral("2-PAPERS");
    // Registration is handed in by the caller, so a test can treat the same supplier as
    // unregistered without changing its row.
    form.bSuppReg = registered;
    ui::showModal(form);
  }
  static QString totals(const char* invoice) {
    // Pass an invoice that the fixture has added, as the row found is read directly. The result
    // reads credits|debits.
    const auto h = testsupport::findRow("Creditors", "INVOICENO", QString::fromLatin1(invoice));
    return QStringLiteral("%1|%2")
        .arg(h->at("TOTCREDIT").toDouble(), 0, 'f', 2)
        .arg(h->at("TOTDEBIT").toDouble(), 0, 'f', 2);
  }
  static void enterNote(Driver& d, const char* amount) {
    // Leaves the note unsaved, so a test can look at the proposed tax or have the save refused.
    d.click("AddBitBtn");
    d.setText("AmountEdit", amount);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// A delete left its amount on the invoice, and a change of kind left the old amount on the old
// kind.
TEST_F(SupplierNoteMaintenance, NotesMoveTheirInvoicesTotalsAsTheyAreAddedChangedAndDeleted) {
  run([this](TSuppChargeCrDrForm& w, Driver& d) {
    EXPECT_EQ(d.text("InvoiceNoEdit"), "PLAIN");
    EXPECT_FALSE(d.isEnabled("EditBitBtn")) << "no notes";
    enterNote(d, "46");
    EXPECT_EQ(d.text("TaxEdit"), "6.00");
    d.click("SaveBitBtn");
    EXPECT_EQ(totals("PLAIN"), "46.00|0.00");
    EXPECT_EQ(d.text("StatusLabel"), "Not yet in a filed GST return.");

    // The total has to become 40, not 46 + 40 = 86: the old amount comes off before the new one
    // goes on.
    d.click("EditBitBtn");
    d.setText("AmountEdit", "40");
    d.click("SaveBitBtn");
    EXPECT_EQ(totals("PLAIN"), "40.00|0.00");
    // Only the kind changes here, so the full 40 has to leave the credits and arrive in the
    // debits.
    d.click("EditBitBtn");
    d.setChecked("DebitRadio", true);
    d.click("SaveBitBtn");
    EXPECT_EQ(totals("PLAIN"), "0.00|40.00");
    EXPECT_EQ(rows("CBNotes", {"TRANNUM", "INVCODECOY", "INVCODLINE", "CRDR", "CRDRAMOUNT",
                               "BUSAMT", "GSTAMT"}),
              QStringList{"9|PLAIN-PAPERS-2|PLAIN|DR|40|40|5.22"});

    // An empty box and a typed zero get the same message, a negative amount another, and "4o" ends
    // in a letter. Each case is cancelled so that the next can start with a new note.
    for (const auto& [amount, text] :
         {std::pair{"", "Please include an amount for the credit/debit!"},
          std::pair{"0.00", "Please include an amount for the credit/debit!"},
          std::pair{"-46", "There must be a credit/debit amount greater than zero!"},
          std::pair{"4o", "Amount: \"4o\" is not a number."}}) {
      enterNote(d, amount);
      script.expectMessage({.text = text, .beep = true});
      d.click("SaveBitBtn");
      EXPECT_TRUE(w.editState().adding()) << amount;
      d.click("CancelBitBtn");
    }
    script.expectMessage(
        {.text = "Confirm you wish to delete this note?", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    EXPECT_EQ(totals("PLAIN"), "0.00|0.00");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBNotes", {"CRDR"}), QStringList{});
}

TEST_F(SupplierNoteMaintenance, TaxIsProposedOnTheBusinessShareOfTheFirstLinesAccount) {
  run([](TSuppChargeCrDrForm&, Driver& d) {
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "HOME");
    // HOME25 is 25 percent domestic, so the tax is worked out on 75 percent of 92, which is 69,
    // and comes to 9.00. The whole amount would give 12.00.
    enterNote(d, "92");
    EXPECT_EQ(d.text("TaxEdit"), "9.00");
    d.click("SaveBitBtn");
    d.click("DBNavigator1Next");
    d.click("AddBitBtn");
    // The tax is typed before the amount on purpose: with no business share nothing is proposed,
    // so the amount that follows must not overwrite it.
    d.setText("TaxEdit", "1.23");
    d.setText("AmountEdit", "46");
    EXPECT_EQ(d.text("TaxEdit"), "1.23") << "no business part: the tax stays as typed";
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  run(
      [](TSuppChargeCrDrForm&, Driver& d) {
        EXPECT_TRUE(d.find<QLineEdit>("TaxEdit")->isHidden());
        enterNote(d, "23");
        EXPECT_EQ(d.text("TaxEdit"), "0.00");
        d.click("SaveBitBtn");
        d.click("ExitBitBtn");
      },
      false);
  // BUSAMT holds the business share: 69 of 92 for HOME, 0 of 46 for CAR and all 23 for PLAIN,
  // where the unregistered run leaves the tax at 0.
  EXPECT_EQ(rows("CBNotes", {"INVCODLINE", "CRDRAMOUNT", "BUSAMT", "GSTAMT"}),
            (QStringList{"HOME|92|69|9", "CAR|46|0|1.23", "PLAIN|23|23|0"}));
  EXPECT_EQ(totals("HOME"), "92.00|0.00");
}

TEST_F(SupplierNoteMaintenance, LockedNotesStayAndSearchesSayWhatTheyMissed) {
  // This note is marked GSTCALC by itself, while the header of HOME isn't, so the lock comes from
  // the note.
  df.addRow("CBNotes", {{"SUPPCOY", "2-PAPERS"},
                        {"SUPPCODE", "PAPERS"},
                        {"INVCODECOY", "HOME-PAPERS-2"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 10.0},
                        {"CRDR_DATE", QDate(2025, 6, 3)},
                        {"GSTCALC", 1}});
  const QStringList notes = rows("CBNotes", {"CRDR", "CRDRAMOUNT", "GSTCALC"});
  run([this](TSuppChargeCrDrForm& w, Driver& d) {
    script.expectMessage({.text = "There is no invoice number to search for!", .beep = true});
    d.click("InvSearchBitBtn");
    // A search that finds nothing says so and leaves the window on the invoice it was showing.
    d.setText("InvSearchEdit", "NONE");
    d.click("InvSearchBitBtn");
    EXPECT_EQ(d.text("InvResultLabel"), "Invoice not found!");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "PLAIN");
    d.setText("InvSearchEdit", "HOME");
    d.click("InvSearchBitBtn");
    EXPECT_EQ(d.text("InvoiceNoEdit"), "HOME");
    EXPECT_EQ(d.text("InvResultLabel"), "");
    EXPECT_EQ(d.text("StatusLabel"), "In a filed GST return.");

    d.click("EditBitBtn");
    EXPECT_TRUE(w.editState().browsing()) << "refused without a word";
    script.expectMessage({.text = "Cannot delete this note.  G.S.T. has been calculated."});
    d.click("DeleteBitBtn");

    // One day after the note's CRDR_DATE finds nothing, so the search wants the exact date and not
    // the nearest. The hit that follows also clears the label of the miss.
    d.setDate("DateSearchPicker", QDate(2025, 6, 4));
    d.click("DateSearchBitBtn");
    EXPECT_EQ(d.text("DateResultLabel"), "No Invoice with this date!");
    d.setDate("DateSearchPicker", QDate(2025, 6, 3));
    d.click("DateSearchBitBtn");
    EXPECT_EQ(d.text("DateResultLabel"), "");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBNotes", {"CRDR", "CRDRAMOUNT", "GSTCALC"}), notes);
}

}  // namespace
}  // namespace suppliers
