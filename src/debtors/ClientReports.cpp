/*
 * Words the period lines of the client reports and checks whether a write-off exists before a
 * report is run. The wording functions depend only on their arguments; hasWriteOffs reads through
 * the caller's connection and does not connect it itself.
 */
#include "debtors/ClientReports.h"

#include "common/format.h"
#include "common/link_key.h"
#include "data/query.h"

namespace debtors {

// Without a from-date the line names only the end, though start() still gives the queries a lower
// bound. With one, kAllClientsBalance for F to T gives "Invoices between : F and T". kPayments
// leaves the second switch by break, so the last return serves it.
QString periodLine(PeriodWording wording, const ClientReportChoice& c) {
  const QString to = common::shortDate(c.dToDate);
  if (!c.bUseFrom) {
    switch (wording) {
      case PeriodWording::kOneClientBalance:
        return QStringLiteral("For the period to : ") + to;
      case PeriodWording::kAllClientsBalance:
        return QStringLiteral("The period to : ") + to;
      case PeriodWording::kPayments:
        return QStringLiteral("For payments due in the period to : ") + to;
    }
  }
  const QString from = common::shortDate(c.dFromDate);
  switch (wording) {
    case PeriodWording::kOneClientBalance:
      return QStringLiteral("From : ") + from + QStringLiteral(" to ") + to;
    case PeriodWording::kAllClientsBalance:
      return QStringLiteral("Invoices between : ") + from + QStringLiteral(" and ") + to;
    case PeriodWording::kPayments:
      break;
  }
  return QStringLiteral("For payments due in the period between : ") + from +
         QStringLiteral(" and ") + to;
}

QString writeOffRange(const QDate& from, const QDate& to) {
  return QStringLiteral("Between : ") + common::shortDate(from) + QStringLiteral("  and ") +
         common::shortDate(to);
}

// Asks for one row at most, since only existence matters. For one client the company is not tested
// separately: it is the second part of the joined key compared with CLIENTCOY. A blank code
// returns false before any query runs.
bool hasWriteOffs(data::Connection& conn, int coyCode, bool oneClient, const QString& cliCode) {
  const QString coy = common::coyText(coyCode);
  data::Query q(conn);
  if (oneClient) {
    const QString code = cliCode.trimmed();
    if (code.isEmpty()) return false;
    q.setSql({QStringLiteral("SELECT CLICODE FROM WRITEOFF WHERE CLIENTCOY = :sClientCoy"),
              QStringLiteral("LIMIT 1")});
    q.setString(QStringLiteral("sClientCoy"), common::joinKey({code, coy}));
  } else {
    q.setSql({QStringLiteral("SELECT CLICODE FROM WRITEOFF WHERE COYCODE = :sCoyCode LIMIT 1")});
    q.setString(QStringLiteral("sCoyCode"), coy);
  }
  q.open();
  return !q.isEmpty();
}

}  // namespace debtors
