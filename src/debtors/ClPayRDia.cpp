/*
 * Sets the captions of the client payments dialog and, when the base class asks for a report,
 * hands it a payments layout filled with the choice made on screen.
 */
#include "debtors/ClPayRDia.h"

#include "debtors/ClPayRpt.h"

namespace debtors {

TPaymentsReportDiaForm::TPaymentsReportDiaForm(QWidget* owner)
    : ClientReportDialog(owner, {.captionPrefix = QStringLiteral("Client's payments for  "),
                                 .fromLabel = QStringLiteral("For invoices due between : "),
                                 .toLabel = QStringLiteral("Invoices due to :"),
                                 .showClosed = true}) {}

std::unique_ptr<report::Layout> TPaymentsReportDiaForm::makeLayout(
    const ClientReportChoice& choice) {
  auto layout = std::make_unique<TClientPaymentsForm>();
  // Copied, so the layout does not depend on the dialog's choice afterwards.
  layout->choice = choice;
  return layout;
}

}  // namespace debtors
