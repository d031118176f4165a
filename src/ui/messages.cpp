#include "ui/messages.h"

namespace ui {
namespace {

Answer show(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons) {
  return seam().message(parent, Message{kind, text, buttons, false});
}

}  // namespace

void beep() { seam().beep(); }

void showMessage(QWidget* parent, const QString& text) {
  show(parent, MessageKind::Plain, text, Buttons::Ok);
}

void refuse(QWidget* parent, const QString& text, MessageKind kind) {
  beep();
  show(parent, kind, text, Buttons::Ok);
}

void information(QWidget* parent, const QString& text) {
  show(parent, MessageKind::Information, text, Buttons::Ok);
}

void warning(QWidget* parent, const QString& text) {
  show(parent, MessageKind::Warning, text, Buttons::Ok);
}

void error(QWidget* parent, const QString& text, Buttons button) {
  show(parent, MessageKind::Error, text, button == Buttons::Cancel ? Buttons::Cancel : Buttons::Ok);
}

void error(QWidget* parent, const QString& text, const QString& details) {
  seam().message(parent, Message{MessageKind::Error, text, Buttons::Ok, false, details});
}

bool askYesNo(QWidget* parent, const QString& text) {
  return show(parent, MessageKind::Question, text, Buttons::YesNo) == Answer::Yes;
}

bool askOkCancel(QWidget* parent, const QString& text) {
  return show(parent, MessageKind::Question, text, Buttons::OkCancel) == Answer::Ok;
}

}  // namespace ui
