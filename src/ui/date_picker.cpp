#include "ui/date_picker.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>
#include <optional>
#include <utility>

#include "common/format.h"
#include "common/typed_date.h"
#include "ui/messages.h"

namespace ui {
namespace {

// The parts a typed date may still grow into: with '/', day up to 31, month up to 12, a year of up
// to four digits; digits alone, up to eight: ddmmyyyy or ddmmyy.
QStringList typedParts(const QString& t) {
  if (t.contains(u'/')) return t.split(u'/');
  if (t.size() > 8) return {};
  return {t.left(2), t.mid(2, 2), t.mid(4)};
}

// Digits and up to two '/', or up to eight digits alone.
class DateValidator : public QValidator {
 public:
  DateValidator(QObject* parent, const QDate* shown) : QValidator(parent), shown_(shown) {}

  State validate(QString& input, int&) const override {
    const QString t = input.trimmed();
    if (common::parseTypedDate(t)) return Acceptable;
    const QStringList parts = typedParts(t);
    if (parts.isEmpty() || parts.size() > 3) return Invalid;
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

  // What is left unread shows the field's date again; DateRefusal tells why.
  void fixup(QString& input) const override { input = common::shortDate(*shown_); }

 private:
  const QDate* shown_;
};

const QString kRefusalName = QStringLiteral("fwDateRefusal");

// A typed date that cannot be read, refused where it was typed: when the field is left (but for a
// menu or the calendar taking the focus for a moment) or Enter is pressed, the field shows its
// date again with the beep, and a message says how a date is typed.
class DateRefusal : public QObject {
 public:
  DateRefusal(QLineEdit& field, const QDate& shown)
      : QObject(&field), field_(field), shown_(shown) {
    setObjectName(kRefusalName);
    field.installEventFilter(this);
  }

  // True when the text does not read as a date; the field's date is shown again.
  bool takeBack() {
    const QString typed = field_.text().trimmed();
    // A field that holds no date and was left empty has nothing to refuse.
    if (common::parseTypedDate(typed) || typed == common::shortDate(shown_)) return false;
    field_.setText(common::shortDate(shown_));
    beep();
    refused_ = typed;
    return true;
  }
  void tell() {
    if (!refused_) return;
    const QString typed = *std::exchange(refused_, std::nullopt);
    const QString how = QStringLiteral("Type it as 6/11/2026, 06112026 or 061126.");
    showMessage(&field_, typed.isEmpty() ? QStringLiteral("A date is needed here.  ") + how
                                         : QStringLiteral("%1 is not a date.  ").arg(typed) + how);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &field_ || event->type() != QEvent::FocusOut ||
        static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
      return false;
    if (!takeBack()) return false;
    // The field finishes leaving with its date shown again; the message follows.
    static_cast<QObject&>(field_).event(event);
    tell();
    return true;
  }

 private:
  QLineEdit& field_;
  const QDate& shown_;
  std::optional<QString> refused_;
};

}  // namespace

DatePicker::DatePicker(QWidget* parent, const QDate& date) : QLineEdit(parent), date_(date) {
  setValidator(new DateValidator(this, &date_));
  new DateRefusal(*this, date_);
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
  if (const auto typed = common::parseTypedDate(text())) setDate(*typed);
}

void DatePicker::keyPressEvent(QKeyEvent* e) {
  // Alt+Down and F4 open the calendar, as a combo box's list opens.
  if ((e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) || e->key() == Qt::Key_F4) {
    showCalendar();
    return;
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  auto* refusal = static_cast<DateRefusal*>(findChild<QObject*>(kRefusalName));
  if (enter && refusal && refusal->takeBack()) {
    refusal->tell();
    selectAll();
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
