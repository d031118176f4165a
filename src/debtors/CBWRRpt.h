#pragma once
// TAllWriteOffsReport: the write-offs of a date range (A4 portrait), grouped by client code and in
// date order within a client, with a total per client and the total written off. All clients of
// the company, or the one client sCliCode names; write-offs of other companies never show, even
// for a client of the same code. No page when the range holds no write-off. It keeps its own
// connection; each render connects and reads again.
//
// Calling contract: set iCoyCode, sCliCode (empty: every client), bClientRpt and the range,
// preview or print it, destroy it.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

class TAllWriteOffsReport : public report::Layout {
 public:
  TAllWriteOffsReport();
  ~TAllWriteOffsReport() override;

  int iCoyCode = 0;
  QString sCliCode;          // the client; empty for all clients
  bool bClientRpt = false;   // the title names one client
  QDate dFromDate, dToDate;  // inclusive

  // The total of the last render.
  double dTotal = 0;

 private:
  void openData();

  data::Connection conn_;
  data::Query WriteOffQu_{conn_};
  report::QueryDataSource source_{WriteOffQu_};
  QString busName_;
  double clientTotal_ = 0;
};

}  // namespace debtors
