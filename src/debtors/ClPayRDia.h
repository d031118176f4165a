#pragma once
// TPaymentsReportDiaForm: the client payments dialog. Prints or previews the invoices and
// payments of every client, or of the client named while the client box is ticked (none when
// that names no client). Keeps no geometry record.
//
// Calling contract: as ClientReportDialog.

#include "debtors/ClientReportDialog.h"

namespace debtors {

class TPaymentsReportDiaForm : public ClientReportDialog {
  Q_OBJECT

 public:
  explicit TPaymentsReportDiaForm(QWidget* owner);

 protected:
  [[nodiscard]] std::unique_ptr<report::Layout> makeLayout(
      const ClientReportChoice& choice) override;
};

}  // namespace debtors
