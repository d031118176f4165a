#pragma once
// The slot boundary. An exception must not leave a Qt slot (doc.qt.io/qt-6/exceptionsafety.html),
// so every slot that may meet one (a data::Error from a table, a std::bad_alloc) runs its body
// through guard(): the exception stops there, the user hears the beep and reads its message in
// an error box, and the window stays as the exception left it (an open data::Transaction has
// rolled back in its destructor on the way out).

#include <QAbstractButton>
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace ui {

// Runs `body`; true when it finished without an exception. `window` parents the error box.
bool guard(QWidget* window, const std::function<void()>& body);

// Connects any signal of `sender` to `body`, guarded. `body` takes the signal's arguments or
// none. `context` (usually the window) ends the connection when it dies.
template <class Sender, class Signal, class F>
QMetaObject::Connection on(Sender* sender, Signal signal, QWidget* context, F body) {
  return QObject::connect(sender, signal, context,
                          [context, body = std::move(body)](const auto&... args) {
                            guard(context, [&] {
                              if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                                body(args...);
                              else
                                body();
                            });
                          });
}

// A button's clicked signal, guarded; the body takes no arguments.
template <class F>
QMetaObject::Connection onClicked(QAbstractButton* button, QWidget* context, F body) {
  return QObject::connect(button, &QAbstractButton::clicked, context,
                          [context, body = std::move(body)] { guard(context, body); });
}

}  // namespace ui
