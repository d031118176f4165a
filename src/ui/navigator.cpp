#include "ui/navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "ui/edit_state.h"
#include "ui/grid_source.h"
#include "ui/guard.h"

namespace ui {
namespace {

struct ButtonLook {
  const char* role;
  const char* glyph;
  const char* hint;
};

ButtonLook look(NavButton b) {
  switch (b) {
    case NavButton::First:
      return {"First", "|<", "First record"};
    case NavButton::Prior:
      return {"Prior", "<", "Prior record"};
    case NavButton::Next:
      return {"Next", ">", "Next record"};
    case NavButton::Last:
      return {"Last", ">|", "Last record"};
    case NavButton::Insert:
      return {"Insert", "+", "Insert record"};
    case NavButton::Delete:
      return {"Delete", "-", "Delete record"};
    case NavButton::Edit:
      return {"Edit", "^", "Edit record"};
    case NavButton::Post:
      return {"Post", "\u2713", "Post edit"};
    case NavButton::Cancel:
      return {"Cancel", "x", "Cancel edit"};
    case NavButton::Refresh:
      return {"Refresh", "\u21bb", "Refresh data"};
  }
  return {"", "", ""};
}

}  // namespace

Navigator::Navigator(QWidget* parent, std::initializer_list<NavButton> buttons) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (NavButton b : buttons) {
    auto* tb = new QToolButton(this);
    tb->setText(QString::fromUtf8(look(b).glyph));
    tb->setToolTip(QString::fromUtf8(look(b).hint));
    tb->setMinimumWidth(24);
    row->addWidget(tb);
    buttons_[b] = tb;
    connect(tb, &QToolButton::clicked, this, [this, b] { press(b); });
  }
  connect(this, &QObject::objectNameChanged, this, &Navigator::nameButtons);
  updateButtons();
}

void Navigator::nameButtons() {
  for (auto [b, w] : buttons_) w->setObjectName(objectName() + QString::fromUtf8(look(b).role));
}

void Navigator::setSource(GridSource* source) {
  if (source_) source_->disconnect(this);
  source_ = source;
  if (source_) {
    connect(source_, &GridSource::rowsChanged, this, &Navigator::updateButtons);
    connect(source_, &GridSource::currentRowChanged, this, &Navigator::updateButtons);
    connect(source_, &QObject::destroyed, this, [this] {
      source_ = nullptr;
      updateButtons();
    });
  }
  updateButtons();
}

void Navigator::setEditState(EditState* state) {
  if (state_) state_->disconnect(this);
  state_ = state;
  if (state_) connect(state_, &EditState::modeChanged, this, &Navigator::updateButtons);
  updateButtons();
}

QAbstractButton* Navigator::button(NavButton b) const {
  const auto it = buttons_.find(b);
  return it == buttons_.end() ? nullptr : it->second;
}

void Navigator::press(NavButton b) {
  // A press is a slot: a table fault stops here, and the window does not hear of a failed move.
  const bool moved = guard(window(), [this, b] {
    if (!source_ || !source_->hasRow(0)) return;
    const int row = source_->currentRow();
    switch (b) {
      case NavButton::First:
        source_->setCurrentRow(0);
        break;
      case NavButton::Prior:
        source_->setCurrentRow(row - 1);
        break;
      case NavButton::Next:
        source_->setCurrentRow(row + 1);
        break;
      case NavButton::Last:
        source_->setCurrentRow(source_->rowCount() - 1);
        break;
      default:
        break;
    }
  });
  if (moved) emit clicked(b);
}

void Navigator::updateButtons() {
  // Rows a source has not read yet are not read for this: only whether the next one is there.
  const bool any = source_ && source_->hasRow(0);
  const int row = source_ ? source_->currentRow() : -1;
  const bool after = source_ && source_->hasRow(row + 1);
  const bool browsing = !state_ || state_->browsing();
  for (auto [b, w] : buttons_) {
    bool on = true;
    switch (b) {
      case NavButton::First:
      case NavButton::Prior:
        on = browsing && any && row > 0;
        break;
      case NavButton::Next:
      case NavButton::Last:
        on = browsing && any && after;
        break;
      case NavButton::Delete:
      case NavButton::Edit:
        on = browsing && any;
        break;
      case NavButton::Insert:
      case NavButton::Refresh:
        on = browsing;
        break;
      case NavButton::Post:
      case NavButton::Cancel:
        on = !browsing;
        break;
    }
    w->setEnabled(on);
  }
}

}  // namespace ui
