#pragma once
// TWarrantyReportForm: the registration report, a layout that is previewed or printed, never
// shown. It lists the registrations whose finish date falls in the period, for every client or
// one, all, open or closed, in finish-date order under a client header that prints whenever the
// client changes from one row to the next.
//
// The caller (the report dialog, CBWarRptD.h) sets the public fields and renders it; each render
// connects and reads the rows again.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace clients {

class TWarrantyReportForm : public report::Layout {
 public:
  TWarrantyReportForm();
  ~TWarrantyReportForm() override;

  int iCoyCode = 0;  // the company
  QString sConCode;  // the arrangement kind; empty: every kind
  QString sStatus;   // "ALL", "OPEN" or "CLOSED"
  bool bSelectedCustomer = false;  // only the client of sCliCode
  QString sCliCode;                // the client's code as typed
  QDate dBegDate;                  // the period of finish dates, both ends included
  QDate dEndDate;

 private:
  void openData();
  [[nodiscard]] QString clientName(const QString& clientCoy);

  data::Connection conn_;
  data::Query WarrantsQu_{conn_};
  data::Query ClientQu_{conn_};
  report::QueryDataSource source_{WarrantsQu_};
};

}  // namespace clients
