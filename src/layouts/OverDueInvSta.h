#pragma once
// TOverDueInvStatement: the statement of one client's invoices that fell due before a date and
// are not settled, each with what remains of it and the GST in that, a total due, an optional
// slip and standard notes; no receipts, write-offs or notes are listed and no logo prints. It
// renders on the overdue dialog's connection, which must outlive it. The rest of the layout is
// StatementLayout's.
//
// What remains of an invoice is its outstanding balance, (AMOUNT + TOTDEBIT) - (AMTPAID + REFUND
// + TOTCREDIT + WROFF), to the cent; an overpaid invoice is listed with its negative balance and
// lowers the totals. Its GST is balance / (100 / rate + 1) at the company's rate, to the cent, or
// 0 for a company not registered.

#include "layouts/StatementLayout.h"
#include "report/data_source.h"

namespace layouts {

class TOverDueInvStatement : public StatementLayout {
 public:
  // `conn`: the overdue dialog's, connected whenever the layout renders; it must outlive the
  // layout. `owner`: the calling window; may be null.
  TOverDueInvStatement(QWidget* owner, data::Connection& conn);

  // Inputs (and those of the base: iCoyCode, bInclSlip, bLetterHead).
  QString sCliCode;
  QDate dtDateTo;  // invoices due before it are listed
  bool bInclNotes = false;

 protected:
  void prepareRows() override;
  void startClient(const report::PrintContext& c) override;

 private:
  report::MemoryDataSource invoices_;
};

}  // namespace layouts
