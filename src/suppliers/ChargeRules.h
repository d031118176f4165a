#pragma once
// The rules that write supplier charges: the invoice headers (`Creditors`), their lines coded to
// expense accounts (`CBCrDet`) and the supplier's transaction counter (`SUPTRNO` of `CBSupp`).
// Each save or delete checks first, then writes every row it touches in one data::Transaction: a
// refusal writes nothing, a table fault throws data::Error after the whole save rolled back. Rules
// show no messages.
//
// Keys and invariants, for invoice number N of supplier S of company c:
//  (1) `INVSUPCOY` = N-S-c (company last); lines and notes point to the invoice by it. It must fit
//      the line's `INVSUPCOY` (20 characters, the narrower of the two tables), so a longer key is
//      refused when the invoice is added, and a header carrying one (made elsewhere) takes no line.
//  (2) N is trimmed and unique among S's invoices (`SUPPCOY` S's key), compared exactly; the key is
//      unique among all invoices.
//  (3) A new invoice takes `SUPTRNO` + 1 of its supplier, and the supplier's counter becomes that
//      number in the same save. A change takes no number.
//  (4) The header's `AMOUNT`, `BUSAMT` and `GSTAMOUNT` are the sums of its lines' `TOT_AMT`,
//      `BUS_AMT` and `GSTAMT`: every line save or delete moves them by what the line stores
//      afterwards minus what it stored before.
//  (5) GST lock: a header whose supplier GST applies to (company registered, supplier `GSTREG`
//      not 0) and whose `GSTCALC` is 1 is counted in a filed return; it and its lines do not
//      change, and no line is added.
//  (6) An invoice with a payment (`AMTPAID` not 0, or a line `STATUS` "B") or with notes
//      (`CBNotes` by its key) is not deleted; a paid line is not deleted. A delete takes the
//      invoice's lines with it.
//  (7) Line `LINENO` is one more than the highest of the invoice; `INVSUPLINE` = N-S-`LINENO`.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace suppliers {

enum class ChargeRefusal {
  kNone,
  kNoSupplier,   // the supplier is not the company's
  kNotFound,     // the invoice or line is gone (another user deleted it)
  kNoInvoiceNo,  // the invoice number is empty or blanks
  kDuplicate,    // (2)
  kKeyTooLong,   // (1)
  kGstLocked,    // (5)
  kPaid,         // (6): the invoice has a payment
  kHasNotes,     // (6)
  kLinePaid,     // (6): the line is paid
  kBadAccount,   // the line's account is not an expense account of the company
  kNotPositive,  // the line amount is not greater than 0
};

// The widest invoice key a line carries (1).
[[nodiscard]] int maxInvoiceKeyLength();

// `INVSUPCOY` of invoice `invoiceNo` of supplier `suppCode` of company `coyCode` (1).
[[nodiscard]] QString invoiceKey(const QString& invoiceNo, const QString& suppCode, int coyCode);

// Whether GST applies to supplier `suppCode` of company `coyCode` (5), and the company's rate.
struct ChargeGst {
  bool applies = false;  // company registered and supplier registered
  double rate = 0.0;     // the company's rate; 0 when it is not registered
};
[[nodiscard]] ChargeGst supplierGst(data::Connection& conn, int coyCode, const QString& suppCode);

// One stored header, text trimmed.
struct ChargeHeader {
  uint32_t recno = 0;
  QString invoiceNo;
  QString suppCode;
  QString suppCoy;
  QString invSupCoy;
  QString supTrNo;
  QString linkCode;
  QString desc;
  QDate entryDate;
  QDate dueDate;
  double amount = 0;
  double busAmt = 0;
  double gstAmount = 0;
  double amtPaid = 0;
  double totCredit = 0;
  double totDebit = 0;
  bool gstCalc = false;  // `GSTCALC` 1
};
// The header at `recno`; none when it is gone.
[[nodiscard]] std::optional<ChargeHeader> readChargeHeader(data::Connection& conn, uint32_t recno);

// A ledger account as a line uses it.
struct LineAccount {
  bool found = false;
  bool expense = false;  // `TYPECODE` "EXP": the only kind a line takes
  QString descr;
  bool domestic = false;  // `DOMESTIC` 1
  int allocPer = 0;       // the private percent
  bool gstApplies = false;
  // The business percent: 100 - `ALLOCPER` for a domestic account (0 when it is wholly
  // private), else 100.
  [[nodiscard]] int businessShare() const;
};
// Account `acctCode` (trimmed) of company `coyCode`.
[[nodiscard]] LineAccount lineAccount(data::Connection& conn, int coyCode, const QString& acctCode);

// --- headers ---

struct ChargeHeaderValues {
  QString invoiceNo;  // adding only; trimmed when stored
  QString desc;
  QDate dueDate;
  QDate entryDate;
  QString deptLink;  // `LINKCODE`
};

struct ChargeOutcome {
  ChargeRefusal refusal = ChargeRefusal::kNone;
  uint32_t recno = 0;  // saved: the record number of the header or line
  QString number = {};  // added header: its `SUPTRNO`; saved line: its `LINENO`
};

// Adds an invoice of supplier `suppCode` of company `coyCode` with its number from the supplier's
// counter (3).
[[nodiscard]] ChargeOutcome addChargeHeader(data::Connection& conn, int coyCode,
                                            const QString& suppCode,
                                            const ChargeHeaderValues& values);
// Changes the description, dates and department link of invoice `invSupCoy`; the number, key and
// counter stay.
[[nodiscard]] ChargeOutcome changeChargeHeader(data::Connection& conn, int coyCode,
                                               const QString& invSupCoy,
                                               const ChargeHeaderValues& values);
// Why invoice `invSupCoy` may not be deleted; kNone when it may.
[[nodiscard]] ChargeRefusal chargeDeleteRefusal(data::Connection& conn, int coyCode,
                                                const QString& invSupCoy);
// Deletes invoice `invSupCoy` with its lines, unless chargeDeleteRefusal() refuses.
[[nodiscard]] ChargeRefusal deleteCharge(data::Connection& conn, int coyCode,
                                         const QString& invSupCoy);

// --- lines ---

struct ChargeLineValues {
  QString acctCode;
  QString narrative;
  double amount = 0;  // as typed: GST inclusive, or exclusive with addTax
  double tax = 0;     // the tax field; stored only while GST applies to supplier and account
  double units = 0;
  bool addTax = false;  // the tax is added to the amount; only for a wholly business account
};

// The `LINENO` the next line of invoice `invSupCoy` takes (7).
[[nodiscard]] int nextLineNumber(data::Connection& conn, const QString& invSupCoy);
// Adds a line to invoice `invSupCoy` (lineRecno 0) or changes its line at `lineRecno`, and moves
// the header's totals by the difference (4). `number` of the outcome is the line's `LINENO`.
[[nodiscard]] ChargeOutcome saveChargeLine(data::Connection& conn, int coyCode,
                                           const QString& invSupCoy, uint32_t lineRecno,
                                           const ChargeLineValues& values);
// Why the line at `lineRecno` of invoice `invSupCoy` may not be deleted; kNone when it may.
[[nodiscard]] ChargeRefusal chargeLineDeleteRefusal(data::Connection& conn, int coyCode,
                                                    const QString& invSupCoy, uint32_t lineRecno);
// Deletes that line and takes what it stored off the header's totals (4).
[[nodiscard]] ChargeRefusal deleteChargeLine(data::Connection& conn, int coyCode,
                                             const QString& invSupCoy, uint32_t lineRecno);

}  // namespace suppliers
