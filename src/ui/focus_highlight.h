#pragma once
// The focus highlight: an edit field turns sky blue while it has the focus and back to the
// window colour when it loses it. One filter serves a whole window. A line edit the window puts
// the focus on selects its text, as Tab does, so typing replaces what it showed.

#include <QColor>
#include <QObject>

class QWidget;

namespace ui {

// The system's sky blue (#A6CAF0): focused edits and the odd rows of a banded grid.
inline const QColor kSkyBlue{0xA6, 0xCA, 0xF0};

class FocusHighlight : public QObject {
  Q_OBJECT

 public:
  explicit FocusHighlight(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the highlight on every edit field of `window` that exists now: line edits (masked
// ones too), text boxes, spin boxes, date pickers and editable combo boxes. Call it at the end
// of buildLayout(); a field made later needs installFocusHighlight on itself.
void installFocusHighlight(QWidget& window);

}  // namespace ui
