#pragma once
// What the client balance, client payments and write-off reports share: the period and client
// their dialogs hand to the layouts, the lines that name the period, and the choices the dialogs
// make before a run, as functions a test can call without a window.
//
// A period is inclusive at both ends; without a from-date it starts on 1 January 1900.

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace debtors {

struct ClientReportChoice {
  int iCoyCode = 0;
  bool bUseFrom = false;  // the from-date box is ticked
  QDate dFromDate;
  QDate dToDate;
  // The layouts that can run for one client read these: the client box is ticked, and the
  // client field, trimmed.
  bool bOneClient = false;
  QString sCliCode;

  [[nodiscard]] QDate start() const { return bUseFrom ? dFromDate : QDate(1900, 1, 1); }
};

// The period as each layout names it under its title.
enum class PeriodWording { kOneClientBalance, kAllClientsBalance, kPayments };
[[nodiscard]] QString periodLine(PeriodWording wording, const ClientReportChoice& c);
// "Between : " d1 "  and " d2 of the write-offs report.
[[nodiscard]] QString writeOffRange(const QDate& from, const QDate& to);

// The from-date the balance and payments dialogs offer, and the write-offs dialog's.
[[nodiscard]] inline QDate defaultFromDate(const QDate& today) { return today.addDays(-365); }
[[nodiscard]] inline QDate defaultWriteOffFrom(const QDate& today) { return today.addDays(-364); }

// What Print and Preview of the balance dialog run.
enum class BalanceRun { kOneClient, kAllClients, kUnknownClient };
[[nodiscard]] inline BalanceRun balanceRun(bool clientBoxTicked, bool validClient) {
  if (!clientBoxTicked) return BalanceRun::kAllClients;
  return validClient ? BalanceRun::kOneClient : BalanceRun::kUnknownClient;
}

// Whether the write-offs report has anything to show for the choice on screen: any write-off of
// the company, or, for one client, any of the client named by `cliCode` (trimmed) in the company;
// of any date.
[[nodiscard]] bool hasWriteOffs(data::Connection& conn, int coyCode, bool oneClient,
                                const QString& cliCode);

}  // namespace debtors
