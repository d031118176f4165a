#pragma once
// ui::LongRun: a tool's long run (a backup, a restore, a pack, a load) made in the slot of the
// button that starts it. While it lives, the widgets it was given (the buttons that start the run
// or leave the window) are disabled, and tick(), called from the run's progress, lets the window
// repaint and its progress bar move: queued paint and other events are handled, input is not.
// Input given meanwhile is handled before the widgets are enabled again, so it meets them disabled:
// a second click of 'Back Up' while the first backup runs starts nothing afterwards.
//
// One GUI thread: made and ticked on it. The widgets must outlive it.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {

class LongRun {
 public:
  explicit LongRun(std::initializer_list<QWidget*> disabled);
  // Handles the input that came in during the run (the widgets still disabled), then gives each
  // widget back the enabled state it had.
  ~LongRun();
  LongRun(const LongRun&) = delete;
  LongRun& operator=(const LongRun&) = delete;

  // Repaints what waits to be painted, at most every few tens of milliseconds.
  void tick();

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;  // and whether each was enabled
  QElapsedTimer sinceTick_;
};

}  // namespace ui
