// The notes window of one invoice driven as a user would: the GST proposed, notes saved, changed,
// turned and deleted with the invoice's credit and debit totals, the refusals, and the print.

#include "debtors/CBClCrDr.h"

#include <gtest/gtest.h>

#include "debtors/writeoff_fixture.h"
#include "report/preview.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using namespace writeofftest;
using ui::Driver;
using ui::testing::GTestScript;

// Each test opens the notes window on invoice 8120 of client TOTARA in company 3 through show(),
// works it with the driver, and checks two places: the CBNotes rows and the credit and debit
// totals kept on the invoice's Debtors row. The window has to keep the two in step, so a test that
// puts notes on file directly must set the total itself.
class NotesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    addCompany(df);
    addInvoice(df, 8120, "Hedge trimming");
  }
  template <class F>
  void show(F act, bool gst = true) {
    // The window is told everything by its caller: the invoice by its parts and by the joined key,
    // whether GST applies and at what rate, and the date that new notes carry. All of it is set
    // before the window is shown.
    script.expectWindow<TClientCrDrForm>(act);
    TClientCrDrForm form(nullptr);
    form.iCoyCode = 3;
    form.sCliCode = QStringLiteral("TOTARA");
    form.sInvoiceNo = QStringLiteral("8120");
    form.sInvCliCoy = QStringLiteral("8120-TOTARA-3");
    form.bGSTEnabled = gst;
    form.dGSTPercent = 15.0;
    form.today = QDate(2027, 6, 1);
    ui::showModal(form);
    // These two stay false after every run here, including those that saved notes and moved the
    // totals, so a caller cannot learn from them that something changed.
    EXPECT_FALSE(form.bAmountChanged);
    EXPECT_FALSE(form.bIsCredit);
  }
  // Reads the stored Debtors row and not the window, as credit/debit: "40/12" is 40 credited and
  // 12 debited.
  static QString totals() {
    return QStringLiteral("%1/%2").arg(debtor(8120, "TOTCREDIT")).arg(debtor(8120, "TOTDEBIT"));
  }
  // Lists the whole table, whatever the invoice, so a note saved under a wrong key would still
  // appear.
  static QStringList notes() {
    return testsupport::rows("CBNotes", {"CRDR", "CRDRAMOUNT", "GSTAMT"});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// One note after another is taken through saving, changing, deleting and turning, with the totals
// checked at each step: 46/0, 40/0, 40/12, 0/12 and at last 12/0.
TEST_F(NotesWindow, NotesMoveTheInvoiceTotals) {
  show([this](TClientCrDrForm& w, Driver& d) {
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("AmountEdit"));
    d.click("NewBtn");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.setText("AmountEdit", "46.00");
    // The amount includes the GST, so the tax is the part inside it: 46.00 x 15 / 115 = 6.00, not
    // 15 percent on top.
    EXPECT_EQ(d.text("TaxEdit"), "6.00");
    d.setText("TaxEdit", "5.50");
    d.setText("DescEdit", "Hedge left uneven");
    d.click("SaveBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(totals(), "46/0");
    EXPECT_EQ(d.text("GSTLabel"), "Not yet in a filed GST return.");

    d.click("EditBtn");
    d.setText("AmountEdit", "40.00");
    d.click("SaveBtn");
    // A changed note moves the total by the difference only. Adding the new amount without taking
    // off the old one would give 86.
    EXPECT_EQ(totals(), "40/0");

    d.click("NewBtn");
    // A new note starts as a credit, as the first one showed by being saved without a choice. The
    // debit has to be chosen, and then adds to the other total.
    d.setChecked("DebitRadio", true);
    d.setText("AmountEdit", "12.00");
    d.click("SaveBtn");
    EXPECT_EQ(totals(), "40/12");

    // After the save the window stands on the debit, so the credit must be sought out before it
    // can be deleted.
    d.click("NotesNavigatorFirst");
    EXPECT_EQ(d.text("AmountEdit"), "40.00");
    script.expectMessage({.text = "Confirm deletion of this note.", .answer = ui::Answer::No});
    d.click("DeleteBtn");
    EXPECT_EQ(totals(), "40/12");
    script.expectMessage({.text = "Confirm deletion of this note.", .answer = ui::Answer::Yes});
    d.click("DeleteBtn");
    EXPECT_EQ(totals(), "0/12");
    EXPECT_EQ(d.text("AmountEdit"), "12.00") << "the debit is shown";

    d.click("EditBtn");
    // Turning a debit into a credit has to touch both totals: the 12 leaves the debit side and
    // joins the credit side.
    d.setChecked("CreditRadio", true);
    d.click("SaveBtn");
    EXPECT_EQ(totals(), "12/0");
    d.click("ExitBtn");
  });
  // The one row left is the former debit; the 40.00 credit is gone. Its tax is 12 x 15 / 115 =
  // 1.565, rounded to 1.57.
  EXPECT_EQ(notes(), QStringList{"CR|12|1.57"});
  // The note carries the keys by which it is found again: invoice-client-company, client-company
  // and the bare invoice number. The ASSERT stops the test before an empty result is read.
  const auto row = testsupport::findRow("CBNotes", "CRDR", "CR");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at("INVCODECOY").toString().trimmed(), "8120-TOTARA-3");
  EXPECT_EQ(row->at("CLIENTCOY").toString().trimmed(), "TOTARA-3");
  EXPECT_EQ(row->at("INVCODLINE").toString().trimmed(), "8120");
  EXPECT_EQ(row->at("CRDR_DATE").toDate(), QDate(2027, 6, 1));
}

TEST_F(NotesWindow, OvertypedGstIsStoredAndUnregisteredKeepsNone) {
  show([](TClientCrDrForm&, Driver& d) {
    d.click("NewBtn");
    d.setText("AmountEdit", "46.00");
    d.setText("TaxEdit", "5.50");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  show(
      [](TClientCrDrForm&, Driver& d) {
        d.click("NewBtn");
        d.setText("AmountEdit", "46.00");
        EXPECT_EQ(d.text("TaxEdit"), "0.00");
        d.click("SaveBtn");
        d.click("ExitBtn");
      },
      false);
  // Both notes are for 46, so only the tax tells them apart: 5.50 as typed over the proposed 6.00,
  // and nothing where the company does not charge GST.
  EXPECT_EQ(notes(), (QStringList{"CR|46|5.5", "CR|46|0"}));
}

TEST_F(NotesWindow, RefusalsWriteNothing) {
  show([this](TClientCrDrForm& w, Driver& d) {
    script.expectMessage({.text = "No credits/debits to edit.", .beep = true});
    d.click("EditBtn");
    d.click("NewBtn");
    // Each case is an amount, a tax and the messages in the order they appear. A missing, zero or
    // negative amount brings its own message and then the general one, while text that is not a
    // number brings a single message naming the field.
    struct Case {
      const char* amount;
      const char* tax;
      std::vector<ui::ExpectedMessage> messages;
    } cases[] = {
        {"",
         "1.00",
         {{.text = "You must enter an amount!", .beep = false},
          {.text = "Save was not successful....try again!", .beep = true}}},
        {"0",
         "",
         {{.text = "The amount must be greater than zero!", .beep = true},
          {.text = "Save was not successful....try again!", .beep = true}}},
        {"-3.00",
         "",
         {{.text = "The amount must be greater than zero!", .beep = true},
          {.text = "Save was not successful....try again!", .beep = true}}},
        {"ten", "", {{.text = "Amount: \"ten\" is not a number.", .beep = true}}},
        {"10.00", "1,5", {{.text = "Tax: \"1,5\" is not a number.", .beep = true}}},
    };
    // All cases run within the same unfinished note. A refused save leaves the window adding, so
    // the next case simply types over the last.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.amount);
      d.setText("AmountEdit", c.amount);
      // The tax is typed after the amount because a typed amount proposes its own tax, which would
      // replace the text of the case.
      d.setText("TaxEdit", c.tax);
      for (const ui::ExpectedMessage& m : c.messages) script.expectMessage(m);
      d.click("SaveBtn");
      EXPECT_TRUE(w.editState().adding());
    }
    EXPECT_FALSE(d.isEnabled("ExitBtn"));
    // With Exit disabled, the window can still be closed by other means. That is refused too, and
    // only Cancel or a successful save gives the way out back.
    script.expectMessage({.text = "Cannot exit, save or cancel first!", .beep = true});
    w.close();
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  EXPECT_TRUE(notes().isEmpty());
  EXPECT_EQ(totals(), "0/0");
}

TEST_F(NotesWindow, NoteCountedByGstReturnIsShownAndKept) {
  // GSTCALC 1 marks the note as counted in a GST return, which is what blocks editing and
  // deleting. Its tax is again the part inside the amount: 23 x 15 / 115 = 3.
  df.addRow("CBNotes", {{"CLICODE", "TOTARA"},
                        {"CLIENTCOY", "TOTARA-3"},
                        {"COYCODE", "3"},
                        {"INVCODECOY", "8120-TOTARA-3"},
                        {"INVCODLINE", "8120"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 23.0},
                        {"GSTAMT", 3.0},
                        {"GSTCALC", 1}});
  // A supplier's note and another invoice's note are not this invoice's.
  df.addRow("CBNotes", {{"SUPPCODE", "PAPERS"},
                        {"COYCODE", "3"},
                        {"INVCODECOY", "8120-TOTARA-3"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 99.0}});
  df.addRow("CBNotes", {{"CLICODE", "TOTARA"},
                        {"INVCODECOY", "8121-TOTARA-3"},
                        {"CRDR", "DR"},
                        {"CRDRAMOUNT", 77.0}});
  // The rows above were put on file without the window, so the invoice's total is set by hand to
  // match the 23.00 credit. It must read the same after the refusals.
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"TOTCREDIT", 23.0}});
  show([this](TClientCrDrForm&, Driver& d) {
    EXPECT_EQ(d.text("AmountEdit"), "23.00");
    EXPECT_EQ(d.text("TaxEdit"), "3.00");
    EXPECT_EQ(d.text("GSTLabel"), "In a filed GST return.");
    EXPECT_FALSE(d.isEnabled("NotesNavigatorNext")) << "the only note of the invoice";
    script.expectMessage({.text = "Cannot edit. G.S.T. has been run.", .beep = true});
    d.click("EditBtn");
    script.expectMessage(
        {.text = "Cannot delete note...has been included in G.S.T. imputation!", .beep = true});
    d.click("DeleteBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("CBNotes"), 3);
  EXPECT_EQ(totals(), "23/0");
}

TEST_F(NotesWindow, PrintPreviewsTheCreditNoteInAnyMode) {
  show([this](TClientCrDrForm&, Driver& d) {
    d.click("NewBtn");
    d.setText("AmountEdit", "23.00");
    d.setText("DescEdit", "Hedge left uneven");
    d.click("SaveBtn");
    // The note is opened for editing again, so that the print is asked for while the window is not
    // merely browsing. The Cancel further down is needed for that reason before Exit works.
    d.click("EditBtn");
    // The preview does not block, so it is announced as modeless and the steps of the notes window
    // go on behind it.
    script.expectModeless([](QWidget& p) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&p);
      ASSERT_NE(preview, nullptr);
      const QStringList texts = testsupport::pageTexts(testsupport::shownPages(*preview));
      EXPECT_TRUE(texts.contains("Credit Note"));
      EXPECT_TRUE(texts.contains("23.00"));
      // This is the revised value of the invoice: 250.00 less the 23.00 credited.
      EXPECT_TRUE(texts.contains("227.00"));
      EXPECT_TRUE(texts.contains("Reason : Hedge left uneven"));
    });
    d.click("PrintBtn");
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
}

}  // namespace
}  // namespace debtors
