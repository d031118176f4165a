#pragma once
// TAllAssetsReport: the depreciation schedule of a company's assets, all of them or one, each with
// its purchase, disposal and depreciation periods (all years, or the periods ending on the last day
// of one asset year), a total for each asset and for the report. Previewed or printed by the
// schedule dialog (DepSched.h), never shown; each render connects and reads the rows again.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace gst {

class TAllAssetsReport : public report::Layout {
 public:
  TAllAssetsReport();
  ~TAllAssetsReport() override;

  int iCoyCode = 0;       // the company
  QString sAssetCode;     // `SRCHCODE` of one asset; empty: all assets
  QString sYearSelected;  // a year label ("2025/2026"); empty: all years

 private:
  void open();

  data::Connection conn_;
  data::Query AssetsQu_{conn_};
  data::Query ScheduleQu_{conn_};
  report::QueryDataSource assets_{AssetsQu_};
  report::QueryDataSource schedule_{ScheduleQu_};
  QString busName_;
  QDate yearEnd_;  // the selected year's last day
  double assetTotal_ = 0;
  double total_ = 0;
};

}  // namespace gst
