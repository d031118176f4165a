#include "ui/script.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "sample_window.h"
#include "support/temp_dir.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui_script.h"

namespace ui {
namespace {

using sample::TSampleChildForm;
using sample::TSampleForm;

// A Script that keeps its failures for the test to read instead of failing it.
struct SpyScript {
  QStringList seen;
  Script script{[this](const QString& t) { seen << t; }};
};

TEST(Script, UnexpectedMessageFailsTheTestWithItsText) {
  EXPECT_NONFATAL_FAILURE(
      {
        testing::GTestScript script;
        beep();
        error(nullptr, "Unable to open all tables! Failed on  Debtors", Buttons::Cancel);
      },
      "unexpected error \"Unable to open all tables! Failed on  Debtors\"");
}

TEST(Script, UnexpectedWindowFailsWithItsClassAndIsNotRun) {
  testsupport::ScopedProgramFolders folders;
  EXPECT_NONFATAL_FAILURE(
      {
        testing::GTestScript script;
        TSampleChildForm child(nullptr);
        child.setWindowTitle("Notes");
        EXPECT_EQ(showModal(child), QDialog::Rejected);
        EXPECT_EQ(child.activations, 0);
      },
      "unexpected window sample::TSampleChildForm \"Notes\"");
}

TEST(Script, UnexpectedQuestionsGetTheCautiousAnswer) {
  SpyScript spy;
  EXPECT_FALSE(askYesNo(nullptr, "Delete this item?"));
  EXPECT_FALSE(askOkCancel(nullptr, "Connect backup media. Click 'Ok' when ready."));
  EXPECT_FALSE(openFileName(nullptr, "Load", "*.csv").has_value());
  EXPECT_FALSE(openDocument("/help/fieldwise.pdf"));
  ASSERT_EQ(spy.seen.size(), 4);
  EXPECT_EQ(spy.seen[0], "unexpected question \"Delete this item?\"");
  EXPECT_EQ(spy.script.failures().size(), 4u);
}

TEST(Script, MismatchesAreReported) {
  struct Case {
    const char* name;
    ExpectedMessage expected;
    bool beeped;
    const char* failure;  // empty: none
  };
  const Case cases[] = {
      {"same", {.text = "Saved.", .beep = true, .kind = MessageKind::Plain}, true, ""},
      {"other text", {.text = "Saved"}, false, "plain message \"Saved.\" shown where \"Saved\""},
      {"no beep", {.text = "Saved.", .beep = true}, false, "came without a beep"},
      {"extra beep", {.text = "Saved.", .beep = false}, true, "came with a beep"},
      {"other kind", {.text = "Saved.", .kind = MessageKind::Error}, false, "expected as a error"},
      {"answer not offered",
       {.text = "Saved.", .answer = Answer::Yes},
       false,
       "does not offer the scripted answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpyScript spy;
    spy.script.expectMessage(c.expected);
    if (c.beeped) beep();
    showMessage(nullptr, "Saved.");
    if (*c.failure == 0) {
      EXPECT_TRUE(spy.seen.isEmpty()) << spy.seen.join('\n').toStdString();
    } else {
      ASSERT_EQ(spy.seen.size(), 1);
      EXPECT_TRUE(spy.seen[0].contains(c.failure)) << spy.seen[0].toStdString();
    }
  }
}

TEST(Script, ABeepBeforeAnotherInteractionDoesNotCountForTheNextMessage) {
  SpyScript spy;
  spy.script.expectOpenFile(std::nullopt);
  spy.script.expectMessage({.text = "No file chosen.", .beep = false});
  beep();
  EXPECT_FALSE(openFileName(nullptr, "Load", "").has_value());
  showMessage(nullptr, "No file chosen.");
  EXPECT_TRUE(spy.seen.isEmpty()) << spy.seen.join('\n').toStdString();
  EXPECT_EQ(spy.script.beeps(), 1);
}

TEST(Script, ExpectationsNotMetAreReportedWhenTheScriptEnds) {
  QStringList seen;
  {
    Script script([&seen](const QString& t) { seen << t; });
    script.expectMessage({.text = "Korvin set up is not complete."});
    script.expectWindow<TSampleChildForm>(QDialog::Accepted);
  }
  EXPECT_EQ(seen, QStringList({"expected but not shown: message \"Korvin set up is not complete.\"",
                               "expected but not shown: window sample::TSampleChildForm"}));
}

TEST(Script, DriverRefusesWhatAUserCouldNotDo) {
  testsupport::ScopedProgramFolders folders;
  SpyScript spy;
  spy.script.expectWindow<TSampleForm>(QDialog::Rejected, [](TSampleForm&, Driver& d) {
    d.click("SaveBtn");  // disabled while browsing
    d.click("NoSuchBtn");
    d.setText("DBGrid1", "x");  // takes no text
    d.setText("NameEdit", "A name longer than twenty characters");
    EXPECT_EQ(d.text("NameEdit"), "A name longer than t") << "typing stops at the maximum";
  });
  TSampleForm form(nullptr);
  showModal(form);
  ASSERT_EQ(spy.seen.size(), 3) << spy.seen.join('\n').toStdString();
  EXPECT_EQ(spy.seen[0], "sample::TSampleForm: button \"SaveBtn\" is disabled");
  EXPECT_EQ(spy.seen[1], "sample::TSampleForm: no widget named \"NoSuchBtn\"");
  EXPECT_EQ(spy.seen[2], "sample::TSampleForm: \"DBGrid1\" takes no text");
}

TEST(Script, AWindowLeftOpenWithoutAResultFails) {
  testsupport::ScopedProgramFolders folders;
  SpyScript spy;
  spy.script.expectWindow<TSampleChildForm>([](TSampleChildForm&) {});
  TSampleChildForm child(nullptr);
  EXPECT_EQ(showModal(child), QDialog::Rejected);
  EXPECT_FALSE(child.isShowing());
  ASSERT_EQ(spy.seen.size(), 1);
  EXPECT_EQ(spy.seen[0], "window sample::TSampleChildForm was left open");
}

TEST(Script, PlatformServicesAnswerFromTheScript) {
  testing::GTestScript script;
  script.expectOpenFile("/tmp/prices.csv");
  script.expectFolder("/media/usb/backup");
  script.expectFolder(std::nullopt);
  script.expectOpenDocument("/opt/fieldwise/TQXCash.pdf");
  script.setPrinters({{"Brother QL-570", "Office laser"}, "Office laser"});
  script.setDrives({{"/", "root", 1000, false}, {"/media/usb", "USB", 50, true}});

  EXPECT_EQ(openFileName(nullptr, "Select CSV file to load from", "Comma delimited (*.csv)|*.CSV"),
            "/tmp/prices.csv");
  EXPECT_EQ(chooseFolder(nullptr, "Setting export destination"), "/media/usb/backup");
  EXPECT_FALSE(chooseFolder(nullptr, "Setting export destination").has_value());
  EXPECT_TRUE(openDocument("/opt/fieldwise/TQXCash.pdf"));
  EXPECT_EQ(printers().defaultName, "Office laser");
  EXPECT_EQ(printers().names.size(), 2);
  ASSERT_EQ(drives().size(), 2u);
  EXPECT_TRUE(drives()[1].removable);
}

// Posted work waits for runPosted and runs in order, with what it posts in turn; work whose
// context is gone is dropped.
TEST(Script, PostedWorkRunsWhenTold) {
  testing::GTestScript script;
  QStringList ran;
  QObject kept;
  auto* gone = new QObject;
  post(&kept, [&] {
    ran << "first";
    post(&kept, [&] { ran << "posted by first"; });
  });
  post(gone, [&] { ran << "gone"; });
  post(&kept, [&] { ran << "second"; });
  delete gone;
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(script.runPosted(1), 1);
  EXPECT_EQ(ran, QStringList({"first"}));
  EXPECT_EQ(script.runPosted(), 2);
  EXPECT_EQ(ran, QStringList({"first", "second", "posted by first"}));
  EXPECT_FALSE(script.hasPosted());
}

}  // namespace
}  // namespace ui
