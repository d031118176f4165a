#pragma once
// TClientInvStatement: one client's statement to a date, up to it (everything dated on or before
// it: the whole balance owed then) or since it (only what is dated after it), with the title
// band, optional payments, slip and standard notes. The statement dialog and the statements-by-age
// window make it. The lists, figures and the rest are AccountStatement's and StatementLayout's.

#include "layouts/AccountStatement.h"

namespace layouts {

class TClientInvStatement : public AccountStatement {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientInvStatement(QWidget* owner);

  // Inputs (and those of the bases: iCoyCode, bInclPayment, bInclSlip, bLetterHead).
  QString sCliCode;
  QDate dtDateTo;
  bool bFrom = false;       // the period is after dtDateTo; else on or before it
  bool bInclNotes = false;  // the company's standard notes under the totals

 protected:
  void prepareRows() override;
  void startClient(const report::PrintContext& c) override;
};

}  // namespace layouts
