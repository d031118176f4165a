/*
 * Drives the G.S.T. return window through its whole cycle: proposing a period, calculating the
 * boxes, refusing bad or stale input, and filing. The fixture gives company 3 a return already
 * filed for May, and each test queues the user's actions and expected messages before the form is
 * shown modally. Results are checked twice, in the window's edits and in the tables underneath.
 * The order of the queued messages is part of what is tested, since it shows which check the
 * window makes first.
 */
#include "gst/CBGSTCalc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "gst/gst_example.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using namespace gst::example;
using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

// In the order of the printed form, from box 5 (TotSalesEdit) to box 15 (TotPaymentEdit), so index
// n holds box n + 5. The expected lists below depend on this order.
const char* const kBoxEdits[] = {"TotSalesEdit", "ZeroRatedEdit",   "SubTot1Edit",
                                 "SubTot2Edit",  "AdjustmentsEdit", "TotGSTCollEdit",
                                 "TotExpEdit",   "SubTot3Edit",     "CreditAdjEdit",
                                 "SubTot4Edit",  "TotPaymentEdit"};
const QString kConfirm =
    QStringLiteral("This will prevent any further changes to transactions.  Continue?");
const QString kStale = QStringLiteral(
    "The period or its transactions have changed since the last calculation.  Press 'Recalc' "
    "and check the return.");

class GstCalcWindow : public ::testing::Test {
 protected:
  GstCalcWindow() {
    buildExample(df, "P");
    // Its end date makes June the next period, and it is the one row that the CBGst counts below
    // start from.
    df.addRow("CBGst", {{"COYNO", 3},
                        {"GSTBEGDATE", QDate(2026, 5, 1)},
                        {"GSTENDDATE", QDate(2026, 5, 31)},
                        {"GSTAMOUNT", 10.00}});
  }
  void show(GTestScript& script, std::function<void(TGSTCalcForm&, Driver&)> act) {
    script.expectWindow<TGSTCalcForm>(std::move(act));
    TGSTCalcForm form(nullptr);
    // Set before the form is shown, because the title, the rate and the transactions all depend on
    // the company.
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  static QStringList boxes(Driver& d) {
    QStringList out;
    for (const char* e : kBoxEdits) out << d.text(e);
    return out;
  }
  // Box 9 and the manual adjustment typed, then 'Recalc'.
  static void recalc(Driver& d, const QString& box9, const QString& manual) {
    d.setText("AdjustmentsEdit", box9);
    d.setText("ManAdjEdit", manual);
    d.click("RecalcBtn");
  }

  testsupport::DataFolder df;
};

// Worked through: 1734.00 - 400.00 = 1334.00, times 3/23 is 174.00, plus the 4.00 typed in box 9
// is 178.00. On the other side 322.00 times 3/23 is 42.00, plus 20.78 of credit adjustments, which
// include the 2.40 typed, is 62.78. The last box is 178.00 - 62.78 = 115.22.
const QStringList kPaymentsBoxes = {"1734.00", "400.00", "1334.00", "174.00", "4.00",  "178.00",
                                    "322.00",  "42.00",  "20.78",   "62.78",  "115.22"};

TEST_F(GstCalcWindow, ProposesTheNextPeriodAndShowsItsBoxes) {
  GTestScript script;
  show(script, [&](TGSTCalcForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "G.S.T. calculation for : Hill Farm");
    EXPECT_EQ(f.startDate(), QDate(2026, 6, 1));
    EXPECT_EQ(f.endDate(), QDate(2026, 6, 30));
    EXPECT_EQ(f.dueDate(), QDate(2026, 7, 28));
    EXPECT_EQ(d.text("Box8Label"), "Multiply Box 7 by three (3) and divide by twenty-three (23).");
    EXPECT_EQ(d.text("Box12Label"),
              "Multiply Box 11 by three (3) and divide by twenty-three (23).");
    EXPECT_EQ(d.text("ManAdjEdit"), "0.00");
    EXPECT_EQ(d.text("TotSalesEdit"), "1734.00");
    EXPECT_TRUE(d.isEnabled("TransAuditBtn"));
    EXPECT_TRUE(d.isEnabled("PrintReturnBtn"));
    EXPECT_TRUE(d.isEnabled("FinaliseBtn"));

    recalc(d, "4", "2.40");
    EXPECT_EQ(boxes(d), kPaymentsBoxes);

    // A new start moves the end and its due date (the old due date was kept); the boxes wait
    // for 'Recalc'.
    d.setDate("DateTimePicker1", QDate(2026, 8, 1));
    EXPECT_EQ(f.endDate(), QDate(2026, 8, 31));
    EXPECT_EQ(f.dueDate(), QDate(2026, 9, 28));
    EXPECT_EQ(boxes(d), kPaymentsBoxes);
    // A period ending in November is due on 15 January, not on the 28th of the following month.
    d.setDate("DateTimePicker2", QDate(2026, 11, 30));
    EXPECT_EQ(f.dueDate(), QDate(2027, 1, 15));
    d.setDate("DateTimePicker2", QDate(2026, 8, 31));
    EXPECT_EQ(f.dueDate(), QDate(2026, 9, 28));
    // An empty box 9 counts as zero. With no transactions in August, the manual 7 alone makes up
    // the credit side, so the payment is 0.00 - 7.00 = -7.00.
    recalc(d, "", "7");
    EXPECT_EQ(boxes(d), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                     "7.00", "7.00", "-7.00"}));
    EXPECT_EQ(d.text("ManAdjEdit"), "7.00");
    d.click("ExitBtn");
  });
}

TEST_F(GstCalcWindow, InstructionsFollowTheRate) {
  // The divisor is (100 + rate) / rate: 112.5 / 12.5 = 9 and 110 / 10 = 11. A zero rate has no
  // divisor, so the text ends after "by ".
  const std::pair<double, const char*> cases[] = {{12.5, "9.00"}, {10.0, "11.00"}, {0.0, ""}};
  for (const auto& [rate, divisor] : cases) {
    SCOPED_TRACE(rate);
    updateRows("CBCntrl", "COYCODE", 3, {{"GSTPERCENT", rate}});
    GTestScript script;
    show(script, [&](TGSTCalcForm&, Driver& d) {
      EXPECT_EQ(d.text("Box8Label"), QStringLiteral("Divide Box 7 by ") + divisor);
      EXPECT_EQ(d.text("Box12Label"), QStringLiteral("Divide Box 11 by ") + divisor);
      d.click("ExitBtn");
    });
  }
}

TEST_F(GstCalcWindow, BadInputIsRefusedAndTheBoxesKept) {
  GTestScript script;
  show(script, [&](TGSTCalcForm&, Driver& d) {
    recalc(d, "4", "2.40");
    script.expectMessage({"'4x' is not a valid number in box 9.", Answer::Ok, true});
    recalc(d, "4x", "2.40");
    script.expectMessage({"'two' is not a valid number in the manual adjustment.", Answer::Ok});
    recalc(d, "4", "two");
    QStringList kept = kPaymentsBoxes;
    // Index 4 is box 9. The refused 'Recalc' leaves the typed "4" alone instead of rewriting it as
    // "4.00".
    kept[4] = "4";  // as typed last
    EXPECT_EQ(boxes(d), kept);

    d.setText("ManAdjEdit", "2.40");
    // One day before the 1 June start; both 'Recalc' and filing have to refuse it.
    d.setDate("DateTimePicker2", QDate(2026, 5, 31));
    script.expectMessage({"The end date must not be before the start date.", Answer::Ok, true});
    d.click("RecalcBtn");
    script.expectMessage({"The end date must not be before the start date.", Answer::Ok, true});
    d.click("FinaliseBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rowCount("CBGst"), 1);
}

TEST_F(GstCalcWindow, FinaliseFilesTheReturnAsShown) {
  GTestScript script;
  show(script, [&](TGSTCalcForm& f, Driver& d) {
    recalc(d, "4", "2.40");
    // Answering No ends the filing with nothing written.
    script.expectMessage({kConfirm, Answer::No});
    d.click("FinaliseBtn");
    EXPECT_EQ(rowCount("CBGst"), 1);

    // Every box is read before anything is asked.
    d.setText("SubTot3Edit", "x42");
    // No confirmation is queued here, because the unreadable box has to stop the filing before
    // that question.
    script.expectMessage({"'x42' is not a valid number in box 12.", Answer::Ok, true});
    d.click("FinaliseBtn");

    // The dates moved without 'Recalc', then a row came in after it.
    d.setText("SubTot3Edit", "41.00");
    d.setDate("DateTimePicker1", QDate(2026, 7, 1));
    // A changed period is noticed before the confirmation is asked, whereas the added row further
    // down is noticed only after Yes.
    script.expectMessage({kStale, Answer::Ok, true});
    d.click("FinaliseBtn");
    // Going back to the calculated period is enough to pass the period check again without
    // 'Recalc'.
    d.setDate("DateTimePicker1", QDate(2026, 6, 1));
    addCash(df, {"STAT", QDate(2026, 6, 29), 46.00, 6.00, 0});
    script.expectMessage({kConfirm, Answer::Yes});
    script.expectMessage({kStale, Answer::Ok, true});
    d.click("FinaliseBtn");
    EXPECT_EQ(rowCount("CBGst"), 1);
    // A refused filing must not mark further transactions as counted, so this stays at one.
    EXPECT_EQ(rows("CBActTr", {"GSTCALC"}).count("1"), 1);

    recalc(d, "4", "2.40");
    // The new purchase makes box 11 322 + 46 = 368, for which 'Recalc' gives 48.00 in box 12.
    // Overtyping it with 47.00 does not rework the total: the stored 109.22 is still 178.00 -
    // (48.00 + 20.78).
    d.setText("SubTot3Edit", "47.00");  // overtyped: stored as shown
    script.expectMessage({kConfirm, Answer::Yes});
    // Filing used to end without a word.
    script.expectMessage({"The G.S.T. return for 1/06/2026 to 30/06/2026 is filed."});
    d.click("FinaliseBtn");
    EXPECT_EQ(rows("CBGst", {"GSTBEGDATE", "GSTENDDATE", "PUREXP", "EXPGST", "GSTAMOUNT"}).last(),
              "2026-06-01|2026-06-30|368|47|109.22");

    // The same period again: the overlap is asked about first.
    script.expectMessage(
        {"A G.S.T. return has been filed for part of this period.  File again?", Answer::No});
    d.click("FinaliseBtn");
    // The filed transactions are not counted a second time, so the same period now comes to zero.
    recalc(d, "0", "0");
    EXPECT_EQ(d.text("TotSalesEdit"), "0.00");
    EXPECT_EQ(d.text("SubTot3Edit"), "0.00");
    (void)f;
    d.click("ExitBtn");
  });
  EXPECT_EQ(rowCount("CBGst"), 2);
  // A new window has to work out its period from the return just filed, and so moves on to July.
  GTestScript reopened;
  show(reopened, [&](TGSTCalcForm& f, Driver& d) {
    EXPECT_EQ(f.startDate(), QDate(2026, 7, 1));
    EXPECT_EQ(f.endDate(), QDate(2026, 7, 31));
    d.click("ExitBtn");
  });
}

TEST_F(GstCalcWindow, ARowHeldByAnotherUserWritesNothing) {
  GTestScript script;
  show(script, [&](TGSTCalcForm&, Driver& d) {
    recalc(d, "4", "2.40");
    data::Connection other;
    other.connect();
    data::Table held(other, QStringLiteral("CBActTr"));
    held.open();
    // Editing through a second connection holds the row as another user would, so filing cannot
    // mark it.
    held.edit();
    script.expectMessage({kConfirm, Answer::Yes});
    script.expectMessage({"Transaction update failed on account code SALES", Answer::Ok, true});
    script.expectMessage({"Unable to update cash journal..try again.", Answer::Ok, true});
    d.click("FinaliseBtn");
    // The row is held until the filing has failed and is let go only then.
    held.cancel();
    d.click("ExitBtn");
  });
  EXPECT_EQ(rowCount("CBGst"), 1);
  // Neither the return nor any mark may remain: the transactions that were not held have to be
  // left as they were too.
  EXPECT_EQ(rows("CBActTr", {"GSTCALC"}).count("1"), 1);
}

TEST_F(GstCalcWindow, ATableThatWillNotOpenIsNamedAndBlocksFiling) {
  // On this basis the calculation reads CBInvoice, the table removed next.
  updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "I"}});
  // Both spellings are tried because file names may be case-sensitive; remove does not fail when
  // the file is absent.
  std::filesystem::remove(df.path() / "CBInvoice.dbf");
  std::filesystem::remove(df.path() / "CBINVOICE.DBF");
  QString reason;
  {
    data::Connection conn;
    conn.connect();
    // Calculating directly first captures the reason given for the failure, so the message
    // expected below does not depend on fixed wording. The inner block closes this connection
    // before the window opens.
    try {
      (void)calculateReturn(conn, {3, {kJune, kJuneEnd}, 0, 0});
    } catch (const data::Error& e) {
      EXPECT_EQ(e.object(), "CBInvoice");
      reason = e.reason();
    }
  }
  // Also fails if nothing was thrown, since reason then stays empty.
  ASSERT_FALSE(reason.isEmpty());
  GTestScript script;
  script.expectWindow<TGSTCalcForm>([](TGSTCalcForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("FinaliseBtn"));
    d.click("ExitBtn");
  });
  // Shown while the window opens, before the user can act.
  script.expectMessage({QStringLiteral("Unable to open CBInvoice.\n") + reason});
  // The form is opened by hand because show() would open it before the message could be queued.
  TGSTCalcForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

}  // namespace
}  // namespace gst
