#pragma once
// TClientContactForm: adds a contact to the client shown in the client window, or changes the
// contact under that window's contact cursor (ContactEntry.h has the layout and rules).
//
// Calling contract: only the client window opens it. Set iCoyCode and sCliCode, and either
// bAppending true (add) or bEditing true with takeFromClientWindow() naming the contact; always
// call takeFromClientWindow() for the client's full name; ui::showModal it; destroy it. The
// caller reads its contacts again afterwards.

#include <QString>

#include "clients/ContactEntry.h"

namespace clients {

class TClientContactForm : public ContactEntry {
  Q_OBJECT

 public:
  explicit TClientContactForm(QWidget* owner);

  bool bEditing = false;  // set by the caller: change the contact given to takeFromClientWindow()

  // What the window takes from the client window: the client's `FULLNAME` (for the title) and,
  // when editing, the contact under its contact cursor.
  void takeFromClientWindow(const QString& clientFullName, data::Bookmark contact = {});

 protected:
  [[nodiscard]] QString title() const override;
  [[nodiscard]] data::Bookmark rowToEdit() const override;

 private:
  QString clientFullName_;
  data::Bookmark contact_;
};

}  // namespace clients
