#pragma once
// TAcctAudRptForm: the chart-of-accounts report, a layout that is previewed or printed, never
// shown. The caller sets iCoyCode and renders it; each render connects, reads the company's name
// and lists every account of the company in code order, grouped on the company.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace cashbook {

class TAcctAudRptForm : public report::Layout {
 public:
  TAcctAudRptForm();
  ~TAcctAudRptForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 private:
  void openData();

  data::Connection conn_;
  data::Query CoyLevelQu_{conn_};
  report::QueryDataSource source_{CoyLevelQu_};
  QString busName_;
};

}  // namespace cashbook
