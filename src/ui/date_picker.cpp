#include "ui/date_picker.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

#include "common/format.h"
#include "ui/messages.h"

namespace ui {
namespace {

// Digits and up to two '/': day up to 31, month up to 12, year of up to four digits.
class DateValidator : public QValidator {
 public:
  DateValidator(QObject* parent, const QDate* shown) : QValidator(parent), shown_(shown) {}

  State validate(QString& input, int&) const override {
    const QString t = input.trimmed();
    if (common::parseShortDate(t)) return Acceptable;
    const QStringList parts = t.split(u'/');
    if (parts.size() > 3) return Invalid;
    const int limits[3] = {31, 12, 9999};
    const int widths[3] = {2, 2, 4};
    for (int i = 0; i < int(parts.size()); ++i) {
      const QString& p = parts[i];
      if (p.size() > widths[i]) return Invalid;
      for (QChar c : p)
        if (c < u'0' || c > u'9') return Invalid;
      if (!p.isEmpty() && p.toInt() > limits[i]) return Invalid;
    }
    return Intermediate;
  }

  // Left unfinished or naming no real day: the field shows its date again.
  void fixup(QString& input) const override {
    beep();
    input = common::shortDate(*shown_);
  }

 private:
  const QDate* shown_;
};

}  // namespace

DatePicker::DatePicker(QWidget* parent, const QDate& date) : QLineEdit(parent), date_(date) {
  setValidator(new DateValidator(this, &date_));
  setText(common::shortDate(date_));
  QAction* pick =
      addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  pick->setToolTip(QStringLiteral("Calendar"));
  connect(pick, &QAction::triggered, this, &DatePicker::showCalendar);
  connect(this, &QLineEdit::editingFinished, this, &DatePicker::commit);
}

void DatePicker::setDate(const QDate& date) {
  setText(common::shortDate(date));
  if (date == date_) return;
  date_ = date;
  emit dateChanged(date_);
}

void DatePicker::commit() {
  if (const auto typed = common::parseShortDate(text())) setDate(*typed);
}

void DatePicker::keyPressEvent(QKeyEvent* e) {
  // Alt+Down and F4 open the calendar, as a combo box's list opens.
  if ((e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) || e->key() == Qt::Key_F4) {
    showCalendar();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void DatePicker::showCalendar() {
  if (!calendar_) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    auto pick = [this](const QDate& d) {
      calendar_->hide();
      setDate(d);
      setFocus(Qt::PopupFocusReason);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
  }
  calendar_->setSelectedDate(date_.isValid() ? date_ : QDate::currentDate());
  calendar_->move(mapToGlobal(QPoint(0, height())));
  calendar_->show();
}

}  // namespace ui
