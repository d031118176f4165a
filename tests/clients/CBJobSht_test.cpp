/*
 * Drives the job sheet dialog as a user would and reads what its previews print. Expectations go
 * into the script before the call or click that opens the window, and their handlers then operate
 * that window, nesting where one window opens another. The fixture's rows supply the clients and
 * jobs that the dialogs look up. One test gives the dialog its client directly; the other reaches
 * it from the job card window.
 */
#include "clients/CBJobSht.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "clients/TACJobs.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Pages are asked for until page(i) gives null. A widget that is not a preview yields an empty
// list.
QStringList previewTexts(QWidget& p) {
  QStringList texts;
  auto* preview = qobject_cast<report::PreviewWindow*>(&p);
  if (!preview) return texts;
  for (int i = 0; const report::Page* page = preview->page(i); ++i)
    for (const report::PlacedItem& item : page->items)
      if (item.kind == report::ItemKind::Text && !item.text.isEmpty()) texts << item.text;
  return texts;
}

class JobSheetDialogTest : public ::testing::Test {
 protected:
  JobSheetDialogTest() {
    // AKE comes before RIMU by code and by entry, so finding RIMU in the dialog shows that the
    // given client was used rather than the first one.
    for (const char* code : {"AKE", "RIMU"}) {
      const QString link = QString(code) + "-1";
      df.addRow("Clients",
                {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}, {"FULLNAME", QString(code) + " Ltd"}});
      df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}});
    }
    for (const char* job : {"RIMU-1", "RIMU-2"})
      df.addRow("cliJobs", {{"CLICODE", "RIMU"}, {"JOBNO", job}, {"COYCODE", "1"}, {"CLIENTCOY", "RIMU-1"}});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(JobSheetDialogTest, GivenAClientItPrintsThatClientsChosenJob) {
  script.expectWindow<TJobSheetForm>([this](TJobSheetForm&, Driver& d) {
    EXPECT_TRUE(d.find<QRadioButton>("ClientRadio")->isChecked());
    EXPECT_EQ(d.text("CodeEdit"), "RIMU");
    EXPECT_EQ(d.find<QLabel>("NameLabel")->text(), "RIMU Ltd");
    d.setText("CodeEdit", "NOBODY");
    EXPECT_EQ(d.find<QLabel>("NameLabel")->text(), "Could not find that client.");
    d.setText("CodeEdit", "RIMU");
    script.expectModeless([](QWidget& p) {
      const QStringList texts = previewTexts(p);
      EXPECT_TRUE(texts.contains("RIMU Ltd"));
      EXPECT_TRUE(texts.contains("RIMU-1"));
    });
    d.click("PreviewBitBtn");
    // CodeEdit still holds RIMU here, so the second preview shows that the blank choice leaves out
    // the client and job whatever the edit says.
    d.setChecked("BlankRadio", true);
    EXPECT_TRUE(d.find<QWidget>("ClientGroup")->isHidden());
    script.expectModeless([](QWidget& p) {
      const QStringList texts = previewTexts(p);
      EXPECT_FALSE(texts.contains("RIMU Ltd"));
      EXPECT_FALSE(texts.contains("RIMU-1"));
    });
    d.click("PreviewBitBtn");
    d.click("ExitBitBtn");
  });
  TJobSheetForm dialog(nullptr);
  dialog.iCoyCode = 1;
  dialog.sCliCode = QStringLiteral("RIMU");
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

TEST_F(JobSheetDialogTest, TheJobCardWindowOpensItForItsClient) {
  script.expectWindow<TTACJobsForm>([this](TTACJobsForm&, Driver& d) {
    // The job sheet dialog has to get its client from this edit, as nothing in the test sets
    // sCliCode on it.
    d.setText("CliCodeEdit", "RIMU");
    script.expectWindow<TJobSheetForm>([](TJobSheetForm&, Driver& s) {
      EXPECT_TRUE(s.find<QRadioButton>("ClientRadio")->isChecked());
      EXPECT_EQ(s.text("CodeEdit"), "RIMU");
      s.click("ExitBitBtn");
    });
    d.click("JobSheetButton");
    d.click("ExitBitBtn");
  });
  TTACJobsForm jobs(nullptr);
  jobs.iCoyCode = 1;
  ui::showModal(jobs);
}

}  // namespace
}  // namespace clients
