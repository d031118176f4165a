#include "ui/record_buttons.h"

#include <QPushButton>
#include <algorithm>

#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace ui {

RecordButtons::RecordButtons(Window& window, std::initializer_list<Button> buttons, QRect first,
                             QPoint step, RecordEditor* editor)
    : QObject(&window), window_(window) {
  QRect r = first;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, &window);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setGeometry(r);
    r.translate(step);
    buttons_[b.action] = button;
    const RecordAction a = b.action;
    onClicked(button, &window, [this, a] { act(a); });
    if (a == RecordAction::Exit) window.setExitButton(button);
  }
  connect(&window.editState(), &EditState::modeChanged, this, [this] { update(); });
  setEditor(editor);
}

QPushButton* RecordButtons::button(RecordAction a) const {
  const auto it = buttons_.find(a);
  return it == buttons_.end() ? nullptr : it->second;
}

void RecordButtons::setEditor(RecordEditor* editor) {
  editor_ = editor;
  if (editor && std::find(known_.begin(), known_.end(), editor) == known_.end())
    known_.push_back(editor);
  update();
}

void RecordButtons::update() {
  const EditState& state = window_.editState();
  const EditMode mode = state.mode();
  const bool browsing = state.browsing();
  auto enable = [this](RecordAction a, bool on) {
    if (QPushButton* b = button(a)) b->setEnabled(on);
  };
  enable(RecordAction::Exit, browsing);
  for (RecordAction a : {RecordAction::New, RecordAction::Edit, RecordAction::Delete})
    enable(a, browsing && editor_);
  enable(RecordAction::Cancel, !browsing);
  enable(RecordAction::Save, !browsing && editor_ && editor_->entryValid());
  for (RecordEditor* e : known_) {
    const bool current = e == editor_;
    for (QWidget* w : e->entry_) w->setEnabled(!browsing && current);
    for (QWidget* w : e->key_) w->setEnabled(state.adding() && current);
    for (QWidget* w : e->browse_) w->setEnabled(browsing);
  }
  if (editor_) editor_->controlsChanged(mode);
}

void RecordButtons::enableAs(bool browsing, bool editingHere) {
  for (RecordAction a :
       {RecordAction::New, RecordAction::Edit, RecordAction::Delete, RecordAction::Exit})
    if (QPushButton* b = button(a)) b->setEnabled(browsing);
  for (RecordAction a : {RecordAction::Cancel, RecordAction::Save})
    if (QPushButton* b = button(a)) b->setEnabled(editingHere);
}

void RecordButtons::showRecord() {
  if (editor_) {
    const auto filling = window_.editState().filling();
    editor_->showRecord();
  }
  update();
}

void RecordButtons::press(RecordAction a) {
  guard(&window_, [this, a] { act(a); });
}

void RecordButtons::act(RecordAction a) {
  EditState& state = window_.editState();
  if (a == RecordAction::Exit) {
    window_.reject();
    return;
  }
  RecordEditor* e = editor_;
  if (!e) return;
  switch (a) {
    case RecordAction::New:
      if (!state.browsing() || !e->mayAdd() || !state.startAdd()) return;
      {
        const auto filling = state.filling();
        e->clearRecord();
      }
      update();
      focusFirst(EditMode::Adding);
      return;
    case RecordAction::Edit:
      if (!state.browsing() || !e->mayEdit() || !state.startEdit()) return;
      update();
      focusFirst(EditMode::Editing);
      return;
    case RecordAction::Cancel:
      if (!state.cancel()) return;
      showRecord();
      focusBrowsing();
      return;
    case RecordAction::Save: {
      const bool adding = state.adding();
      e->refusalDetail_.clear();
      if (!state.save([e, adding] { return e->saveRecord(adding); })) {
        QString text = saveRefusal_;
        if (!e->refusalDetail_.isEmpty())
          text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + e->refusalDetail_;
        if (!state.browsing() && !text.isEmpty()) showMessage(&window_, text);
        update();
        return;
      }
      showRecord();
      focusBrowsing();
      emit saved(adding);
      return;
    }
    case RecordAction::Delete:
      if (!state.browsing() || !e->deleteRecord()) return;
      showRecord();
      emit deleted();
      return;
    case RecordAction::Exit:
      return;
  }
}

void RecordButtons::focusBrowsing() {
  // The Save or Cancel button that had the focus is disabled now; Qt would pass the focus on to
  // the next button in the tab order, which may be Delete.
  for (RecordAction a : {RecordAction::Edit, RecordAction::New, RecordAction::Exit})
    if (QPushButton* b = button(a); b && b->isEnabled()) {
      b->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void RecordButtons::focusFirst(EditMode mode) {
  if (editor_)
    if (QWidget* w = editor_->firstField(mode)) w->setFocus();
}

}  // namespace ui
