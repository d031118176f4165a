#include "ui/masked_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {
namespace {

TEST(MaskedEdit, PlatformMasksTranslateToQtMasks) {
  struct Case {
    const char* mask;
    const char* qt;
    bool save;
  };
  const Case cases[] = {
      {"ccc-ccc-ccc", "xxx-xxx-xxx;_", true},
      {"!99/99/0000;1;_", "00/00/9999;_", true},
      {"000-000-000;0;*", "999-999-999;*", false},
      {">LL<ll<>aA", ">AA<aa!nN;_", true},
      {"\\9\\;C_:#", "\\9\\;X :#;_", true},  // escaped literals stay literal
      {"Due: 00", "\\Due: 99;_", true},      // a literal that is a Qt mask character
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const EditMask m = translateEditMask(QString::fromUtf8(c.mask));
    EXPECT_EQ(m.inputMask, QString::fromUtf8(c.qt));
    EXPECT_EQ(m.saveLiterals, c.save);
  }
}

TEST(MaskedEdit, ValueKeepsOrDropsLiteralsAsTheMaskSays) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* value;
  };
  const Case cases[] = {
      {"ccc-ccc-ccc", "123456789", "123-456-789"},
      {"ccc-ccc-ccc", "12345", "123-45 -"},  // empty places are blanks
      {"!99/99/0000;1;_", "01042024", "01/04/2024"},
      {"00/00/0000;0;_", "01042024", "01042024"},
      {"", "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.typed);
    MaskedEdit e(nullptr, QString::fromUtf8(c.mask));
    e.setCursorPosition(0);
    e.insert(QString::fromUtf8(c.typed));
    EXPECT_EQ(e.value(), QString::fromUtf8(c.value)) << e.displayText().toStdString();
  }
}

TEST(MaskedEdit, RequiredDigitsRefuseLetters) {
  MaskedEdit e(nullptr, "000;1;_");
  e.insert("1a2");
  EXPECT_EQ(e.value(), "12");
  EXPECT_FALSE(e.hasAcceptableInput());
}

// Typing "49-091-850" into ccc-ccc-ccc gave "49--091--85": each '-' was taken as a character.
TEST(MaskedEdit, TypedLiteralsMovePastTheMasksAndStoredValuesFitItsBlocks) {
  MaskedEdit e(nullptr, QStringLiteral("ccc-ccc-ccc;1; "));
  for (QChar c : QStringLiteral("49-091-850")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&e, &key);
  }
  EXPECT_EQ(e.value(), "49 -091-850");
  struct Case {
    const char* stored;
    const char* value;
  } cases[] = {
      {"49-091-850", "49 -091-850"},
      {"123-456-789", "123-456-789"},
      {"123456789", "123-456-789"},  // no literals: filled as typed
      {"", "   -   -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    e.setValue(QString::fromLatin1(c.stored));
    EXPECT_EQ(e.value(), c.value);
  }
}

// A click right of an empty GST number put the cursor at the end of the mask, and the digits
// typed there were lost.
TEST(MaskedEdit, AClickPastWhatIsTypedPutsTheCursorAfterIt) {
  MaskedEdit e(nullptr, QStringLiteral("ccc-ccc-ccc;1; "));
  e.resize(200, 24);
  auto click = [&e] {
    const QPointF at(e.width() - 4, e.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, e.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, e.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &release);
  };
  auto type = [&e](const QString& text) {
    for (QChar c : text) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&e, &key);
    }
  };
  click();
  EXPECT_EQ(e.cursorPosition(), 0);
  type(QStringLiteral("1234"));
  EXPECT_EQ(e.value(), "123-4  -");
  click();
  EXPECT_EQ(e.cursorPosition(), 5);
  type(QStringLiteral("56"));
  EXPECT_EQ(e.value(), "123-456-");
  click();  // after a full block: past its literal, not onto it
  EXPECT_EQ(e.cursorPosition(), 8);
  type(QStringLiteral("789"));
  EXPECT_EQ(e.value(), "123-456-789");
  click();  // every position taken: the cursor stays where the click put it
  EXPECT_EQ(e.cursorPosition(), 11);
}

}  // namespace
}  // namespace ui
