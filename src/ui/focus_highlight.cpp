#include "ui/focus_highlight.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {
namespace {

void paintBase(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Active, QPalette::Base, c);
  p.setColor(QPalette::Inactive, QPalette::Base, c);
  w->setPalette(p);
}

bool isEdit(QWidget* w) {
  if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QTextEdit*>(w))
    return true;
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable();
  // The line edit inside a spin box or combo box is served through its owner.
  if (qobject_cast<QLineEdit*>(w))
    return !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
           !qobject_cast<QComboBox*>(w->parentWidget());
  return false;
}

}  // namespace

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    auto* w = static_cast<QWidget*>(watched);
    // A field a window puts the focus on is entered as by Tab: its text selected, so typing
    // replaces it (Qt selects on Tab but not on a programmatic focus). A window that gives the
    // focus while it opens has it arrive when the window becomes active, for that reason: the
    // cheque window opened on a new payment took the next key after the account number typed
    // there. Coming back to a window leaves text the user typed as it was.
    if (auto* line = qobject_cast<QLineEdit*>(w); line && event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::OtherFocusReason ||
          (reason == Qt::ActiveWindowFocusReason && !line->isModified()))
        line->selectAll();
    }
    paintBase(w, event->type() == QEvent::FocusIn
                     ? kSkyBlue
                     : QApplication::palette(w).color(QPalette::Active, QPalette::Base));
  }
  return false;
}

void installFocusHighlight(QWidget& window) {
  auto* filter = window.findChild<FocusHighlight*>(QString(), Qt::FindDirectChildrenOnly);
  if (!filter) filter = new FocusHighlight(&window);
  for (QWidget* w : window.findChildren<QWidget*>())
    if (isEdit(w)) w->installEventFilter(filter);
  if (isEdit(&window)) window.installEventFilter(filter);
}

}  // namespace ui
