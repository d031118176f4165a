#include "ui/text_entry.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "support/temp_dir.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/window.h"
#include "ui_script.h"

namespace ui {
namespace {

using testing::GTestScript;

// Fields captioned each way a window captions them.
class TEntryForm : public Window {
 public:
  explicit TEntryForm(QWidget* owner) : Window(owner) {
    makeLabel(this, QStringLiteral("Address :"), {8, 10, 80, 22});
    makeEdit(this, "AddressEdit", {90, 10, 200, 22}, 30)->setText(QStringLiteral("Old Road"));
    makeEdit(this, "Address2Edit", {90, 36, 200, 22}, 30);
    makeLabel(this, QStringLiteral("Notes"), {8, 64, 80, 18});
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("NotesMemo"));
    notes->setGeometry(8, 84, 280, 40);
    auto* group = makeGroup(this, "LineGroup", QStringLiteral(" Line "), {8, 130, 300, 110});
    makeEdit(group, "NarrativeEdit", {8, 20, 200, 22})->setText(QStringLiteral("Materials"));
    auto* buddy = new QLabel(QStringLiteral("&Price :"), group);
    buddy->setGeometry(220, 80, 60, 22);  // nowhere near: the buddy names it
    buddy->setBuddy(makeEdit(group, "PriceEdit", {8, 50, 80, 22}));
    group->findChild<QLineEdit*>(QStringLiteral("PriceEdit"))->setText(QStringLiteral("0.00"));
    makeLabel(this, QStringLiteral("File :"), {8, 250, 80, 22});
    takesAnyText(*makeEdit(this, "FileEdit", {90, 250, 200, 22}));
    picker = new DatePicker(this, QDate(2026, 11, 6));
    picker->setObjectName(QStringLiteral("DateEdit"));
    picker->setGeometry(8, 280, 100, 22);
  }
  DatePicker* picker = nullptr;
};

class TextEntry : public ::testing::Test {
 protected:
  testsupport::ScopedProgramFolders folders_;
};

TEST_F(TextEntry, FieldsAreNamedByTheirCaptions) {
  TEntryForm form(nullptr);
  const struct {
    const char* field;
    const char* caption;
  } cases[] = {{"AddressEdit", "Address"},   // on its line, to the left
               {"Address2Edit", "Address"},  // the next line of a block
               {"NotesMemo", "Notes"},       // just above
               {"NarrativeEdit", "Line"},    // the group it stands in
               {"PriceEdit", "Price"}};      // its buddy
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.field));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fieldCaption(*w), QString::fromLatin1(c.caption));
  }
  QWidget alone;
  EXPECT_EQ(fieldCaption(alone), QStringLiteral("this field"));
  setFieldCaption(alone, QStringLiteral("Suburb :"));
  EXPECT_EQ(fieldCaption(alone), QStringLiteral("Suburb"));
}

// "Kōwhai Electrical" could not be stored, and the save failed with the engine's text.
TEST_F(TextEntry, ALetterTheTablesCannotHoldIsOfferedWithoutItsMark) {
  const struct {
    const char* typed;
    const char* question;  // none: a refusal or no message
    const char* refusal;
    Answer answer;
    const char* kept;
  } cases[] = {
      {"Kōwhai Electrical", "The letter ō cannot be stored in Address.  Use o?", nullptr,
       Answer::Yes, "Kowhai Electrical"},
      {"Ōtaki, Whangārei", "The letters Ō and ā cannot be stored in Address.  Use O and a?",
       nullptr, Answer::Yes, "Otaki, Whangarei"},
      {"Kōwhai", "The letter ō cannot be stored in Address.  Use o?", nullptr, Answer::No,
       "Old Road"},
      {"Tea ☕ Co", nullptr, "The character ☕ cannot be stored in Address.", Answer::Ok, "Old Road"},
      {"Ōtaki 😀", nullptr, "The character 😀 cannot be stored in Address.", Answer::Ok, "Old Road"},
      {"Café – “Müller”", nullptr, nullptr, Answer::Ok, "Café – “Müller”"},  // all in the page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GTestScript script;
    script.expectWindow<TEntryForm>(QDialog::Rejected, [&](TEntryForm&, Driver& d) {
      if (c.question)
        script.expectMessage(
            {.text = QString::fromUtf8(c.question), .answer = c.answer, .buttons = Buttons::YesNo});
      if (c.refusal) script.expectMessage({.text = QString::fromUtf8(c.refusal), .beep = true});
      d.setText("AddressEdit", QString::fromUtf8(c.typed));
      EXPECT_EQ(d.text("AddressEdit"), QString::fromUtf8(c.kept));
    });
    TEntryForm form(nullptr);
    showModal(form);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(plainLetters(u"Māori ŵ ﬁne"), QStringLiteral("Maori w fine"));
  EXPECT_FALSE(plainLetters(u"a😀").has_value());
}

TEST_F(TextEntry, TextBoxesAreAskedTooAndAFieldOfAnyTextIsNot) {
  GTestScript script;
  script.expectWindow<TEntryForm>(QDialog::Rejected, [&](TEntryForm& w, Driver& d) {
    script.expectMessage({.text = QStringLiteral("The letter ū cannot be stored in Notes.  Use u?"),
                          .answer = Answer::Yes});
    d.setText("NotesMemo", QStringLiteral("Kūmara to the back door"));
    EXPECT_EQ(w.findChild<QPlainTextEdit*>()->toPlainText(),
              QStringLiteral("Kūmara to the back door").replace(u'ū', u'u'));
    d.setText("FileEdit", QStringLiteral("/home/ōtaki/June.csv"));
    EXPECT_EQ(d.text("FileEdit"), QStringLiteral("/home/ōtaki/June.csv"));
  });
  TEntryForm form(nullptr);
  showModal(form);
  EXPECT_TRUE(script.finished());
}

// A click into "0.00" put the cursor after the zero, and "1.20" typed gave "0.001.20"; a click
// into a narrative proposed as "Materials" gave "MaterialsCopper pipe".
TEST_F(TextEntry, AClickIntoTheWindowsTextSelectsItAndIntoTypedTextPlacesTheCursor) {
  GTestScript script;
  script.expectWindow<TEntryForm>(QDialog::Rejected, [&](TEntryForm& w, Driver& d) {
    d.clickInto("PriceEdit");
    d.type("PriceEdit", QStringLiteral("1.20"));
    EXPECT_EQ(d.text("PriceEdit"), QStringLiteral("1.20"));
    d.clickInto("NarrativeEdit");
    d.type("NarrativeEdit", QStringLiteral("Copper pipe"));
    EXPECT_EQ(d.text("NarrativeEdit"), QStringLiteral("Copper pipe"));
    d.clickInto("DateEdit");
    d.type("DateEdit", QStringLiteral("01122026"));
    EXPECT_EQ(d.text("DateEdit"), QStringLiteral("01122026"));

    // Typed by the user: a click comes back to place the cursor.
    d.clickInto("PriceEdit");
    d.type("PriceEdit", QStringLiteral("5"));
    EXPECT_EQ(d.text("PriceEdit"), QStringLiteral("1.205"));
    // Put there by the window again: selected again.
    w.findChild<QLineEdit*>(QStringLiteral("PriceEdit"))->setText(QStringLiteral("0.00"));
    d.clickInto("AddressEdit");
    d.clickInto("PriceEdit");
    d.type("PriceEdit", QStringLiteral("7"));
    EXPECT_EQ(d.text("PriceEdit"), QStringLiteral("7"));
  });
  TEntryForm form(nullptr);
  showModal(form);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace ui
