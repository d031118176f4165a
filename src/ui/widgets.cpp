/*
 * Thin adjustments to Qt widgets that settle ranges, starting values and out-of-range indexes, so
 * that callers need not check them.
 */
#include "ui/widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <algorithm>
#include <limits>

namespace ui {

SpinEdit::SpinEdit(QWidget* parent, int min, int max, int value, int step) : QSpinBox(parent) {
  if (min == 0 && max == 0) {
    min = std::numeric_limits<int>::min();
    max = std::numeric_limits<int>::max();
  }
  // The range comes first because setValue clamps to it: under Qt's default 0 to 99, a value of
  // 500 would become 99.
  setRange(min, max);
  setSingleStep(step);
  setValue(value);
}

// Disables the page's contents, not its tab; an index without a page is ignored.
void PageControl::setPageEnabled(int index, bool on) {
  if (QWidget* page = widget(index)) page->setEnabled(on);
}

bool PageControl::isPageEnabled(int index) const {
  const QWidget* page = widget(index);
  return page && page->isEnabled();
}

StatusBar::StatusBar(QWidget* parent, const std::vector<int>& panelWidths) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int w : panelWidths) {
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (w > 0) label->setFixedWidth(w);
    // Widths {100, 0} give a fixed first panel and a second that takes the spare room.
    addPermanentWidget(label, w > 0 ? 0 : 1);
    panels_.push_back(label);
  }
}

void StatusBar::setPanelText(int panel, const QString& text) {
  if (panel >= 0 && panel < static_cast<int>(panels_.size()))
    panels_[static_cast<size_t>(panel)]->setText(text);
}

QString StatusBar::panelText(int panel) const {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return {};
  return panels_[static_cast<size_t>(panel)]->text();
}

// Qt starts below the minimum, at -1, so the first step would only reach 0.
ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) { setValue(0); }

// Qt ignores a value above the maximum: without the min, a step of 10 from 95 of 100 would stay at
// 95.
void ProgressBar::step(int by) { setValue(std::min(value() + by, maximum())); }

// Qt stacks override cursors, so nested hourglasses each undo their own.
HourglassCursor::HourglassCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

HourglassCursor::~HourglassCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace ui
