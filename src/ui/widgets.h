#pragma once
// Small widgets with the system's conventions: the spin edit, the page control,
// the status bar of panels, the progress bar and the hourglass cursor. Each is a thin layer on
// its Qt widget; windows use the Qt API for everything else.

#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <vector>

class QLabel;

namespace ui {

// A whole-number field with up/down buttons. min == max == 0 means no bounds, as the platform's
// spin edit had it.
class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(QWidget* parent, int min, int max, int value, int step = 1);
};

// Pages on tabs. A disabled page stays on its tab and can be shown, but nothing on it can be
// used until it is enabled again.
class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}

  void setPageEnabled(int index, bool on);
  [[nodiscard]] bool isPageEnabled(int index) const;
};

// A status bar of fixed panels, each a label: width 0 stretches.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  StatusBar(QWidget* parent, const std::vector<int>& panelWidths);

  void setPanelText(int panel, const QString& text);
  [[nodiscard]] QString panelText(int panel) const;

 private:
  std::vector<QLabel*> panels_;  // children of this bar
};

// A progress bar that steps.
class ProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // Advances by `by`, never past the maximum.
  void step(int by = 1);
};

// The hourglass for as long as it lives.
class HourglassCursor {
 public:
  HourglassCursor();
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace ui
