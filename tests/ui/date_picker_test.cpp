#include "ui/date_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "common/format.h"
#include "common/typed_date.h"
#include "ui/factories.h"
#include "ui/ui_script.h"
#include "ui/window.h"

namespace ui {
namespace {

class TDateForm : public Window {
 public:
  explicit TDateForm(QWidget* owner) : Window(owner) {
    picker = new DatePicker(this, QDate(2025, 12, 17));
    picker->setObjectName(QStringLiteral("DateEdit"));
    makeEdit(this, "OtherEdit", {8, 40, 100, 22});
  }
  DatePicker* picker = nullptr;
};

// The toolkit's own date edit kept the old day when a whole date was typed over it ("1/4/2026"
// gave 17/04/2026) and could make year 5202 of a typed day. Eight digits ("06112026") kept "06"
// and fell back to the old date without a word.
TEST(DatePicker, GivesExactlyTheDateTypedAndRefusesOneThatDoesNotExist) {
  const QDate shown(2025, 12, 17);
  const QString how = QStringLiteral("  Type it as 6/11/2026, 06112026 or 061126.");
  struct Case {
    const char* typed;
    QDate expected;       // the date shown 17/12/2025 stays when the typing is refused
    const char* message;  // refused when left, with this message
  } cases[] = {
      {"1/4/2026", QDate(2026, 4, 1), nullptr},
      {"01/04/26", QDate(common::centuryOf(26), 4, 1), nullptr},
      {"17/05/2025", QDate(2025, 5, 17), nullptr},
      {"29/02/2024", QDate(2024, 2, 29), nullptr},
      {"06112026", QDate(2026, 11, 6), nullptr},
      {"061126", QDate(common::centuryOf(26), 11, 6), nullptr},
      {"31/02/2026", shown, "31/02/2026 is not a date."},  // no such day
      {"31022026", shown, "31022026 is not a date."},
      {"1/4/", shown, "1/4/ is not a date."},  // unfinished
      {"0611202", shown, "0611202 is not a date."},
      {"32/1/2026", shown, nullptr},  // refused as typed: the text stays
      {"1/13/2026", shown, nullptr},
      {"32012026", shown, nullptr},
      {"061120261", shown, nullptr},
      {"a", shown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::GTestScript script;
    QDate changed;
    script.expectWindow<TDateForm>(QDialog::Rejected, [&](TDateForm& w, Driver& d) {
      QObject::connect(w.picker, &DatePicker::dateChanged, [&](const QDate& v) { changed = v; });
      d.setText("DateEdit", QString::fromLatin1(c.typed));
      if (c.message)
        script.expectMessage({.text = QString::fromLatin1(c.message) + how, .beep = true});
      d.focus("OtherEdit");
      EXPECT_EQ(w.picker->date(), c.expected);
      EXPECT_EQ(w.picker->text(), common::shortDate(c.expected)) << "the field shows its date";
    });
    TDateForm form(nullptr);
    showModal(form);
    EXPECT_EQ(changed.isValid(), c.expected != shown);
    EXPECT_TRUE(script.finished());
  }
}

TEST(DatePicker, EnterOnADateThatCannotBeReadSaysSoAndKeepsTheField) {
  testing::GTestScript script;
  script.expectWindow<TDateForm>(QDialog::Rejected, [&](TDateForm& w, Driver& d) {
    d.setText("DateEdit", QStringLiteral("0611202"));
    script.expectMessage({.text = QStringLiteral(
                              "0611202 is not a date.  Type it as 6/11/2026, 06112026 or 061126."),
                          .beep = true});
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.picker, &enter);
    EXPECT_EQ(w.picker->text(), QStringLiteral("17/12/2025"));
    EXPECT_EQ(w.picker->selectedText(), QStringLiteral("17/12/2025")) << "ready to be typed over";
  });
  TDateForm form(nullptr);
  showModal(form);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace ui
