#include "ui/window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <fstream>
#include <iterator>
#include <string>

#include "common/ini_file.h"
#include "sample_window.h"
#include "support/temp_dir.h"
#include "ui/factories.h"
#include "ui/messages.h"
#include "ui/script.h"
#include "ui_script.h"

namespace ui {
namespace {

using sample::TSampleChildForm;
using sample::TSampleForm;
using testing::GTestScript;

class WindowTest : public ::testing::Test {
 protected:
  testsupport::ScopedProgramFolders folders_;
};

TEST_F(WindowTest, SampleWindowChoosesARowAndHandsItBack) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock list for:  company 7") << "activation read iCoyCode";
    d.click("DBNavigator1Next");
    d.click("DBNavigator1Next");
    d.click("SelectBtn");
  });
  script.expectMessage({.text = "Select WASHER?",
                        .answer = Answer::Yes,
                        .beep = false,
                        .kind = MessageKind::Question,
                        .buttons = Buttons::YesNo});
  TSampleForm form(nullptr);
  form.iCoyCode = 7;
  EXPECT_EQ(showModal(form), QDialog::Accepted);
  EXPECT_TRUE(form.bSelected);
  EXPECT_EQ(form.CodeHolder, "WASHER");
}

TEST_F(WindowTest, AnswerNoKeepsTheWindowOpenUntilExit) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm&, Driver& d) {
    d.click("SelectBtn");
    d.click("ExitBtn");
  });
  script.expectMessage({.text = "Select BOLT?", .answer = Answer::No});
  TSampleForm form(nullptr);
  EXPECT_EQ(showModal(form), QDialog::Rejected);
}

TEST_F(WindowTest, RefusesToCloseWhileAddingWithItsOwnMessage) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm& w, Driver& d) {
    d.click("NewBtn");
    d.click("ExitBtn");
    EXPECT_TRUE(w.isShowing()) << "refused while adding";
    EXPECT_TRUE(w.editState().adding());
    d.click("SaveBtn");  // empty name: refused, still adding
    EXPECT_TRUE(w.editState().adding());
    d.setText("NameEdit", "Coach bolt");
    d.click("SaveBtn");
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBtn");
  });
  script.expectMessage(
      {.text = "Save or cancel the item first.", .beep = true, .kind = MessageKind::Plain});
  script.expectMessage({.text = "Enter the item's name.", .beep = true});
  TSampleForm form(nullptr);
  EXPECT_EQ(showModal(form), QDialog::Rejected);
  EXPECT_FALSE(form.isShowing());
}

TEST_F(WindowTest, AnExceptionInASlotIsShownAsAnErrorAndTheStateStays) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm& w, Driver& d) {
    d.click("NewBtn");
    d.setText("NameEdit", "THROW");
    d.click("SaveBtn");
    EXPECT_TRUE(w.editState().adding()) << "a failed save stays adding";
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  script.expectMessage(
      {.text = "Disk full on Materials.dbf", .beep = true, .kind = MessageKind::Error});
  TSampleForm form(nullptr);
  showModal(form);
}

// A row or table another user held said "Materials: Record is in use by another user" or
// "Materials is in use by another user. Try again.", and neither said what had not been done.
TEST_F(WindowTest, ATableHeldByAnotherUserIsReportedWithTheButtonThatFailed) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm&, Driver& d) {
    d.click("NewBtn");
    d.setText("NameEdit", "HELD");
    d.click("SaveBtn");
    d.click("CancelBtn");
    d.click("ExitBtn");
  });
  script.expectMessage(
      {.text = "'Save' did not go through: Materials is in use by another user. Try again.",
       .beep = true,
       .kind = MessageKind::Error});
  TSampleForm form(nullptr);
  showModal(form);
}

TEST_F(WindowTest, ActivationRunsPerShowingAndAfterAPreviewButNotAfterWhatWasShownAbove) {
  GTestScript script;
  script.expectWindow<TSampleForm>([&script](TSampleForm& w, Driver& d) {
    EXPECT_EQ(w.activations, 1);
    script.expectWindow<TSampleChildForm>([](TSampleChildForm& c, Driver& cd) {
      EXPECT_EQ(c.sNote, "Hex");
      cd.click("OkBtn");
    });
    d.setText("NameEdit", "Hex");
    d.click("ChildBtn");
    EXPECT_EQ(w.childActivations, 1) << "the child window ran its own activation";
    script.expectMessage({.text = "Select BOLT?", .answer = Answer::No});
    d.click("SelectBtn");
    EXPECT_EQ(w.activations, 1) << "not again after a window or question above it";
    reactivate(w);  // a report preview it opened closed
    EXPECT_EQ(w.activations, 2);
    d.click("ExitBtn");
  });
  TSampleForm form(nullptr);
  showModal(form);
  reactivate(form);
  EXPECT_EQ(form.activations, 2) << "a closed window is not activated";

  script.expectWindow<TSampleForm>(QDialog::Accepted);
  EXPECT_EQ(showModal(form), QDialog::Accepted) << "the script's result closes it";
  EXPECT_EQ(form.activations, 3) << "the next showing activates again";
}

TEST_F(WindowTest, GeometryRecordIsWrittenAtCloseAndReadAtShow) {
  {
    GTestScript script;
    script.expectWindow<TSampleForm>([](TSampleForm& w, Driver& d) {
      w.move(40, 50);
      w.resize(600, 320);
      d.click("ExitBtn");
    });
    TSampleForm form(nullptr);
    showModal(form);
  }
  const common::IniFile ini = common::programIni("TQXCash.ini");
  EXPECT_EQ(ini.readInteger(u"SampleForm", u"Left", -1), 40);
  EXPECT_EQ(ini.readInteger(u"SampleForm", u"Top", -1), 50);
  EXPECT_EQ(ini.readInteger(u"SampleForm", u"Width", -1), 600);
  EXPECT_EQ(ini.readInteger(u"SampleForm", u"Height", -1), 320);
  EXPECT_EQ(ini.readInteger(u"SampleForm", u"State", -1), 0);

  common::programIni("TQXCash.ini").writeInteger(u"SampleForm", u"Left", 70);
  GTestScript script;
  script.expectWindow<TSampleForm>(QDialog::Rejected, [](TSampleForm& w) {
    EXPECT_EQ(w.pos(), QPoint(70, 50));
    EXPECT_EQ(w.size(), QSize(600, 320));
  });
  TSampleForm form(nullptr);
  showModal(form);
}

// A position stored for a monitor that has gone left the window where nobody could see it.
TEST_F(WindowTest, GeometryRecordOffEveryScreenIsBroughtOntoIt) {
  std::ofstream(folders_.home() / "TQXCash.ini", std::ios::binary)
      << "[SampleForm]\r\nLeft=-4000\r\nTop=70000\r\nWidth=300\r\nHeight=200\r\n";
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  GTestScript script;
  script.expectWindow<TSampleForm>(QDialog::Rejected, [&screen](TSampleForm& w) {
    // The stored size is smaller than the window is built at (520 x 300): stored before the
    // window grew, it would cut off what was added, so the built size stands.
    EXPECT_EQ(w.pos(), QPoint(screen.left(), screen.bottom() + 1 - 300));
    EXPECT_EQ(w.size(), QSize(520, 300));
  });
  TSampleForm form(nullptr);
  showModal(form);
}

// Geometry is written at every close; a file that cannot be read whole (here UTF-16) is left as
// it is, and the user hears of it once in a run, not at every window.
TEST_F(WindowTest, GeometryFileThatCannotBeReadIsKeptAndToldOfOnce) {
  const auto path = folders_.home() / "TQXCash.ini";
  const std::string utf16("\xFF\xFE[\0A\0]\0\r\0\n\0", 12);
  std::ofstream(path, std::ios::binary) << utf16;
  GTestScript script;
  for (int close = 0; close < 2; ++close) {
    script.expectWindow<TSampleForm>([](TSampleForm&, Driver& d) { d.click("ExitBtn"); });
    if (close == 0)
      script.expectMessage({.text = "Settings were not saved in \"" +
                                    QString::fromStdString(path.string()) +
                                    "\": the file is saved as Unicode (UTF-16), so it cannot be "
                                    "read whole. It was left as it is; save it as ANSI text, or "
                                    "remove it, to keep settings in it again.",
                            .kind = MessageKind::Warning});
    TSampleForm form(nullptr);
    showModal(form);
    script.verify();
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), utf16);
}

// A window the platform gives no close box ignored the close box a desktop draws anyway.
TEST_F(WindowTest, CloseBoxDoesWhatExitDoesAndEscapeOnlyWithACancelButton) {
  GTestScript script;
  script.expectWindow<TSampleForm>([](TSampleForm& w) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(w.isShowing()) << "no cancel button: Escape does nothing";
    w.findChild<QPushButton*>("NewBtn")->click();
    QCloseEvent refused;
    QApplication::sendEvent(&w, &refused);
    EXPECT_TRUE(w.isShowing()) << "refused while adding";
    w.findChild<QPushButton*>("CancelBtn")->click();
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(w.isShowing());
  });
  script.expectMessage({.text = "Save or cancel the item first.", .beep = true});
  TSampleForm form(nullptr);
  EXPECT_EQ(showModal(form), QDialog::Rejected);

  script.expectWindow<TSampleForm>([](TSampleForm& w) {
    w.setCancelButton(w.findChild<QPushButton*>("ExitBtn"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.isShowing()) << "Escape presses the cancel button";
  });
  EXPECT_EQ(showModal(form), QDialog::Rejected);

  script.expectWindow<TSampleForm>([](TSampleForm& w) {
    auto* exit = w.findChild<QPushButton*>("ExitBtn");
    w.setCancelButton(exit);
    exit->hide();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(w.isShowing()) << "a hidden cancel button is not pressed";
    exit->show();
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.isShowing());
  });
  EXPECT_EQ(showModal(form), QDialog::Rejected);
}

TEST_F(WindowTest, FocusHighlightFollowsTheFocus) {
  GTestScript script;
  script.expectWindow<TSampleForm>(QDialog::Rejected, [](TSampleForm& w, Driver& d) {
    auto base = [&w](const char* name) {
      return w.findChild<QWidget*>(name)->palette().color(QPalette::Base);
    };
    const QColor window = base("NameEdit");
    d.focus("NameEdit");
    EXPECT_EQ(base("NameEdit"), QColor(0xA6, 0xCA, 0xF0));
    d.setText("GSTEdit", "123456789");
    EXPECT_EQ(base("NameEdit"), window);
    EXPECT_EQ(base("GSTEdit"), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(d.text("GSTEdit"), "123-456-789");
  });
  TSampleForm form(nullptr);
  showModal(form);
}

// The company window's template "Name" was not selected when the window put the focus on it, so
// typing over it gave "NameKowhai Plumbing Ltd".
TEST_F(WindowTest, AFieldTheWindowFocusesSelectsItsText) {
  GTestScript script;
  script.expectWindow<TSampleForm>(QDialog::Rejected, [](TSampleForm& w) {
    auto* e = w.findChild<QLineEdit*>("NameEdit");
    e->setText(QStringLiteral("Name"));
    e->deselect();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(e, &in);
    EXPECT_EQ(e->selectedText(), "Name");
  });
  TSampleForm form(nullptr);
  showModal(form);
}

// A window that gave the focus as it opened (the cheque window on a new payment) had it arrive
// as the window became active, unselected: the first key was added to the account number shown.
TEST_F(WindowTest, AFieldFocusedAsTheWindowOpensSelectsItsTextButNotTextTyped) {
  GTestScript script;
  script.expectWindow<TSampleForm>(QDialog::Rejected, [](TSampleForm& w) {
    auto* e = w.findChild<QLineEdit*>("NameEdit");
    e->setText(QStringLiteral("12-3140-0123456-00"));
    e->deselect();
    QFocusEvent opened(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e, &opened);
    EXPECT_EQ(e->selectedText(), "12-3140-0123456-00");

    // Back from another window to what the user typed: the cursor stays where it was.
    e->deselect();
    e->setModified(true);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e, &back);
    EXPECT_EQ(e->selectedText(), "");
  });
  TSampleForm form(nullptr);
  showModal(form);
}

// Enter in a field of the ledger-account settings pressed "Audit", the first button in the tab
// order, which Qt had made the default as the window showed.
TEST_F(WindowTest, EnterPressesOnlyTheDefaultTheWindowChose) {
  Window w(nullptr);
  makeEdit(&w, "CodeEdit", {8, 8, 100, 22});
  auto* audit = makeButton(&w, "AuditBtn", QStringLiteral("Audit"), {8, 40, 80, 26});
  auto* save = makeButton(&w, "SaveBtn", QStringLiteral("Save"), {96, 40, 80, 26});
  w.show();
  EXPECT_FALSE(audit->isDefault());
  EXPECT_FALSE(save->isDefault());
  w.hide();
  save->setDefault(true);
  w.show();
  EXPECT_TRUE(save->isDefault());
  EXPECT_FALSE(audit->isDefault());
  w.hide();
}

// Enter in the stock window's search box pressed Add: a click had given Add the focus once, and
// Qt keeps the first button that takes the focus as the default of a window that chose none.
TEST_F(WindowTest, EnterInAFieldPressesNoButtonThatOnceHadTheFocus) {
  for (const bool withDefault : {false, true}) {
    SCOPED_TRACE(withDefault ? "Save chosen as default" : "no default chosen");
    Window w(nullptr);
    auto* edit = makeEdit(&w, "CodeEdit", {8, 8, 100, 22});
    auto* add = makeButton(&w, "AddBtn", QStringLiteral("Add"), {8, 40, 80, 26});
    auto* save = makeButton(&w, "SaveBtn", QStringLiteral("Save"), {96, 40, 80, 26});
    save->setDefault(withDefault);
    int adds = 0, saves = 0;
    QObject::connect(add, &QPushButton::clicked, [&] { ++adds; });
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    w.show();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(add, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(add, &out);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(adds, 0);
    EXPECT_EQ(saves, withDefault ? 1 : 0);
    w.hide();
  }
}

}  // namespace
}  // namespace ui
