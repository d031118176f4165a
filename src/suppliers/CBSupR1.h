#pragma once
// TSupplierReportForm: the company's suppliers with their addresses, GST registration and
// contacts, by business name. A layout that is previewed or printed, never shown; it keeps its
// own connection.
//
// Calling contract: set iCoyCode, render or preview it.

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace suppliers {

class TSupplierReportForm : public report::Layout {
 public:
  TSupplierReportForm();
  ~TSupplierReportForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 private:
  void openData();

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};
  report::QueryDataSource source_{SuppliersQu_};
  QString busName_;
};

}  // namespace suppliers
