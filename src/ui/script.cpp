/*
 * Answers a program's windows, messages and dialogs from a queue of expectations, and works the
 * widgets of a window by name. A Script puts itself in as the seam; each call that reaches it is
 * compared with the front of the queue, which is taken off when it fits. For a window, the Script
 * runs the test's act with a Driver on it, and that act can lead to further calls on the same
 * Script. Faults are recorded and reported, and the call still returns an answer. Posted work is
 * kept apart and runs only through runPosted().
 */
#include "ui/script.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdlib>
#include <memory>

#include "common/format.h"
#include "ui/date_picker.h"
#include "ui/masked_edit.h"

namespace ui {
namespace {

QString kindName(MessageKind k) {
  switch (k) {
    case MessageKind::Plain:
      return QStringLiteral("plain message");
    case MessageKind::Information:
      return QStringLiteral("information");
    case MessageKind::Warning:
      return QStringLiteral("warning");
    case MessageKind::Error:
      return QStringLiteral("error");
    case MessageKind::Question:
      return QStringLiteral("question");
  }
  return {};
}

// A cancelled box answers with its negative button.
Answer cautious(Buttons b) {
  switch (b) {
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::Cancel:
    case Buttons::OkCancel:
      return Answer::Cancel;
    // A box with only an OK button has no negative answer, so Ok is returned for it below the
    // switch.
    case Buttons::Ok:
      break;
  }
  return Answer::Ok;
}

// Lets message() refuse a scripted answer the box has no button for: Yes on an OkCancel box gives
// false.
bool offered(Buttons b, Answer a) {
  switch (b) {
    case Buttons::Ok:
      return a == Answer::Ok;
    case Buttons::Cancel:
      return a == Answer::Cancel;
    case Buttons::YesNo:
      return a == Answer::Yes || a == Answer::No;
    case Buttons::OkCancel:
      return a == Answer::Ok || a == Answer::Cancel;
  }
  return false;
}

// sendEvent() delivers at once, so the widget's focus handlers have run when this returns. The
// application's real focus widget is not changed; Driver keeps its own record in focused_.
void sendFocus(QWidget* w, QEvent::Type type) {
  QFocusEvent e(type, Qt::TabFocusReason);
  QApplication::sendEvent(w, &e);
}

}  // namespace

QString typeName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle() returns memory from malloc(), hence std::free as the deleter. When it fails,
  // the raw name from type_info is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return QString::fromUtf8(status == 0 && name ? name.get() : t.name());
}

// --- Driver -----------------------------------------------------------------------------------

Driver::Driver(QWidget& window, FailureHandler fail) : window_(window), fail_(std::move(fail)) {}

void Driver::fail(const QString& text) const {
  if (fail_) fail_(typeName(typeid(window_)) + QStringLiteral(": ") + text);
}

// Reports the fault itself before returning null, so callers just return and the test sees one
// failure for one missing widget. The type test uses inherits(), so a subclass of the wanted type
// passes.
QWidget* Driver::findWidget(const QString& name, const QMetaObject* type) const {
  QWidget* w = window_.findChild<QWidget*>(name);
  if (!w) {
    fail(QStringLiteral("no widget named \"%1\"").arg(name));
    return nullptr;
  }
  if (!w->metaObject()->inherits(type)) {
    fail(QStringLiteral("widget \"%1\" is a %2, not a %3")
             .arg(name, QString::fromUtf8(w->metaObject()->className()),
                  QString::fromUtf8(type->className())));
    return nullptr;
  }
  return w;
}

void Driver::focus(const QString& name) {
  QWidget* w = findWidget(name, &QWidget::staticMetaObject);
  // A widget that already has the focus gets no second focus-in, so handlers on it do not run
  // again between two steps on the same field.
  if (!w || w == focused_) return;
  if (focused_) sendFocus(focused_, QEvent::FocusOut);
  focused_ = w;
  sendFocus(w, QEvent::FocusIn);
}

void Driver::setText(const QString& name, const QString& text) {
  QWidget* w = findWidget(name, &QWidget::staticMetaObject);
  if (!w) return;
  // Tested before focus(), so a refused widget gets no focus-in and the previous one keeps the
  // focus.
  if (!w->isEnabled()) return fail(QStringLiteral("\"%1\" is disabled").arg(name));
  focus(name);
  if (auto* m = qobject_cast<MaskedEdit*>(w)) {
    if (m->isReadOnly()) return fail(QStringLiteral("\"%1\" is read-only").arg(name));
    // Key by key: the mask acts on each one, as it does for a user.
    m->selectAll();
    m->del();
    for (QChar c : text) {
      // The key code is 0 and only the event's text carries the character, so a handler that looks
      // at key() does not recognise it.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(m, &key);
    }
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->isReadOnly()) return fail(QStringLiteral("\"%1\" is read-only").arg(name));
    e->selectAll();
    e->insert(text);  // as typed: mask, validator and maximum length apply
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setPlainText(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    t->setPlainText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
    c->setEditText(text);
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
    // The spin box keeps its text in a child QLineEdit. Typing there alone may leave the value
    // pending, so interpretText() then turns the text into the value.
    if (auto* line = s->findChild<QLineEdit*>()) {
      line->selectAll();
      line->insert(text);
    }
    s->interpretText();
  } else {
    fail(QStringLiteral("\"%1\" takes no text").arg(name));
  }
}

void Driver::clickInto(const QString& name) {
  auto* e = find<QLineEdit>(name);
  if (!e) return;
  if (!e->isEnabled()) return fail(QStringLiteral("\"%1\" is disabled").arg(name));
  if (focused_ && focused_ != e) sendFocus(focused_, QEvent::FocusOut);
  // Worked out before focused_ is overwritten on the next line; afterwards the comparison would be
  // false each time and no focus-in would be sent.
  const bool entering = focused_ != e;
  focused_ = e;
  if (entering) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(e, &in);
  }
  // Four pixels in from the right edge at half height: a field 100 wide and 21 high is clicked at
  // (96, 10.5).
  const QPointF at(e->width() - 4, e->height() / 2.0);
  const QPointF global = e->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(e, &press);
  // The last button argument is the state after the event, so it is NoButton here although the
  // left button caused it.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(e, &release);
}

void Driver::type(const QString& name, const QString& text) {
  auto* e = find<QLineEdit>(name);
  if (!e) return;
  if (!e->isEnabled() || e->isReadOnly())
    return fail(QStringLiteral("\"%1\" takes no typing").arg(name));
  // Focus comes before the keys, so if a focus-in handler selects the text, the first character
  // replaces it. Unlike setText(), nothing is cleared here.
  focus(name);
  // Key by key, as typed: a masked field places each character by its mask.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &release);
  }
}

void Driver::setDate(const QString& name, const QDate& date) {
  QWidget* w = findWidget(name, &QWidget::staticMetaObject);
  if (auto* p = qobject_cast<DatePicker*>(w)) {
    // Typed over the whole field and left, as a user would.
    setText(name, common::shortDate(date));
    if (focused_ == p) {
      sendFocus(p, QEvent::FocusOut);
      // Forgetting the field makes a later focus() on it send a new focus-in instead of returning
      // early.
      focused_ = nullptr;
    }
  } else if (auto* e = qobject_cast<QDateEdit*>(w)) {
    focus(name);
    e->setDate(date);
  } else if (w) {
    fail(QStringLiteral("\"%1\" takes no date").arg(name));
  }
}

void Driver::setValue(const QString& name, int value) {
  if (auto* s = find<QSpinBox>(name)) {
    focus(name);
    s->setValue(value);
  }
}

void Driver::setChecked(const QString& name, bool on) {
  auto* b = find<QAbstractButton>(name);
  // A click toggles, so a button already in the wanted state is left alone. This comes before the
  // enabled test: asking a disabled box for the state it already has is no failure.
  if (!b || b->isChecked() == on) return;
  if (!b->isEnabled()) return fail(QStringLiteral("\"%1\" is disabled").arg(name));
  b->click();
}

void Driver::choose(const QString& name, const QString& item) {
  auto* c = find<QComboBox>(name);
  if (!c) return;
  const int i = c->findText(item);
  if (i < 0) return fail(QStringLiteral("\"%1\" has no item \"%2\"").arg(name, item));
  focus(name);
  c->setCurrentIndex(i);
}

void Driver::choosePage(const QString& name, int index) {
  if (auto* t = find<QTabWidget>(name)) t->setCurrentIndex(index);
}

void Driver::click(const QString& name) {
  auto* b = find<QAbstractButton>(name);
  if (!b) return;
  if (!b->isEnabled()) return fail(QStringLiteral("button \"%1\" is disabled").arg(name));
  // Only a button that is hidden itself is refused. One that is out of sight because its parent is
  // hidden has isHidden() false and can still be clicked.
  if (!b->isVisibleTo(&window_) && b->isHidden())
    return fail(QStringLiteral("button \"%1\" is hidden").arg(name));
  b->click();
}

QString Driver::text(const QString& name) const {
  QWidget* w = findWidget(name, &QWidget::staticMetaObject);
  if (!w) return {};
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  // Other widgets, such as a QLabel, are read through their "text" property; a widget without one
  // gives an empty string.
  return w->property("text").toString();
}

bool Driver::isEnabled(const QString& name) const {
  QWidget* w = findWidget(name, &QWidget::staticMetaObject);
  return w && w->isEnabled();
}

// --- Script -----------------------------------------------------------------------------------

Script::Script(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {
  // The seam found here is put back by the destructor, so nested Scripts must die in the reverse
  // order of their creation.
  previous_ = installSeam(this);
}

Script::~Script() {
  verify();
  installSeam(previous_);
}

void Script::fail(const QString& text) {
  failures_.push_back(text);
  if (onFailure_) onFailure_(text);
}

void Script::post(QObject* context, std::function<void()> work) {
  posted_.emplace_back(context, std::move(work));
}

int Script::runPosted(int limit) {
  int ran = 0;
  while (!posted_.empty() && (limit < 0 || ran < limit)) {
    // Taken off the queue before it runs, because the work may post more or call runPosted()
    // itself. Dropped work does not count towards the limit: with a limit of 2 and four pieces,
    // the first without its context, the second and third run and the fourth stays.
    auto [context, work] = std::move(posted_.front());
    posted_.pop_front();
    if (!context) continue;
    work();
    ++ran;
  }
  return ran;
}

void Script::verify() {
  for (const Expectation& e : queue_) fail(QStringLiteral("expected but not shown: ") + e.what);
  // Emptied so that the destructor's call does not report the same expectations again after a test
  // has called verify() itself.
  queue_.clear();
}

void Script::addWindow(const std::type_info& type, std::function<bool(Window&)> matches,
                       std::function<void(Window&, Driver&)> act, std::optional<int> result) {
  // The initializers go by position in Expectation, here and in the other expect methods, so a
  // change to the order of its fields must be carried into each list.
  Expectation e{Kind::Window,
                QStringLiteral("window ") + typeName(type),
                std::move(matches),
                std::move(act),
                result,
                {},
                {},
                {},
                {}};
  queue_.push_back(std::move(e));
}

void Script::expectMessage(ExpectedMessage m) {
  Expectation e{
      Kind::Message, QStringLiteral("message \"%1\"").arg(m.text), {}, {}, {}, m, {}, {}, {}};
  queue_.push_back(std::move(e));
}

void Script::expectOpenFile(std::optional<QString> answer) {
  queue_.push_back(
      {Kind::OpenFile, QStringLiteral("open-file dialog"), {}, {}, {}, {}, answer, {}, {}});
}

void Script::expectFolder(std::optional<QString> answer) {
  queue_.push_back(
      {Kind::Folder, QStringLiteral("folder chooser"), {}, {}, {}, {}, answer, {}, {}});
}

void Script::expectSaveFile(std::optional<QString> answer, QString filter) {
  Expectation e{Kind::SaveFile,
                QStringLiteral("save-file dialog"),
                {},
                {},
                {},
                {},
                answer,
                std::move(filter),
                {}};
  queue_.push_back(std::move(e));
}

void Script::expectModeless(std::function<void(QWidget&)> act) {
  Expectation e{
      Kind::Modeless, QStringLiteral("window shown beside its owner"), {}, {}, {}, {}, {}, {},
      std::move(act)};
  queue_.push_back(std::move(e));
}

void Script::expectOpenDocument(const QString& path) {
  queue_.push_back(
      {Kind::Document, QStringLiteral("opening \"%1\"").arg(path), {}, {}, {}, {}, path, {}, {}});
}

void Script::reportUnexpected(const QString& what) {
  fail(QStringLiteral("unexpected ") + what +
       (queue_.empty() ? QString() : QStringLiteral(" (expected ") + queue_.front().what + u')'));
}

std::optional<Script::Expectation> Script::next(Kind kind, const QString& unexpected) {
  // On a mismatch the front entry stays queued. If an open-file dialog is expected and a folder
  // chooser comes first, the chooser fails and the open-file call after it still gets its answer.
  if (queue_.empty() || queue_.front().kind != kind) {
    reportUnexpected(unexpected);
    return std::nullopt;
  }
  Expectation e = std::move(queue_.front());
  queue_.pop_front();
  return e;
}

int Script::showModal(Window& w) {
  // A beep from before this window must not count for a message shown from within it.
  beeped_ = false;
  const QString what =
      QStringLiteral("window ") + typeName(typeid(w)) +
      (w.windowTitle().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(w.windowTitle()));
  if (queue_.empty() || queue_.front().kind != Kind::Window || !queue_.front().matches(w)) {
    reportUnexpected(what);
    return QDialog::Rejected;
  }
  // Removed before the window runs, since messages and windows opened by its handlers or by the
  // act look for their own expectation at the front.
  Expectation e = std::move(queue_.front());
  queue_.pop_front();

  w.beginShowing();
  w.activate();
  Driver driver(w, [this](const QString& t) { fail(t); });
  // beginShowing() or activate() may already have closed the window, so the state is tested again
  // before each step.
  if (w.isShowing()) e.act(w, driver);
  if (w.isShowing() && e.result) w.done(*e.result);
  if (w.isShowing()) {
    fail(what + QStringLiteral(" was left open"));
    // Closing it anyway keeps the next show of the same object sound.
    w.showing_ = false;
    // The qualified call bypasses any override of done(), so the window cannot refuse this close.
    w.QDialog::done(QDialog::Rejected);
  }
  return w.result();
}

void Script::beep() {
  ++beeps_;
  beeped_ = true;
}

Answer Script::message(QWidget*, const Message& m) {
  const bool beeped = beeped_;
  // Each message uses up the pending beep, even an unexpected one, so the next box is judged only
  // by beeps that come after this one.
  beeped_ = false;
  const QString what = kindName(m.kind) + QStringLiteral(" \"%1\"").arg(m.text);
  if (queue_.empty() || queue_.front().kind != Kind::Message) {
    reportUnexpected(what);
    return cautious(m.buttons);
  }
  // Copied, because pop_front() destroys the entry.
  const ExpectedMessage x = queue_.front().message;
  queue_.pop_front();
  if (x.text != m.text) {
    // Taken as the one meant, so a changed text fails once and not at every step after it.
    fail(what + QStringLiteral(" shown where \"%1\" was expected").arg(x.text));
    return cautious(m.buttons);
  }
  // This check and the next three report and carry on, so one box can give several failures and
  // still return the scripted answer.
  if (x.kind && *x.kind != m.kind)
    fail(what + QStringLiteral(" was expected as a ") + kindName(*x.kind));
  if (x.buttons && *x.buttons != m.buttons)
    fail(what + QStringLiteral(" offers other buttons than expected"));
  if (x.details && *x.details != m.details)
    fail(what + QStringLiteral(" has the details \"%1\" where \"%2\" was expected")
                    .arg(m.details, *x.details));
  if (x.beep && *x.beep != beeped)
    fail(what +
         (beeped ? QStringLiteral(" came with a beep") : QStringLiteral(" came without a beep")));
  if (!offered(m.buttons, x.answer)) {
    fail(what + QStringLiteral(" does not offer the scripted answer"));
    return cautious(m.buttons);
  }
  return x.answer;
}

std::optional<QString> Script::openFileName(QWidget*, const FileRequest& r) {
  beeped_ = false;
  const auto e = next(Kind::OpenFile, QStringLiteral("open-file dialog \"%1\"").arg(r.title));
  // Nothing is returned both for a scripted cancel and for a mismatch; only the mismatch is
  // recorded as a failure.
  return e ? e->path : std::nullopt;
}

std::optional<QString> Script::saveFileName(QWidget*, const FileRequest& r, QString* chosenFilter) {
  beeped_ = false;
  const auto e = next(Kind::SaveFile, QStringLiteral("save-file dialog \"%1\"").arg(r.title));
  // An empty filter in the expectation leaves the caller's chosenFilter as it was.
  if (e && chosenFilter && !e->filter.isEmpty()) *chosenFilter = e->filter;
  return e ? e->path : std::nullopt;
}

void Script::showModeless(QWidget& w) {
  const auto e = next(Kind::Modeless,
                      QStringLiteral("window \"%1\" shown beside its owner").arg(w.windowTitle()));
  if (e && e->inspect) e->inspect(w);
  // Nothing in a test waits for the user to close it.
  w.close();
}

std::optional<QString> Script::chooseFolder(QWidget*, const QString& title, const QString&) {
  beeped_ = false;
  const auto e = next(Kind::Folder, QStringLiteral("folder chooser \"%1\"").arg(title));
  return e ? e->path : std::nullopt;
}

bool Script::openDocument(const QString& path) {
  const auto e = next(Kind::Document, QStringLiteral("opening \"%1\"").arg(path));
  // Reading e->path is sound because expectOpenDocument(), which alone queues this kind, fills it.
  // A different path is reported but still returns true; false means that no document was expected
  // next.
  if (e && e->path != path)
    fail(QStringLiteral("opened \"%1\" where \"%2\" was expected").arg(path, *e->path));
  return e.has_value();
}

}  // namespace ui
