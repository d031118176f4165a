#include "debtors/ReceiptPosting.h"

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"

namespace debtors {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace Clients = data::tables::Clients;
namespace Cliledg = data::tables::Cliledg;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace cliJobs = data::tables::cliJobs;

namespace {

using common::roundCents;

const QStringList kCodes = {QStringLiteral("CC"),   QStringLiteral("DC"), QStringLiteral("CSH"),
                            QStringLiteral("CHQ"),  QStringLiteral("EF"), QStringLiteral("DD"),
                            QStringLiteral("Misc"), QStringLiteral("BC")};

// The first row of `sql` (its last line binds :a and :b), opened live for a change.
void openLive(data::Query& q, const QStringList& sql, const QString& a, const QVariant& b) {
  q.setLive(true);
  q.setSql(sql);
  q.setString(QStringLiteral("a"), a);
  if (b.metaType().id() == QMetaType::LongLong)
    q.setInteger(QStringLiteral("b"), b.toLongLong());
  else
    q.setString(QStringLiteral("b"), b.toString());
  q.open();
}

bool keyTaken(data::Connection& conn, const QString& coy, const QString& ref) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM TRANJOU WHERE REF = :sRef AND COYCODE = :sCoy"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT RECNO FROM CBACTTR WHERE SRCHCODE = :sRef AND COYCODE = :sCoy"),
            QStringLiteral("LIMIT 1")});
  q.setString(QStringLiteral("sRef"), ref);
  q.setString(QStringLiteral("sCoy"), coy);
  q.open();
  return !q.isEmpty();
}

void raise(data::Query& q, const data::Field& f, double by) {
  auto row = data::editRow(q);
  row.set(f, roundCents(roundCents(q.asFloat(f)) + by));
  row.post();
}

}  // namespace

const QStringList& payMethodCaptions() {
  static const QStringList captions = {QStringLiteral("Credit Card"),
                                       QStringLiteral("Direct Credit"),
                                       QStringLiteral("Cash"),
                                       QStringLiteral("Cheque"),
                                       QStringLiteral("Electronic Funds"),
                                       QStringLiteral("Direct Debit"),
                                       QStringLiteral("Misc"),
                                       QStringLiteral("Bank Cheque")};
  return captions;
}

QString payMethodCode(int position) {
  return position >= 0 && position < kCodes.size() ? kCodes[position] : kCodes[0];
}

double proposedDue(double amount, double totDebit, double amtPaid, double totCredit, double wrOff) {
  return roundCents(roundCents(roundCents(amount) - roundCents(amtPaid)) + roundCents(totDebit) -
                    roundCents(roundCents(wrOff) + roundCents(totCredit)));
}

ReceiptOutcome postReceipt(data::Connection& conn, const NewReceipt& r) {
  ReceiptOutcome out;
  const double amount = roundCents(r.amount);
  if (amount == 0.0) return {ReceiptRefusal::kNoAmount, 0, {}, 0};
  const auto company = data::readCompany(conn, r.coyCode);
  if (!company) return {ReceiptRefusal::kNoCompany, 0, {}, 0};
  const QString coy = common::coyText(r.coyCode);
  const QString cliCode = r.cliCode.trimmed();
  const QString invoiceNo = r.invoiceNo.trimmed();
  const QString acctCode = r.acctCode.trimmed();
  const QString clientKey = clients::clientLinkKey(cliCode, r.coyCode);
  const auto number = common::readWholeNumber(invoiceNo);

  data::Transaction txn(conn);
  data::Query account(conn);
  account.setSql({QStringLiteral("SELECT * FROM CBACCDET"),
                  QStringLiteral("WHERE COYCODE = :sCoy AND ACCTCODE = :sAcct LIMIT 1")});
  account.setString(QStringLiteral("sCoy"), coy);
  account.setString(QStringLiteral("sAcct"), acctCode);
  account.open();
  if (acctCode.isEmpty() || account.isEmpty()) return {ReceiptRefusal::kNoAccount, 0, {}, 0};
  const QString linkCode = account.asString(CBAccDet::LINKCODE).trimmed();
  const qint64 branch =
      common::readWholeNumber(account.asString(CBAccDet::BRANCH).trimmed()).value_or(0);
  const bool accountGst = account.asInteger(CBAccDet::GSTAPPLIES) == 1;

  data::Query debtor(conn);
  if (number)
    openLive(debtor,
             {QStringLiteral("SELECT * FROM DEBTORS"),
              QStringLiteral("WHERE CLIENTCOY = :a AND INVOICENO = :b ORDER BY RECNO LIMIT 1")},
             clientKey, QVariant(qlonglong(*number)));
  if (!number || debtor.isEmpty()) return {ReceiptRefusal::kNoInvoice, 0, {}, 0};

  data::Query client(conn);
  openLive(client,
           {QStringLiteral("SELECT * FROM CLIENTS"),
            QStringLiteral("WHERE COYCODE = :a AND CLICODE = :b ORDER BY RECNO LIMIT 1")},
           coy, cliCode);
  qint64 n = (client.isEmpty() ? 0 : client.asInteger(Clients::PAYREF)) + 1;
  auto keyOf = [&](qint64 k) {
    return common::joinKey({cliCode, acctCode, invoiceNo, QString::number(k)});
  };
  if (keyOf(n).size() > Tranjou::REF.width) return {ReceiptRefusal::kKeyTooLong, 0, {}, 0};
  while (keyTaken(conn, coy, keyOf(n))) ++n;
  const QString ref = keyOf(n);
  if (ref.size() > Tranjou::REF.width) return {ReceiptRefusal::kKeyTooLong, 0, {}, 0};

  const bool registered = company->gstEnabled;
  const bool hasGst = registered && !r.zeroRated;
  const double tax = hasGst && accountGst ? roundCents(r.tax) : 0.0;
  const bool gstLock = registered && company->gstType.trimmed() != u"P";
  const QString jobNo = r.jobNo.trimmed();
  const QString unset = common::kUnsetLink.toString();

  data::Query receipt(conn);
  receipt.setLive(true);
  receipt.setSql({QStringLiteral("SELECT * FROM TRANJOU WHERE RECNO = 0")});
  receipt.open();
  {
    auto row = data::appendRow(receipt);
    row.set(Tranjou::COYCODE, coy);
    row.set(Tranjou::CLICODE, cliCode);
    row.set(Tranjou::CLIENTCOY, clientKey);
    row.set(Tranjou::PAYEE, QStringLiteral("C"));
    if (!jobNo.isEmpty()) {
      row.set(Tranjou::CLIJOBNO, jobNo);
      row.set(Tranjou::CLIJOBLINK, clients::fitted(Tranjou::CLIJOBLINK, r.jobLink.trimmed()));
    }
    row.set(Tranjou::REF, ref);
    row.set(Tranjou::INVOICENO, invoiceNo);
    row.set(Tranjou::LINKCODE, clients::fitted(Tranjou::LINKCODE, linkCode));
    row.set(Tranjou::ACCTCODE, acctCode);
    row.set(Tranjou::NARRATIVE, clients::fitted(Tranjou::NARRATIVE, r.narrative));
    row.set(Tranjou::PAY_DATE, r.payDate);
    row.set(Tranjou::AMOUNT, amount);
    row.set(Tranjou::DEPOSITED, 0);
    row.set(Tranjou::BANKLINK, unset);
    row.set(Tranjou::BNKTRNLNK, unset);
    row.set(Tranjou::GSTCALC, 0);
    row.set(Tranjou::ZERORATED, r.zeroRated ? 1 : 0);
    row.set(Tranjou::GSTAMT, tax);
    row.set(Tranjou::PAYMETHOD, payMethodCode(r.payMethod));
    row.post();
  }
  out.recno = receipt.recno();

  if (!jobNo.isEmpty()) {
    data::Query job(conn);
    openLive(job,
             {QStringLiteral("SELECT * FROM CLIJOBS"),
              QStringLiteral("WHERE CLIENTCOY = :a AND JOBNO = :b ORDER BY RECNO LIMIT 1")},
             clientKey, jobNo);
    if (!job.isEmpty()) raise(job, cliJobs::YTDPAID, amount);
  }
  data::Query ledger(conn);
  openLive(ledger,
           {QStringLiteral("SELECT * FROM CLILEDG"),
            QStringLiteral("WHERE COYCODE = :a AND CLICODE = :b ORDER BY RECNO LIMIT 1")},
           coy, cliCode);
  if (!ledger.isEmpty()) raise(ledger, Cliledg::YTDPAID, amount);
  raise(debtor, Debtors::AMTPAID, amount);

  data::Query line(conn);
  line.setLive(true);
  line.setSql({QStringLiteral("SELECT * FROM CBACTTR WHERE RECNO = 0")});
  line.open();
  {
    auto row = data::appendRow(line);
    row.set(CBActTr::TRANNUM, n);
    row.set(CBActTr::COYCODE, coy);
    row.set(CBActTr::REF, QString::number(n));
    row.set(CBActTr::HASBNKACCT, 0);
    row.set(CBActTr::BNKTRNLNK, unset);
    row.set(CBActTr::BNKLINKNO, unset);
    if (!jobNo.isEmpty())
      row.set(CBActTr::CLIJOBNO, clients::fitted(CBActTr::CLIJOBNO, cliCode + u'-' + jobNo));
    row.set(CBActTr::CLIENTCODE, cliCode);
    row.set(CBActTr::TRANTYPE, QStringLiteral("I"));
    row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    row.set(CBActTr::SRCHCODE, ref);
    row.set(CBActTr::BRANCH, branch);
    row.set(CBActTr::LINKCODE, linkCode);
    row.set(CBActTr::FULLCODE, common::fullCode(linkCode, acctCode));
    row.set(CBActTr::ACCTCODE, acctCode);
    row.set(CBActTr::DESC, clients::fitted(CBActTr::DESC, QStringLiteral("Invoice No. ") +
                                                              invoiceNo + u' ' + r.narrative));
    row.set(CBActTr::TRANDATE, r.payDate);
    row.set(CBActTr::AMOUNT, amount);
    row.set(CBActTr::BUSAMT, amount);
    row.set(CBActTr::REASON, QStringLiteral("PAY"));
    row.set(CBActTr::ZERORATED, r.zeroRated ? 1 : 0);
    row.set(CBActTr::GSTCALC, gstLock ? 1 : 0);
    row.set(CBActTr::HASGST, hasGst ? 1 : 0);
    row.set(CBActTr::GSTAMT, tax);
    row.post();
  }

  if (!client.isEmpty()) {
    auto row = data::editRow(client);
    row.set(Clients::PAYREF, n);
    row.post();
  }
  txn.commit();
  out.number = n;
  out.ref = ref;
  return out;
}

}  // namespace debtors
