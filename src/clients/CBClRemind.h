#pragma once
// TClientReminderForm: the phone list: the company's clients (those with an address row) by last
// name with their phone and e-mail, each followed by its contacts. A layout that is previewed,
// never shown: the caller sets iCoyCode (the company number as text) and renders it.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace clients {

class TClientReminderForm : public report::Layout {
 public:
  TClientReminderForm();
  ~TClientReminderForm() override;

  QString iCoyCode;  // set by the caller: the company number as text

 private:
  data::Connection conn_;
  data::Query ClientQu_{conn_};
  data::Query ContactsQu_{conn_};
  report::QueryDataSource source_{ClientQu_};
  report::QueryDataSource contacts_{ContactsQu_};
  QString busName_;
};

}  // namespace clients
