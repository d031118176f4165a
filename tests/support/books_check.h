#pragma once
// booksCheck: the invariants the postings keep, checked over a whole data folder once a test or a
// benchmark has posted. Every violation is one line naming the rows and the two figures that
// disagree; the empty text means the books hold. Tests call it last:
//
//   EXPECT_EQ(booksCheck(df.path()), "");
//
// A test whose folder breaks a family on purpose (rows written as another program would write
// them, a ledger carrying last year's totals) leaves that family out and says why beside the call:
//
//   // The ledger starts from a total carried forward.
//   EXPECT_EQ(booksCheck(df.path(), {.ledgers = false}), "");
//
// Amounts are compared in cents. Client codes and keys are compared trimmed and as stored.
//  (1) lines: an invoice header's `INVAMOUNT` is the sum of its `InvDetail` lines' gross amounts
//      (invoicing::LinePricing::grossAmount, by the company's prices) and `INVGST` the sum of
//      their `LINEGST`; every line's `INVCLICOY` names a header. A project-ledger invoice
//      (`LINKCODE` "JC") is billed from the project's ledgers and has no lines: left out.
//  (2) numbers: an invoice number is a whole number, used by one header of its company, and not
//      above the company's `CBCntrl.LASTINV`.
//  (3) debtors: every header but a credit coupon (`STATUS` "C") has exactly one `Debtors` row
//      (company, client and number alike) whose `AMOUNT` is the header's `INVAMOUNT`, and every
//      debtor row has its header.
//  (4) settlements: a debtor row's `AMTPAID` is the sum of the invoice's client receipts in
//      `Tranjou` (`PAYEE` "C"), `WROFF` of its `Writeoff` rows, `TOTCREDIT` and `TOTDEBIT` of its
//      credit and debit notes in `CBNotes` (by `INVCODECOY` = `INVCLILNK`); none of these rows
//      names an invoice without a debtor row.
//  (5) ledgers, for folders this program made and never rolled over a year end: a client's
//      `Cliledg.YTDBILLED` is the sum of its debtor rows' `AMOUNT` in the company and `YTDPAID`
//      the sum of its receipts; a job's (`cliJobs`, found as the postings find it: `CLIENTCOY`
//      and `JOBNO`) `TOTALBILL` and `YTDBILLED` are the sum of its job invoices' debtor `AMOUNT`.
//  (6) payments: a payment header's (`CBChhdr`) `AMOUNT` is the sum of its lines' `TOT_AMT`
//      (`CHQBNKCOY`), negative for a line on an income account; a payment with lines has one
//      bank transaction (`CBBnkTr`: the account's `BANKLINK`, `TRANNUM`, `TRANTYPE` "CHQ") of
//      the opposite amount, one without lines none; each line has one cash-journal row
//      (`CBActTr`) by its bank link and search code, in any form the payment postings accept.
//  (7) banks: a bank account's `CURRBAL` is its opening balance (`INITBAL`) plus the `AMOUNT` of
//      every bank transaction on its `BANKLINK`.
//  (8) indexes: every tag of every table of the folder that has a CDX holds exactly the keys of
//      its records, in order.

#include <filesystem>
#include <string>

namespace testsupport {

// The families of the check, each on unless turned off.
struct BooksFamilies {
  bool lines = true;        // (1)
  bool numbers = true;      // (2)
  bool debtors = true;      // (3)
  bool settlements = true;  // (4)
  bool ledgers = true;      // (5)
  bool payments = true;     // (6)
  bool banks = true;        // (7)
  bool indexes = true;      // (8)
};

// Every violation in the data folder `folder`, one a line; empty when the books hold. A folder
// that is not there gives one line saying so. Reads only; throws data::Error as the data layer
// does for a table it cannot read.
[[nodiscard]] std::string booksCheck(const std::filesystem::path& folder,
                                     const BooksFamilies& families = {});

}  // namespace testsupport
