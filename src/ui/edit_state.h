#pragma once
// The edit state of a window that keeps records: browsing, adding or editing. A window starts
// browsing; New and Edit leave it, Save and Cancel come back:
//
//                 startAdd()                        startEdit()
//   +--------+ ------------> +--------+   +--------+ ------------> +---------+
//   | Adding |               |Browsing|   |Browsing|               | Editing |
//   +--------+ <------------ +--------+   +--------+ <------------ +---------+
//          save(write) when write() is true;          save(write) when write() is true;
//          cancel()                                   cancel()
//
// startAdd and startEdit refuse (return false, nothing changes) unless browsing; save and
// cancel refuse unless adding or editing. A save whose write returns false or throws stays where
// it was, so the user can correct the input. The window (window.h) refuses to close while the
// state is not browsing. modeChanged follows every change, for the window to set its buttons.
//
// Filling: while a window puts a row's values into its fields (or clears them for a new row), the
// fields' change signals are not the user typing. A window holds `auto f = editState().filling();`
// for that time, and its change handlers return early while isFilling().

#include <QObject>
#include <functional>

namespace ui {

enum class EditMode { Browsing, Adding, Editing };

class EditState : public QObject {
  Q_OBJECT

 public:
  EditState() = default;

  [[nodiscard]] EditMode mode() const { return mode_; }
  [[nodiscard]] bool browsing() const { return mode_ == EditMode::Browsing; }
  [[nodiscard]] bool adding() const { return mode_ == EditMode::Adding; }
  [[nodiscard]] bool editing() const { return mode_ == EditMode::Editing; }

  bool startAdd();
  bool startEdit();
  // Runs `write` while adding or editing; browsing again when it returns true. An exception
  // from `write` leaves the state as it was and goes on to the caller (ui::guard shows it).
  bool save(const std::function<bool()>& write);
  bool cancel();

  // Marks the fields as being filled from a row for as long as it lives; nests.
  class [[nodiscard]] Filling {
   public:
    explicit Filling(EditState& s) : s_(s) { ++s_.filling_; }
    ~Filling() { --s_.filling_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

   private:
    EditState& s_;
  };
  [[nodiscard]] Filling filling() { return Filling(*this); }
  [[nodiscard]] bool isFilling() const { return filling_ > 0; }

 signals:
  void modeChanged(ui::EditMode mode);

 private:
  void set(EditMode m);

  EditMode mode_ = EditMode::Browsing;
  int filling_ = 0;
};

}  // namespace ui
