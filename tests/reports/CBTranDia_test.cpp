/*
 * Works the two transaction report dialogs as a user would and tells from the previewed page texts
 * which report was chosen. Each step sets the boxes, previews through the fixture's helper and
 * looks for the report's title. A preview puts several controls back to their defaults, so the
 * steps depend on their order: a box needed again has to be ticked again. The last test removes
 * tables from the data folder and expects an error message in place of a preview.
 */
#include "reports/CBTranDia.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "common/format.h"
#include "quarter_fixture.h"
#include "report/preview.h"
#include "support/report_readback.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class TranDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::addQuarterBooks(df); }
  // Previews with the dialog's choice and gives the preview's texts.
  static QStringList preview(GTestScript& script, Driver& d) {
    QStringList texts;
    // Queued before the click, and it fills a local by reference, so the preview has to open and
    // be handled before click returns; otherwise the caller would get an empty list.
    script.expectModeless([&texts](QWidget& w) {
      auto* p = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(p, nullptr);
      report::Document shown;
      // page(i) gives null past the last page, which ends the loop. The pages are copied so that
      // the same text reader used for rendered documents can read them.
      for (int i = 0; const report::Page* page = p->page(i); ++i) shown.pages.push_back(*page);
      texts = testsupport::pageTexts(shown);
      p->reject();  // the user closes it
    });
    d.click("PreviewBtn");
    return texts;
  }
  testsupport::DataFolder df;
};

TEST_F(TranDialogTest, ChoosesTheFirstReportThatAppliesAndReturnsToItsDefaults) {
  GTestScript script;
  script.expectWindow<TAllJournalEntries>([&script](TAllJournalEntries& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Transaction reports for : Acme Ltd");
    // Called on opening and again after previews, with the moment named in the trace. It leaves
    // out CheckBox5 and the typed account code, which survive a preview and are checked
    // separately.
    auto defaults = [&d](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
      EXPECT_TRUE(d.find<QWidget>("FromDatePicker")->isHidden());
      EXPECT_TRUE(d.find<QWidget>("FromLabel")->isHidden());
      EXPECT_TRUE(d.find<QCheckBox>("CheckBox2")->isChecked());
      EXPECT_FALSE(d.find<QCheckBox>("CheckBox3")->isChecked());
      EXPECT_FALSE(d.find<QCheckBox>("TranCodeChkBox")->isChecked());
      EXPECT_TRUE(d.find<QWidget>("TranCodeEdit")->isHidden());
    };
    defaults("opened");
    // Fresh: every transaction up to today.
    QStringList t = preview(script, d);
    EXPECT_TRUE(t.contains("Income & Expense Report - All Journal Entries"));
    EXPECT_TRUE(t.contains("To : " + common::shortDate(QDate::currentDate())));
    EXPECT_TRUE(t.contains("Before")) << "from 1 January 1900";

    // With CheckBox3 ticked the account choice is taken off the dialog, so the two cannot be
    // combined by a user.
    d.setChecked("CheckBox3", true);
    EXPECT_TRUE(d.find<QWidget>("TranCodeChkBox")->isHidden());
    d.setChecked("CheckBox5", true);
    EXPECT_TRUE(preview(script, d).contains("Cash  Journal Audit Report"));
    defaults("after the audit preview");
    EXPECT_TRUE(d.find<QCheckBox>("CheckBox5")->isChecked()) << "keeps its state";
    // The preview before this one cleared CheckBox3 but left CheckBox5 ticked. The same box that
    // went with the audit report a moment ago now selects the unbanked cash listing, so the audit
    // choice is tested first.
    EXPECT_TRUE(
        preview(script, d).contains("Cash Transactions (not banked)  Report - All Entries"));
    d.setChecked("CheckBox5", false);

    d.setChecked("TranCodeChkBox", true);
    EXPECT_FALSE(d.find<QWidget>("TranCodeEdit")->isHidden());
    // The listing was given the code as typed, blanks and all, and listed nothing.
    d.setText("TranCodeEdit", " 410");
    // The lookup finds account 410 in spite of the leading blank, while the edit box keeps the
    // text as typed.
    EXPECT_EQ(d.find<QLabel>("TranDesc")->text(), "Materials");
    t = preview(script, d);
    EXPECT_TRUE(t.contains("Journal Audit Report - Selected Account"));
    EXPECT_TRUE(t.contains("Timber")) << t.join(u'|').toStdString();
    defaults("after the selected-account preview");
    EXPECT_EQ(d.find<QLineEdit>("TranCodeEdit")->text(), " 410");
    d.setChecked("TranCodeChkBox", true);
    EXPECT_TRUE(preview(script, d).contains("Journal Audit Report - Selected Account"))
        << "the code found stays valid";

    d.setChecked("TranCodeChkBox", true);
    // An unknown code does not stop the preview: the selected-account choice is passed over and
    // the next report that applies, the full listing, is shown.
    d.setText("TranCodeEdit", "999");
    EXPECT_EQ(d.find<QLabel>("TranDesc")->text(), "Cannot find this transaction code");
    EXPECT_TRUE(preview(script, d).contains("Income & Expense Report - All Journal Entries"));
    d.setChecked("CheckBox2", false);
    EXPECT_TRUE(
        preview(script, d).contains("Income & Expense Report - Summary of all Journal Entries"));

    d.setChecked("FromChkBox", true);
    EXPECT_FALSE(d.find<QWidget>("FromDatePicker")->isHidden());
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate::currentDate().addDays(-30));
    d.setDate("FromDatePicker", QDate(2026, 7, 1));
    // Clearing and ticking the box again discards the date just entered and goes back to 30 days
    // before today.
    d.setChecked("FromChkBox", false);
    d.setChecked("FromChkBox", true);
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate::currentDate().addDays(-30));

    // No printer: said, and the dialog stays.
    script.expectMessage(
        {.text = "There is no printer to print on.", .beep = true, .kind = ui::MessageKind::Error});
    // The failed print must leave the dialog open, or the exit click after it would have nothing
    // to close.
    d.click("PrintBtn");
    d.click("ExitBtn");
  });
  TAllJournalEntries dialog(nullptr);
  dialog.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected) << "the failed print left it open";
  EXPECT_TRUE(script.finished());
}

TEST_F(TranDialogTest, TheTaxAdjustmentSetUpRunsTheTwins) {
  GTestScript script;
  script.expectWindow<TTaxAdjJournalEntries>([&script](TTaxAdjJournalEntries& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Transaction reports (tax adjustments) for : Acme Ltd");
    EXPECT_EQ(d.find<QCheckBox>("TranCodeChkBox")->text(), "Selected Ledger Code");
    d.setChecked("FromChkBox", true);
    // Entered after the box is ticked, because ticking it puts its own date, 30 days back, into
    // the picker.
    d.setDate("FromDatePicker", QDate(2026, 7, 1));
    d.setDate("ToDatePicker", QDate(2026, 9, 30));
    const QStringList t = preview(script, d);
    EXPECT_TRUE(t.contains("Business Amount"));
    // Net business amount of the quarter: income 494.00 less 172.50 for timber and 138.00 for the
    // business share of fuel; the private drawings add nothing.
    EXPECT_TRUE(t.contains("183.50")) << t.join(u'|').toStdString();
    d.click("ExitBtn");
  });
  TTaxAdjJournalEntries dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

TEST_F(TranDialogTest, AMissingTableIsNamedAndNoReportShows) {
  // The order matters, because the folder is shared and the first table is still gone in the
  // second pass. With both missing the message must name CBAccDet, so the reverse order would fail
  // on its second pass.
  for (const char* table : {"CBActTr", "CBAccDet"}) {
    SCOPED_TRACE(table);
    // Matches on the name without its extension, so files of the table that differ only by
    // extension go as well.
    for (const auto& f : std::filesystem::directory_iterator(df.path()))
      if (f.path().stem().string() == table) std::filesystem::remove(f.path());
    GTestScript script;
    script.expectWindow<TAllJournalEntries>([&script, table](TAllJournalEntries&, Driver& d) {
      script.expectMessage({.text = QStringLiteral("The table %1 cannot be read.").arg(table),
                            .kind = ui::MessageKind::Error});
      d.click("PreviewBtn");
      d.click("ExitBtn");
    });
    TAllJournalEntries dialog(nullptr);
    dialog.iCoyCode = 1;
    ui::showModal(dialog);
    EXPECT_TRUE(script.finished());
  }
}

}  // namespace
}  // namespace reports
