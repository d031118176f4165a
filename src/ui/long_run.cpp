#include "ui/long_run.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {
namespace {

// Often enough for a bar to move smoothly, seldom enough to cost the run nothing it would notice.
constexpr qint64 kTickMs = 40;

}  // namespace

LongRun::LongRun(std::initializer_list<QWidget*> disabled) {
  for (QWidget* w : disabled) {
    if (!w) continue;
    widgets_.emplace_back(w, w->isEnabled());
    w->setEnabled(false);
    w->repaint();  // shown disabled before the run begins
  }
  sinceTick_.start();
}

LongRun::~LongRun() {
  // The clicks made while the run went on reach the buttons now, while they are still disabled.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  for (auto& [w, enabled] : widgets_)
    if (w) w->setEnabled(enabled);
}

void LongRun::tick() {
  if (sinceTick_.elapsed() < kTickMs) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  sinceTick_.restart();
}

}  // namespace ui
