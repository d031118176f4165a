#include "ui/window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "common/geometry.h"
#include "common/ini_file.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/seam.h"
#include "ui/text_entry.h"

namespace ui {

Window::Window(QWidget* owner) : QDialog(owner) {
  setModal(true);
  setBorderIcons(borderIcons_);
}

Window::~Window() = default;

void Window::setGeometryRecord(const QString& section, bool withState) {
  geometrySection_ = section;
  keepsState_ = withState;
}

void Window::setBorderIcons(int icons) {
  borderIcons_ = icons;
  Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons & CloseBox) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & Minimize) f |= Qt::WindowMinimizeButtonHint;
  if (icons & Maximize) f |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(f);
}

void Window::done(int r) {
  // A refusal message shown from canClose() may bring another close request; answer it once.
  if (closing_ || !showing_) {
    if (!showing_) QDialog::done(r);
    return;
  }
  closing_ = true;
  const bool may = canClose();
  if (may) {
    guard(this, [this] { onClose(); });
    storeGeometryRecord();
    showing_ = false;
  }
  closing_ = false;
  if (may) QDialog::done(r);
}

void Window::setVisible(bool visible) {
  if (!visible) {
    QDialog::setVisible(false);
    return;
  }
  const QList<QPushButton*> buttons = findChildren<QPushButton*>();
  const auto chosen = std::find_if(buttons.begin(), buttons.end(),
                                   [](const QPushButton* b) { return b->isDefault(); });
  chosenDefault_ = chosen == buttons.end() ? nullptr : *chosen;
  QList<QPushButton*> held;
  if (!chosenDefault_)
    for (QPushButton* b : buttons)
      if (b->autoDefault()) {
        b->setAutoDefault(false);
        held << b;
      }
  QDialog::setVisible(true);
  for (QPushButton* b : held) b->setAutoDefault(true);
}

bool Window::canClose() {
  if (editState_.browsing()) return true;
  beep();
  showMessage(this, closeRefusal_);
  return false;
}

void Window::keyPressEvent(QKeyEvent* e) {
  // Escape presses the cancel button only; QDialog would reject the window without it. A window
  // hides its button while work must not be left, as it disables it.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    if (cancelButton_ && cancelButton_->isEnabled() && cancelButton_->isVisibleTo(this))
      cancelButton_->click();
    return;
  }
  // Enter that a field let through: QDialog would press whichever button it holds as default,
  // which, with none chosen, is the first one that took the focus (a click on Add, say).
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier)) {
    if (chosenDefault_ && chosenDefault_->isVisible() && chosenDefault_->isEnabled())
      chosenDefault_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void Window::closeEvent(QCloseEvent* e) {
  // The window closes itself, through done(), or stays.
  e->ignore();
  if (exitButton_ && exitButton_->isEnabled() && exitButton_->isVisible())
    exitButton_->click();
  else
    reject();
}

void Window::beginShowing() {
  showing_ = true;
  closing_ = false;
  setResult(QDialog::Rejected);
  applyGeometryRecord();
  installTextEntry(*this);
  guard(this, [this] { onShow(); });
}

void Window::activate() {
  if (!showing_) return;
  guard(this, [this] { onActivate(); });
  installTextEntry(*this);  // fields made as the window opened its tables
}

void Window::applyGeometryRecord() {
  if (!geometrySection_.isEmpty()) ui::applyGeometryRecord(*this, geometrySection_, keepsState_);
}

void Window::storeGeometryRecord() {
  if (geometrySection_.isEmpty()) return;
  // A maximised or minimised window keeps the size it will return to.
  const bool shrunk = windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
  const QRect normal =
      shrunk && normalGeometry().isValid() ? normalGeometry() : QRect(pos(), size());
  QString error;
  bool stored = common::writeGeometry(
      geometrySection_, {normal.x(), normal.y(), normal.width(), normal.height()}, &error);
  if (stored && keepsState_) {
    const int state = windowState() & Qt::WindowMaximized   ? 2
                      : windowState() & Qt::WindowMinimized ? 1
                                                            : 0;
    common::IniFile ini = common::programIni(common::kGeometryIni);
    stored = ini.writeInteger(geometrySection_, u"State", state);
    error = ini.lastError();
  }
  // Every window writes here at every close; a file that refuses is told of once.
  if (!stored && common::firstFaultOf(common::programIni(common::kGeometryIni).path()))
    warning(this, error);
}

int showModal(Window& w) { return seam().showModal(w); }

void reactivate(Window& w) { w.activate(); }

void applyGeometryRecord(QWidget& w, const QString& section, bool withState) {
  const common::WindowGeometry now{w.x(), w.y(), w.width(), w.height()};
  if (const auto g = common::readGeometry(section, now)) {
    // The window's own size limits first, then the screens that are there now: a position on a
    // monitor that has gone would leave the window where nobody can see it. A window whose
    // controls stand where they were placed (no layout) keeps at least the size it is built at:
    // a smaller size was stored before it grew, and would hide the controls added since.
    if (w.layout())
      w.resize(g->Width, g->Height);
    else
      w.resize(std::max(g->Width, now.Width), std::max(g->Height, now.Height));
    std::vector<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
      screens.insert(s == QGuiApplication::primaryScreen() ? screens.begin() : screens.end(),
                     s->availableGeometry());
    const auto p = common::placeOnScreen({g->Left, g->Top, w.width(), w.height()}, screens);
    w.move(p.Left, p.Top);
    w.resize(p.Width, p.Height);
  }
  if (!withState) return;
  const int state = common::programIni(common::kGeometryIni).readInteger(section, u"State", 0);
  w.setWindowState(state == 2   ? Qt::WindowMaximized
                   : state == 1 ? Qt::WindowMinimized
                                : Qt::WindowNoState);
}

}  // namespace ui
