#pragma once
// TClientPaymentsForm: client invoices and payments (Letter portrait): for every client of the
// company, or the one named, that has an invoice due in the period, those invoices and the
// client's receipts paid in the period, each with its total, and the client's balance between
// them; then the net amount owed. Invoices are chosen by due date and receipts by payment date,
// so a receipt of the period for an invoice due later counts while its invoice is not listed.
// Clients are read as the pages need them. It keeps its own connection; each render connects and
// reads again.
//
// Calling contract: fill choice (bOneClient with sCliCode: that client only, none when the code
// is empty), preview or print it, destroy it.

#include <QString>

#include "debtors/ClientReportBands.h"

namespace debtors {

class TClientPaymentsForm : public ClientReportLayout {
 public:
  TClientPaymentsForm();
  ~TClientPaymentsForm() override;

  // Running totals of the last render.
  double dDebt = 0, dPaid = 0;

 private:
  void openData() override;
  void openClient(const report::PrintContext& c);

  ReportSection invoices_{conn_}, receipts_{conn_};
  bool shown_ = false;  // the client has an invoice due in the period
};

}  // namespace debtors
