#pragma once
// AccountStatement: a client's account on a statement (StatementLayout.h): the invoices that fell
// due and, when payments are asked for, the receipts, write-offs and credit and debit notes, each
// list with its headings and its total, then the total due with its GST split.
//
// Figures of one statement (rule (1) of StatementLayout.h), amounts as stored, to the cent:
//   billed   the AMOUNT of the client's `Debtors` rows (a member says which: those listed, or all)
//   paid     the AMOUNT of the client's receipts in `Tranjou` (supplier refunds are not the
//            client's money, even under a supplier code equal to the client's)
//   written off, credits ("CR"), debits ("DR")  the client's `Writeoff` and `CBNotes` rows, only
//            with payments listed; zero otherwise
//   due      (billed + debits) - (written off + credits + paid)
//   GST      the GST part of what remains of each invoice billed: its amount less the receipts,
//            write-offs and credit notes counted that name it, plus its debit notes, at the
//            invoice's own proportion of GST to amount; a row that names no invoice billed
//            brings its own GST. The amount excluding GST is the rest of what is due, so the two
//            add to it.
// A debit note lists its amount and GST negated, as the money it takes off the client's credit;
// the list's total is the sum of the amounts as listed.

#include "layouts/StatementLayout.h"
#include "report/data_source.h"

namespace layouts {

// Dates a statement takes rows from; an invalid date bounds nothing.
struct DateRange {
  QDate from;   // on or after
  QDate after;  // after
  QDate upTo;   // on or before
};

class AccountStatement : public StatementLayout {
 public:
  ~AccountStatement() override;

  // Input: list receipts, write-offs and credit and debit notes, and count write-offs and notes.
  bool bInclPayment = false;

 protected:
  AccountStatement(QWidget* owner, StatementDesign design, QString invoicesHeading);

  // Which rows the statement of client `code` takes: the invoices listed (`invoices`, by
  // DUEDATE), the billed total from those listed or from all the client's invoices, and the
  // receipts, write-offs and notes (`others`, each by its own date).
  void startAccount(const QString& code, const DateRange& invoices, bool billAll,
                    const DateRange& others, bool orderInvoices);
  // No rows for the lists: a statement of a client that is gone.
  void clearAccount();

  [[nodiscard]] bool showThanks() const override;

 private:
  void buildInvoices(const QString& heading);
  void buildReceipts();
  void buildWriteOffs();
  void buildNotes();

  report::MemoryDataSource invoices_, receipts_, writeOffs_, notes_;
  double listedBilled_ = 0, listedPaid_ = 0, listedWrittenOff_ = 0, listedNotes_ = 0;
};

}  // namespace layouts
