/*
 * Fills in the statement frame for one client: its texts, the test for something to state, the
 * layout and the e-mail details. StatementDialog drives the order: an output button first asks
 * hasInvoices, then makeLayout, whose layout setUpStatement fills from the screen, and for an
 * e-mail setUpEmail comes last.
 */
#include "debtors/SelClStRAO.h"

#include <QLineEdit>

#include "cashbook/Emailer.h"
#include "common/link_key.h"
#include "layouts/SelCliSta.h"

namespace debtors {

TSelClientStatementDia::TSelClientStatementDia(QWidget* owner)
    : StatementDialog(owner, {.captionPrefix = QStringLiteral("Statement for  "),
                              .notFound = QStringLiteral("Cannot find this customer."),
                              .dateLabel = QStringLiteral("Payments due to :"),
                              .print = QStringLiteral("Print"),
                              .preview = QStringLiteral("Preview"),
                              .exit = QStringLiteral("Exit"),
                              .statementChoices = true}) {
  // Stands only until the dialog is activated, when the frame replaces it with the caption prefix
  // and the company's name.
  setWindowTitle(QStringLiteral("Generate Client Statements"));
}

// Counts debtor rows whatever their balance or date, so a client whose invoices are all paid still
// gets a statement.
bool TSelClientStatementDia::hasInvoices(const QString& code) {
  data::Query q(connection());
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM DEBTORS"),
            QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode")});
  q.setString(QStringLiteral("sCliCode"), code);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.open();
  return q.asInteger(QStringLiteral("N")) > 0;
}

void TSelClientStatementDia::setUpStatement(layouts::TClientInvStatement& statement) const {
  statement.iCoyCode = QString::number(iCoyCode);
  statement.sCliCode = clientText();
  statement.dtDateTo = date();
  statement.bInclPayment = payments();
  statement.bInclSlip = slip();
  statement.bLetterHead = letterHead();
  statement.bInclNotes = notes();
  statement.bFrom = since();
}

// Makes a new layout for each output, because a preview takes it over and keeps it while the
// dialog goes on.
std::unique_ptr<report::Layout> TSelClientStatementDia::makeLayout() {
  auto statement = std::make_unique<layouts::TClientInvStatement>(this);
  setUpStatement(*statement);
  return statement;
}

void TSelClientStatementDia::setUpEmail(cashbook::TEmailOrderForm& form) const {
  form.sType = QStringLiteral("STATE");
  form.bUseStandText = true;
  form.edSubject()->setText(QStringLiteral("Statement"));
}

}  // namespace debtors
