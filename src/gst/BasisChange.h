#pragma once
// The adjustment a change of GST basis asks of the first return on the new basis (the IRD's
// change-of-basis adjustment): the GST in what clients owed and what was owed to suppliers on the
// last day of the old basis, counted by neither basis otherwise. The return on payments basis
// counts money as it moves, on invoice basis the documents by their dates, and hybrid takes sales
// as on invoice and purchases as on payments basis (GstReturn.h), so:
//  (1) sales moving from payments to invoice timing: the GST in debtors is output tax the receipts
//      will not bring into any return: added to box 9;
//  (2) sales moving from invoice to payments timing: the GST in debtors was returned with the
//      invoices and the receipts will bring it again: a credit adjustment, added to box 13;
//  (3) purchases moving from payments to invoice timing: the business GST in creditors is input
//      tax the payments will not claim: added to box 13;
//  (4) purchases moving from invoice to payments timing: it was claimed with the charges and the
//      payments will claim it again: added to box 9.
// Reads only; throws data::Error naming the table that will not open.

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

#include "gst/GstReturn.h"

namespace data {
class Connection;
}

namespace gst {

struct BasisChange {
  QChar from, to;           // 'P', 'I' or 'H'
  QDate lastDay;            // the last day on the old basis: the end of the last return filed
  GstPeriod firstPeriod;    // the first return on the new basis
  double debtorsGst = 0;    // GST in what clients owed on lastDay
  double creditorsGst = 0;  // business GST in what was owed to suppliers on lastDay
  double box9 = 0;          // (1) and (4)
  double box13 = 0;         // (2) and (3)
};

// What owed to and by the company on `lastDay`: per invoice, its GST less that of the receipts,
// credit notes and write-offs dated on or before the day, with its debit notes; per supplier
// charge with GST, its GST less that of the payments and credit notes so dated, with its debit
// notes, at the charge's business share. Documents dated after the day count in no figure.
struct OwedGst {
  double debtors = 0;
  double creditors = 0;
};
[[nodiscard]] OwedGst owedGst(data::Connection& conn, int coyCode, const QDate& lastDay);

// The change from the company's stored basis `from` to `to`, made for returns of `months` months
// from the first period not filed (nextPeriod, with `today`); none when the bases time sales and
// purchases alike (any basis but 'I' and 'H' counts as 'P').
[[nodiscard]] std::optional<BasisChange> basisChange(data::Connection& conn, int coyCode,
                                                     QChar from, QChar to, int months,
                                                     const QDate& today);

// The warning the window that changes the basis asks before it stores the change: what the first
// return on the new basis must adjust, and where, ending in the question whether to change.
[[nodiscard]] QString basisChangeWarning(const BasisChange& change);

}  // namespace gst
