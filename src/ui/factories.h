#pragma once
// Widget factories: every control a window lays out is made with its parent, its object name (the
// historical control name tests find it by), its place and, for a text field, its maximum length,
// in one call. The widget belongs to its parent; the returned pointer is borrowed.

#include <QRect>
#include <QString>
#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {

// A line edit; maxLength 0 leaves Qt's default (no practical limit).
QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& r, int maxLength = 0);
// A caption; `name` may be null for a label no one looks up.
QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& r, const char* name = nullptr);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& r);
// The "..." button beside a code field that opens its list. Like the platform's speed buttons it
// takes no focus, so Tab goes from the code to the next field.
QPushButton* makeLookupButton(QWidget* parent, const char* name, const QRect& r);
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& r);
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, const QRect& r);
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, const QRect& r);

// Sets the tab order through `chain`, in the order given.
void chainTabOrder(std::initializer_list<QWidget*> chain);

}  // namespace ui
