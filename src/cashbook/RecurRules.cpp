#include "cashbook/RecurRules.h"

#include <algorithm>

#include "cashbook/BankKeys.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBCoy.h"
#include "data/tables/CBRecTr.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBCoy = data::tables::CBCoy;
namespace CBRecTr = data::tables::CBRecTr;
namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;

// The count of runs and the number of a fixed schedule are whole-number fields that hold kMaxRuns.
static_assert(CBRecTr::NUMTRANS.type == 'I' && CBRecTr::TRANSNO.type == 'I');

namespace {

const QString kRecno = QStringLiteral("RECNO");

// The company's first division: its code and branch; blank when it has none.
std::pair<QString, qint64> firstDivision(data::Connection& conn, int coyCode) {
  data::Table divisions(conn, CBCoy::kTable, CBCoy::COYCODE);
  divisions.setFilter(data::Filter().equal(CBCoy::COYCODE, coyCode));
  divisions.open();
  if (divisions.isEmpty()) return {QString(), 0};
  return {divisions.asString(CBCoy::DEPTCODE).trimmed(), divisions.asInteger(CBCoy::BRANCH)};
}

bool fits(const QString& key, const data::Field& field) { return key.size() <= field.width; }

}  // namespace

int businessPercent(bool domestic, int allocPer) {
  if (!domestic) return 100;
  return 100 - std::clamp(allocPer, 0, 100);
}

std::optional<RecurLedger> readRecurLedger(data::Connection& conn, int coyCode,
                                           const QString& acctCode) {
  const QString code = acctCode.trimmed();
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, DESCR, GSTAPPLIES, DOMESTIC, ALLOCPER, DOMLINK,"),
            QStringLiteral("DOMACCT, DOMDEPT, DOMFULLCOD FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  RecurLedger l;
  const bool domestic = q.asInteger(CBAccDet::DOMESTIC) == 1;
  l.typeCode = q.asString(CBAccDet::TYPECODE).trimmed();
  l.descr = q.asString(CBAccDet::DESCR).trimmed();
  l.gstApplies = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
  l.businessPercent = businessPercent(domestic, int(q.asInteger(CBAccDet::ALLOCPER)));
  l.domLink = q.asString(CBAccDet::DOMLINK).trimmed();
  l.hasSplit = domestic && !l.domLink.isEmpty();
  l.domAcct = q.asString(CBAccDet::DOMACCT).trimmed();
  l.domDept = q.asString(CBAccDet::DOMDEPT).trimmed();
  l.domFullCode = q.asString(CBAccDet::DOMFULLCOD).trimmed();
  return l;
}

RecurParty readRecurParty(data::Connection& conn, int coyCode, bool deposit, const QString& code) {
  RecurParty p;
  const QString c = code.trimmed();
  if (c.isEmpty()) return p;
  data::Query q(conn);
  if (deposit) {
    q.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND CLICODE =:sCode")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  } else {
    q.setSql({QStringLiteral("SELECT BUSNAME, GSTREG FROM CBSUPP"),
              QStringLiteral("WHERE COYNO =:iCoyCode AND SUPPCODE =:sCode")});
    q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  }
  q.setString(QStringLiteral("sCode"), c);
  q.open();
  if (q.isEmpty()) return p;
  p.found = true;
  p.name = q.asString(deposit ? Clients::FULLNAME : CBSupp::BUSNAME).trimmed();
  p.gstRegistered = !deposit && q.asInteger(CBSupp::GSTREG) == 1;
  return p;
}

bool recurHasGst(bool registered, bool deposit, const RecurLedger& ledger,
                 const RecurParty& party) {
  if (!registered || !ledger.gstApplies) return false;
  return deposit || !party.found || party.gstRegistered;
}

RecurShares shareAmount(double amount, int businessPercent, bool withGst, double gstRate) {
  RecurShares s;
  const double a = common::roundCents(amount);
  s.business = businessPercent >= 100 ? a
               : businessPercent <= 0 ? 0.0
                                      : common::roundCents(a * businessPercent / 100.0);
  s.domestic = common::roundCents(a - s.business);
  if (withGst && businessPercent > 0) s.gst = common::gstFromInclusive(s.business, gstRate);
  return s;
}

RecurOutcome storeRecurring(data::Connection& conn, const RecurValues& v, uint32_t recno) {
  RecurOutcome out;
  auto refuse = [&out](RecurRefusal r) {
    out.refusal = r;
    return out;
  };
  const bool adding = recno == 0;
  const double amount = common::roundCents(v.amount);
  if (!(amount > 0)) return refuse(RecurRefusal::kNoAmount);
  const QString bankField = v.bankAccount.trimmed();
  const QString purpose = v.purpose.trimmed();
  const QString who = v.who.trimmed();
  const QString link = recurringBankLink(v.coyCode, bankField);
  if (!fits(bankField, CBRecTr::BANKCODE) || !fits(link, CBBnkTr::BANKLINK))
    return refuse(RecurRefusal::kBankTooLong);

  data::Transaction txn(conn, {CBRecTr::kTable, CBBnkAct::kTable});
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  if (bankField.isEmpty() || !accounts.seek(link)) return refuse(RecurRefusal::kNoBankAccount);
  const auto ledger = readRecurLedger(conn, v.coyCode, purpose);
  if (!ledger) return refuse(RecurRefusal::kNoLedger);

  const auto [deptCode, branch] = firstDivision(conn, v.coyCode);
  const QString tranCode = common::joinKey({deptCode, purpose, who});
  if (!fits(tranCode, CBRecTr::TRANCODE)) return refuse(RecurRefusal::kCodeTooLong);
  const qint64 refNo = std::max<qint64>(accounts.asInteger(CBBnkAct::LASTREFNO) + 1, 1);
  const QString tranLink = common::joinKey({tranCode, QString::number(refNo)});
  if (!fits(tranLink, CBRecTr::TRANLINK)) return refuse(RecurRefusal::kLinkTooLong);

  data::Table defs(conn, CBRecTr::kTable, CBRecTr::TRANLINK);
  defs.open();
  if (defs.seek(tranLink) && defs.recno() != recno) return refuse(RecurRefusal::kDuplicateLink);
  if (!adding) {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT RUNDATE FROM CBRECTR"),
              QStringLiteral("WHERE RECNO =:iRecno AND COYNO =:iCoyCode")});
    q.setInteger(QStringLiteral("iRecno"), recno);
    q.setInteger(QStringLiteral("iCoyCode"), v.coyCode);
    q.open();
    if (q.isEmpty()) return refuse(RecurRefusal::kNotFound);
    const QDate lastRun = q.asDate(CBRecTr::RUNDATE);
    if (lastRun.isValid() && v.nextRun < lastRun) {
      out.lastRun = lastRun;
      return refuse(RecurRefusal::kNextRunTooEarly);
    }
  }

  const auto company = data::readCompany(conn, v.coyCode);
  const bool registered = company && company->gstEnabled;
  const RecurParty party = readRecurParty(conn, v.coyCode, v.deposit, who);
  const bool withGst =
      recurHasGst(registered, v.deposit, *ledger, party) && ledger->businessPercent > 0;
  const RecurShares shares =
      shareAmount(amount, ledger->businessPercent, withGst, registered ? company->gstPercent : 0);

  // Everything is checked: the reference number is taken and the definition written.
  const QString bank = accounts.asString(CBBnkAct::BANKCODE).trimmed();
  const QString acctNo = accounts.asString(CBBnkAct::ACCTNO).trimmed();
  (void)takeNextRefNo(accounts, link);
  if (!adding) defs.gotoBookmark({recno});
  auto row = adding ? data::appendRow(defs) : data::editRow(defs);
  if (adding) {
    row.set(CBRecTr::COYNO, v.coyCode);
    row.set(CBRecTr::BRANCH, qlonglong(branch));
    row.set(CBRecTr::LINKCODE, common::kCompanyLinkCode.toString());
    row.set(CBRecTr::TRACTIVE, 1);
    row.set(CBRecTr::TRANSNO, 0);
  }
  row.set(CBRecTr::TRANCODE, tranCode);
  row.set(CBRecTr::TRANTYPE,
          ledger->typeCode == u"EXP" ? QStringLiteral("E") : QStringLiteral("I"));
  row.set(CBRecTr::TRANLINK, tranLink);
  row.set(CBRecTr::AMOUNT, amount);
  row.set(CBRecTr::ACTAMT, amount);
  row.set(CBRecTr::ACCTCODE, purpose);
  row.set(CBRecTr::BANK, bank);
  row.set(CBRecTr::BANKACCT, acctNo);
  row.set(CBRecTr::BANKCODE, bankField);
  row.set(CBRecTr::DESCR, v.descr.left(CBRecTr::DESCR.width));
  row.set(CBRecTr::WHO, who);
  row.set(CBRecTr::HASSPLIT, ledger->hasSplit ? 1 : 0);
  // Without a split the counterpart fields are cleared: the in-use test of a ledger account
  // reads `DOMACCT`.
  row.set(CBRecTr::DOMLINK, ledger->hasSplit ? ledger->domLink : QString());
  row.set(CBRecTr::DOMACCT, ledger->hasSplit ? ledger->domAcct : QString());
  row.set(CBRecTr::DOMDEPT, ledger->hasSplit ? ledger->domDept : QString());
  row.set(CBRecTr::DOMFULLCOD, ledger->hasSplit ? ledger->domFullCode : QString());
  row.set(CBRecTr::AUTORUN, 0);
  row.set(CBRecTr::DEPOSIT, v.deposit ? 1 : 0);
  row.set(CBRecTr::NEXTRUN, v.nextRun);
  row.set(CBRecTr::BUSAMT, shares.business);
  row.set(CBRecTr::DOMAMT, shares.domestic);
  row.set(CBRecTr::GSTAMT, shares.gst);
  row.set(CBRecTr::HASGST, withGst ? 1 : 0);
  row.post();
  out.recno = defs.recno();
  out.tranLink = tranLink;
  txn.commit();
  return out;
}

bool deleteRecurring(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction txn(conn);
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBRECTR"),
            QStringLiteral("WHERE RECNO =:iRecno AND COYNO =:iCoyCode")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return false;
  data::Table defs(conn, CBRecTr::kTable);
  defs.open();
  defs.gotoBookmark({recno});
  defs.remove();
  txn.commit();
  return true;
}

// --- schedules ---------------------------------------------------------------------------------

QString scheduleTypeCode(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::kContinuous:
      return QStringLiteral("CONT");
    case ScheduleKind::kStopDate:
      return QStringLiteral("SDATE");
    case ScheduleKind::kFixedNumber:
      return QStringLiteral("FXNUM");
    case ScheduleKind::kNone:
      break;
  }
  return {};
}

ScheduleKind scheduleKindOf(const QString& type) {
  for (ScheduleKind k :
       {ScheduleKind::kContinuous, ScheduleKind::kStopDate, ScheduleKind::kFixedNumber})
    if (type.trimmed() == scheduleTypeCode(k)) return k;
  return ScheduleKind::kNone;
}

bool scheduleComplete(const Schedule& s) {
  if (s.kind == ScheduleKind::kNone) return false;
  if (s.kind == ScheduleKind::kStopDate && !s.stopDate.isValid()) return false;
  if (s.kind == ScheduleKind::kFixedNumber && (s.numTrans < 1 || s.numTrans > kMaxRuns))
    return false;
  return nextRunDate(QDate(2000, 1, 1), s.weekly, s.runDay, s.runMonths).has_value();
}

std::optional<QDate> nextRunDate(const QDate& d, int weekly, int runDay, int runMonths) {
  if (!d.isValid()) return std::nullopt;
  if (weekly >= 1 && weekly <= 3) return d.addDays(7 * weekly);
  if (weekly != 0 || runDay < 1 || runDay > 31 || runMonths < 1 || runMonths > 12)
    return std::nullopt;
  const QDate month = QDate(d.year(), d.month(), 1).addMonths(runMonths);
  return QDate(month.year(), month.month(), std::min(runDay, month.daysInMonth()));
}

RunEnd endAfterRun(const Schedule& s, int transNo, const QDate& next) {
  switch (s.kind) {
    case ScheduleKind::kStopDate:
      if (next > s.stopDate) return {0, true};
      return {transNo + 1, false};
    case ScheduleKind::kFixedNumber:
      // k runs in all: the k-th ends it.
      return {transNo + 1, transNo + 1 >= s.numTrans};
    case ScheduleKind::kContinuous:
      return {transNo + 1, false};
    case ScheduleKind::kNone:
      break;
  }
  return {transNo, false};
}

std::optional<RecurScheduleRow> readRecurSchedule(data::Connection& conn, const QString& tranLink) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, DESCR, TYPE, WEEKLY, RUNDAY, RUNMTH, FINDATE, NUMTRANS,"),
            QStringLiteral("TRACTIVE FROM CBRECTR WHERE TRANLINK =:sTranLink")});
  q.setString(QStringLiteral("sTranLink"), tranLink.trimmed());
  q.open();
  if (q.isEmpty()) return std::nullopt;
  RecurScheduleRow r;
  r.recno = uint32_t(q.asInteger(kRecno));
  r.descr = q.asString(CBRecTr::DESCR).trimmed();
  Schedule& s = r.schedule;
  s.kind = scheduleKindOf(q.asString(CBRecTr::TYPE));
  s.weekly = int(q.asInteger(CBRecTr::WEEKLY));
  s.runDay = int(q.asInteger(CBRecTr::RUNDAY));
  s.runMonths = int(q.asInteger(CBRecTr::RUNMTH));
  s.stopDate = q.asDate(CBRecTr::FINDATE);
  s.numTrans = int(q.asInteger(CBRecTr::NUMTRANS));
  s.active = q.asInteger(CBRecTr::TRACTIVE) == 1;
  return r;
}

ScheduleRefusal storeSchedule(data::Connection& conn, const QString& tranLink, const Schedule& s,
                              bool newSchedule) {
  if (!scheduleComplete(s)) return ScheduleRefusal::kIncomplete;
  data::Transaction txn(conn);
  data::Table defs(conn, CBRecTr::kTable, CBRecTr::TRANLINK);
  defs.open();
  const QString link = tranLink.trimmed();
  if (link.isEmpty() || !defs.seek(link)) return ScheduleRefusal::kNotFound;
  auto row = data::editRow(defs);
  row.set(CBRecTr::TYPE, scheduleTypeCode(s.kind));
  if (s.kind == ScheduleKind::kStopDate) row.set(CBRecTr::FINDATE, s.stopDate);
  row.set(CBRecTr::NUMTRANS, s.kind == ScheduleKind::kFixedNumber ? s.numTrans : 0);
  const bool monthly = s.weekly == 0;
  row.set(CBRecTr::WEEKLY, s.weekly);
  row.set(CBRecTr::RUNDAY, monthly ? s.runDay : 0);
  row.set(CBRecTr::RUNMTH, monthly ? s.runMonths : 0);
  row.set(CBRecTr::TRACTIVE, s.active ? 1 : 0);
  if (s.active || newSchedule) row.set(CBRecTr::TRANSNO, 0);
  row.post();
  txn.commit();
  return ScheduleRefusal::kNone;
}

}  // namespace cashbook
