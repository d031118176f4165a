#pragma once
// The postings of payments out of a bank account: cheques, electronic transfers and cash
// payments. A payment is one header (`CBChhdr`) and its lines (`CBChqDet`); it owns one bank
// transaction (`CBBnkTr`), moves its account's `CURRBAL` and counters (`CBBnkAct`), writes one
// cash-journal row (`CBActTr`) per line and settles the supplier invoice (`Creditors`, `CBCrDet`)
// or client invoice (`Debtors`) a line pays. Every operation checks first and writes everything
// in one data::Transaction: a refusal names the failing step and writes nothing; a table fault
// (a row held by another user, a damaged file) throws data::Error after the whole save rolled
// back. The rules ask no questions: the overdraft question comes back as a refusal, and the
// window calls again with the answer.
//
// Keys, for payment n from account A of bank B, company c (numbers and codes trimmed):
//  (1) Header: `CHQBNKCOY` n-A-c, the link of every line; `FULLCODE` c-A; `CHQSUPLNK` n-P-c and
//      `SUPPCOY` c-P with P the payee ("MISC" when none was typed; the client code of a refund,
//      whose `SUPPCOY` stays empty), cut to their fields. `CHEQUENO` is n for a cheque and "0"
//      otherwise; `TRANNUM` is n for every type. A line's `CHEQUENO` is n for every type.
//  (2) The bank transaction: `TRANNUM` n among the account's rows (`BANKLINK` c-B-A), `TRANTYPE`
//      "CHQ", `AMOUNT` minus the payment total, `LINKCODE` c, `FULLLINK` B-A-c.
//  (3) A line's cash-journal row: `BNKLINKNO` B-A-n, `SRCHCODE` 0-L-n-k for ledger account L and
//      `LINENO` k, `LINKCODE` "0", `FULLCODE` "0-" + L (link_key.h). It is found by its bank link
//      with `SRCHCODE` in any stored form: "0" or c as link, and for line 1 also without "-1"
//      (an imported payment's row).
//  (4) Totals: a line of an income account ("INC") subtracts its `TOT_AMT` and `GSTAMT`, any
//      other adds them. The header's `AMOUNT` and `GSTAMT`, minus `AMOUNT` on the bank
//      transaction and the account's `CURRBAL` all move by the change of that signed total. A
//      payment with lines has a total above 0.
//  (5) A line settling an invoice keeps its key in `INVSUPCOY`: the supplier invoice's
//      `AMTPAID` (or the client invoice's `REFUND` of its debtor row) holds the `TOT_AMT` of
//      every line settling it, and the paid supplier-invoice line has `STATUS` "B" ("U" again
//      when no longer paid).
//  (6) Numbers: cheques count from `LASTCHQ`, the other types from `LASTREFNO`. A number is in
//      use when a bank transaction or a payment header of the company carries it as `TRANNUM`.
//  (7) A payment is locked when presented (`CONFIRMED`) or counted in a filed GST return
//      (`GSTCALC`): no line is added or deleted, no amount changes, the number and date stay and
//      the payment is not deleted.
//  (8) A line's cash-journal row is written with the GST lock (`GSTCALC` 1) only on invoice basis
//      and only when the line settles a supplier invoice, which that return counts in its place;
//      every other row stays 0 for the return to count. A row once locked is never unlocked here.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace banking {

enum class PayType { kCheque, kTransfer, kCash };

// `PAYTYPE`: "CHQ", "EDI", "CSH".
[[nodiscard]] QString payTypeCode(PayType type);
// The type of a stored `PAYTYPE`: "CHQ" a cheque, "EDI" a transfer, anything else cash.
[[nodiscard]] PayType payTypeOf(const QString& code);

// The payment number typed: a whole number above 0, blanks around it ignored; none otherwise.
[[nodiscard]] std::optional<qint64> paymentNumber(const QString& text);

// --- keys ---------------------------------------------------------------------------------------

// `SRCHCODE` written on the cash-journal row of line `lineNo` (3).
[[nodiscard]] QString journalSearchCode(const QString& acctCode, qint64 number, int lineNo);
// `BNKLINKNO` of the payment's rows (3).
[[nodiscard]] QString journalBankLink(const QString& bankCode, const QString& acctNo,
                                      qint64 number);

// --- numbering ----------------------------------------------------------------------------------

// The numbers held for a payment being added (6): the counters as read, raised by one at once.
struct Reservation {
  int coyCode = 0;
  QString acctNo;
  qint64 lastChq = 0;    // `LASTCHQ` before the reservation
  qint64 lastRefNo = 0;  // `LASTREFNO` before it
  [[nodiscard]] qint64 cheque() const { return lastChq + 1; }
  [[nodiscard]] qint64 reference() const { return lastRefNo + 1; }
  // The number proposed for a payment of `type`.
  [[nodiscard]] qint64 proposal(PayType type) const {
    return type == PayType::kCheque ? cheque() : reference();
  }
};

// Raises `LASTCHQ` and `LASTREFNO` of account `acctNo` of company `coyCode` by one and returns
// what they held; none when the company has no such account.
[[nodiscard]] std::optional<Reservation> reserveNumbers(data::Connection& conn, int coyCode,
                                                        const QString& acctNo);
// A cancelled addition: `LASTCHQ` goes back while it still holds the reserved cheque number; the
// reference number stays taken.
void cancelReservation(data::Connection& conn, const Reservation& reservation);
// The payment type of a saved payment switched: the next number of the type is taken from the
// account's counter at once (the counter keeps it whether or not the edit is saved). 0 when the
// company has no such account.
[[nodiscard]] qint64 takeNumberForType(data::Connection& conn, int coyCode, const QString& acctNo,
                                       PayType type);
// True when a bank transaction or a payment of company `coyCode` has `TRANNUM` `number` (6).
[[nodiscard]] bool numberInUse(data::Connection& conn, int coyCode, qint64 number);

// --- payments -----------------------------------------------------------------------------------

// A payment header as the payment window's fields give it.
struct PaymentValues {
  int coyCode = 0;
  QString bankCode;
  QString acctNo;
  PayType type = PayType::kTransfer;
  QString number;  // as typed
  QDate date;
  QString payee;  // a supplier code, a miscellaneous payee, or the client of a refund
  bool clientRefund = false;
};

enum class PaymentRefusal {
  kNone,
  kBadNumber,    // the number is not a whole number above 0
  kNumberInUse,  // another payment or bank transaction of the company has it (6)
  kNoAccount,    // the company has no such bank account (bank code and number)
  kNoDate,
  kPayeeTooLong,       // the payee does not fit `SUPPLIER`
  kUnknownClient,      // a refund to a client the company does not have
  kNotFound,           // the payment is gone
  kLocked,             // (7)
  kPresented,          // delete: the payment is presented
  kNoJournalRow,       // renumbering: a line's cash-journal row is not found
  kNoBankTransaction,  // renumbering or deleting: the payment's bank transaction is not found
};

struct PaymentOutcome {
  PaymentRefusal refusal = PaymentRefusal::kNone;
  uint32_t recno = 0;  // saved: the header's record number
};

// Adds the payment, without lines, and settles the counters of the reservation's account: a
// cheque makes `LASTCHQ` the larger of its value and the number used and gives the reserved
// reference number back while `LASTREFNO` still holds it; a transfer or cash payment makes
// `LASTREFNO` the number used and gives the reserved cheque number back while `LASTCHQ` holds it.
[[nodiscard]] PaymentOutcome addPayment(data::Connection& conn, const PaymentValues& values,
                                        const Reservation& reservation);
// Changes the payment at `recno`: its number (renumbering every key of (1) to (3) and the bank
// transaction's `REASON`), type, date (of the lines, rows and bank transaction too) and payee
// (the lines' keys and cash-journal rows follow; a line not yet counted in a GST return gets no
// GST from an unregistered payee, and the GST in its `TOT_AMT` from a registered one when it had
// none). Bank code and account stay. A locked payment keeps its number, date and refund mark, and
// its payee while a line settles an invoice.
[[nodiscard]] PaymentOutcome changePayment(data::Connection& conn, const PaymentValues& values,
                                           uint32_t recno);
// Deletes the payment at `recno` of company `coyCode` with all its lines and their rows, its bank
// transaction, and the amounts settled on invoices; `CURRBAL` takes its total back. The counters
// stay.
[[nodiscard]] PaymentRefusal deletePayment(data::Connection& conn, int coyCode, uint32_t recno);

// --- lines --------------------------------------------------------------------------------------

// A line as the line window's fields give it.
struct LineValues {
  QString acctCode;
  QString narrative;
  double amount = 0;    // as typed, above 0
  double tax = 0;       // stored where the company, the payee and the account carry GST
  bool addTax = false;  // the amount is before tax: `TOT_AMT` = amount + tax
  QString invoiceNo;    // the invoice settled, or empty
  QString invSupLine;   // a supplier invoice: the line paid (`INVSUPLINE` of `CBCrDet`)
};

enum class LineRefusal {
  kNone,
  kNotFound,               // the payment or the line is gone
  kLocked,                 // (7), or an amount change of a reconciled bank transaction
  kNoAmount,               // the amount is not above 0
  kNoAccount,              // the company has no such ledger account
  kNoInvoice,              // the invoice named is not the payee's
  kNotPositive,            // the payment's total would be 0 or below (4)
  kNoBankTransaction,      // a line deletion: the payment's bank transaction is gone
  kOverdraftNotPermitted,  // question: the account goes below 0 without an overdraft
  kBeyondFacility,         // question: the account goes beyond its overdraft facility
};

struct LineOutcome {
  LineRefusal refusal = LineRefusal::kNone;
  uint32_t recno = 0;  // saved: the line's record number
  double total = 0;    // the payment's new `AMOUNT`
  double gst = 0;      // and `GSTAMT`
  double balance = 0;  // the account's `CURRBAL` (the new one where a question comes back)
};

// Adds a line to the payment at `headerRecno` (lineRecno 0) or changes its line at `lineRecno`.
// With `overdraftConsent` the overdraft questions count as answered Yes.
[[nodiscard]] LineOutcome saveLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                                   uint32_t lineRecno, const LineValues& values,
                                   bool overdraftConsent = false);
// Deletes the line at `lineRecno` of the payment at `headerRecno`; the bank transaction goes with
// the last line.
[[nodiscard]] LineOutcome deleteLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                                     uint32_t lineRecno);

}  // namespace banking
