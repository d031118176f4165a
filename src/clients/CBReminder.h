#pragma once
// TReminderForm: the contact reminders to action. A contact's `BIRTHDAY` is its reminder's due
// date and its `NOTES` the reminder's text; a reminder is due when its date is today or earlier
// and its text is not empty. From here the user opens the client of a reminder or e-mails the
// contact the reminder's text. It writes nothing itself.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TReminderForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TReminderForm(QWidget* owner);
  ~TReminderForm() override;

  QString sConCode;  // not used
  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void runReminderQu();
  void contactClicked();
  void emailClicked();

  data::Connection conn_;
  data::Query WarrQu_{conn_};
  ui::QuerySource* source_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
};

}  // namespace clients
