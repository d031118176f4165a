#pragma once
// TDebtorsBalanceForm: the balance of one client over a period (Letter portrait): its invoices
// due in the period, receipts, write-offs and credit and debit notes, each section with its
// total, the client's balance and the net debt balance of the run. The client line and its
// balance print only when an invoice of the client falls due in the period; the other sections
// and the summary print either way. Notes print as they count: a credit note positive, a debit
// note negative, and "Total Credits/Debits" is their sum as printed. Rows are the company's
// only. It keeps its own connection, so a preview may outlive the dialog that opened it; each
// render connects and reads again.
//
// Calling contract: fill choice (bOneClient and sCliCode name the client; without them every
// client of the company by name), preview or print it, destroy it.

#include <QString>

#include "debtors/ClientReportBands.h"

namespace debtors {

class TDebtorsBalanceForm : public ClientReportLayout {
 public:
  TDebtorsBalanceForm();
  ~TDebtorsBalanceForm() override;

  // Running totals of the last render.
  double dBilled = 0, dPaid = 0, dWrittenOff = 0, dCredits = 0, dDebits = 0;

 private:
  void openData() override;
  void openClient(const report::PrintContext& c);

  ReportSection invoices_{conn_}, receipts_{conn_}, writeOffs_{conn_}, notes_{conn_};
  bool hasDue_ = false;              // the client has an invoice due in the period
  double credits_ = 0, debits_ = 0;  // of the client
};

}  // namespace debtors
