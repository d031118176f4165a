#pragma once
// The GST return's figures: the next unfiled period of a company and the fourteen source sums
// with boxes 5 to 15 on the company's basis ("P" payments, "I" invoice, "H" hybrid). Plain
// functions without a window, so filing and the audit lists select exactly what is summed here.
// Every sum is taken in cents from rounded amounts; rows carrying the GST lock never count.
//
// What each basis counts, so that every taxable supply and every claimable purchase of the period
// counts once:
//  (1) "P": the cash journal, each line at its business share (common/business_share.h).
//  (2) "I" and "H": client invoices, client notes, write-offs and supplier refunds; and the
//      cash-journal lines on income accounts that no invoice stands behind. A receipt line is not
//      one (`REASON` "PAY", or the cash line of a receipt: its `SRCHCODE` is a `Tranjou` `REF`;
//      the invoice counts), nor a payment line to a client (`REASON` "CHQ" with `CLIENTCODE`: a
//      refund, whose credit note counts). A receipt line on an expense account is out of the
//      purchases too: a supplier's cash refund counts once, as a supplier refund in boxes 5 and 8,
//      also when its line was written open on payments basis before the basis changed.
//  (3) "I" besides: supplier charges and supplier notes, and the cash-journal lines on expense
//      accounts that settle no supplier charge: a payment line settling one is written locked on
//      invoice basis, and one left open (imported, or written on another basis) is known by its
//      cheque line (`CBChqDet` with `INVSUPCOY` and no client; paymentLineKey).
//  (4) "H" besides: purchases from the cash journal as on payments basis; supplier notes count in
//      no box (a note settled by a reduced payment counts through the payment).
//  (5) Journal rows (`REASON` "JNL") count on every basis by their date, as the business-share
//      function sides them. Income lines count whole whatever the account's `ALLOCPER`.
#include <QChar>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "data/connection.h"

namespace gst {

struct GstPeriod {
  QDate start;
  QDate end;
};

// The end of a period of `months` months (below 1 counts as 1) starting on `start`: the last
// day of the month `months` - 1 months after `start`'s month.
[[nodiscard]] QDate periodEnd(const QDate& start, int months);

// The period after the return ending `lastFiledEnd`; with none filed, the last whole period of
// `months` months ending before `today`'s month.
[[nodiscard]] GstPeriod nextPeriod(const std::optional<QDate>& lastFiledEnd, int months,
                                   const QDate& today);

// The end of the company's most recently filed return (its last `CBGst` row in filing order).
[[nodiscard]] std::optional<QDate> lastFiledEnd(data::Connection& conn, int coyCode);

// The day the return of a period ending on `end` and its payment are due, as the IRD sets it: the
// 28th of the month after the period ends, except 15 January for a period ending in November and
// 7 May for one ending in March.
[[nodiscard]] QDate dueDate(const QDate& end);

enum class Source {
  kCashIncome,
  kCashZeroRated,
  kCashExpenses,
  kCashExpenseAdjustments,  // GST only
  kInvoices,
  kZeroRatedInvoices,
  kClientDebits,
  kClientCredits,
  kSupplierDebits,
  kSupplierCredits,
  kSupplierRefunds,
  kWriteOffs,
  kCharges,
  kChargeAdjustments,  // GST only
};
inline constexpr int kSourceCount = 14;

struct SourceSum {
  double amount = 0;
  double gst = 0;
};

struct Sources {
  std::array<SourceSum, kSourceCount> sums{};
  [[nodiscard]] SourceSum& operator[](Source s) { return sums[size_t(s)]; }
  [[nodiscard]] const SourceSum& operator[](Source s) const { return sums[size_t(s)]; }
};

// Boxes 5 to 15 of the return, by box number.
struct Boxes {
  std::array<double, 16> box{};
  [[nodiscard]] double& operator[](int n) { return box[size_t(n)]; }
  [[nodiscard]] double operator[](int n) const { return box[size_t(n)]; }
};

struct ReturnInput {
  int coyCode = 0;
  GstPeriod period;
  double box9 = 0;              // typed adjustment to GST collected
  double manualAdjustment = 0;  // added to box 13
};

struct ReturnFigures {
  QChar basis;  // the company's GSTTYPE: 'P', 'I' or 'H'
  Sources sources;
  Boxes boxes;
};

// The boxes from the source sums on `basis`.
[[nodiscard]] Boxes boxesFrom(const Sources& sources, QChar basis, double box9,
                              double manualAdjustment);

// A row a source takes, as the audit reports list it.
struct SourceRow {
  qint64 recNo = 0;  // its record number in its table: the order it was stored in
  QString ref;       // ACCTCODE of a cash line, INVCODLINE of a note, else INVOICENO
  QString desc;      // DESC; NARRATIVE of a supplier refund or write-off
  QDate date;
  // What the return counts of it: a cash line's signed business share and business GST, a charge
  // stored whole at the business share of its lines. An adjustment row (kCashExpenseAdjustments,
  // kChargeAdjustments) shows its business amount here though box 13 takes only its GST.
  double amount = 0;
  double gst = 0;
  bool counted = true;  // false: a charge without GST, listed on invoice basis, in no box
};

using SourceRowFn = std::function<void(Source, const SourceRow&)>;

// Whether a cash-journal line's `REASON` makes it a payment line: "CHQ" (the payment window's),
// "CHEQU" (the statement import's "CHEQUE", cut to the field's width) or "CHEQUE".
[[nodiscard]] bool isPaymentReason(const QString& reason);

// The key that ties a payment's cash-journal line to its cheque line: the bank account number,
// the payment number and the line number (`BANKACCT`, `TRANNUM`, `LINENO` of the cash line;
// `BANKACCT`, `CHEQUENO` as a number, `LINENO` of the cheque line).
[[nodiscard]] QString paymentLineKey(const QString& bankAcct, qint64 number, qint64 lineNo);

// The sources a return on `basis` sums (any basis but 'I' and 'H' counts as 'P'): "P" the cash
// ones, "I" all, "H" all but the supplier charges and supplier notes.
[[nodiscard]] std::vector<Source> basisSources(QChar basis);

// Each row that the sources in `wanted` take from the company's rows of the period on `basis`,
// with what they count of it: the selections and shares calculateReturn sums, row by row, in no
// set order. The cash sources take the lines (1) or (2) to (5) say for the basis. A zero-rated
// cash line or invoice comes once, as kCashZeroRated or kZeroRatedInvoices (the return counts it
// in kCashIncome or kInvoices as well). kCharges also brings the charges without GST (counted
// false). Only the tables the wanted sources read are read. Throws data::Error naming the table
// that will not open.
void forEachSourceRow(data::Connection& conn, int coyCode, const GstPeriod& period, QChar basis,
                      const std::vector<Source>& wanted, const SourceRowFn& fn);

// The sources of the company's rows dated within the period and the boxes on its basis (the
// company's GSTTYPE). Only the sources the basis sums are read (basisSources), the others stay 0.
// `counted`, when given, is called with each row the boxes count (never one counted false), so
// filing locks exactly these. Throws data::Error naming the table that will not open.
[[nodiscard]] ReturnFigures calculateReturn(data::Connection& conn, const ReturnInput& input,
                                            const SourceRowFn& counted = {});

}  // namespace gst
