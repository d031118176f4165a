#pragma once
// Posting an invoice: keeps its debtor row, the client's ledger (`Cliledg`) and, for a job
// invoice, the client's job (`cliJobs`) in step with the totals the billing window shows. Called
// after every header save and every return from a line window; a caller that saves the header
// calls it inside its own data::Transaction, which this one joins, so header, debtor row, ledger,
// job and billed marks are written whole or not at all.
//
//  (1) The first posting (no debtor row yet) bills the invoice: it creates the debtor row with the
//      total, GST and `MINUSGST` shown, sets the job's `C_WROFF` 0, `CHARDATE` the billing date
//      and `INVOICED` 0, and the ledger's `CHARDATE` the due date.
//  (2) Every posting adds the change of the total since the last one (the debtor row's old
//      `AMOUNT`, 0 at the first) to `YTDBILLED` of the ledger and the job and to the job's
//      `TOTALBILL`, and sets their `CURRDUE` to the total; later postings also copy the total,
//      GST, `MINUSGST` (0 when the company is not registered for GST), due date and today into the
//      debtor row.
//  (3) The first posting of a project-ledger invoice (`LINKCODE` "JC") of a job marks the job's
//      unbilled time, materials and plant rows dated on or before the billing date billed, and
//      carries their charges (with GST added at the company's rate when its prices are GST
//      exclusive) and costs into the job's project totals.
//  (4) The job is the client's job whose `JOBNO` is the invoice's order field; a client without
//      that job gets no job write and the debtor row an empty `CLIJOBLINK`.
// Rules show no messages; a table fault throws data::Error after the save rolled back.

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace invoicing {

enum class PostingRefusal {
  kNone,
  kNoCompany,   // the company row is gone
  kBadNumber,   // the invoice number is not a whole number above 0 of at most 12 digits
  kKeyTooLong,  // the invoice link key does not fit the debtor row
};

// What the billing window shows of the invoice at the posting.
struct PostingValues {
  int coyCode = 0;
  QString cliCode;
  QString invoiceNo;
  QString orderNo;             // `CLIJOBNO` of the header: the job number of a job invoice
  bool jobInvoice = false;     // `CLIJOBCOY` not empty
  bool projectLedger = false;  // `LINKCODE` "JC"
  QDate billingDate;
  QDate dueDate;
  QDate today;
  double total = 0;  // "Total due : "
  double gst = 0;    // "Total tax :"
};

// The cost sums the first posting of a project-ledger job invoice carried (3); 0 otherwise.
struct LedgerCosts {
  double time = 0;
  double materials = 0;
  double plant = 0;
};

struct PostingOutcome {
  PostingRefusal refusal = PostingRefusal::kNone;
  bool billed = false;  // this was the first posting (1)
  LedgerCosts costs;
};

[[nodiscard]] PostingOutcome postInvoice(data::Connection& conn, const PostingValues& values);

}  // namespace invoicing
