#pragma once
// TChequeReportForm: the listing of the company's payments, one payment or those of a period
// (optionally of one supplier) by date, each with its lines when details are asked for, and the
// totals paid. Previewed or printed by the cheque report dialog, never shown; the dialog sets
// the fields below and renders it on its own connection.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace banking {

class TChequeReportForm : public report::Layout {
 public:
  // `conn`: connected; it must outlive the layout.
  explicit TChequeReportForm(data::Connection& conn);
  ~TChequeReportForm() override;

  // Set by the dialog.
  QString sCoyCode;           // the company number as text
  QString sChequeNo;          // one payment's `TRANNUM` as text; empty for a period
  QString sSupplier;          // a period: only this supplier's payments; empty for all
  bool bUseFromDate = false;  // false: the period starts on 1 January 1899
  QDate dFromDate;
  QDate dToDate;
  bool bDisplayDetails = true;

  // The totals of the last render: with details those of the lines printed, else the payments'.
  double dTotPayments = 0, dTotGST = 0;

 private:
  void openData();
  [[nodiscard]] QString periodLine() const;
  report::DataSource* openLines(const report::PrintContext& c);

  data::Connection& conn_;
  data::Query ChequeQu_{conn_};
  report::QueryDataSource source_{ChequeQu_};
  data::Query DetailQu_{conn_};
  report::QueryDataSource lines_{DetailQu_};
  data::Query SupplierQu_{conn_};
  QString busName_;
  QString supplierName_;  // of the payment printing
};

}  // namespace banking
