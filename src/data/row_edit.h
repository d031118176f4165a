#pragma once
// data::RowEdit: one row edited or added on a data::Table or a live data::Query, cancelled unless
// posted, so that a throw between the start and post() never leaves the row in edit state (nor its
// record lock held):
//
//   auto row = data::editRow(accounts);       // or data::appendRow(accounts)
//   row.set(CBBnkAct::LASTREFNO, n);
//   row.post();
//
// editRow() and appendRow() call the target's edit() or append() and throw as they do (a record
// another user holds: Error isLocked()). The destructor cancels unless post() or cancel() ended
// the edit; an error of that cancel is lost there (the lock goes when the table closes): call
// cancel() to see it. A failed post() leaves the edit to be mended and posted again, or cancelled
// when the guard goes. The target must outlive the guard.

#include <QString>
#include <QVariant>

#include "data/error.h"
#include "data/table.h"

namespace data {

template <class Target>  // data::Table or data::Query
class [[nodiscard]] RowEdit {
 public:
  ~RowEdit() {
    if (ended_ || target_->state() == EditState::kBrowse) return;
    try {
      target_->cancel();
    } catch (const Error&) {
      // Only the record lock can be left behind, and it is let go with the table; a destructor
      // that threw during a throw would end the program.
    }
  }
  RowEdit(const RowEdit&) = delete;
  RowEdit& operator=(const RowEdit&) = delete;

  // The target's setValue(): Error for an unknown field or a value the field refuses.
  void set(const QString& field, const QVariant& value) { target_->setValue(field, value); }
  // The target's post(): the row is written and the target browses again.
  void post() {
    target_->post();
    ended_ = true;
  }
  void cancel() {
    ended_ = true;
    target_->cancel();
  }

 private:
  template <class T>
  friend RowEdit<T> editRow(T& target);
  template <class T>
  friend RowEdit<T> appendRow(T& target);

  RowEdit(Target& target, bool append) : target_(&target) {
    if (append)
      target.append();
    else
      target.edit();
  }

  Target* target_;
  bool ended_ = false;  // posted or cancelled: the target's later edits are not this guard's
};

// Starts editing the target's current row.
template <class Target>
RowEdit<Target> editRow(Target& target) {
  return RowEdit<Target>(target, false);
}

// Starts adding a row to the target.
template <class Target>
RowEdit<Target> appendRow(Target& target) {
  return RowEdit<Target>(target, true);
}

}  // namespace data
