#pragma once
// TClientBalancesForm: the balances of every client of the company that has an invoice entered in
// the period (Letter portrait): its invoices entered in the period, its client receipts of any
// date, its credit notes and refund cheques of the period, each with its total, and the client's
// balance; then the net amount outstanding. A client without an invoice entered in the period
// prints nothing and adds nothing. Clients are read as the pages need them, so the first page
// shows before the rest of a large company is read. It keeps its own connection; each render
// connects and reads again.
//
// Calling contract: fill choice (its client fields are not read), preview or print it, destroy it.

#include <QString>

#include "debtors/ClientReportBands.h"

namespace debtors {

class TClientBalancesForm : public ClientReportLayout {
 public:
  TClientBalancesForm();
  ~TClientBalancesForm() override;

  // Running totals of the last render: billed less credits and refunds, and paid.
  double dDebt = 0, dPaid = 0;

 private:
  void openData() override;
  void openClient(const report::PrintContext& c);

  ReportSection invoices_{conn_}, receipts_{conn_}, credits_{conn_}, refunds_{conn_};
  bool shown_ = false;  // the client has an invoice entered in the period
};

}  // namespace debtors
