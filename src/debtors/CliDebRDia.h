#pragma once
// TDebtReportDiaForm: the client balance dialog. Prints or previews the balance of the client
// named (client box ticked) or of every client with invoices entered in the period; with the box
// ticked and no client found it says "Cannot find this client." and runs nothing. Keeps the
// geometry record "DebtReportDiaForm".
//
// Calling contract: as ClientReportDialog.

#include "debtors/ClientReportDialog.h"

namespace debtors {

class TDebtReportDiaForm : public ClientReportDialog {
  Q_OBJECT

 public:
  explicit TDebtReportDiaForm(QWidget* owner);

 protected:
  [[nodiscard]] std::unique_ptr<report::Layout> makeLayout(
      const ClientReportChoice& choice) override;
};

}  // namespace debtors
