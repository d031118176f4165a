#include "labels/Choosers.h"

#include "labels/BarLabels.h"
#include "labels/PriceLabels.h"

namespace labels {

namespace {

const QString kPriceCaption =
    QStringLiteral("Select printer to print price label(s) - no bar codes.");
const QString kBarCaption = QStringLiteral("Select printer to print bar code label(s)");

}  // namespace

TMatChangePrinterForm::TMatChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = kPriceCaption, .dymoSizes = 3}) {}

std::unique_ptr<report::Layout> TMatChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label;
  switch (size) {
    case LabelSize::QL2930:
      label = std::make_unique<TQL2930MaterialsTicketForm>();
      break;
    case LabelSize::QL6230:
      label = std::make_unique<TMaterialsQL6230TicketForm>();
      break;
    case LabelSize::PB2840:
      label = std::make_unique<TMaterialsTicketForm>();
      break;
    case LabelSize::PB6136:
      label = std::make_unique<TMaterialsPB6136TicketForm>();
      break;
    case LabelSize::Dy3257:
      label = std::make_unique<TMaterialsDY3257TicketForm>();
      break;
    case LabelSize::Dy3689:
      label = std::make_unique<TMaterialsDy3689TicketForm>();
      break;
    case LabelSize::Dy1950:
      label = std::make_unique<TDy1950MaterialsTicketForm>();
      break;
    default:
      return nullptr;
  }
  return stockLabel(std::move(label), sMatCode);
}

TMatBarChangePrinterForm::TMatBarChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = kBarCaption, .keys = false, .printCaption = "Print "}) {}

std::unique_ptr<report::Layout> TMatBarChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = makeBarLabel(size, true);
  return label ? stockLabel(std::move(label), sMatCode) : nullptr;
}

TMatBarNPChangePrinterForm::TMatBarNPChangePrinterForm(QWidget* owner)
    : LabelChooser(
          owner,
          {.caption = QStringLiteral("Select printer to print bar code label(s) - no prices."),
           .printCaption = "Print "}) {}

std::unique_ptr<report::Layout> TMatBarNPChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = makeBarLabel(size, false);
  return label ? stockLabel(std::move(label), sMatCode) : nullptr;
}

TItemChangePrinterForm::TItemChangePrinterForm(QWidget* owner)
    : LabelChooser(
          owner,
          {.caption = kPriceCaption, .dymoSizes = 3, .keys = false, .useCaption = "Select"}) {}

TJobChangePrinterForm::TJobChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = QStringLiteral("Select printer to print project label(s)"),
                           .useCaption = "Select F2",
                           .printCaption = "Print F7",
                           .previewCaption = "Preview F8",
                           .exitCaption = "E&xit"}) {}

TSOChangePrinterForm::TSOChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = kPriceCaption,
                           .listHeading = "Available printers",
                           .dymoSizes = 3,
                           .previewCaption = {}}) {}

TSOBarChangePrinterForm::TSOBarChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = kBarCaption, .keys = false, .previewCaption = {}}) {}

TMailChangePrinterForm::TMailChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = QStringLiteral("Select printer to print mailing label(s)"),
                           .previewCaption = "Preview ",
                           .mailSizes = true}) {}

}  // namespace labels
