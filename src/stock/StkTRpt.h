#pragma once
// TStockTakeReportForm: the stock take audit, the company's work rows (`StkTake`) by code with
// the quantity recorded when they were selected beside the quantity counted; only the rows where
// the two differ, or all of them. Previewed or printed from the audit dialog (StkTAud.h), never
// shown. Portrait, printed also when empty. Each render connects and reads the rows again.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace stock {

class TStockTakeReportForm : public report::Layout {
 public:
  TStockTakeReportForm();
  ~TStockTakeReportForm() override;

  int iCoyCode = 0;          // the company
  bool bAllEntries = false;  // every row, not only those where stock does not equal inventory

 private:
  void openData();

  QString busName_;
  data::Connection conn_;
  data::Query RowsQu_{conn_};
  report::QueryDataSource source_{RowsQu_};
};

}  // namespace stock
