#include "reports/CBActDia.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <filesystem>

#include "actuals_fixture.h"
#include "data/table.h"
#include "report/preview.h"
#include "reports/ActualsRun.h"
#include "support/report_readback.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class ActualsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::addActualsBooks(df); }
  // Previews; `whileShown` runs while the preview is open. Gives the preview's texts.
  static QStringList preview(GTestScript& script, Driver& d,
                             const std::function<void()>& whileShown = {}) {
    QStringList texts;
    script.expectModeless([&texts, whileShown](QWidget& w) {
      auto* p = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(p, nullptr);
      texts = testsupport::pageTexts(testsupport::shownPages(*p));
      if (whileShown) whileShown();
      p->reject();  // the user closes it
    });
    d.click("PreviewBtn");
    return texts;
  }
  static QStringList workRows() {
    return testsupport::rows("CBHdrAct", {"KEYCODE"}) +
           testsupport::rows("XtabAct1", {"KEYCODE", "LINENO", "ACCTCODE"});
  }
  testsupport::DataFolder df;
};

TEST_F(ActualsDialogTest, PreviewsTheRunAndRemovesItsRowsWhenThepreviewCloses) {
  const QDate start = actualsDefaultStart(QDate::currentDate());
  GTestScript script;
  script.expectWindow<TActualIncomeExpenseDiaForm>([&](TActualIncomeExpenseDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Define summarised actual expenditure report for : Acme Ltd");
    auto defaults = [&d, start](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(d.find<ui::DatePicker>("StartDatePicker")->date(), start);
      EXPECT_EQ(d.find<ui::DatePicker>("EndDatePicker")->date(), actualsEndDate(start));
      EXPECT_FALSE(d.find<QCheckBox>("ExclGSTChkBox")->isChecked());
    };
    defaults("opened");
    d.setDate("StartDatePicker", QDate(2027, 4, 1));
    EXPECT_EQ(d.find<ui::DatePicker>("EndDatePicker")->date(), QDate(2028, 3, 31));

    d.setDate("StartDatePicker", testing::kActualsStart);
    d.setChecked("ExclGSTChkBox", true);
    QStringList shown;
    const QStringList t = preview(script, d, [&shown] { shown = workRows(); });
    EXPECT_TRUE(t.contains("From  10/10/2025 to 9/10/2026")) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains("700.00")) << "the balance net of GST";
    ASSERT_EQ(shown.size(), 4);
    const QString key = shown[0];
    EXPECT_EQ(shown.mid(1), QStringList({key + "|1|200", key + "|2|410", key + "|3|620"}));
    EXPECT_TRUE(workRows().isEmpty()) << "none left once the preview closed";
    defaults("after the preview");

    // No printer: said; the rows go all the same and the dialog stays.
    script.expectMessage(
        {.text = "There is no printer to print on.", .beep = true, .kind = ui::MessageKind::Error});
    d.click("PrintBtn");
    EXPECT_TRUE(workRows().isEmpty());
    d.click("ExitBtn");
  });
  TActualIncomeExpenseDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected);
  EXPECT_TRUE(script.finished());
}

TEST_F(ActualsDialogTest, WorkTablesInUseAreSaidAndNothingIsWritten) {
  data::Connection other;
  other.connect();
  auto held = std::make_unique<data::Table>(other, QStringLiteral("XtabAct1"));
  held->setExclusive(true);
  held->open();
  GTestScript script;
  script.expectWindow<TActualIncomeExpenseDiaForm>([&](TActualIncomeExpenseDiaForm&, Driver& d) {
    script.expectMessage({.text = kActualsInUse, .beep = true});
    d.click("PreviewBtn");
    held.reset();
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(preview(script, d).contains("Balances ")) << "once released the run works";
    d.click("ExitBtn");
  });
  TActualIncomeExpenseDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(workRows().isEmpty());
}

TEST_F(ActualsDialogTest, AMissingWorkTableIsNamed) {
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (QString::fromStdString(f.path().stem().string())
            .compare(u"CBHdrAct", Qt::CaseInsensitive) == 0)
      std::filesystem::remove(f.path());
  GTestScript script;
  script.expectWindow<TActualIncomeExpenseDiaForm>(
      [&script](TActualIncomeExpenseDiaForm&, Driver& d) {
        script.expectMessage(
            {.text = "The table CBHdrAct cannot be read.", .kind = ui::MessageKind::Error});
        d.click("PreviewBtn");
        d.click("ExitBtn");
      });
  TActualIncomeExpenseDiaForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(testsupport::rowCount("XtabAct1"), 0);
}

}  // namespace
}  // namespace reports
