#include "ui/record_buttons.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/record_page.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace ui {
namespace {

using ui::testing::GTestScript;

// One page of names kept in memory: the record editor a maintenance window would have.
class NamesPage : public RecordPage {
 public:
  // The second page's controls carry a "2" in their names.
  NamesPage(Window& w, const char* name, QStringList rows, bool second = false)
      : RecordPage(w, name), rows(rows) {
    key = makeEdit(this, second ? "Key2Edit" : "KeyEdit", {8, 8, 100, 22});
    text = makeEdit(this, second ? "Text2Edit" : "TextEdit", {8, 38, 200, 22});
    list =
        makeButton(this, second ? "List2Btn" : "ListBtn", QStringLiteral("..."), {220, 8, 26, 22});
    keyFields({key});
    entryFields({text});
    browseControls({list});
    QObject::connect(text, &QLineEdit::textChanged, this, [this] {
      if (!editState().isFilling()) ++typed;
    });
  }

  void showRecord() override {
    key->setText(rows.value(current));
    text->setText(rows.value(current).toLower());
  }
  bool mayEdit() override {
    if (!rows.isEmpty()) return true;
    refuse(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  void clearRecord() override {
    key->clear();
    text->setText(QStringLiteral("default"));
  }
  bool saveRecord(bool adding) override {
    if (key->text() == u"THROW") throw std::runtime_error("Disk full on Names.dbf");
    if (key->text().isEmpty()) return false;
    if (adding) {
      rows << key->text();
      current = int(rows.size()) - 1;
    }
    return true;
  }
  bool deleteRecord() override {
    if (rows.isEmpty() || !askYesNo(this, QStringLiteral("Delete ") + rows[current] + u'?'))
      return false;
    rows.removeAt(current);
    current = 0;
    return true;
  }
  [[nodiscard]] bool entryValid() const override { return !key->text().startsWith(u'-'); }
  QWidget* firstField(EditMode mode) override { return mode == EditMode::Adding ? key : text; }

  QStringList rows;
  int current = 0;
  int typed = 0;  // changes of the text field that were not a row being shown
  QLineEdit* key = nullptr;
  QLineEdit* text = nullptr;
  QPushButton* list = nullptr;
};

class TNamesForm : public Window {
 public:
  explicit TNamesForm(QWidget* owner) : Window(owner) {
    setCloseRefusal(QStringLiteral("Save or cancel first."));
    pages = new PageControl(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setGeometry(0, 0, 300, 200);
    first = new NamesPage(*this, "FirstPage", {"ANN", "BOB"});
    second = new NamesPage(*this, "SecondPage", {}, true);
    pages->addTab(first, QStringLiteral("First"));
    pages->addTab(second, QStringLiteral("Second"));
    pages->addTab(new QWidget, QStringLiteral("Later"));
    pages->setTabEnabled(2, false);
    pages->addTab(new QWidget, QStringLiteral("Notes"));
    buttons = new RecordButtons(*this,
                                {{RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                                 {RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                                 {RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                                 {RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                                 {RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                                 {RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                                {310, 10, 80, 26}, {0, 30});
    buttons->setSaveRefusal(QStringLiteral("Save did not succeed."));
    bound = new RecordPages(*pages, *buttons);
    QObject::connect(buttons, &RecordButtons::saved, this, [this](bool added) {
      ++saves;
      lastAdded = added;
    });
  }

  NamesPage* first = nullptr;
  NamesPage* second = nullptr;
  PageControl* pages = nullptr;
  RecordButtons* buttons = nullptr;
  RecordPages* bound = nullptr;
  int saves = 0;
  bool lastAdded = false;

 protected:
  void onActivate() override { buttons->showRecord(); }
};

QString enabledButtons(Driver& d) {
  QString out;
  for (const char* n :
       {"ExitBitBtn", "NewBitBtn", "EditBitBtn", "CancelBitBtn", "SaveBitBtn", "DeleteBitBtn"})
    if (d.find<QPushButton>(QString::fromLatin1(n))->isEnabled())
      out += QString::fromLatin1(n).left(2);
  return out;
}

TEST(RecordButtons, EnableButtonsAndFieldsByModeAndSaveOnlyWhileTheEntryIsValid) {
  GTestScript script;
  script.expectWindow<TNamesForm>([](TNamesForm& w, Driver& d) {
    EXPECT_EQ(enabledButtons(d), "ExNeEdDe");
    EXPECT_FALSE(w.first->key->isEnabled());
    EXPECT_FALSE(w.first->text->isEnabled());
    EXPECT_TRUE(w.first->list->isEnabled());
    EXPECT_EQ(w.first->key->text(), "ANN") << "activation shows the row";

    d.click("EditBitBtn");
    EXPECT_EQ(enabledButtons(d), "CaSa");
    EXPECT_FALSE(w.first->key->isEnabled()) << "a stored key stays";
    EXPECT_TRUE(w.first->text->isEnabled());
    EXPECT_FALSE(w.first->list->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.first->text);
    EXPECT_FALSE(w.pages->isTabEnabled(1)) << "the page in front cannot be left";
    d.click("CancelBitBtn");

    d.click("NewBitBtn");
    EXPECT_TRUE(w.first->key->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.first->key);
    EXPECT_EQ(w.first->text->text(), "default");
    EXPECT_EQ(w.first->typed, 0) << "filled fields are not typing";
    d.setText("KeyEdit", "-X");
    w.buttons->update();
    EXPECT_EQ(enabledButtons(d), "Ca") << "Save waits for a valid entry";
    d.setText("KeyEdit", "CAT");
    w.buttons->update();
    d.setText("TextEdit", "typed");
    EXPECT_GT(w.first->typed, 0);
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(w.saves, 1);
    EXPECT_TRUE(w.lastAdded);
    EXPECT_EQ(w.first->rows, (QStringList{"ANN", "BOB", "CAT"}));
    EXPECT_EQ(w.first->text->text(), "cat") << "the saved row is shown again";
    EXPECT_TRUE(w.pages->isTabEnabled(1));
    EXPECT_FALSE(w.pages->isTabEnabled(2)) << "a page not in use stays off";
    EXPECT_EQ(w.focusWidget(), w.buttons->button(RecordAction::Edit))
        << "not Delete, where the disabled Save would have passed the focus";
    d.click("ExitBitBtn");
  });
  TNamesForm form(nullptr);
  EXPECT_EQ(showModal(form), QDialog::Rejected);
}

TEST(RecordButtons, RefusalsKeepTheModeAndSayWhy) {
  GTestScript script;
  script.expectWindow<TNamesForm>([](TNamesForm& w, Driver& d) {
    d.click("NewBitBtn");
    d.click("SaveBitBtn");  // no key: the editor refuses, the window's text follows
    EXPECT_TRUE(w.editState().adding());
    d.setText("KeyEdit", "THROW");
    d.click("SaveBitBtn");  // an exception is shown and the mode stays
    EXPECT_TRUE(w.editState().adding());
    EXPECT_EQ(w.saves, 0);
    d.click("CancelBitBtn");
    EXPECT_EQ(w.first->key->text(), "ANN");

    d.choosePage("PageControl1", 1);
    EXPECT_EQ(w.buttons->editor(), w.second);
    d.click("EditBitBtn");  // an empty page has nothing to edit
    EXPECT_TRUE(w.editState().browsing());
    d.choosePage("PageControl1", 3);
    EXPECT_EQ(w.buttons->editor(), nullptr);
    EXPECT_EQ(enabledButtons(d), "Ex") << "a page that keeps no records";
    d.choosePage("PageControl1", 0);
    d.click("DeleteBitBtn");  // answered No
    d.click("DeleteBitBtn");  // answered Yes
    EXPECT_EQ(w.first->rows, QStringList{"BOB"});
    EXPECT_EQ(w.first->key->text(), "BOB");
    d.click("ExitBitBtn");
  });
  script.expectMessage({.text = "Save did not succeed."});
  script.expectMessage({.text = "Disk full on Names.dbf", .beep = true});
  script.expectMessage({.text = "Nothing to edit.", .beep = true});
  script.expectMessage({.text = "Delete ANN?", .answer = Answer::No});
  script.expectMessage({.text = "Delete ANN?", .answer = Answer::Yes});
  TNamesForm form(nullptr);
  EXPECT_EQ(showModal(form), QDialog::Rejected);
}

TEST(Guard, OnPassesTheSignalsArgumentsAndStopsExceptions) {
  GTestScript script;
  script.expectMessage({.text = "bad 7", .beep = true});
  Window w(nullptr);
  PageControl pages(&w);
  pages.addTab(new QWidget, QStringLiteral("a"));
  pages.addTab(new QWidget, QStringLiteral("b"));
  int seen = -1;
  int plain = 0;
  on(&pages, &QTabWidget::currentChanged, &w, [&](int index) { seen = index; });
  on(&pages, &QTabWidget::currentChanged, &w, [&] { ++plain; });
  on(&pages, &QTabWidget::tabBarClicked, &w,
     [](int index) { throw std::runtime_error("bad " + std::to_string(index)); });
  pages.setCurrentIndex(1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(plain, 1);
  emit pages.tabBarClicked(7);
}

}  // namespace
}  // namespace ui
