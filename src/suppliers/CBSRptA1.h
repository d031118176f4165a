#pragma once
// TCBSuppRptAllForm1: accounts payable of every supplier of the company: each supplier's charges
// due in the range with their lines, what was paid on each and what is still due. A layout that
// is previewed or printed, never shown; it keeps its own connection, so a preview may outlive
// the dialog that opened it.
//
// Calling contract: fill choice, render or preview it.

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"
#include "suppliers/PayablesSelection.h"

namespace suppliers {

class TCBSuppRptAllForm1 : public report::Layout {
 public:
  TCBSuppRptAllForm1();
  ~TCBSuppRptAllForm1() override;

  PayablesChoice choice;  // set by the caller

  // The totals of the last render.
  double dTotCharged = 0, dTotDue = 0;

 private:
  void openData();

  data::Connection conn_;
  data::Query LinesQu_{conn_};
  report::QueryDataSource source_{LinesQu_};
  QString busName_;
  double invCharged_ = 0, suppCharged_ = 0, suppPaid_ = 0;
};

}  // namespace suppliers
