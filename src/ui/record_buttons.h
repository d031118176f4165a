#pragma once
// The record buttons of a maintenance window (Exit, New, Edit, Cancel, Save, Delete, or some of
// them) bound to the window's edit state, acting on a record editor: the window itself, or the
// page in front (record_page.h).
//
// One press, with the editor hook behind each step:
//
//   New    --mayAdd()?--> adding  --> clearRecord() (filling) --> focus firstField(Adding)
//   Edit   --mayEdit()?--> editing --> focus firstField(Editing)
//   Save   --saveRecord(adding) true--> browsing --> showRecord() (filling), focus on Edit (else
//          New, else Exit), saved(adding)
//          --false--> stays; the save refusal text, when set, follows
//   Cancel --> browsing --> showRecord() (filling), focus as after Save
//   Delete --deleteRecord() true--> showRecord() (filling), deleted()
//   Exit   --> the window's reject(), which its canClose() may refuse
//
// Enabling, after every change of mode and at update(): while browsing Exit, New, Edit and Delete
// (New, Edit and Delete only with an editor) and the editor's browse controls; while adding or
// editing Cancel, Save (only while entryValid()), the editor's entry fields and, while adding, its
// key fields. Then the editor's controlsChanged() hook adds what is its own. Every handler runs
// guarded (guard.h): an exception is shown and the state stays as it was.

#include <QObject>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <map>
#include <vector>

#include "ui/edit_state.h"

class QPushButton;
class QWidget;

namespace ui {

class Window;

enum class RecordAction { Exit, New, Edit, Cancel, Save, Delete };

// What a window or page edits: hooks the buttons call, and the widgets each mode enables.
class RecordEditor {
 public:
  virtual ~RecordEditor() = default;

  // Puts the current row into the fields, blank when there is none. Runs while filling.
  virtual void showRecord() = 0;
  // Writes the fields; true when written. False keeps adding or editing: the editor has told the
  // user why, or the window's save refusal follows.
  virtual bool saveRecord(bool adding) = 0;
  // New and Edit pressed: false refuses, after the editor told the user why.
  virtual bool mayAdd() { return true; }
  virtual bool mayEdit() { return true; }
  // Blanks the fields for a new row and sets their defaults. Runs while filling, once adding.
  virtual void clearRecord() {}
  // Delete pressed: asks, checks, deletes; true when a row went.
  virtual bool deleteRecord() { return false; }
  // Save is usable only while this holds.
  [[nodiscard]] virtual bool entryValid() const { return true; }
  // Where the focus goes when adding or editing starts; none: left where it is.
  virtual QWidget* firstField(EditMode mode) {
    (void)mode;
    return nullptr;
  }
  // After the buttons set every registered widget: enabling that is the editor's own.
  virtual void controlsChanged(EditMode mode) { (void)mode; }

  // From saveRecord, before it returns false: what the window's save refusal names after its own
  // text (the caption of a field that does not read as a number).
  void nameInRefusal(const QString& detail) { refusalDetail_ = detail; }

  // Usable only while adding or editing this editor's record.
  void entryFields(std::initializer_list<QWidget*> w) { entry_.insert(entry_.end(), w); }
  // Usable only while adding (the key of a row already stored stays).
  void keyFields(std::initializer_list<QWidget*> w) { key_.insert(key_.end(), w); }
  // Usable only while browsing (grids, navigators, look-ups that move the row).
  void browseControls(std::initializer_list<QWidget*> w) { browse_.insert(browse_.end(), w); }

 private:
  friend class RecordButtons;
  std::vector<QWidget*> entry_;  // borrowed: children of the window
  std::vector<QWidget*> key_;
  std::vector<QWidget*> browse_;
  QString refusalDetail_;
};

class RecordButtons : public QObject {
  Q_OBJECT

 public:
  struct Button {
    RecordAction action;
    const char* name;  // the historical control name ("SaveBitBtn")
    QString caption;
  };

  // Makes `buttons` as children of `window`, the first at `first`, each next one `step` further.
  // The buttons act on `editor` (borrowed; may be set later or changed with setEditor).
  RecordButtons(Window& window, std::initializer_list<Button> buttons, QRect first, QPoint step,
                RecordEditor* editor = nullptr);

  [[nodiscard]] Window& window() const { return window_; }
  // nullptr when the window has no such button.
  [[nodiscard]] QPushButton* button(RecordAction a) const;

  // The editor the buttons act on now; null: only Exit acts. Every editor set once keeps its
  // widgets' enabling (entry fields off unless it is the one being edited).
  void setEditor(RecordEditor* editor);
  [[nodiscard]] RecordEditor* editor() const { return editor_; }

  // Shown after a refused save when not empty (without a beep), followed on a line of its own by
  // what the editor named (RecordEditor::nameInRefusal).
  void setSaveRefusal(const QString& text) { saveRefusal_ = text; }

  // Enables every button and registered widget for the mode and the editor's entryValid().
  void update();
  // For a window with two columns of buttons over one edit state, which enables them itself:
  // New/Edit/Delete/Exit while browsing, Cancel/Save while this column's record is being edited.
  void enableAs(bool browsing, bool editingHere);
  // The editor's showRecord() while filling, then update().
  void showRecord();

  // Presses `a` as the button would (a window's own key or menu may share it).
  void press(RecordAction a);

 signals:
  void saved(bool added);
  void deleted();

 private:
  void act(RecordAction a);
  void focusFirst(EditMode mode);
  void focusBrowsing();

  Window& window_;
  std::map<RecordAction, QPushButton*> buttons_;  // children of the window
  RecordEditor* editor_ = nullptr;
  std::vector<RecordEditor*> known_;  // every editor set; borrowed
  QString saveRefusal_;
};

}  // namespace ui
