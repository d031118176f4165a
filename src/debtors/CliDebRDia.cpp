/*
 * Chooses between two balance layouts when the dialog is asked for a report: one for a single
 * client, one for the whole company. balanceRun() decides from the client box and bValidClient; an
 * unknown client gives a message and no layout.
 */
#include "debtors/CliDebRDia.h"

#include "debtors/CBClBalRpt.h"
#include "debtors/DebtRpt.h"
#include "ui/messages.h"

namespace debtors {

TDebtReportDiaForm::TDebtReportDiaForm(QWidget* owner)
    : ClientReportDialog(owner, {.captionPrefix = QStringLiteral("Client's balances reports for  "),
                                 .fromLabel = QStringLiteral("&Transactions between : "),
                                 .toLabel = QStringLiteral("Transactions up to :"),
                                 .clearValidOnUntick = true}) {
  setGeometryRecord(QStringLiteral("DebtReportDiaForm"));
}

std::unique_ptr<report::Layout> TDebtReportDiaForm::makeLayout(const ClientReportChoice& choice) {
  switch (balanceRun(choice.bOneClient, bValidClient)) {
    case BalanceRun::kUnknownClient:
      ui::refuse(this, QStringLiteral("Cannot find this client."));
      return nullptr;
    case BalanceRun::kOneClient: {
      auto one = std::make_unique<TDebtorsBalanceForm>();
      one->choice = choice;
      return one;
    }
    case BalanceRun::kAllClients:
      break;
  }
  auto all = std::make_unique<TClientBalancesForm>();
  all->choice = choice;
  // Cleared so the layout for the whole company is not narrowed to one client, whatever the copied
  // choice holds.
  all->choice.bOneClient = false;
  return all;
}

}  // namespace debtors
