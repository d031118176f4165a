#pragma once
// TWriteOffDiaForm: the write-offs report dialog. A date range and, with "Selected Client"
// ticked, one client (typed, walked with the navigator or picked from the client list); Print
// and Preview run the write-offs report of the company or of that client. Whether there is
// anything to report is decided as the button is pressed, from the choice then on screen: with
// none, "No write offs entered." and nothing runs. It sets itself up once per showing, so a
// return from the picker, a preview or a message keeps the choices. Keeps the geometry record
// "WriteOffDiaForm".
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace debtors {

class TWriteOffDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TWriteOffDiaForm(QWidget* owner);
  ~TWriteOffDiaForm() override;

  int iCoyCode = 0;         // set by the caller: the company
  bool bClientRpt = false;  // "Selected Client" is ticked: the report is for the client shown

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void clientToggled(bool on);
  void showCurrentClient();
  void checkClient();
  void run(bool preview);

  bool started_ = false;  // this showing
  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;  // a child of this window
  ui::DatePicker* FromDateTimePicker_ = nullptr;
  ui::DatePicker* ToDateTimePicker_ = nullptr;
  QCheckBox* ClientChkBox_ = nullptr;
  QWidget* ClientPanel_ = nullptr;
  QLineEdit* ClientCodeEdit_ = nullptr;
  QLabel* ClientNameLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
};

}  // namespace debtors
