#include "ui/number_field.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/number_text.h"
#include "support/temp_dir.h"
#include "ui/factories.h"
#include "ui/window.h"
#include "ui_script.h"

namespace ui {
namespace {

// "00.00", "Total Payments :  100" and a minus sign cut off: money read three ways.
TEST(NumberField, MoneyIsShownWithTwoDecimalsGroupedAndReadsBack) {
  const struct {
    double v;
    const char* shown;
  } cases[] = {{0, "0.00"},          {100, "100.00"},  {-3450, "-3,450.00"},
               {0.005, "0.01"},      {-0.001, "0.00"}, {1234567.891, "1,234,567.89"},
               {999.999, "1,000.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(moneyText(c.v), QString::fromLatin1(c.shown));
    EXPECT_EQ(common::readNumber(moneyText(c.v)), common::readNumber(QString::fromLatin1(c.shown)));
    EXPECT_TRUE(common::readNumber(moneyText(c.v)).has_value())
        << "an editable field reads it back";
  }
}

class TNumberForm : public Window {
 public:
  explicit TNumberForm(QWidget* owner) : Window(owner) {
    makeLabel(this, QStringLiteral("Amount :"), {8, 10, 80, 22});
    amount = makeEdit(this, "AmountEdit", {90, 10, 100, 22});
  }
  QLineEdit* amount = nullptr;
};

// "Save did not succeed.  Try again.  Amount :" said neither what was wrong nor with what.
TEST(NumberField, ARefusedNumberNamesTheFieldAndWhyAndGivesItBack) {
  testsupport::ScopedProgramFolders folders;
  testing::GTestScript script;
  script.expectWindow<TNumberForm>(QDialog::Rejected, [&](TNumberForm& w, Driver& d) {
    d.setText("AmountEdit", QStringLiteral("1l50.00"));
    script.expectMessage({.text = "Amount: \"1l50.00\" is not a number.", .beep = true});
    EXPECT_FALSE(readNumberField(&w, *w.amount).has_value());
    EXPECT_EQ(w.amount->selectedText(), QStringLiteral("1l50.00")) << "ready to be typed over";
    script.expectMessage({.text = "Charge: a number is needed.", .beep = true});
    d.setText("AmountEdit", QString());
    EXPECT_FALSE(readNumberField(&w, *w.amount, QStringLiteral("Charge")).has_value());
    EXPECT_EQ(readNumberField(&w, *w.amount, QString(), 0.0), 0.0) << "blank as the caller says";
    d.setText("AmountEdit", QStringLiteral("-3,450.00"));
    EXPECT_EQ(readNumberField(&w, *w.amount), -3450.0);
  });
  TNumberForm form(nullptr);
  showModal(form);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(notANumberText(QStringLiteral("Last Cheque No."), QStringLiteral("12.5"), true),
            QStringLiteral("Last Cheque No.: \"12.5\" is not a whole number."));
}

}  // namespace
}  // namespace ui
