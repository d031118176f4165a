// The program entry: one GUI process, one main window, no command-line parameters.

#include <QApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

#include "app/CBCoyOps.h"
#include "ui/guard.h"

namespace {

// Qt aborts when no display can be reached; say what to do instead.
bool displayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  if (!displayReachable()) {
    std::fprintf(stderr,
                 "fieldwise: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run it on a desktop, or under a virtual display: xvfb-run -a scripts/run\n");
    return 2;
  }
  QApplication app(argc, argv);
  // No application display name: X11 desktops append it to every window's own caption.
  QApplication::setApplicationName("fieldwise");
  app::TCBCoyOpsForm window;
  window.formShow();
  window.show();
  // The start-up test runs once the window is up and the event loop turns, so its questions
  // appear above the main window.
  QMetaObject::invokeMethod(
      &window, [&window] { ui::guard(&window, [&window] { window.formActivate(); }); },
      Qt::QueuedConnection);
  return QApplication::exec();
}
