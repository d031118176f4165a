#pragma once
// TCBOutstandingInvoiceForm: the outstanding-invoice report (A4 portrait). Every debtor row of the
// company not settled to the cent, by due date, with its entry date, its age in days from the
// entry date to today, the invoice number, the client's name, the amount and what is outstanding,
// (AMOUNT + TOTDEBIT) - (AMTPAID + TOTCREDIT + WROFF + REFUND) at cents; an overpaid invoice is
// listed with its negative balance and lowers "Total outstanding :". Prints its headings and
// 0.00 when nothing is outstanding. Each render connects and reads the rows again.
//
// Calling contract: set iCoyCode, preview or print it, destroy it.

#include <QHash>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

class TCBOutstandingInvoiceForm : public report::Layout {
 public:
  TCBOutstandingInvoiceForm();
  ~TCBOutstandingInvoiceForm() override;

  int iCoyCode = 0;  // the company

  // "Outstanding invoices for : " and the company's name, set at each render.
  [[nodiscard]] const QString& caption() const { return caption_; }

 private:
  void openData();

  QString caption_;
  QString busName_;
  double total_ = 0;
  double outstanding_ = 0;         // of the row printing
  QHash<QString, QString> names_;  // FULLNAME by CLIENTCOY
  data::Connection conn_;
  data::Query DebtorsQu_{conn_};
  report::QueryDataSource source_{DebtorsQu_};
};

}  // namespace debtors
