#pragma once
// TSelClientStatementDia: the statement of one client, to or since a date (TClientInvStatement),
// printed, previewed or e-mailed. Every output follows the choices on screen: payments, slip,
// letterhead, notes and the since box. The refusals: "No invoices to print." (Print), "This
// client has no invoices." (Preview), "No over due debt to remind about." (Email) for a client
// without a debtor row or a code that names no client. The e-mail is a "STATE" message with the
// standard statement text and the subject "Statement".
//
// Calling contract: StatementDialog's. Opened by the invoice list with the client of its row.

#include "debtors/StatementDialog.h"

namespace layouts {
class TClientInvStatement;
}

namespace debtors {

class TSelClientStatementDia : public StatementDialog {
  Q_OBJECT

 public:
  explicit TSelClientStatementDia(QWidget* owner);

  // The statement as the screen now sets it up.
  void setUpStatement(layouts::TClientInvStatement& statement) const;

 protected:
  bool hasInvoices(const QString& code) override;
  std::unique_ptr<report::Layout> makeLayout() override;
  void setUpEmail(cashbook::TEmailOrderForm& form) const override;
};

}  // namespace debtors
