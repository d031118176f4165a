/*
 * Fits the shared statement dialog to overdue invoices: it supplies the captions, decides whether
 * a client has anything to remind about, words the name of a closed client and builds the report.
 * The date on screen feeds both the count query and the layout, so the check and the printed
 * statement use the same cut-off.
 */
#include "debtors/OverDueClentSt.h"

#include "common/link_key.h"
#include "layouts/OverDueInvSta.h"

namespace debtors {

TOverdueStatementDia::TOverdueStatementDia(QWidget* owner)
    : StatementDialog(owner, {.captionPrefix = QStringLiteral("Client's statements for  "),
                              .notFound = QStringLiteral("Cannot find this client."),
                              .dateLabel = QStringLiteral("Invoices due before :"),
                              .print = QStringLiteral("&Print"),
                              .preview = QStringLiteral("Pre&View"),
                              .exit = QStringLiteral("E&xit")}) {
  setWindowTitle(QStringLiteral("Generate overdue invoice(s) statement"));
  setGeometryRecord(QStringLiteral("OverdueStatementDia"));
}

// Outstanding at cents, so a balance left by rounding is settled.
bool TOverdueStatementDia::hasInvoices(const QString& code) {
  // COUNT(*) gives one row even when nothing matches, so N is read without an empty check. A
  // balance of 0.004 rounds to 0 and counts as settled, while a credit balance of -5.00 still
  // counts, because the test is for non-zero.
  data::Query q(connection());
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM DEBTORS"),
            QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
            QStringLiteral("AND ENTRYDATE <= :dDate"),
            QStringLiteral("AND ROUND((AMOUNT + TOTDEBIT) - (AMTPAID + TOTCREDIT + WROFF + REFUND),"
                           " 2) <> 0")});
  q.setString(QStringLiteral("sCliCode"), code);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setDate(QStringLiteral("dDate"), date());
  q.open();
  return q.asInteger(QStringLiteral("N")) > 0;
}

QString TOverdueStatementDia::shownName(const QString& fullName, bool open) const {
  return open ? fullName : fullName + QStringLiteral(" is closed.");
}

void TOverdueStatementDia::setUpStatement(layouts::TOverDueInvStatement& statement) const {
  statement.iCoyCode = QString::number(iCoyCode);
  statement.sCliCode = clientText();
  statement.dtDateTo = date();
  statement.bInclSlip = slip();
  statement.bLetterHead = letterHead();
  statement.bInclNotes = notes();
}

std::unique_ptr<report::Layout> TOverdueStatementDia::makeLayout() {
  // Each call builds a new layout from the controls as they stand, and the caller owns it.
  auto statement = std::make_unique<layouts::TOverDueInvStatement>(this, connection());
  setUpStatement(*statement);
  return statement;
}

}  // namespace debtors
