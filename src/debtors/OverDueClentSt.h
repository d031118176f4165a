#pragma once
// TOverdueStatementDia: one client's invoices due before a date and not settled
// (TOverDueInvStatement, rendered on the dialog's connection), printed, previewed or e-mailed. A
// client counts as having overdue invoices when, as a button is pressed, it has a debtor row of
// the company not settled to the cent and entered on or before the date then shown, so a date
// moved past an invoice needs no second choice of the client. Every output refuses otherwise
// with "No over due debt to remind about." (Email) or the statement dialog's texts. A closed client
// shows as "<name> is closed.". The e-mail window opens with an empty subject and body. Geometry
// section "OverdueStatementDia".
//
// Calling contract: StatementDialog's. Opened by the debtors hub with the client of its row.

#include "debtors/StatementDialog.h"

namespace layouts {
class TOverDueInvStatement;
}

namespace debtors {

class TOverdueStatementDia : public StatementDialog {
  Q_OBJECT

 public:
  explicit TOverdueStatementDia(QWidget* owner);

  // The statement as the screen now sets it up.
  void setUpStatement(layouts::TOverDueInvStatement& statement) const;

 protected:
  bool hasInvoices(const QString& code) override;
  QString shownName(const QString& fullName, bool open) const override;
  std::unique_ptr<report::Layout> makeLayout() override;
};

}  // namespace debtors
