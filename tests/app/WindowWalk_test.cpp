// Every window the main window reaches, walked as a user who presses every button would: each
// window class met is looked at once, in the state it opens in, and every button of it that is
// enabled or shown must have something connected to it. Buttons that may stay dead are named
// below with the reason; any other one fails the test with its window, name and caption, so a new
// button cannot be left unwired without this test saying so.
//
// The walk answers every question with the cautious answer (No, Cancel), cancels every file and
// folder dialog, offers one drive inside the test's folders, looks at every window shown beside
// its owner and closes it, and presses each window's buttons in their order, leaving out those
// that only close it. A button that starts an entry ("New", "Edit") is followed by the buttons
// the entry enables (its pickers, then Save), then by Escape, which cancels what is left of it,
// so the buttons after it are reached too. The data folder holds one of each thing the hubs list
// (a client, a supplier, a stock item in clothing mode, ...), so the windows that open on a row
// are reached as well.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QRadioButton>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/CBCoyOps.h"
#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace app {
namespace {

// Window class and button name, with why the button may have nothing connected.
const std::map<QString, QString> kMayStayDead = {
    {QStringLiteral("gst::TJournalTransForm/HelpBitBtn"),
     QStringLiteral("the program has no help files (README)")},
};

// Captions of buttons that only close their window; the walk closes windows itself.
const QStringList kCloses = {"Exit", "Close", "Back", "Cancel", "No", "Shutdown", "Quit"};
// Captions of buttons that finish a window's work: pressed after the others.
const QStringList kFinishes = {"OK", "Ok", "Select", "Done", "Finish", "Save"};

// QObject::isSignalConnected is protected; a pointer to it taken through a subclass is not.
struct SignalPeek : QAbstractButton {
  static bool connected(const QAbstractButton& b, const QMetaMethod& signal) {
    return (b.*(&SignalPeek::isSignalConnected))(signal);
  }
};

bool wired(const QAbstractButton& b) {
  for (const QMetaMethod& s : {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                               QMetaMethod::fromSignal(&QAbstractButton::pressed),
                               QMetaMethod::fromSignal(&QAbstractButton::released),
                               QMetaMethod::fromSignal(&QAbstractButton::toggled)})
    if (SignalPeek::connected(b, s)) return true;
  return false;
}

QString caption(const QAbstractButton& b) { return b.text().remove(u'&').trimmed(); }

class Walker : public ui::Script {
 public:
  // The script's own complaints (a window that refuses the walk's close while an entry stays
  // open) are not what the walk looks for.
  Walker() : ui::Script([](const QString&) {}) {}

  // Looks at `root`'s buttons and presses them; `window` is root when it is one of ours.
  void walk(QWidget& root, ui::Window* window) {
    const QString cls = QString::fromLatin1(root.metaObject()->className());
    reached.insert(cls);
    look(root, cls);
    QList<QPointer<QAbstractButton>> now, late;
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
      if (b->window() != &root || b->objectName().isEmpty() || qobject_cast<QCheckBox*>(b) ||
          qobject_cast<QRadioButton*>(b) || kCloses.contains(caption(*b)))
        continue;
      (kFinishes.contains(caption(*b)) ? late : now) << b;
    }
    for (const auto& list : {now, late})
      for (const QPointer<QAbstractButton>& b : list) {
        if (!press(root, window, b) || !window || window->editState().browsing()) continue;
        // An entry was started: what it enables (its pickers, then Save) is pressed.
        for (const auto& inEntry : {now, late})
          for (const QPointer<QAbstractButton>& e : inEntry)
            if (e != b && window->isShowing() && !window->editState().browsing())
              press(root, window, e);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        if (window->isShowing()) QApplication::sendEvent(window, &escape);
      }
  }

  int showModal(ui::Window& w) override {
    const QString cls = QString::fromLatin1(w.metaObject()->className());
    if (!shown_.insert(cls).second) return QDialog::Rejected;  // looked at once is enough
    expectWindow<ui::Window>(QDialog::Rejected, [this](ui::Window& win) { walk(win, &win); });
    return ui::Script::showModal(w);
  }
  ui::Answer message(QWidget*, const ui::Message& m) override {
    switch (m.buttons) {
      case ui::Buttons::YesNo:
        return ui::Answer::No;
      case ui::Buttons::Cancel:
      case ui::Buttons::OkCancel:
        return ui::Answer::Cancel;
      case ui::Buttons::Ok:
        break;
    }
    return ui::Answer::Ok;
  }
  std::optional<QString> openFileName(QWidget*, const ui::FileRequest&) override { return {}; }
  std::optional<QString> saveFileName(QWidget*, const ui::FileRequest&, QString*) override {
    return {};
  }
  std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&) override {
    return {};
  }
  bool openDocument(const QString&) override { return false; }
  void showModeless(QWidget& w) override {
    const QString cls = QString::fromLatin1(w.metaObject()->className());
    if (shown_.insert(cls).second) {
      reached.insert(cls);
      look(w, cls);
    }
    w.close();
  }

  std::set<QString> reached;  // the classes of the windows looked at
  QStringList dead;           // "window/button "caption"" of each button found dead
  std::set<QString> excused;  // the named buttons met dead

 private:
  void look(QWidget& root, const QString& cls) {
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
      if (b->window() != &root || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        continue;
      if (!b->isEnabled() && !b->isVisibleTo(&root)) continue;  // neither offered nor seen
      if (wired(*b)) continue;
      const QString key = cls + u'/' + b->objectName();
      if (kMayStayDead.contains(key))
        excused.insert(key);
      else
        dead << key + QStringLiteral(" \"%1\"").arg(caption(*b));
    }
  }
  // Presses `b` when a user could; true when it was pressed.
  static bool press(QWidget& root, ui::Window* window, const QPointer<QAbstractButton>& b) {
    if (!b || (window && !window->isShowing())) return false;
    if (!b->isEnabled() || !b->isVisibleTo(&root)) return false;
    b->click();
    return true;
  }

  std::set<QString> shown_;
};

TEST(WindowWalk, EveryButtonOfEveryWindowReachedDoesSomething) {
  testsupport::DataFolder df;
  df.addRow("Clients", {{"COYCODE", "1"},
                        {"CLICODE", "KAURI"},
                        {"CLIENTCOY", "KAURI-1"},
                        {"LNAME", "Kauri"},
                        {"FULLNAME", "Ana Kauri"}});
  df.addRow("Cliwip", {{"COYCODE", "1"}, {"CLICODE", "KAURI"}, {"CLIENTCOY", "KAURI-1"}});
  df.addRow("CBSupp",
            {{"COYNO", 1}, {"SUPPCODE", "ACME"}, {"SUPPCOY", "1-ACME"}, {"BUSNAME", "Acme Ltd"}});
  df.addRow("StkLine",
            {{"COYCODE", 1}, {"CNTRLCODE", "HW"}, {"STKCOY", "HW-1"}, {"STKDESC", "Hardware"}});
  df.addRow("StckGrp", {{"COYCODE", 1},
                        {"CNTRLCODE", "HW"},
                        {"STKCOY", "HW-1"},
                        {"STKGRP", "NAILS"},
                        {"GRPDESC", "Nails"}});
  df.addRow("Materials", {{"COYCODE", 1},
                          {"MATCODE", "NAIL50"},
                          {"MATCODECOY", "NAIL50-1"},
                          {"MATDESC", "Nails 50mm"},
                          {"STKLINE", "HW"},
                          {"STKGROUP", "NAILS"},
                          {"SUPPCODE", "ACME"},
                          {"MATACTIVE", 1},
                          {"NOITEMS", 10}});
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "SALES"},
                         {"LINKCODE", "0"},
                         {"FULLCODE", "0-SALES"},
                         {"TYPECODE", "INC"},
                         {"DESCR", "Sales"}});
  df.addRow("CBJournal",
            {{"COYCODE", 1}, {"JCODE", "ACCR"}, {"JCODECOY", "ACCR-1"}, {"JDESC", "Accruals"}});
  for (const char* companion : {"KNGlobal", "CBLoyalty", "CBCustDisc"}) df.createTable(companion);
  df.addRow("KNGlobal", {{"CLOTHING", 1}});
  {
    data::Connection conn;
    conn.connect();
    namespace CBCntrl = data::tables::CBCntrl;
    data::Table company(conn, CBCntrl::kTable, CBCntrl::COYCODE);
    company.open();
    company.edit();
    company.setValue(CBCntrl::BUSNAME, QStringLiteral("Harbour Joinery"));
    company.post();
  }
  Walker walker;
  // Folder choosers and backups start on this one drive, inside the test's folders.
  const std::filesystem::path drive = df.home() / "drive";
  std::filesystem::create_directories(drive);
  walker.setDrives(
      {{QString::fromStdString(drive.string()), QStringLiteral("USB"), 1 << 30, true}});
  TCBCoyOpsForm main;
  main.formShow();
  main.formActivate();
  walker.walk(main, nullptr);
  main.close();

  // The walk got everywhere it should: each hub, and windows several levels down.
  for (const char* cls :
       {"cashbook::TCBCashTranForm", "stock::TMaterialsForm", "stock::TStockConfigForm",
        "stock::TMatAuditRptForm", "stock::TDetAuditRptForm", "stock::TStockGroupListForm",
        "clients::TKNDiscountsForm", "clients::TWarrMainForm", "gst::TJournalTransForm",
        "reports::TCBReportsForm", "suppliers::TSupplierViewForm", "tools::TCBToolsForm"})
    EXPECT_TRUE(walker.reached.contains(QString::fromLatin1(cls))) << cls;
  for (const auto& [button, why] : kMayStayDead)
    EXPECT_TRUE(walker.excused.contains(button))
        << button.toStdString() << " is named as dead (" << why.toStdString()
        << ") but was not met so: take it off the list";
  EXPECT_EQ(walker.dead.join(u'\n').toStdString(), "")
      << "buttons offered with nothing connected (" << walker.reached.size() << " windows)";
}

}  // namespace
}  // namespace app
