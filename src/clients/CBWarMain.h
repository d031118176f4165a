#pragma once
// TWarrMainForm: the arrangement window, which adds, changes and deletes the product
// registrations of one client (WarrantyRules.h). It is opened only by the registrations window
// (CBWarrant.h), which hands it the client and reads the registrations again afterwards.
//
// Calling contract: set iCoycode, call setClient() with the client shown, ui::showModal it,
// destroy it. Nothing is read back.
//
// Edit state (the record buttons, ui/record_buttons.h):
//   browsing --New--> adding (the fields proposed: today, today + 30, 12:30, "0.00")
//   browsing --Edit--> editing (refused with "No records to edit." when the client has none)
//   adding|editing --Save--> browsing when written; the refusals keep the mode
//   adding|editing --Cancel --> browsing
//   browsing --Delete --> the registration shown goes at once, unasked
// Closing is refused while adding or editing.
//
// The item code is looked up in the company's stock items as it is typed or chosen in a
// stock-item picker.

#include <QString>

#include "clients/WarrantyRules.h"
#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TWarrMainForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TWarrMainForm(QWidget* owner);
  ~TWarrMainForm() override;

  int iCoycode = 0;  // set by the caller: the company
  // The client whose registrations are kept; set before showing.
  void setClient(const RegistrationOwner& client) { client_ = client; }

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void openRegistrations();
  [[nodiscard]] bool hasRegistration() const;
  [[nodiscard]] RegistrationValues entry() const;
  void findItem();
  void pickItem();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;

  RegistrationOwner client_;
  data::Connection conn_;
  data::Query CliContactQu_{conn_};
  data::Query MaterialsQu_{conn_};

  ui::RecordButtons* buttons_ = nullptr;
  ui::QuerySource* source_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QGroupBox* group_ = nullptr;
  QLineEdit* MatCodeEdit_ = nullptr;
  QPushButton* MatListBtn_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* KeyCodeEdit_ = nullptr;
  QLineEdit* ActCodeEdit_ = nullptr;
  QLineEdit* RegIdEdit_ = nullptr;
  ui::DatePicker* StartPicker_ = nullptr;
  ui::DatePicker* FinishPicker_ = nullptr;
  QLineEdit* HourEdit_ = nullptr;
  QLineEdit* MinuteEdit_ = nullptr;
  QLineEdit* PaidEdit_ = nullptr;
  QCheckBox* ClosedCheckBox_ = nullptr;
};

}  // namespace clients
