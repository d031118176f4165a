#pragma once
// The date field: the short date "d/mm/yyyy" typed as text, with a calendar to pick from. Typing a
// whole date over the selected field, or changing one part of it, gives exactly the date typed:
// the field is plain text read when it is left or Enter is pressed, not a spin box of sections.
// What cannot become a date is refused as it is typed (a day past 31, a month past 12, a letter);
// a date that does not exist (31/02/2026) or is left unfinished is refused when the field is left:
// the beep, and the field shows its date again. Alt+Down or F4 opens the calendar. Two-digit years are read as common's
// parseShortDate reads them.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace ui {

class DatePicker : public QLineEdit {
  Q_OBJECT

 public:
  explicit DatePicker(QWidget* parent = nullptr, const QDate& date = QDate::currentDate());

  [[nodiscard]] QDate date() const { return date_; }
  // Shows `date`; dateChanged follows when it differs from the date held.
  void setDate(const QDate& date);

  // Opens the calendar below the field.
  void showCalendar();

 signals:
  void dateChanged(const QDate& date);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void commit();

  QDate date_;
  QCalendarWidget* calendar_ = nullptr;  // a popup child, made when first shown
};

}  // namespace ui
