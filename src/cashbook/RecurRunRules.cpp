/*
 * Turns one due recurring definition into a bank row, one or two cash-journal rows and an updated
 * definition, inside a single transaction. runRecurring copies the stored row into a Definition
 * and makes its checks before the first write, so the only later refusals are failed writes. A new
 * amount is put into that copy, and the helpers that write work from it alone. The bank side goes
 * first because the number it takes from the account is part of the journal rows' keys. The
 * definition itself is updated last, and the commit follows it.
 */
#include "cashbook/RecurRunRules.h"

#include <cmath>

#include "cashbook/BankKeys.h"
#include "cashbook/RecurRules.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBRecTr.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBRecTr = data::tables::CBRecTr;

namespace {

// The definition as the run reads it (text trimmed).
struct Definition {
  QString linkCode;
  QString acctCode;
  QString bank;
  QString bankAcct;
  QString bankCode;  // bank code "-" account number
  // Goes only to the private counterpart row; the main journal line derives its type from
  // `deposit`.
  QString tranType;
  QString who;
  QString descr;
  QString domLink;
  QString domAcct;
  QString domDept;
  QString domFullCode;
  qint64 branch = 0;
  bool deposit = false;
  bool hasGst = false;
  bool hasSplit = false;
  // Positive for both directions; the sign of a withdrawal is added when the bank row is written.
  double amount = 0;
  double business = 0;
  double domestic = 0;
  double gst = 0;
  Schedule schedule;
  // The runs counted before this one.
  int count = 0;  // `TRANSNO`
  // The date this run posts under, which may lie before the day it is carried out.
  QDate nextRun;
};

// Copies the row the table stands on, so the caller must have found it first. The texts are
// trimmed because they are joined into keys with "-", where padding would make a different key.
// `schedule.active` is not read and stays true; the caller has already turned away an inactive
// definition.
Definition readDefinition(const data::Table& t) {
  auto text = [&t](const data::Field& f) { return t.asString(f).trimmed(); };
  // Just a stored 1 counts as set; another number reads as false.
  auto flag = [&t](const data::Field& f) { return t.asInteger(f) == 1; };
  Definition d;
  d.linkCode = text(CBRecTr::LINKCODE);
  d.acctCode = text(CBRecTr::ACCTCODE);
  d.bank = text(CBRecTr::BANK);
  d.bankAcct = text(CBRecTr::BANKACCT);
  d.bankCode = text(CBRecTr::BANKCODE);
  d.tranType = text(CBRecTr::TRANTYPE);
  d.who = text(CBRecTr::WHO);
  d.descr = text(CBRecTr::DESCR);
  d.domLink = text(CBRecTr::DOMLINK);
  d.domAcct = text(CBRecTr::DOMACCT);
  d.domDept = text(CBRecTr::DOMDEPT);
  d.domFullCode = text(CBRecTr::DOMFULLCOD);
  d.branch = t.asInteger(CBRecTr::BRANCH);
  d.deposit = flag(CBRecTr::DEPOSIT);
  d.hasGst = flag(CBRecTr::HASGST);
  d.hasSplit = flag(CBRecTr::HASSPLIT);
  d.amount = t.asFloat(CBRecTr::ACTAMT);
  d.business = t.asFloat(CBRecTr::BUSAMT);
  d.domestic = t.asFloat(CBRecTr::DOMAMT);
  d.gst = t.asFloat(CBRecTr::GSTAMT);
  d.schedule.kind = scheduleKindOf(t.asString(CBRecTr::TYPE));
  d.schedule.weekly = int(t.asInteger(CBRecTr::WEEKLY));
  d.schedule.runDay = int(t.asInteger(CBRecTr::RUNDAY));
  d.schedule.runMonths = int(t.asInteger(CBRecTr::RUNMTH));
  d.schedule.stopDate = t.asDate(CBRecTr::FINDATE);
  d.schedule.numTrans = int(t.asInteger(CBRecTr::NUMTRANS));
  d.count = int(t.asInteger(CBRecTr::TRANSNO));
  d.nextRun = t.asDate(CBRecTr::NEXTRUN);
  return d;
}

// The business percent and GST of the definition's ledger account, found by its `FULLCODE`
// (`LINKCODE` "-" `ACCTCODE`) or else by its code in the company. Without the account the
// definition keeps the proportion and GST it has.
std::pair<int, bool> ledgerShare(data::Connection& conn, int coyCode, const Definition& d) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ACCTCODE FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND FULLCODE =:sFullCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sFullCode"), common::fullCode(d.linkCode, d.acctCode));
  q.open();
  // An account found by its full code supplies its own code for the second lookup, otherwise the
  // definition's code is tried.
  const QString code = q.isEmpty() ? d.acctCode : q.asString(CBAccDet::ACCTCODE).trimmed();
  if (const auto ledger = readRecurLedger(conn, coyCode, code))
    return {ledger->businessPercent, ledger->gstApplies};
  // Rounded to a whole percent: a business share of 150 in 200 gives 75, and 33.33 in 100 gives
  // 33. An amount of 0 cannot be divided by and counts as all business.
  const int kept = d.amount > 0 ? int(std::lround(d.business / d.amount * 100.0)) : 100;
  return {kept, d.hasGst};
}

// Posts the bank side: the account's balance and number, then the bank row. Returns n.
qint64 writeBank(data::Connection& conn, data::Table& accounts, int coyCode, const Definition& d,
                 const QString& link) {
  // A withdrawal of 50 becomes -50. The same signed figure goes to the account and to the bank
  // row, so balance and transactions agree.
  const double signedAmt = d.deposit ? d.amount : -d.amount;
  const qint64 n = takeNextRefNo(accounts, link, signedAmt);
  const QString num = QString::number(n);
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  auto row = data::appendRow(trans);
  row.set(CBBnkTr::LINKCODE, d.linkCode);
  row.set(CBBnkTr::BANKCODE, d.bank);
  row.set(CBBnkTr::COYCODE, coyCode);
  row.set(CBBnkTr::BRANCH, qlonglong(d.branch));
  row.set(CBBnkTr::BANKACCT, d.bankAcct);
  // With bank code "B1-123", number 57 and link code "0" the key is "B1-123-57-0".
  row.set(CBBnkTr::BNKTRNLNK, common::joinKey({d.bankCode, num, d.linkCode}));
  row.set(CBBnkTr::FULLCODE, common::fullCode(d.linkCode, d.acctCode));
  row.set(CBBnkTr::TRANTYPE, d.deposit ? QStringLiteral("DEP") : QStringLiteral("WD"));
  row.set(CBBnkTr::AMOUNT, signedAmt);
  row.set(CBBnkTr::CSHACCDET, 0);
  row.set(CBBnkTr::PURPOSE, d.acctCode);
  row.set(CBBnkTr::BANKLINK, link);
  row.set(CBBnkTr::FULLLINK, common::joinKey({d.bankCode, d.linkCode}));
  row.set(CBBnkTr::TRANNUM, qlonglong(n));
  // The due date, not the day of the run, so a late run still posts under its scheduled date.
  row.set(CBBnkTr::TRANDATE, d.nextRun);
  // A narrative, not a key: it is shortened to the field, as the register's list shows it.
  row.set(CBBnkTr::REASON, d.descr.left(CBBnkTr::REASON.width));
  row.set(CBBnkTr::CONFIRMED, 0);
  row.set(CBBnkTr::RECONCILED, 0);
  row.set(CBBnkTr::SOURCE, QStringLiteral("AP"));
  row.post();
  return n;
}

// The cash-journal line and, with a split, its private counterpart row.
void writeLines(data::Connection& conn, int coyCode, const Definition& d, qint64 n,
                qint64 domBranch) {
  const QString coy = common::coyText(coyCode);
  const QString num = QString::number(n);
  const QString bankLinkNo = common::joinKey({d.bankCode, num});
  // Link code "0", account "400" and number 57 give "0-400-57". The counterpart row repeats it in
  // `SPLITLINK`, which ties the two rows together.
  const QString srchCode = common::joinKey({d.linkCode, d.acctCode, num});
  data::Table cash(conn, CBActTr::kTable);
  cash.open();
  {
    // The block ends this row's edit before a second row is appended to the same table.
    auto line = data::appendRow(cash);
    line.set(CBActTr::TRANNUM, qlonglong(n));
    line.set(CBActTr::COYCODE, coy);
    line.set(CBActTr::BRANCH, qlonglong(d.branch));
    line.set(CBActTr::REF, num);
    line.set(CBActTr::LINKCODE, d.linkCode);
    line.set(CBActTr::BNKLINKNO, bankLinkNo);
    // The register finds a transaction's line by this link and `SRCHCODE` (BankTranRules.h);
    // without it a save there would write the line a second time.
    line.set(CBActTr::BNKTRNLNK, common::joinKey({d.bankCode, num, d.linkCode, coy}));
    line.set(CBActTr::ACCTCODE, d.acctCode);
    line.set(CBActTr::FULLCODE, common::fullCode(d.linkCode, d.acctCode));
    line.set(CBActTr::DESC, (QStringLiteral("AP - ") + d.descr).left(CBActTr::DESC.width));
    line.set(CBActTr::TRANDATE, d.nextRun);
    line.set(CBActTr::ZERORATED, 0);
    line.set(CBActTr::HASBNKACCT, 1);
    line.set(CBActTr::BANKACCT, d.bankAcct);
    // Amounts here carry no sign, unlike the bank row's; `TRANTYPE` "I" or "E" tells the
    // direction.
    line.set(CBActTr::BUSAMT, d.business);
    line.set(CBActTr::AMOUNT, d.amount);
    line.set(CBActTr::GSTAMT, d.gst);
    line.set(CBActTr::GSTCALC, 0);
    line.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    line.set(CBActTr::LINENO, 0);
    line.set(CBActTr::TRANTYPE, d.deposit ? QStringLiteral("I") : QStringLiteral("E"));
    // The party is a client for a deposit and a supplier for a withdrawal, so one of the two
    // fields is filled.
    line.set(d.deposit ? CBActTr::CLIENTCODE : CBActTr::SUPPCODE, d.who);
    line.set(CBActTr::SRCHCODE, srchCode);
    line.set(CBActTr::REASON, QStringLiteral("AP"));
    line.set(CBActTr::HASGST, d.hasGst ? 1 : 0);
    line.post();
  }
  if (!d.hasSplit) return;
  auto dom = data::appendRow(cash);
  dom.set(CBActTr::TRANNUM, qlonglong(n));
  dom.set(CBActTr::COYCODE, coy);
  dom.set(CBActTr::BRANCH, qlonglong(domBranch));
  dom.set(CBActTr::REF, num);
  dom.set(CBActTr::LINKCODE, d.domLink);
  dom.set(CBActTr::SPLITLINK, srchCode);
  dom.set(CBActTr::SRCHCODE, common::joinKey({d.domLink, d.domAcct, num}));
  dom.set(CBActTr::BNKLINKNO, bankLinkNo);
  dom.set(CBActTr::ACCTCODE, d.domAcct);
  dom.set(CBActTr::DESC,
          (QStringLiteral("AP - ") + d.who + QLatin1Char(' ') + d.descr).left(CBActTr::DESC.width));
  dom.set(CBActTr::TRANDATE, d.nextRun);
  dom.set(CBActTr::BANKACCT, d.bankAcct);
  // The domestic share alone. For 100 shared at 70 percent the line above has `AMOUNT` 100 and
  // `BUSAMT` 70, and this row has `AMOUNT` 30 with no business share or GST, so neither is counted
  // twice.
  dom.set(CBActTr::AMOUNT, d.domestic);
  dom.set(CBActTr::HASBNKACCT, 1);
  dom.set(CBActTr::TRANTYPE, d.tranType);
  dom.set(CBActTr::ZERORATED, 0);
  dom.set(CBActTr::BUSAMT, 0.0);
  dom.set(CBActTr::GSTAMT, 0.0);
  dom.set(CBActTr::GSTCALC, 0);
  dom.set(CBActTr::GSTTYPE, QStringLiteral("N"));
  dom.set(CBActTr::SPLITSOURC, d.acctCode);
  dom.set(CBActTr::FULLCODE, d.domFullCode);
  dom.set(CBActTr::HASGST, 0);
  dom.post();
}

}  // namespace

RecurRunOutcome runRecurring(data::Connection& conn, int coyCode, const QString& tranLink,
                             const QDate& runDate, std::optional<double> newAmount) {
  RecurRunOutcome out;
  auto refuse = [&out](RecurRunRefusal r) {
    out.refusal = r;
    return out;
  };
  // Opened before the definition is read, so the test that it is still due and the posting belong
  // to one transaction. It names the four tables written below.
  data::Transaction txn(conn,
                        {CBRecTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable, CBActTr::kTable});
  data::Table defs(conn, CBRecTr::kTable, CBRecTr::TRANLINK);
  defs.open();
  const QString key = tranLink.trimmed();
  // Another user may have run it meanwhile: only a definition still due is posted.
  if (key.isEmpty() || !defs.seek(key) || defs.asInteger(CBRecTr::COYNO) != coyCode ||
      defs.asInteger(CBRecTr::TRACTIVE) != 1 || defs.asInteger(CBRecTr::AUTORUN) != 0 ||
      !defs.asDate(CBRecTr::NEXTRUN).isValid() || defs.asDate(CBRecTr::NEXTRUN) > runDate)
    return refuse(RecurRunRefusal::kNotFound);
  Definition d = readDefinition(defs);
  // The next date is known before anything is written.
  const auto next =
      nextRunDate(d.nextRun, d.schedule.weekly, d.schedule.runDay, d.schedule.runMonths);
  // A next date alone is not enough: a weekly row with an empty `TYPE` gives one, yet has no
  // complete schedule and is refused.
  if (!next || !scheduleComplete(d.schedule)) return refuse(RecurRunRefusal::kIncompleteSchedule);

  if (newAmount) {
    // Rounded before the test, so 0.004 becomes 0 and is refused.
    const double amount = common::roundCents(*newAmount);
    // Written as a negation so that a NaN is refused too; `amount <= 0` would let it pass.
    if (!(amount > 0)) return refuse(RecurRunRefusal::kNoAmount);
    const auto [percent, gstApplies] = ledgerShare(conn, coyCode, d);
    const auto company = data::readCompany(conn, coyCode);
    const bool registered = company && company->gstEnabled;
    // GST needs all three: a registered company, an account that carries GST and a definition
    // marked for it. Without registration the rate is not read, as there may be no company row.
    const RecurShares s = shareAmount(amount, percent, registered && gstApplies && d.hasGst,
                                      registered ? company->gstPercent : 0.0);
    d.amount = amount;
    d.business = s.business;
    d.domestic = s.domestic;
    d.gst = d.hasGst ? s.gst : 0.0;
  }

  qint64 domBranch = 0;
  // Settled before the first write. An empty `DOMDEPT` posts to branch 0, while a text such as
  // "12A" is refused.
  if (d.hasSplit && !d.domDept.isEmpty()) {
    const auto branch = common::readWholeNumber(d.domDept);
    if (!branch) return refuse(RecurRunRefusal::kDomesticBranch);
    domBranch = *branch;
  }

  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  const QString link = recurringBankLink(coyCode, d.bankCode);
  if (d.bankCode.isEmpty() || !accounts.seek(link)) return refuse(RecurRunRefusal::kNoAccount);
  qint64 n = 0;
  // Only data::Error becomes a refusal, and only around the posting writes. One thrown by the
  // reads above or by the definition's update below goes on to the caller.
  try {
    n = writeBank(conn, accounts, coyCode, d, link);
  } catch (const data::Error&) {
    return refuse(RecurRunRefusal::kBankRefused);  // rolled back with the save
  }
  try {
    writeLines(conn, coyCode, d, n, domBranch);
  } catch (const data::Error&) {
    return refuse(RecurRunRefusal::kJournalRefused);  // rolled back with the save
  }

  // A fixed number of 3 with 2 runs counted ends with this one. A stop date of 30 June ends it
  // when the next date is 1 July.
  const RunEnd end = endAfterRun(d.schedule, d.count, *next);
  // Finds the definition again by its link, so the edit is made on that row.
  defs.seek(key);
  auto row = data::editRow(defs);
  if (newAmount) {
    // `AMOUNT` and `ACTAMT` change together, as they must stay equal (RecurRules.h (2)).
    row.set(CBRecTr::AMOUNT, d.amount);
    row.set(CBRecTr::ACTAMT, d.amount);
    row.set(CBRecTr::BUSAMT, d.business);
    row.set(CBRecTr::DOMAMT, d.domestic);
    row.set(CBRecTr::GSTAMT, d.gst);
  }
  row.set(CBRecTr::TRANSNO, end.transNo);
  if (end.ends) row.set(CBRecTr::TRACTIVE, 0);
  // Both dates move from the due date, not from `runDate`. A weekly definition due 1 March and run
  // on 20 March gets 8 March as its next date, so it is still due and needs further runs to catch
  // up.
  row.set(CBRecTr::RUNDATE, d.nextRun);
  row.set(CBRecTr::NEXTRUN, *next);
  row.post();
  txn.commit();
  out.tranNum = n;
  return out;
}

}  // namespace cashbook
