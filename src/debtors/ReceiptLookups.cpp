/*
 * Looks up what a receipt entry needs to show, one row at a time. Each find function runs a query
 * limited to one row and returns nullopt when nothing matches, so a caller can tell a missing row
 * from a blank or zero value. The key from receiptKey serves the invoice, debtor and charge
 * lookups, and the invoice found supplies the client key and job number for findJob. Amounts due
 * come from the formulas in ReceiptPosting.
 */
#include "debtors/ReceiptLookups.h"

#include "common/link_key.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/cliJobs.h"
#include "debtors/ReceiptPosting.h"

namespace debtors {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBInvoice = data::tables::CBInvoice;
namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace cliJobs = data::tables::cliJobs;

// The order of the parts matters, since the result is compared whole with stored keys. Invoice
// 1001 of payee ABC gives 1001-ABC followed by the company text.
QString receiptKey(const QString& invoice, const QString& payee, int coyCode) {
  return common::joinKey({invoice, payee, common::coyText(coyCode)});
}

std::optional<PayeeFound> findPayee(data::Connection& conn, int coyCode, bool supplier,
                                    const QString& code) {
  data::Query q(conn);
  if (supplier) {
    q.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
              QStringLiteral("WHERE COYNO =:iCoyCode AND SUPPCODE =:sCode LIMIT 1")});
    q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  } else {
    q.setSql({QStringLiteral("SELECT FULLNAME, CANBILL, OPEN FROM CLIENTS"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND CLICODE =:sCode LIMIT 1")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  }
  // Both statements call this parameter sCode, so one binding serves either payee kind.
  q.setString(QStringLiteral("sCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // For a supplier mayBill and open keep their default of true, so a caller may test them without
  // asking which kind of payee it has.
  PayeeFound p;
  if (supplier) {
    p.name = q.asString(CBSupp::BUSNAME).trimmed();
  } else {
    p.name = q.asString(Clients::FULLNAME).trimmed();
    p.mayBill = q.asInteger(Clients::CANBILL) != 0;
    p.open = q.asInteger(Clients::OPEN) != 0;
  }
  return p;
}

std::optional<InvoiceFound> findClientInvoice(data::Connection& conn, const QString& key) {
  data::Query inv(conn);
  inv.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE INVCLICOY =:sKey LIMIT 1")});
  inv.setString(QStringLiteral("sKey"), key);
  inv.open();
  if (inv.isEmpty()) return std::nullopt;
  InvoiceFound f;
  f.desc = inv.asString(CBInvoice::DESC).trimmed();
  f.zeroRated = inv.asInteger(CBInvoice::ZERORATED) == 1;
  // The flag follows CLIJOBCOY while jobNo comes from CLIJOBNO, so hasJob answers whether there is
  // a job, not the text of jobNo.
  f.hasJob = !inv.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  f.clientCoy = inv.asString(CBInvoice::CLIENTCOY).trimmed();
  f.jobNo = inv.asString(CBInvoice::CLIJOBNO).trimmed();
  return f;
}

std::optional<double> findDebtorDue(data::Connection& conn, const QString& key) {
  data::Query debtor(conn);
  debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE INVCLILNK =:sKey LIMIT 1")});
  debtor.setString(QStringLiteral("sKey"), key);
  debtor.open();
  // No debtor row gives nullopt, whereas a settled one gives 0.0; callers must not treat the two
  // alike.
  if (debtor.isEmpty()) return std::nullopt;
  return proposedDue(debtor.asFloat(Debtors::AMOUNT), debtor.asFloat(Debtors::TOTDEBIT),
                     debtor.asFloat(Debtors::AMTPAID), debtor.asFloat(Debtors::TOTCREDIT),
                     debtor.asFloat(Debtors::WROFF));
}

// The arguments are the clientCoy and jobNo of an InvoiceFound, already trimmed there.
std::optional<JobFound> findJob(data::Connection& conn, const QString& clientCoy,
                                const QString& jobNo) {
  data::Query job(conn);
  job.setSql({QStringLiteral("SELECT * FROM CLIJOBS"),
              QStringLiteral("WHERE CLIENTCOY =:sClientCoy AND JOBNO =:sJobNo LIMIT 1")});
  job.setString(QStringLiteral("sClientCoy"), clientCoy);
  job.setString(QStringLiteral("sJobNo"), jobNo);
  job.open();
  if (job.isEmpty()) return std::nullopt;
  // The values must follow the order of JobFound's fields. All three are strings, so a swap would
  // still compile.
  return JobFound{job.asString(cliJobs::JOBNO).trimmed(),
                  job.asString(cliJobs::CLIJOBLINK).trimmed(),
                  job.asString(cliJobs::DESC).trimmed()};
}

std::optional<ChargeFound> findCharge(data::Connection& conn, const QString& key) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CREDITORS WHERE INVSUPCOY =:sKey LIMIT 1")});
  q.setString(QStringLiteral("sKey"), key);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // The order here is amount, paid, credit, debit, unlike proposedDue, which takes the debit
  // second. All are doubles, so the compiler would not notice a mix-up.
  return ChargeFound{q.asString(Creditors::DESC).trimmed(),
                     proposedChargeDue(q.asFloat(Creditors::AMOUNT), q.asFloat(Creditors::AMTPAID),
                                       q.asFloat(Creditors::TOTCREDIT),
                                       q.asFloat(Creditors::TOTDEBIT))};
}

std::optional<AccountFound> findAccount(data::Connection& conn, int coyCode,
                                        const QString& code) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcct LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcct"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // GST applies only for a stored 1. The domestic flag and percentage are passed on raw;
  // businessPercent turns such a pair into the business share.
  return AccountFound{q.asString(CBAccDet::DESCR).trimmed(),
                      q.asInteger(CBAccDet::GSTAPPLIES) == 1, q.asInteger(CBAccDet::DOMESTIC),
                      q.asInteger(CBAccDet::ALLOCPER)};
}

}  // namespace debtors
