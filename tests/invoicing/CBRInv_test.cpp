/*
 * Drives the recurring invoice run window as an operator would and then checks the tables behind
 * it. The tests adjust the fixture's schedule row, open the window, and afterwards compare the
 * invoices, the schedule and the company's number counter. Windows, previews and messages are
 * announced to the script before the click that raises them, since a modal window holds the test
 * until it closes.
 */
#include "invoicing/CBRInv.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "invoicing/CBBillInv.h"
#include "invoicing/CBRecInvSetup.h"
#include "recurring_invoice_fixture.h"
#include "report/preview.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testing::kRecCoy;
using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

const QString kNoPrinter = QStringLiteral("There is no printer to print on.");

class RecurringRunWindow : public ::testing::Test {
 protected:
  // The note carries a company code and no invoice number. Its words later show whether a page was
  // printed with the notes box ticked.
  RecurringRunWindow() {
    testing::addRecurringInvoiceData(df);
    df.addRow("InvNotes", {{"COYCODE", kRecCoy}, {"NOTE", "Hire terms: 20th of the month."}});
  }
  // Queues act before showing the form, because showModal returns only after act has closed the
  // window. The result is bTranRun, read from the form after that: true when a run made an
  // invoice, false when the runs failed or were refused.
  template <class F>
  bool run(F act) {
    script.expectWindow<TRecInvoiceForm>([&](TRecInvoiceForm& w, Driver& d) { act(w, d); });
    TRecInvoiceForm form(nullptr);
    form.sCoyCode = QStringLiteral("2");
    ui::showModal(form);
    return form.bTranRun;
  }
  static int lastInv() { return findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV").toInt(); }
  // The texts of a preview the run shows.
  void expectPreview(QStringList* texts) {
    // The page texts reach the caller through the pointer when the preview opens, so the list must
    // still exist at that click. A failed ASSERT leaves only this callback, and the list then
    // stays as it was.
    script.expectModeless([texts](QWidget& w) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_TRUE(preview);
      *texts = testsupport::pageTexts(testsupport::shownPages(*preview));
    });
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(RecurringRunWindow, RunSelectedMakesTheInvoiceAndPrintsItAsTicked) {
  // CONT takes away the limit on the number of runs. With the fixture's own type the schedule
  // would end after the first click, and the two later ones would find nothing due.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"TYPE", "CONT"}});
  QStringList slip, plain;
  const bool ran = run([&](TRecInvoiceForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Recurring invoices processing for :  Totara Hire");
    EXPECT_EQ(d.text("ClientLabel"), "Recurring invoice for:  Totara Farms Ltd");
    d.setChecked("NotesCheckBox", true);
    d.setChecked("PaySlipCheckBox", true);
    d.setChecked("PreviewCheckBox", true);
    expectPreview(&slip);
    d.click("RunBitBtn");
    EXPECT_TRUE(d.isEnabled("RunBitBtn")) << "an overdue schedule runs again the same day";
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));

    d.setChecked("NotesCheckBox", false);
    d.setChecked("PaySlipCheckBox", false);
    d.setChecked("LetterheadCheckBox", true);
    expectPreview(&plain);
    d.click("RunBitBtn");

    // Not previewed: it goes to the default printer, of which this machine has none.
    d.setChecked("PreviewCheckBox", false);
    script.expectMessage({.text = kNoPrinter, .beep = true, .kind = MessageKind::Error});
    d.click("RunBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_TRUE(ran);
  // 60 and 61 are there before the run. Each click adds one invoice, 78 to 80, and 80 stays
  // although it could not be printed.
  EXPECT_EQ(rows("CBInvoice", {"INVOICENO"}), QStringList({"60", "61", "78", "79", "80"}));
  // The schedule starts at TRANSNO 1 and NEXTRUN 2026-05-06. Three runs bring the count to 4, and
  // three steps of two weeks, 42 days in all, lead to 2026-06-17.
  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "TRANSNO", "NEXTRUN"}),
            QStringList{"80|4|2026-06-17"});

  EXPECT_TRUE(slip.contains("PAYMENT SLIP"));
  // contains() on a string list matches a whole entry, so the entries are joined first to find the
  // note inside a longer text.
  EXPECT_TRUE(slip.join(u'\n').contains("Hire terms: 20th of the month."));
  EXPECT_TRUE(slip.contains("Totara Hire"));
  EXPECT_TRUE(slip.contains("78")) << slip.join(u'|').toStdString();
  EXPECT_TRUE(slip.contains("12 Mill Road")) << "addressed to the schedule's client";
  EXPECT_FALSE(plain.contains("PAYMENT SLIP"));
  EXPECT_FALSE(plain.join(u'\n').contains("Hire terms"));
  EXPECT_FALSE(plain.contains("Totara Hire")) << "pre-printed letterhead";
  EXPECT_TRUE(plain.contains("79"));
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurringRunWindow, AFailedRunTellsWhyKeepsOnlyItsNumberAndGivesTheButtonsBack) {
  // There is no invoice 59 to copy from, only 60 and 61. One click then raises all three messages
  // below, from the cause to the outcome.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"LASTINVNO", "59"}});
  const bool ran = run([&](TRecInvoiceForm&, Driver& d) {
    script.expectMessage(
        {.text = "Could not find the last invoice.  You need to set this invoice up again.",
         .beep = true});
    script.expectMessage(
        {.text = "Could not create new invoice details. Make sure  59 has details.", .beep = true});
    script.expectMessage({.text = "Could not create new invoice.", .beep = true});
    d.click("RunBitBtn");
    EXPECT_TRUE(d.isEnabled("RunBitBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));

    // No frequency: refused before a number is taken.
    updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"LASTINVNO", "60"}, {"WEEKLY", 0}});
    script.expectMessage({.text = "Recurring invoice \"Monthly hire\" (last invoice 60) has no "
                                  "complete schedule.  Set its schedule before running it.",
                          .beep = true});
    d.click("RunBitBtn");
    EXPECT_TRUE(d.isEnabled("RunBitBtn"));
    d.click("ExitBitBtn");
  });
  EXPECT_FALSE(ran);
  // The failed copy used up number 78 and does not give it back. The refusal for the missing
  // frequency took none, or this would be 79.
  EXPECT_EQ(lastInv(), 78);
  EXPECT_EQ(rowCount("Debtors"), 2);
  EXPECT_EQ(rows("CBInvoice", {"INVOICENO"}), QStringList({"60", "61"}));
  // A run that makes no invoice must not move the schedule on: with the same date, count and
  // active flag it is still due for another try.
  EXPECT_EQ(rows("CBInvRecTr", {"NEXTRUN", "TRANSNO", "TRACTIVE"}), QStringList{"2026-05-06|1|1"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurringRunWindow, TheDueListNamesItsClientAndEmptiesAsSchedulesEnd) {
  run([&](TRecInvoiceForm&, Driver& d) {
    d.setChecked("PreviewCheckBox", true);
    script.expectModeless();
    d.click("RunBitBtn");  // the last of two runs switches it off
    EXPECT_FALSE(d.isEnabled("RunBitBtn")) << "the run emptied the list";
    EXPECT_EQ(d.text("ClientLabel"), "");
    d.click("ExitBitBtn");
  });
  // The count went from 1 to its limit of 2, which cleared TRACTIVE. A cleared row is no longer
  // listed as due, as the next window shows.
  EXPECT_EQ(rows("CBInvRecTr", {"TRACTIVE"}), QStringList{"0"});

  run([&](TRecInvoiceForm&, Driver& d) {
    script.expectMessage({.text = "No invoices due today.", .beep = true});
    d.click("RunBitBtn");
    d.click("ExitBitBtn");
  });

  // Active again, the row is back in the list, but no client has the key GONE-2. Run stays off, so
  // no invoice can be made out to a client that cannot be found.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"TRACTIVE", 1}, {"CLIENTCOY", "GONE-2"}});
  run([&](TRecInvoiceForm&, Driver& d) {
    EXPECT_EQ(d.text("ClientLabel"), "Cannot find the client for this invoice.");
    EXPECT_FALSE(d.isEnabled("RunBitBtn"));
    // The set-up window may change the list: it is read again once it closes.
    script.expectWindow<TCBRecInvoiceForm>([&](TCBRecInvoiceForm& s, Driver& sd) {
      EXPECT_EQ(s.iCoyCode, kRecCoy);
      script.expectMessage({.text = "Confirm you wish to delete this recurring invoice?",
                            .answer = ui::Answer::Yes});
      sd.click("DeleteBitBtn");
      sd.click("ExitBitBtn");
    });
    d.click("SetupBitBtn");
    EXPECT_EQ(d.text("ClientLabel"), "");
    d.click("ExitBitBtn");
  });
  // Only the first run took a number; the empty list, the missing client and the delete took none.
  EXPECT_EQ(lastInv(), 78);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The billing window showed "Recurring" only when the schedules' table was there, and the folder
// this program makes lacked it, so a new company could never set one up. A folder of another
// program without it gets it, empty, when the run first opens.
TEST_F(RecurringRunWindow, TheBillingWindowOpensTheRunForItsCompany) {
  // remove() returns true only when the file was there, so the test stops here if the fixture no
  // longer makes the table, instead of passing without testing its creation.
  ASSERT_TRUE(std::filesystem::remove(df.path() / "CBInvRecTr.dbf"));
  df.addRow("Cliledg", {{"CLICODE", "TOTARA"}, {"COYCODE", "2"}, {"CLIENTCOY", "TOTARA-2"}});
  script.expectWindow<TBillingForm>([&](TBillingForm&, Driver& d) {
    ASSERT_FALSE(d.find<QPushButton>("RecurringBtn")->isHidden());
    script.expectWindow<TRecInvoiceForm>([](TRecInvoiceForm& r, Driver& rd) {
      // The billing window holds the company as a number and hands it on as text.
      EXPECT_EQ(r.sCoyCode, "2");
      rd.click("ExitBitBtn");
    });
    d.click("RecurringBtn");
    d.click("ExitBitBtn");
  });
  TBillingForm form(nullptr);
  form.iCoyCode = kRecCoy;
  form.sClientCode = QStringLiteral("TOTARA");
  ui::showModal(form);
  EXPECT_TRUE(std::filesystem::exists(df.path() / "CBInvRecTr.dbf"));
  EXPECT_TRUE(rows("CBInvRecTr", {"WHO"}).isEmpty());
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace invoicing
