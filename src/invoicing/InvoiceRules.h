#pragma once
// The rules that write invoice headers (`CBInvoice`), the invoice number counter (`LASTINV` of
// `CBCntrl`) and the contact an invoice is addressed to (`CBInvCon`). Each save checks first,
// then writes the header, posts the invoice (InvoicePosting.h) and stores its contact link in one
// data::Transaction: a refusal or a fault writes nothing. Rules show no messages.
//
//  (1) A number is taken when an invoice is added, in a save of its own, and never given back: a
//      cancelled add leaves a gap.
//  (2) The number is unique among the company's invoices; the key is InvoiceKeys.h's.
//  (3) A new header has `STATUS` "U", `LINKCODE` "0-0", `HASDETAILS` and `GSTCALC` 0 and no totals;
//      a change writes the shown totals and keeps number, key, status, kind and GST lock.
//  (4) A credit coupon (`STATUS` "C") and a header in a filed GST return (`GSTCALC` 1) are not
//      changed.
//  (5) A job invoice's `CLIJOBCOY` is the job number + "-" + company while job costing is in use;
//      without it a change keeps what the header holds.
//  (6) At most one contact link per invoice number of a client: a save with a contact replaces
//      the link, a save with the contact cleared deletes it, a save that did not touch the contact
//      leaves it.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "invoicing/InvoicePosting.h"

namespace data {
class Connection;
}

namespace invoicing {

enum class HeaderRefusal {
  kNone,
  kNotFound,   // the header is gone (another user deleted it)
  kDuplicate,  // (2)
  kCoupon,     // (4)
  kGstLocked,  // (4)
  kNotPosted,  // the posting refused (a number or key the debtor row cannot hold)
};

// Takes the company's next invoice number (1); none when the company row is gone.
[[nodiscard]] std::optional<qint64> takeInvoiceNumber(data::Connection& conn, int coyCode);

// The due date proposed for an invoice billed `today`: the 20th of the next month.
[[nodiscard]] QDate proposedDueDate(const QDate& today);

// A job of the client, as the order field finds it.
struct InvoiceJob {
  QString jobNo;  // `JOBNO`
  QString desc;
  QString link;  // `CLIJOBLINK`
};
// The job of client `cliCode` whose job number, or else whose bar-code number, is `text`.
[[nodiscard]] std::optional<InvoiceJob> findInvoiceJob(data::Connection& conn, int coyCode,
                                                       const QString& cliCode, const QString& text);

// What the window shows of the header when it saves.
struct HeaderValues {
  QString orderNo;
  bool jobInvoice = false;  // the order field names a job of the client
  bool jobCosting = false;  // the project module is present (5)
  QDate billingDate;
  QDate dueDate;
  QString desc;
  bool zeroRated = false;
  double total = 0;  // the shown totals, stored and posted by a change; a new header has 0 (3)
  double gst = 0;
  // The contact picked since the invoice was shown (6): none leaves the link as it is; an empty
  // code deletes it.
  std::optional<QString> contact;
  QDate today;
};

struct HeaderOutcome {
  HeaderRefusal refusal = HeaderRefusal::kNone;
  uint32_t recno = 0;
  PostingOutcome posting = {};
};

// Why the header of invoice `invoiceNo` of client `cliCode` may not be changed (4).
[[nodiscard]] HeaderRefusal headerEditRefusal(data::Connection& conn, int coyCode,
                                              const QString& cliCode, const QString& invoiceNo);

// Adds invoice `invoiceNo` (a number taken by takeInvoiceNumber) of client `cliCode`.
[[nodiscard]] HeaderOutcome addInvoiceHeader(data::Connection& conn, int coyCode,
                                             const QString& cliCode, const QString& invoiceNo,
                                             const HeaderValues& values);
// Changes invoice `invoiceNo` of client `cliCode`.
[[nodiscard]] HeaderOutcome changeInvoiceHeader(data::Connection& conn, int coyCode,
                                                const QString& cliCode, const QString& invoiceNo,
                                                const HeaderValues& values);

// The contact invoice `invoiceNo` of client `cliCode` is addressed to: its code and
// "FIRSTNAME LASTNAME"; none without a link. A link to a contact the client no longer has is
// deleted.
struct InvoiceContact {
  QString code;
  QString name;
};
[[nodiscard]] std::optional<InvoiceContact> invoiceContact(data::Connection& conn, int coyCode,
                                                           const QString& cliCode,
                                                           const QString& invoiceNo);

}  // namespace invoicing
