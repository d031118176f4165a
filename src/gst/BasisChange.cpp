/*
 * Works out how much GST is still open in a company's invoices and supplier charges up to a day,
 * and turns a change of GST basis into amounts for boxes 9 and 13. basisChange finds which side,
 * sales or purchases, changes its timing, then takes the period from nextPeriod and the sums from
 * owedGst. Behind these, debtorsGst and creditorsGst each load a hash of documents, post
 * settlements against it and let gstOwed total it. Documents must be loaded before their
 * settlements, because a settlement whose key is not in the hash is dropped.
 */
#include "gst/BasisChange.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "invoicing/InvoiceKeys.h"

namespace gst {

namespace {

using common::roundCents;

// Runs one select for the company and hands its rows to onRow. The callback runs inside the try as
// well, so a data::Error it raises is also rethrown under this table's name.
void eachRow(data::Connection& conn, const QString& table, const QStringList& sql,
             const QString& coy, const QDate& lastDay,
             const std::function<void(const data::RowView&)>& onRow) {
  data::Query q(conn);
  q.setSql(sql);
  q.setString(QStringLiteral("sCoyCode"), coy);
  // The masters read are not dated.
  if (sql.join(u' ').contains(QStringLiteral(":LastDay")))
    q.setDate(QStringLiteral("LastDay"), lastDay);
  try {
    q.forEachRow(onRow);
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

// What is still owed of one document, in cents.
struct Owed {
  double amount = 0;
  double gst = 0;
  double wholeGst = 0;     // a charge's GST as stored
  double businessGst = 0;  // of it, the share the business claims
  // Rounds at each step, so that float residue cannot build up over many part payments and a
  // settled document comes to zero, which the 0.005 test in gstOwed relies on.
  void add(double a, double g) {
    amount = roundCents(amount + a);
    gst = roundCents(gst + g);
  }
};

// An invoice as receipts and write-offs name it: client and number, a number compared as one.
QString invoiceKey(const QString& cliCode, const QString& invoiceNo) {
  const QString no = invoiceNo.trimmed();
  const auto n = invoicing::invoiceNumber(no);
  // The separator keeps client A1 with invoice 23 apart from client A12 with invoice 3. Text that
  // invoiceNumber cannot read stays in the key as it is.
  return cliCode.trimmed() + u'|' + (n ? QString::number(*n) : no);
}

// The GST in what is still owed; nothing of a document settled in full or more. A charge's is
// taken at its business share.
double gstOwed(const QHash<QString, Owed>& docs, bool business) {
  double total = 0;
  for (const Owed& o : docs) {
    // Less than half a cent counts as settled. An overpaid document is skipped too, so its
    // negative balance does not reduce the GST of the others.
    if (o.amount < 0.005 || o.gst == 0) continue;
    double gst = o.gst;
    // Scales what is left by the share claimed: 30.00 still owed on a charge with 60.00 GST, of
    // which 45.00 is business, gives 30 * 45 / 60 = 22.50. The test for zero guards the division.
    if (business && o.wholeGst != 0) gst = roundCents(gst * o.businessGst / o.wholeGst);
    total = roundCents(total + gst);
  }
  return total;
}

double debtorsGst(data::Connection& conn, const QString& coy, const QDate& lastDay) {
  QHash<QString, Owed> invoices;   // by invoiceKey
  QHash<QString, QString> byLink;  // INVCLICOY to invoiceKey, for the notes
  eachRow(conn, QStringLiteral("CBInvoice"),
          {QStringLiteral("SELECT CLICODE, INVOICENO, INVCLICOY, INVAMOUNT, INVGST, STATUS"),
           QStringLiteral("FROM CBINVOICE WHERE COYCODE = :sCoyCode AND INVDATE <= :LastDay")},
          coy, lastDay, [&](const data::RowView& r) {
            // A credit coupon is no invoice of the company.
            if (r.asString(5).trimmed().compare(u"C", Qt::CaseInsensitive) == 0) return;
            const QString key = invoiceKey(r.asString(0), r.asString(1));
            invoices[key].add(r.asFloat(3), r.asFloat(4));
            byLink.insert(r.asString(2).trimmed(), key);
          });
  if (invoices.isEmpty()) return 0;
  // A settlement without a loaded invoice is ignored, for instance one for an invoice dated after
  // lastDay.
  const auto settle = [&](const QString& key, double amount, double gst) {
    const auto it = invoices.find(key);
    if (it != invoices.end()) it->add(-amount, -gst);
  };
  eachRow(conn, QStringLiteral("Tranjou"),
          {QStringLiteral("SELECT CLICODE, INVOICENO, AMOUNT, GSTAMT FROM TRANJOU"),
           QStringLiteral("WHERE COYCODE = :sCoyCode AND PAYEE = 'C' AND PAY_DATE <= :LastDay")},
          coy, lastDay, [&](const data::RowView& r) {
            settle(invoiceKey(r.asString(0), r.asString(1)), r.asFloat(2), r.asFloat(3));
          });
  eachRow(conn, QStringLiteral("Writeoff"),
          {QStringLiteral("SELECT CLICODE, INVOICENO, AMOUNT, GSTAMT FROM WRITEOFF"),
           QStringLiteral("WHERE COYCODE = :sCoyCode AND ENT_DATE <= :LastDay")},
          coy, lastDay, [&](const data::RowView& r) {
            settle(invoiceKey(r.asString(0), r.asString(1)), r.asFloat(2), r.asFloat(3));
          });
  eachRow(conn, QStringLiteral("CBNotes"),
          {QStringLiteral("SELECT INVCODECOY, CRDR, CRDRAMOUNT, GSTAMT FROM CBNOTES"),
           QStringLiteral("WHERE COYCODE = :sCoyCode AND CLICODE <> '' AND CRDR_DATE <= :LastDay")},
          coy, lastDay, [&](const data::RowView& r) {
            // Notes carry the INVCLICOY link rather than client and number, so byLink translates
            // it into the key first.
            const auto key = byLink.constFind(r.asString(0).trimmed());
            if (key == byLink.constEnd()) return;
            const QString crdr = r.asString(1).trimmed();
            if (crdr == u"CR") settle(*key, r.asFloat(2), r.asFloat(3));
            // settle subtracts, so a debit note goes in negated and raises both the amount and the
            // GST owed.
            if (crdr == u"DR") settle(*key, -r.asFloat(2), -r.asFloat(3));
          });
  return gstOwed(invoices, false);
}

// The business share is worked out from the charge lines but applied only at the end, in gstOwed,
// to whatever GST the cheques and notes have left open.
double creditorsGst(data::Connection& conn, const QString& coy, const QDate& lastDay) {
  QHash<QString, Owed> charges;  // by INVSUPCOY
  QSet<QString> whole;           // stored whole (AMOUNT = BUSAMT): its lines give the private share
  eachRow(conn, QStringLiteral("Creditors"),
          {QStringLiteral("SELECT INVSUPCOY, AMOUNT, BUSAMT, GSTAMOUNT, HASGST FROM CREDITORS"),
           QStringLiteral("WHERE COYCODE = :sCoyCode AND ENTRYDATE <= :LastDay")},
          coy, lastDay, [&](const data::RowView& r) {
            const QString key = r.asString(0).trimmed();
            const double gst = r.asInteger(4) == 1 ? r.asFloat(3) : 0.0;
            Owed& o = charges[key];
            o.add(r.asFloat(1), gst);
            o.wholeGst = roundCents(o.wholeGst + gst);
            // Starts equal to wholeGst, a share of 100%. Only charges in whole are lowered below;
            // for the others the GST counts as stored.
            o.businessGst = roundCents(o.businessGst + gst);
            if (std::abs(roundCents(r.asFloat(1)) - roundCents(r.asFloat(2))) < 0.005)
              whole.insert(key);
          });
  if (charges.isEmpty()) return 0;
  // The private share of a line on a partly private account is claimed by no return.
  QHash<QString, int> allocPer;
  eachRow(conn, QStringLiteral("CBAccDet"),
          {QStringLiteral("SELECT ACCTCODE, ALLOCPER FROM CBACCDET WHERE COYCODE = :sCoyCode"),
           QStringLiteral("ORDER BY RECNO")},
          coy, lastDay, [&](const data::RowView& r) {
            const QString code = r.asString(0).trimmed();
            // The first row by RECNO wins when an account code occurs twice.
            if (!allocPer.contains(code)) allocPer.insert(code, int(r.asInteger(1)));
          });
  eachRow(conn, QStringLiteral("CBCrDet"),
          {QStringLiteral("SELECT INVSUPCOY, ACCTNO, GSTAMT FROM CBCRDET"),
           QStringLiteral("WHERE COYCODE = :sCoyCode")},
          coy, lastDay, [&](const data::RowView& r) {
            const QString key = r.asString(0).trimmed();
            const auto it = charges.find(key);
            // The lines are not filtered by date; those of charges after lastDay find no entry
            // here.
            if (it == charges.end() || it->wholeGst == 0 || !whole.contains(key)) return;
            // An account that is not found gives 0, which means no private share; stored values
            // outside 0 to 100 are pulled into that range.
            const int per = std::clamp(allocPer.value(r.asString(1).trimmed()), 0, 100);
            if (per == 0) return;
            const double gst = roundCents(r.asFloat(2));
            // Takes off only the private part: with per 20 and a line GST of 15.00 the business
            // keeps 12.00, so businessGst falls by 3.00.
            it->businessGst =
                roundCents(it->businessGst - (gst - roundCents(gst * (100 - per) / 100.0)));
          });
  const auto settle = [&](const QString& key, double amount, double gst) {
    const auto it = charges.find(key.trimmed());
    if (it != charges.end()) it->add(-amount, -gst);
  };
  // A cheque line with a client is a client's refund, which keeps its invoice there too.
  eachRow(conn, QStringLiteral("CBChqDet"),
          {QStringLiteral("SELECT INVSUPCOY, TOT_AMT, GSTAMT FROM CBCHQDET"),
           QStringLiteral("WHERE COYCODE = :sCoyCode AND INVSUPCOY <> ''"),
           QStringLiteral("AND (CLICODE = '' OR CLICODE IS NULL) AND CHQDATE <= :LastDay")},
          coy, lastDay,
          [&](const data::RowView& r) { settle(r.asString(0), r.asFloat(1), r.asFloat(2)); });
  eachRow(
      conn, QStringLiteral("CBNotes"),
      {QStringLiteral("SELECT INVCODECOY, CRDR, CRDRAMOUNT, GSTAMT FROM CBNOTES"),
       QStringLiteral("WHERE COYCODE = :sCoyCode AND SUPPCODE <> '' AND CRDR_DATE <= :LastDay")},
      coy, lastDay, [&](const data::RowView& r) {
        const QString crdr = r.asString(1).trimmed();
        if (crdr == u"CR") settle(r.asString(0), r.asFloat(2), r.asFloat(3));
        if (crdr == u"DR") settle(r.asString(0), -r.asFloat(2), -r.asFloat(3));
      });
  return gstOwed(charges, true);
}

bool salesOnInvoices(QChar basis) { return basis == u'I' || basis == u'H'; }
bool purchasesOnInvoices(QChar basis) { return basis == u'I'; }

QChar basisOf(QChar basis) {
  // Lower case is accepted, and anything else, a null character included, falls back to P.
  const QChar b = basis.toUpper();
  return b == u'I' || b == u'H' ? b : QChar(u'P');
}

QString basisName(QChar basis) {
  if (basis == u'I') return QStringLiteral("invoice");
  if (basis == u'H') return QStringLiteral("hybrid");
  return QStringLiteral("payments");
}

QString amountText(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

OwedGst owedGst(data::Connection& conn, int coyCode, const QDate& lastDay) {
  const QString coy = common::coyText(coyCode);
  return {debtorsGst(conn, coy, lastDay), creditorsGst(conn, coy, lastDay)};
}

std::optional<BasisChange> basisChange(data::Connection& conn, int coyCode, QChar from, QChar to,
                                       int months, const QDate& today) {
  BasisChange c;
  c.from = basisOf(from);
  c.to = basisOf(to);
  const bool sales = salesOnInvoices(c.from) != salesOnInvoices(c.to);
  const bool purchases = purchasesOnInvoices(c.from) != purchasesOnInvoices(c.to);
  // Returns before anything is read from the database when, for example, an unknown basis moves to
  // P.
  if (!sales && !purchases) return std::nullopt;
  c.firstPeriod = nextPeriod(lastFiledEnd(conn, coyCode), months, today);
  c.lastDay = c.firstPeriod.start.addDays(-1);
  // Both sides are read even if just one has moved; the figure of the other is left out and its
  // field stays 0.
  const OwedGst owed = owedGst(conn, coyCode, c.lastDay);
  if (sales) {
    c.debtorsGst = owed.debtors;
    (salesOnInvoices(c.to) ? c.box9 : c.box13) += owed.debtors;  // (1), (2)
  }
  if (purchases) {
    c.creditorsGst = owed.creditors;
    (purchasesOnInvoices(c.to) ? c.box13 : c.box9) += owed.creditors;  // (3), (4)
  }
  c.box9 = roundCents(c.box9);
  c.box13 = roundCents(c.box13);
  return c;
}

QString basisChangeWarning(const BasisChange& c) {
  QString text =
      QStringLiteral(
          "The G.S.T. basis changes from %1 to %2 basis.  The first return on the new "
          "basis, for %3 to %4, must adjust for the G.S.T. in what was still owed on "
          "%5:")
          .arg(basisName(c.from), basisName(c.to), common::shortDate(c.firstPeriod.start),
               common::shortDate(c.firstPeriod.end), common::shortDate(c.lastDay));
  // Repeats the timing tests of basisChange, so a line appears exactly for a side whose figure was
  // filled in.
  if (salesOnInvoices(c.from) != salesOnInvoices(c.to))
    text += (salesOnInvoices(c.to)
                 ? QStringLiteral("\n- G.S.T. in what clients owed, %1: add it to box 9.")
                 : QStringLiteral("\n- G.S.T. in what clients owed, %1, already returned: add it "
                                  "to box 13 as a manual adjustment."))
                .arg(amountText(c.debtorsGst));
  if (purchasesOnInvoices(c.from) != purchasesOnInvoices(c.to))
    text += (purchasesOnInvoices(c.to)
                 ? QStringLiteral("\n- G.S.T. in what was owed to suppliers, %1: add it to box 13 "
                                  "as a manual adjustment.")
                 : QStringLiteral("\n- G.S.T. in what was owed to suppliers, %1, already claimed: "
                                  "add it to box 9."))
                .arg(amountText(c.creditorsGst));
  text += QStringLiteral("\nBox 9: %1.  Box 13: %2.\n\nChange the basis?")
              .arg(amountText(c.box9), amountText(c.box13));
  return text;
}

}  // namespace gst
