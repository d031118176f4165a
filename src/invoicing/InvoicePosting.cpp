/*
 * Writes an invoice's total and tax through to its debtor row, its job and the client's ledger in
 * one transaction. postInvoice refuses unusable input first, then looks for the debtor row: a
 * missing row makes this the first posting, and an existing one supplies the old amount from which
 * the change is worked out. Running totals take that change through add, while current figures are
 * simply overwritten. billLedger runs only inside a first posting, so cost rows are picked up once
 * and a repeat with the same figures changes no running total.
 */
#include "invoicing/InvoicePosting.h"

#include "clients/ClientKeys.h"
#include "common/folder_file.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"

namespace invoicing {

namespace Cliledg = data::tables::Cliledg;
namespace Debtors = data::tables::Debtors;
namespace Matledg = data::tables::Matledg;
namespace PLTLedger = data::tables::PLTLedger;
namespace Tsledger = data::tables::Tsledger;
namespace cliJobs = data::tables::cliJobs;

namespace {

using common::roundCents;

// One of the project module's cost ledgers and the fields billing reads and marks.
struct Ledger {
  // The name looked for in the data folder; `table` is the name the SQL uses.
  const char* file;
  const char* table;
  // These are references, so the fields passed must outlive the Ledger; postInvoice passes the
  // ones declared in data::tables.
  const data::Field& date;
  const data::Field& billed;
  const data::Field& cost;
  // Summed as stored; postInvoice adds any GST to the sum, not row by row.
  const data::Field& charge;
};

// Both stay 0 when the ledger has no file or no row qualifies, and the job's figures are then
// written with 0.
struct LedgerSums {
  double cost = 0;
  double charge = 0;
};

// Marks the unbilled rows of job `jobLink` dated on or before `upTo` billed and sums them (3).
// A folder without the ledger's file has nothing to bill there.
LedgerSums billLedger(data::Connection& conn, const Ledger& ledger, const QString& jobLink,
                      const QDate& upTo) {
  LedgerSums sums;
  if (!common::findFileCaseBlind(conn.folder(), QString::fromLatin1(ledger.file))) return sums;
  data::Query q(conn);
  q.setLive(true);
  // Only the job is filtered in SQL; the date and the billed mark are tested row by row below.
  q.setSql({QStringLiteral("SELECT * FROM %1 WHERE LNKCLIJOB = :sJobLink ORDER BY RECNO")
                .arg(QString::fromLatin1(ledger.table))});
  q.setString(QStringLiteral("sJobLink"), jobLink);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    // The billing date itself counts: with `upTo` 31 March, a row of 31 March is taken and one of
    // 1 April stays unbilled. A row already marked is passed over, so no second invoice charges it
    // again.
    const QDate date = q.asDate(ledger.date);
    // An undated row is not known to fall in the billed period.
    if (!date.isValid() || date > upTo || q.asInteger(ledger.billed) != 0) continue;
    // Each row is rounded before it is added, so the sum equals what the rows show in cents: three
    // rows of 10.004 give 30.00, where rounding only the end sum would give 30.01. Rounding the
    // running sum as well keeps binary fractions from building up.
    sums.cost = roundCents(sums.cost + roundCents(q.asFloat(ledger.cost)));
    sums.charge = roundCents(sums.charge + roundCents(q.asFloat(ledger.charge)));
    // The mark is written in the caller's transaction, so it stands only if the job and debtor
    // rows are written too.
    auto row = data::editRow(q);
    row.set(ledger.billed, 1);
    row.post();
  }
  return sums;
}

// Adds `by` to the value `q` holds for the field, so `q` must stand on the row that `row` edits. A
// posting adds to a given field once; a second change to it should be summed into `by` first. A
// negative `by` lowers the total.
void add(data::RowEdit<data::Query>& row, const data::Query& q, const data::Field& f, double by) {
  row.set(f, roundCents(roundCents(q.asFloat(f)) + by));
}

}  // namespace

PostingOutcome postInvoice(data::Connection& conn, const PostingValues& v) {
  PostingOutcome out;
  // The checks down to the company row come before the transaction, so a refusal leaves the tables
  // untouched.
  const auto number = invoiceNumber(v.invoiceNo);
  // The debtor row keeps the number in `INVOICENO`, 12 digits wide.
  if (!number || QString::number(*number).size() > Debtors::INVOICENO.width)
    return {PostingRefusal::kBadNumber, false, {}};
  const QString cliCode = v.cliCode.trimmed();
  const QString invKey = invoiceLinkKey(v.invoiceNo, cliCode, v.coyCode);
  // The link key is measured and refused when too long, unlike the client code and job number,
  // which go through clients::fitted, because it has to identify this one invoice.
  if (invKey.size() > Debtors::INVCLILNK.width) return {PostingRefusal::kKeyTooLong, false, {}};
  const auto company = data::readCompany(conn, v.coyCode);
  if (!company) return {PostingRefusal::kNoCompany, false, {}};
  const QString clientKey = clients::clientLinkKey(cliCode, v.coyCode);
  const QString coy = common::coyText(v.coyCode);
  const QString orderNo = v.orderNo.trimmed();
  const double total = roundCents(v.total);
  const double gst = roundCents(v.gst);

  // Names each table written below, including the three cost ledgers that only a project invoice
  // touches. Leaving the function by an exception skips the commit at the end.
  data::Transaction txn(conn, {Debtors::kTable, cliJobs::kTable, Cliledg::kTable, Tsledger::kTable,
                               Matledg::kTable, PLTLedger::kTable});
  data::Query debtor(conn);
  debtor.setLive(true);
  debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS"),
                 QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND INVOICENO = :iInvoiceNo"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  debtor.setString(QStringLiteral("sClientCoy"), clientKey);
  debtor.setInteger(QStringLiteral("iInvoiceNo"), *number);
  debtor.open();
  // Decided once, before anything is written, and used for the rest of the posting; the append
  // further down does not alter it.
  out.billed = debtor.isEmpty();
  // An invoice posted at 230.00 and now totalling 207.00 gives -23.00; a first posting at 230.00
  // gives the full 230.00. It must be worked out before the debtor row's amount is overwritten.
  const double change =
      roundCents(total - (out.billed ? 0.0 : roundCents(debtor.asFloat(Debtors::AMOUNT))));

  data::Query job(conn);
  QString jobLink;
  if (v.jobInvoice) {
    job.setLive(true);
    job.setSql({QStringLiteral("SELECT * FROM CLIJOBS"),
                QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND JOBNO = :sJobNo"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
    job.setString(QStringLiteral("sClientCoy"), clientKey);
    job.setString(QStringLiteral("sJobNo"), orderNo);
    job.open();
    // Stays empty when the client has no such job; the debtor row is then written with an empty
    // link.
    if (!job.isEmpty()) jobLink = job.asString(cliJobs::CLIJOBLINK).trimmed();
  }

  if (v.jobInvoice && !job.isEmpty()) {
    auto row = data::editRow(job);
    // Cost rows entered after the first posting are not gathered by later postings of the same
    // invoice.
    if (out.billed && v.projectLedger) {
      const QDate upTo = v.billingDate;
      const LedgerSums time = billLedger(conn,
                                         {"TSLedger.dbf", "TSLEDGER", Tsledger::ENTRYDATE,
                                          Tsledger::BILLED, Tsledger::COSTAMT, Tsledger::CHARAMT},
                                         jobLink, upTo);
      const LedgerSums mat = billLedger(conn,
                                        {"MatLedg.dbf", "MATLEDG", Matledg::MATDATE,
                                         Matledg::MATBILLED, Matledg::MATCOST, Matledg::MATCHARGE},
                                        jobLink, upTo);
      const LedgerSums plant =
          billLedger(conn,
                     {"PLTLedger.dbf", "PLTLEDGER", PLTLedger::ENTRYDATE, PLTLedger::BILLED,
                      PLTLedger::COSTAMT, PLTLedger::CHARAMT},
                     jobLink, upTo);
      out.costs = {time.cost, mat.cost, plant.cost};
      // A company not registered for GST gets rate 0, which leaves the charges as they are even
      // when its prices are exclusive.
      const double rate = company->gstEnabled ? company->gstPercent : 0.0;
      // Exclusive prices at 15% turn a charge of 200.00 into 200.00 + 30.00 = 230.00; inclusive
      // prices already hold the tax and pass unchanged.
      auto withGst = [&](double charge) {
        return company->gstExclusive ? roundCents(charge + roundCents(charge * rate / 100.0))
                                     : charge;
      };
      const double timeCharge = withGst(time.charge);
      const double matCharge = withGst(mat.charge);
      const double plantCharge = withGst(plant.charge);
      // The year-to-date fields accumulate, while the ones set below hold this billing alone.
      // Plant goes into the fields with DI or DIS in their names.
      add(row, job, cliJobs::YTDTSCHA, timeCharge);
      add(row, job, cliJobs::YTDTSCOST, time.cost);
      add(row, job, cliJobs::YTDDICHA, plantCharge);
      add(row, job, cliJobs::YTDMATCH, matCharge);
      row.set(cliJobs::ACTTIMCHA, timeCharge);
      row.set(cliJobs::ACTDISCHA, plantCharge);
      row.set(cliJobs::ACTMATCHA, matCharge);
      row.set(cliJobs::C_DISCOST, plant.cost);
      row.set(cliJobs::C_MATCOST, mat.cost);
      row.set(cliJobs::C_TSCHARG, timeCharge);
      row.set(cliJobs::C_TSCOST, time.cost);
    }
    // Runs at every posting, so a corrected total moves both sums by the difference only.
    add(row, job, cliJobs::YTDBILLED, change);
    add(row, job, cliJobs::TOTALBILL, change);
    row.set(cliJobs::CURRDUE, total);
    if (out.billed) {
      row.set(cliJobs::C_WROFF, 0.0);
      row.set(cliJobs::CHARDATE, v.billingDate);
      row.set(cliJobs::INVOICED, 0);
    }
    row.post();
  }

  {
    // The debtor query serves both cases: it is empty and takes a new row, or stands on the row
    // found above.
    auto row = out.billed ? data::appendRow(debtor) : data::editRow(debtor);
    if (out.billed) {
      row.set(Debtors::INVOICENO, *number);
      row.set(Debtors::CLICODE, clients::fitted(Debtors::CLICODE, cliCode));
      row.set(Debtors::INVCLILNK, invKey);
      row.set(Debtors::CLIENTCOY, clients::fitted(Debtors::CLIENTCOY, clientKey));
      row.set(Debtors::COYCODE, coy);
      // The new row starts with explicit zeros in its money fields; later postings leave them
      // alone, so amounts recorded there since are kept.
      for (const data::Field& f : {Debtors::TOTCREDIT, Debtors::TOTDEBIT, Debtors::WROFF,
                                   Debtors::AMTPAID, Debtors::REFUND})
        row.set(f, 0.0);
      row.set(Debtors::HASNOTES, 0);
    }
    if (v.jobInvoice) {
      row.set(Debtors::CLIJOBNO, clients::fitted(Debtors::CLIJOBNO, orderNo));
      row.set(Debtors::CLIJOBLINK, clients::fitted(Debtors::CLIJOBLINK, jobLink));
    }
    row.set(Debtors::ENTRYDATE, v.today);
    row.set(Debtors::DUEDATE, v.dueDate);
    row.set(Debtors::AMOUNT, total);
    row.set(Debtors::GSTAMOUNT, gst);
    // A total of 230.00 with 30.00 GST stores 200.00.
    row.set(Debtors::MINUSGST, company->gstEnabled ? roundCents(total - gst) : 0.0);
    row.post();
  }

  data::Query ledger(conn);
  ledger.setLive(true);
  ledger.setSql({QStringLiteral("SELECT * FROM CLILEDG"),
                 QStringLiteral("WHERE COYCODE = :sCoyCode AND CLICODE = :sCliCode"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  ledger.setString(QStringLiteral("sCoyCode"), coy);
  ledger.setString(QStringLiteral("sCliCode"), cliCode);
  ledger.open();
  // A client without a ledger row is passed over, and the debtor and job writes still stand.
  if (!ledger.isEmpty()) {
    auto row = data::editRow(ledger);
    add(row, ledger, Cliledg::YTDBILLED, change);
    row.set(Cliledg::CURRDUE, total);
    if (out.billed) row.set(Cliledg::CHARDATE, v.dueDate);
    row.post();
  }
  // Comes after the last write, so that no row is kept without the others.
  txn.commit();
  return out;
}

}  // namespace invoicing
