#include "ui/factories.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {
namespace {

template <class W>
W* place(W* w, const char* name, const QRect& r) {
  if (name) w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(r);
  return w;
}

}  // namespace

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& r, int maxLength) {
  auto* e = place(new QLineEdit(parent), name, r);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& r, const char* name) {
  return place(new QLabel(text, parent), name, r);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  return place(new QPushButton(caption, parent), name, r);
}

QPushButton* makeLookupButton(QWidget* parent, const char* name, const QRect& r) {
  auto* b = makeButton(parent, name, QStringLiteral("..."), r);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  return place(new QCheckBox(caption, parent), name, r);
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  return place(new QRadioButton(caption, parent), name, r);
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, const QRect& r) {
  return place(new QGroupBox(title, parent), name, r);
}

void chainTabOrder(std::initializer_list<QWidget*> chain) {
  QWidget* prev = nullptr;
  for (QWidget* w : chain) {
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

}  // namespace ui
