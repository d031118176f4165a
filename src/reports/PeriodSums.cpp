#include "reports/PeriodSums.h"

#include <QHash>
#include <algorithm>

#include "common/business_share.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"

namespace reports {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;

namespace {
const QString kIncome = QStringLiteral("INC");
const QString kExpense = QStringLiteral("EXP");
// Journal adjustments posted from the journals hub.
const QString kJournalLink = QStringLiteral("1-1-1");

// A table that cannot be read is named as such, not by the statement that read it.
void openNamed(data::Query& q, const QString& table) {
  try {
    q.open();
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

struct AccountRow {
  AccountFigures figures;
  QString fullCode;   // trimmed
  bool taken = true;  // within the selection's accounts
};
}  // namespace

double Sums::businessFigure(bool excludeTax) const {
  return excludeTax ? common::roundCents(business - businessGst) : business;
}

void Sums::add(const LineFigures& line) {
  amount = common::roundCents(amount + line.amount);
  gst = common::roundCents(gst + line.gst);
  business = common::roundCents(business + line.business);
  businessGst = common::roundCents(businessGst + line.businessGst);
}

PeriodFigures readPeriodFigures(data::Connection& conn, int coyCode, const Period& period,
                                Selection selection, const QString& onlyAccount) {
  const QString coy = common::coyText(coyCode);
  const QString only = onlyAccount.trimmed();

  std::vector<AccountRow> accounts;
  QHash<QString, size_t> byCode;
  bool hasIncome = false, hasExpense = false;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT ACCTCODE, DESCR, TYPECODE, ALLOCPER, FULLCODE FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")});
    q.setString(QStringLiteral("sCoyCode"), coy);
    openNamed(q, CBAccDet::kTable);
    for (q.first(); !q.eof(); q.next()) {
      AccountRow a;
      a.figures.code = q.asString(CBAccDet::ACCTCODE).trimmed();
      a.figures.descr = q.asString(CBAccDet::DESCR).trimmed();
      a.figures.type = q.asString(CBAccDet::TYPECODE).trimmed().toUpper();
      a.figures.allocPer = int(q.asInteger(CBAccDet::ALLOCPER));
      a.fullCode = q.asString(CBAccDet::FULLCODE).trimmed();
      hasIncome = hasIncome || a.figures.type == kIncome;
      hasExpense = hasExpense || a.figures.type == kExpense;
      const bool whollyPrivate = a.figures.allocPer == 100;
      if ((selection == Selection::CashOnly || selection == Selection::Summary) && whollyPrivate)
        a.taken = false;
      if (!only.isEmpty() && a.figures.code != only) a.taken = false;
      if (byCode.contains(a.figures.code)) continue;  // one account per code and company
      byCode.insert(a.figures.code, accounts.size());
      accounts.push_back(std::move(a));
    }
  }

  // The listings need the narrative columns; the sums do not. The selection's own conditions are
  // the statement's, so rows it leaves out are never read; the date order is made per account.
  const bool listing = selection != Selection::Summary;
  QStringList sql{QStringLiteral("SELECT ACCTCODE, FULLCODE, TRANDATE, AMOUNT, GSTAMT, BUSAMT, "
                                 "TRANTYPE, REASON, SPLITSOURC") +
                      (listing ? QStringLiteral(", DESC, REF, TRANNUM") : QString()),
                  QStringLiteral("FROM CBACTTR"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
                  QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")};
  if (selection == Selection::CashOnly) sql << QStringLiteral("AND HASBNKACCT = 0");
  if (selection == Selection::Summary) sql << QStringLiteral("AND BNKTRNLNK <> :sJournalLink");
  data::Query q(conn);
  q.setSql(sql);
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), period.start);
  q.setDate(QStringLiteral("EndDate"), period.end);
  if (selection == Selection::Summary) q.setString(QStringLiteral("sJournalLink"), kJournalLink);
  openNamed(q, CBActTr::kTable);
  for (q.first(); !q.eof(); q.next()) {
    const auto it = byCode.constFind(q.asString(CBActTr::ACCTCODE).trimmed());
    if (it == byCode.constEnd()) continue;
    AccountRow& a = accounts[*it];
    if (!a.taken) continue;
    const bool income = a.figures.type == kIncome;
    if (selection == Selection::AllEntries && a.figures.type == kExpense) {
      const QString full = q.asString(CBActTr::FULLCODE).trimmed();
      if (full != a.fullCode && !common::isCompanyFullCode(full, coyCode, a.figures.code)) continue;
    }
    LineFigures line;
    line.acctCode = a.figures.code;
    line.reason = q.asString(CBActTr::REASON).trimmed();
    if (listing) {
      line.desc = q.asString(CBActTr::DESC).trimmed();
      line.ref = q.asString(CBActTr::REF).trimmed();
      line.tranNum = q.asInteger(CBActTr::TRANNUM);
    }
    line.date = q.asDate(CBActTr::TRANDATE);
    line.amount = common::roundCents(q.asFloat(CBActTr::AMOUNT));
    line.gst = common::roundCents(q.asFloat(CBActTr::GSTAMT));
    const common::BusinessShare share = common::businessShare(
        {.amount = line.amount,
         .gst = line.gst,
         .busAmt = q.asFloat(CBActTr::BUSAMT),
         .allocPer = double(a.figures.allocPer),
         .privateRow = !q.asString(CBActTr::SPLITSOURC).trimmed().isEmpty(),
         .against = (income || a.figures.type == kExpense) &&
                    common::movesAgainstType(income, q.asString(CBActTr::TRANTYPE),
                                             q.asString(CBActTr::REASON))});
    line.business = share.amount;
    line.businessGst = share.gst;
    a.figures.sums.add(line);
    a.figures.lines.push_back(std::move(line));
  }

  PeriodFigures out;
  out.income.hasAccounts = hasIncome;
  out.expense.hasAccounts = hasExpense;
  for (AccountRow& a : accounts) {
    if (a.figures.lines.empty()) continue;
    std::stable_sort(a.figures.lines.begin(), a.figures.lines.end(),
                     [](const LineFigures& x, const LineFigures& y) { return x.date < y.date; });
    SectionFigures* section = a.figures.type == kIncome    ? &out.income
                              : a.figures.type == kExpense ? &out.expense
                                                           : nullptr;
    if (!section) {
      out.others.push_back(std::move(a.figures));
      continue;
    }
    const Sums& s = a.figures.sums;
    section->sums.amount = common::roundCents(section->sums.amount + s.amount);
    section->sums.gst = common::roundCents(section->sums.gst + s.gst);
    section->sums.business = common::roundCents(section->sums.business + s.business);
    section->sums.businessGst = common::roundCents(section->sums.businessGst + s.businessGst);
    section->accounts.push_back(std::move(a.figures));
  }
  return out;
}

std::vector<const AccountFigures*> accountsInCodeOrder(const PeriodFigures& f) {
  std::vector<const AccountFigures*> all;
  for (const auto* list : {&f.income.accounts, &f.expense.accounts, &f.others})
    for (const AccountFigures& a : *list) all.push_back(&a);
  std::sort(all.begin(), all.end(),
            [](const AccountFigures* a, const AccountFigures* b) { return a->code < b->code; });
  return all;
}

}  // namespace reports
