#pragma once
// TClientAddressForm: the address list of the company's clients (those with an address row), by
// last name, with the postal address on one line. A layout that is previewed, never shown: the
// caller sets iCoyCode (the company number as text) and renders it; each render reads again.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace clients {

// The clients of company `coyText` joined with their address rows, by last name, into `query`
// (of an open connection). The address and phone lists read the same rows.
void openClientAddresses(data::Query& query, const QString& coyText);

class TClientAddressForm : public report::Layout {
 public:
  TClientAddressForm();
  ~TClientAddressForm() override;

  QString iCoyCode;  // set by the caller: the company number as text

 private:
  data::Connection conn_;
  data::Query ClientQu_{conn_};
  report::QueryDataSource source_{ClientQu_};
  QString busName_;
};

}  // namespace clients
