/*
 * Binds one set of record buttons to whichever tab of a window is in front. The constructor notes
 * which tabs may be chosen, then routes tab changes to pageChanged() and edit mode changes to
 * update(). Both take the mode from the window's shared edit state, and update() sets the tabs and
 * the buttons' editor from it.
 */
#include "ui/record_page.h"

#include "ui/guard.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace ui {

RecordPage::RecordPage(Window& window, const char* name) : window_(window) {
  setObjectName(QString::fromLatin1(name));
}

EditState& RecordPage::editState() const { return window_.editState(); }

void RecordPage::display() {
  const auto filling = editState().filling();
  showRecord();
}

RecordPages::RecordPages(PageControl& pages, RecordButtons& buttons)
    : QObject(&buttons), pages_(pages), buttons_(buttons) {
  for (int i = 0; i < pages.count(); ++i) {
    auto* page = qobject_cast<RecordPage*>(pages.widget(i));
    // One entry is pushed for each tab, record page or not, because update() indexes available_ by
    // tab number.
    available_.push_back(page || pages.isTabEnabled(i));
    if (page) connect(page, &RecordPage::entryChanged, &buttons, &RecordButtons::update);
  }
  Window& w = buttons.window();
  on(&pages, &QTabWidget::currentChanged, &w, [this] { pageChanged(); });
  connect(&w.editState(), &EditState::modeChanged, this, [this] { update(); });
  update();
}

RecordPage* RecordPages::current() const {
  return qobject_cast<RecordPage*>(pages_.currentWidget());
}

void RecordPages::setAvailable(int index, bool on) {
  if (index < 0 || index >= int(available_.size())) return;
  available_[size_t(index)] = on;
  update();
}

void RecordPages::update() {
  const bool browsing = buttons_.window().editState().browsing();
  const int front = pages_.currentIndex();
  for (int i = 0; i < pages_.count(); ++i) {
    // While adding or editing the page in front cannot be left.
    const bool on = browsing ? available_[size_t(i)] : i == front;
    pages_.setTabEnabled(i, on);
    pages_.setPageEnabled(i, on);
  }
  if (buttons_.editor() != current()) buttons_.setEditor(current());
}

void RecordPages::pageChanged() {
  if (!buttons_.window().editState().browsing()) return;
  // The editor is set before showRecord(), so that the buttons already hold the new page when the
  // record is shown.
  buttons_.setEditor(current());
  buttons_.showRecord();
  update();
}

}  // namespace ui
