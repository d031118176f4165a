#pragma once
// The base of every window: a QDialog with an owner, shown modally through ui::showModal. The
// caller creates it with itself as owner, sets its public fields, calls showModal, reads its
// result fields and destroys it (a unique_ptr or the calling slot's stack).
//
// Life of one showing, with the hook behind each step:
//
//   showModal --> geometry record read, onShow() --> onActivate() --> user (or script) works
//        ^                                                  ^            |
//        |                                  reactivate() ---+            | done(r) / accept /
//        |                                  (a report preview            | reject / close box
//        |                                   it opened closed)           v
//        |                                                      canClose()? --no--> stays open
//        |                                                           | yes
//        +------------------ result r <-- geometry written <-- onClose()
//
// Activation runs once per showing and again only through reactivate(): a message, question or
// modal window shown above this one does not raise it again. canClose() refuses while the edit
// state is adding or editing, with the window's own message (setCloseRefusal). Escape does
// nothing unless a cancel button is set. The close box does what the window's Exit does (a
// desktop draws one even where the window asks for none).

#include <QDialog>
#include <QPointer>
#include <QString>

#include "ui/edit_state.h"

class QAbstractButton;
class QPushButton;

namespace ui {

class Window : public QDialog {
  Q_OBJECT

 public:
  explicit Window(QWidget* owner);
  ~Window() override;

  // The section of the window geometry record (`TQXCash.ini`): Left, Top, Width, Height, and
  // State (0 normal, 1 minimised, 2 maximised) when withState. No section: no record kept.
  void setGeometryRecord(const QString& section, bool withState = false);
  [[nodiscard]] const QString& geometrySection() const { return geometrySection_; }

  // Which title-bar buttons the window has. Without the close box the window closes only
  // through its own buttons.
  enum BorderIcon { CloseBox = 1, Minimize = 2, Maximize = 4 };
  void setBorderIcons(int icons);
  [[nodiscard]] bool hasCloseBox() const { return (borderIcons_ & CloseBox) != 0; }

  // The button Escape presses; none by default.
  void setCancelButton(QAbstractButton* b) { cancelButton_ = b; }
  // The button the close box presses ("Exit"); without one the close box closes the window as
  // reject() does. Either way a window adding or editing refuses with its own message.
  void setExitButton(QAbstractButton* b) { exitButton_ = b; }

  [[nodiscard]] EditState& editState() { return editState_; }
  [[nodiscard]] const EditState& editState() const { return editState_; }
  // The message shown (after a beep) when closing is refused while adding or editing.
  void setCloseRefusal(const QString& text) { closeRefusal_ = text; }

  // Closes with `r` unless canClose() refuses; then onClose() and the geometry record.
  void done(int r) override;

  // True between the start of a showing and its close.
  [[nodiscard]] bool isShowing() const { return showing_; }

  // Enter in a field presses the button the window made default (setDefault) before showing, or
  // nothing: Qt would otherwise make the first button in the tab order the default when the
  // window shows, and the first button that ever takes the focus the default from then on. A
  // button that has the focus still answers Enter.
  void setVisible(bool visible) override;

 protected:
  // FormShow: after the geometry record was applied, before the window appears.
  virtual void onShow() {}
  // FormActivate: once per showing, and again after reactivate().
  virtual void onActivate() {}
  // FormCloseQuery: false keeps the window open. The base refuses while adding or editing.
  virtual bool canClose();
  // FormClose: release tables, store the window's own keys. The geometry follows.
  virtual void onClose() {}

  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend int showModal(Window& w);
  friend void reactivate(Window& w);
  friend class Script;
  friend class DesktopSeam;

  void beginShowing();
  void activate();
  void applyGeometryRecord();
  void storeGeometryRecord();

  QString geometrySection_;
  bool keepsState_ = false;
  int borderIcons_ = CloseBox | Minimize | Maximize;
  QAbstractButton* cancelButton_ = nullptr;  // a child of this window
  QAbstractButton* exitButton_ = nullptr;    // a child of this window
  QPointer<QPushButton> chosenDefault_;      // the default set before showing, if any
  EditState editState_;
  QString closeRefusal_;
  bool showing_ = false;
  bool closing_ = false;
};

// Shows `w` modally through the seam and returns its modal result: the r of done(r),
// QDialog::Accepted or QDialog::Rejected.
int showModal(Window& w);

// Raises `w`'s activation again; called by whoever closes a report preview that `w` opened.
// Does nothing when `w` is not showing.
void reactivate(Window& w);

// Puts `w` where the geometry record `section` of the program's geometry file says, moved onto a
// screen that is there now; with `withState`, maximised or minimised as recorded too.
void applyGeometryRecord(QWidget& w, const QString& section, bool withState);

}  // namespace ui
