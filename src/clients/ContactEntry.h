#pragma once
// ContactEntry: the layout and rules the two contact windows share (TClientContactForm in
// ClientContact.h, TNewContactForm in NewContact.h): one contact of a client entered or changed
// and stored by the rules of ContactRules.h when "Save" is pressed; "Cancel" (also Escape and
// the close box) closes without saving. A refused or failed save keeps the window open with the
// entry as typed.
//
// While adding, the status label says at each change of the code whether the client already has
// it; leaving the code field puts it in its stored form and makes "Save" usable.

#include <QString>

#include "data/connection.h"
#include "data/table.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace clients {

struct ContactValues;

class ContactEntry : public ui::Window {
  Q_OBJECT

 public:
  int iCoyCode = 0;         // set by the caller: the company
  QString sCliCode;         // set by the caller: the client's code
  bool bAppending = false;  // set by the caller: add a contact

 protected:
  ContactEntry(QWidget* owner, const QString& geometrySection);

  // The window's title, set at activation.
  [[nodiscard]] virtual QString title() const = 0;
  // The contact to change; invalid to add one.
  [[nodiscard]] virtual data::Bookmark rowToEdit() const { return {}; }

  void onActivate() override;
  void onClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  // Fills the fields from the contact at rowToEdit(); false when it is gone.
  bool showContact();
  void codeChanged();
  void codeLeft();
  void saveClicked();
  [[nodiscard]] ContactValues entry() const;
  [[nodiscard]] QString clientLink() const;

  data::Connection conn_;
  bool adding_ = true;
  bool bValidEntry_ = false;
  QString editedLink_;  // `CLIENTCOY` of the contact being changed

  QLineEdit* ContCodeEdit_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QLineEdit* FirstNameEdit_ = nullptr;
  QLineEdit* LastNameEdit_ = nullptr;
  QLineEdit* HomeAddrEdit_[3] = {};
  QLineEdit* PostAddrEdit_[3] = {};
  QLineEdit* PostZoneEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* MobileEdit_ = nullptr;
  QLineEdit* EmailEdit_ = nullptr;
  QLineEdit* RoleEdit_ = nullptr;
  ui::DatePicker* ReminderDate_ = nullptr;
  QPlainTextEdit* NotesMemo_ = nullptr;
  QPushButton* SaveBitBtn_ = nullptr;
};

}  // namespace clients
