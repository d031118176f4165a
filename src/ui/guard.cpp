#include "ui/guard.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QString>

#include "data/error.h"
#include "ui/messages.h"

namespace ui {

namespace {

// QObject::sender() of another object: the button whose click the window's slot is handling.
struct SenderOf : QObject {
  using QObject::sender;
};

// What the user asked for: the caption of the button whose click runs the slot, without its
// shortcut mark and trailing dots; empty when no button's click does.
QString doing(QWidget* window) {
  if (!window) return {};
  QObject* (QObject::*sender)() const = &SenderOf::sender;
  const auto* button = qobject_cast<const QAbstractButton*>((window->*sender)());
  if (!button) return {};
  QString caption = button->text();
  caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  while (caption.endsWith(u'.')) caption.chop(1);
  return caption.trimmed();
}

}  // namespace

bool guard(QWidget* window, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const data::Error& e) {
    beep();
    // Error::inUse's wording, which names the table.
    const bool held = e.isLocked() && !e.object().isEmpty() &&
                      e.message() == data::Error::inUse(e.object(), {}).message();
    const QString action = held ? doing(window) : QString();
    if (!action.isEmpty())
      error(window, QStringLiteral("'%1' did not go through: %2 is in use by another user. Try "
                                   "again.")
                        .arg(action, e.object()));
    else
      error(window, e.message());
  } catch (const std::exception& e) {
    beep();
    error(window, QString::fromUtf8(e.what()));
  } catch (...) {
    beep();
    error(window, QStringLiteral("Unexpected error."));
  }
  return false;
}

}  // namespace ui
