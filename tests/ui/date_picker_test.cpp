#include "ui/date_picker.h"

#include <gtest/gtest.h>

#include "common/format.h"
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
// gave 17/04/2026) and could make year 5202 of a typed day.
TEST(DatePicker, GivesExactlyTheDateTypedAndRefusesOneThatDoesNotExist) {
  struct Case {
    const char* typed;
    QDate expected;  // the date shown 17/12/2025 stays when the typing is refused
    bool beeps;
  } cases[] = {
      {"1/4/2026", QDate(2026, 4, 1), false},    {"01/04/26", QDate(2026, 4, 1), false},
      {"17/05/2025", QDate(2025, 5, 17), false}, {"29/02/2024", QDate(2024, 2, 29), false},
      {"31/02/2026", QDate(2025, 12, 17), true},  // no such day: refused when left
      {"1/4/", QDate(2025, 12, 17), true},        // unfinished
      {"32/1/2026", QDate(2025, 12, 17), false},  // refused as typed: the text stays
      {"1/13/2026", QDate(2025, 12, 17), false}, {"a", QDate(2025, 12, 17), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::GTestScript script;
    QDate changed;
    script.expectWindow<TDateForm>(QDialog::Rejected, [&](TDateForm& w, Driver& d) {
      QObject::connect(w.picker, &DatePicker::dateChanged, [&](const QDate& v) { changed = v; });
      d.setText("DateEdit", QString::fromLatin1(c.typed));
      d.focus("OtherEdit");
      EXPECT_EQ(w.picker->date(), c.expected);
      EXPECT_EQ(w.picker->text(), common::shortDate(c.expected)) << "the field shows its date";
    });
    TDateForm form(nullptr);
    showModal(form);
    EXPECT_EQ(changed.isValid(), c.expected != QDate(2025, 12, 17));
    EXPECT_EQ(script.beeps() > 0, c.beeps);
  }
}

}  // namespace
}  // namespace ui
