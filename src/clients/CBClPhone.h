#pragma once
// TClientPhoneForm: the reminder notices of today: the company's contacts whose reminder date
// (`BIRTHDAY`) is today, with or without a text, by last name. A layout that is previewed, never
// shown: the caller sets iCoyCode (the company number as text) and renders it.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace clients {

class TClientPhoneForm : public report::Layout {
 public:
  TClientPhoneForm();
  ~TClientPhoneForm() override;

  QString iCoyCode;  // set by the caller: the company number as text
  QDate today = QDate::currentDate();  // the day whose reminders are listed

 private:
  data::Connection conn_;
  data::Query ContactsQu_{conn_};
  report::QueryDataSource source_{ContactsQu_};
  QString busName_;
};

}  // namespace clients
