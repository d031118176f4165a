/*
 * Checks the aged debtors dialog, the preview it opens and the report behind it, against tables
 * filled afresh for each test. Previewing writes one row per client to TACdebt under a key of that
 * run, and the report prints the rows bearing its key. The tests follow those rows from the click
 * until the preview or dialog closes, with another run's row present to show that cleanup goes by
 * key. Window handlers are queued on the script first, then showModal or a click sets them off.
 */
#include "debtors/CBAgeDebt.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <filesystem>

#include "debtors/TACDebt.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// True when `texts` holds `wanted` in this order, other texts between them allowed.
bool inOrder(const QStringList& texts, const QStringList& wanted) {
  // Stepping past each match makes repeated texts count separately: two wanted "0.00" against
  // "0.00", "12.40" match at 0, then search from 1 and fail. An empty `wanted` gives true.
  qsizetype at = 0;
  for (const QString& w : wanted) {
    at = texts.indexOf(w, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

// With no override cursor set Qt returns null, which counts as no hourglass.
bool hourglassShown() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

class AgedDebtorsDialogTest : public ::testing::Test {
 protected:
  // The amounts are chosen for a report to 20 January 2026, so that three of the four age columns
  // get a figure or a zero that can be told apart by client. KAURI is added before ALPHA, yet
  // ALPHA is expected first, so the report's order cannot come from the order of entry.
  AgedDebtorsDialogTest() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    client("KAURI", "Kauri Builders");
    debtor("KAURI", {2026, 1, 3}, 17.40);
    receipt("KAURI", {2026, 1, 5}, 5.00);
    debtor("KAURI", {2025, 12, 31}, 100.00);
    client("ALPHA", "Alpha Roofing");
    debtor("ALPHA", {2025, 10, 31}, 250.55);
    // Another workstation's run, which nothing here may touch.
    df.addRow("TACdebt", {{"KEYCODE", "1-424242"}, {"COYCODE", 1}, {"AMOUNTDUE", 9.0}});
  }
  void client(const char* code, const char* name) {
    df.addRow("Clients", {{"CLICODE", code}, {"COYCODE", "1"}, {"FULLNAME", name}});
  }
  void debtor(const char* code, const QDate& due, double amount) {
    df.addRow("Debtors",
              {{"CLICODE", code}, {"COYCODE", "1"}, {"DUEDATE", due}, {"AMOUNT", amount}});
  }
  // The amount is entered as positive and the report takes it off the debt: 5.00 paid on 5 January
  // turns the 17.40 due on 3 January into 12.40 under "Current".
  void receipt(const char* code, const QDate& paid, double amount) {
    df.addRow("Tranjou", {{"CLICODE", code},
                          {"COYCODE", "1"},
                          {"PAY_DATE", paid},
                          {"AMOUNT", amount},
                          {"PAYEE", "C"}});
  }
  // Reads the table anew at each call and returns one key per row, whichever run owns it, so calls
  // before and after an action can be compared.
  static QStringList keys() { return testsupport::rows("TACdebt", {"KEYCODE"}); }
  testsupport::DataFolder df;
};

TEST_F(AgedDebtorsDialogTest, PreviewsARunUnderTheHourglassAndRemovesOnlyItsRows) {
  GTestScript script;
  script.expectWindow<TClientAgedDebtorsForm>([&](TClientAgedDebtorsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Aged Debtors Analysis Report");
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    EXPECT_EQ(d.text("ToDateLabel"), "Due date ending :");
    EXPECT_EQ(d.text("PrintBtn"), "Print ");
    // A fixed date keeps the expected columns the same whatever day the test runs.
    d.setDate("ToDatePicker", QDate(2026, 1, 20));

    QStringList texts, during;
    bool waited = false;
    // Queued before the click because the preview appears while the click is still being handled.
    // Page texts, cursor and keys are captured here, since the rows and the hourglass are gone
    // once the click returns.
    script.expectModeless([&](QWidget& shown) {
      auto* p = qobject_cast<report::PreviewWindow*>(&shown);
      // A failed ASSERT leaves only this lambda; the outer checks still run, on empty lists.
      ASSERT_NE(p, nullptr);
      waited = hourglassShown();
      texts = testsupport::pageTexts(testsupport::shownPages(*p));
      during = keys();
      // Closing the preview is what lets its rows be removed, as the key check after the click
      // expects.
      p->reject();
    });
    d.click("PreviewBtn");
    EXPECT_TRUE(waited) << "the hourglass is up while the run is built and first shown";
    EXPECT_FALSE(hourglassShown());

    EXPECT_TRUE(texts.contains("Acme Ltd"));
    EXPECT_TRUE(texts.contains("Aged Debtors Report - to  20 January 2026"));
    // Ageing goes by calendar month, not by counting days: 31 December is only 20 days before 20
    // January, yet its 100.00 stands under "30 days". October is three months back, so 250.55
    // falls under "90 Days +". The totals add up to 12.40 + 100.00 + 250.55 = 362.95.
    EXPECT_TRUE(inOrder(texts, {"Customer",
                                "Current",
                                "30 days",
                                "60 days",
                                "90 Days +",
                                "Due",
                                "ALPHA Alpha Roofing",
                                "0.00",
                                "0.00",
                                "0.00",
                                "250.55",
                                "250.55",
                                "KAURI Kauri Builders",
                                "12.40",
                                "100.00",
                                "0.00",
                                "0.00",
                                "112.40",
                                "Totals",
                                "12.40",
                                "100.00",
                                "0.00",
                                "250.55",
                                "362.95"}))
        << texts.join(u'|').toStdString();
    ASSERT_EQ(during.size(), 3) << "this run's two rows beside the other run's";
    EXPECT_EQ(keys(), QStringList{"1-424242"}) << "only this run's rows go with the preview";
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate(2026, 1, 20))
        << "the date chosen stays after a preview";

    // No printer: said; the run's rows go all the same.
    script.expectMessage(
        {.text = "There is no printer to print on.", .beep = true, .kind = ui::MessageKind::Error});
    d.click("PrintBtn");
    EXPECT_EQ(keys(), QStringList{"1-424242"});
    d.click("ExitBtn");
  });
  TClientAgedDebtorsForm dialog(nullptr);
  dialog.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected);
  EXPECT_TRUE(script.finished());
}

// Exit is clicked from inside the preview's handler, so the dialog closes while its preview is
// still open and the Preview click has not yet returned. The flag lives outside both windows
// because the finished signal sets it during that closing.
TEST_F(AgedDebtorsDialogTest, ClosingTheDialogClosesItsPreviewAndRemovesTheRun) {
  GTestScript script;
  bool previewClosed = false;
  script.expectWindow<TClientAgedDebtorsForm>([&](TClientAgedDebtorsForm&, Driver& d) {
    d.setDate("ToDatePicker", QDate(2026, 1, 20));
    script.expectModeless([&](QWidget& shown) {
      EXPECT_EQ(keys().size(), 3);
      QObject::connect(qobject_cast<QDialog*>(&shown), &QDialog::finished,
                       [&previewClosed] { previewClosed = true; });
      d.click("ExitBtn");
    });
    d.click("PreviewBtn");
  });
  TClientAgedDebtorsForm dialog(nullptr);
  dialog.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(previewClosed);
  EXPECT_EQ(keys(), QStringList{"1-424242"});
}

TEST_F(AgedDebtorsDialogTest, AFolderWithoutTheWorkTableIsToldAndNoReportShows) {
  // Matching the stem without regard to case or extension removes every file of that name, however
  // the folder spells it.
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (QString::fromStdString(f.path().stem().string()).compare(u"TACdebt", Qt::CaseInsensitive) ==
        0)
      std::filesystem::remove(f.path());
  GTestScript script;
  script.expectWindow<TClientAgedDebtorsForm>([&script](TClientAgedDebtorsForm&, Driver& d) {
    script.expectMessage(
        {.text = "The table TACdebt cannot be read.", .kind = ui::MessageKind::Error});
    d.click("PreviewBtn");
    // The failed build must also take the hourglass down, not just the successful one.
    EXPECT_FALSE(hourglassShown());
    d.click("ExitBtn");
  });
  TClientAgedDebtorsForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

// Renders the report without the dialog, under a key that no row has. The other run's row belongs
// to the same company 1, so the absence of its 9.00 shows that rows are picked by key and not by
// company alone.
TEST_F(AgedDebtorsDialogTest, ARunWithoutRowsPrintsHeadingsAndZeroTotals) {
  TAgedDebtReportForm report;
  report.iCoyCode = 1;
  report.sKeyCode = QStringLiteral("1-0");
  report.dToDate = QDate(2026, 1, 20);
  const report::Document doc = report::render(report);
  // An ASSERT, because the next line indexes the first page.
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].size, QSizeF(297, 210)) << "A4 landscape";
  const QStringList texts = testsupport::pageTexts(doc);
  EXPECT_TRUE(inOrder(
      texts, {"Aged Debtors Report - to  20 January 2026", "Customer", "Current", "30 days",
              "60 days", "90 Days +", "Due", "Totals", "0.00", "0.00", "0.00", "0.00", "0.00"}))
      << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.contains("9.00")) << "another run's row is not this run's";
}

}  // namespace
}  // namespace debtors
