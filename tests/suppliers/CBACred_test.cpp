/*
 * Drives the aged creditors dialog from its date box to the report preview. Charges and one
 * payment go into the tables, the dialog is shown modally, and a script queued beforehand plays
 * the user. The expected texts are listed in page order, so the test checks which column an amount
 * falls in as well as its value.
 */
#include "suppliers/CBACred.h"

#include <gtest/gtest.h>

#include "report/preview.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

TEST(AgedCreditorsDialog, PreviewsOldestFirstAndTheDateReturnsToToday) {
  testsupport::DataFolder df;
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
  df.addRow("CBSupp", {{"SUPPCODE", "PAPERS"}, {"COYNO", 1}, {"FULLNAME", "Paper Merchants"}});
  auto charge = [&df](const QDate& due, double amount) {
    df.addRow("Creditors",
              {{"SUPPCODE", "PAPERS"}, {"COYCODE", "1"}, {"DUEDATE", due}, {"AMOUNT", amount}});
  };
  // On 7 March 2026 these are 7, 51 and 66 days old, yet they are expected under 30 days, 60 days
  // and 90 Days +, so the columns go by calendar month and not by a count of days.
  charge({2026, 2, 28}, 40.00);
  charge({2026, 1, 15}, 60.00);
  charge({2025, 12, 31}, 90.00);
  // Stored as a positive 30.00, the payment comes out as -30.00 under Current and brings the total
  // to 90 + 60 + 40 - 30 = 160.00.
  df.addRow("CBActTr", {{"SUPPCODE", "PAPERS"},
                        {"COYCODE", "1"},
                        {"TRANDATE", QDate(2026, 3, 5)},
                        {"AMOUNT", 30.00}});

  GTestScript script;
  script.expectWindow<TAgedCreditorsForm>([&script](TAgedCreditorsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Aged Creditors Analysis Report");
    EXPECT_EQ(d.text("ToDateLabel"), "&Payments due by : ");
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    d.setDate("ToDatePicker", QDate(2026, 3, 7));
    QStringList texts;
    // Queued before the click because the preview opens during it; texts is filled by the time the
    // click returns.
    script.expectModeless([&texts](QWidget& shown) {
      auto* p = qobject_cast<report::PreviewWindow*>(&shown);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->windowTitle(), "Aged creditor analysis report.");
      texts = testsupport::pageTexts(testsupport::shownPages(*p));
      p->reject();
    });
    d.click("PreviewBtn");
    const QStringList wanted = {"Aged Creditors Report - payment due to  07 March 2026",
                                "Supplier",
                                "90 Days +",
                                "60 days",
                                "30 days",
                                "Current",
                                "Due",
                                "PAPERS Paper Merchants",
                                "90.00",
                                "60.00",
                                "40.00",
                                "-30.00",
                                "160.00",
                                "Totals",
                                "90.00",
                                "60.00",
                                "40.00",
                                "-30.00",
                                "160.00"};
    // The search resumes just past the previous hit, so the 90.00 after Totals must be a second
    // text; other texts in between are allowed.
    qsizetype at = 0;
    for (const QString& t : wanted) {
      at = texts.indexOf(t, at);
      ASSERT_GE(at, 0) << t.toStdString() << " in " << texts.join(u'|').toStdString();
      ++at;
    }
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate())
        << "today again once the preview closed";
    // Checked while the dialog is still open, so the table must be empty once the preview closes,
    // not only after the dialog is left.
    EXPECT_EQ(testsupport::rowCount("TACdebt"), 0);
    d.click("ExitBtn");
  });
  TAgedCreditorsForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace suppliers
