/*
 * Turns the size picked in a label printer chooser into the label to print. Each chooser overrides
 * makeLayout, which takes a label from priceLabel, itemLabel, jobLabel or makeBarLabel, or builds
 * a mailing label itself; stockLabel() or the override then gives it the key of what it prints.
 * The constructors only pass captions and options to the base. A size without a label gives
 * nullptr throughout.
 */
#include "labels/Choosers.h"

#include "labels/BarLabels.h"
#include "labels/ItemLabels.h"
#include "labels/JobLabels.h"
#include "labels/MailLabels.h"
#include "labels/PriceLabels.h"

namespace labels {

namespace {

// Shared by the price label choosers for stock items, item detail rows and stock orders, so a
// change shows in all three windows.
const QString kPriceCaption =
    QStringLiteral("Select printer to print price label(s) - no bar codes.");
const QString kBarCaption = QStringLiteral("Select printer to print bar code label(s)");

// The price label of each size.
std::unique_ptr<StockLabel> priceLabel(LabelSize size) {
  // The seven sizes here include Dy1950, which makeBarLabel and jobLabel do not have; the choosers
  // that use this function set dymoSizes to 3. The mailing sizes fall to the default.
  switch (size) {
    case LabelSize::QL2930:
      return std::make_unique<TQL2930MaterialsTicketForm>();
    case LabelSize::QL6230:
      return std::make_unique<TMaterialsQL6230TicketForm>();
    case LabelSize::PB2840:
      return std::make_unique<TMaterialsTicketForm>();
    case LabelSize::PB6136:
      return std::make_unique<TMaterialsPB6136TicketForm>();
    case LabelSize::Dy3257:
      return std::make_unique<TMaterialsDY3257TicketForm>();
    case LabelSize::Dy3689:
      return std::make_unique<TMaterialsDy3689TicketForm>();
    case LabelSize::Dy1950:
      return std::make_unique<TDy1950MaterialsTicketForm>();
    default:
      return nullptr;
  }
}

// The stock-item detail label of each size.
std::unique_ptr<StockLabel> itemLabel(LabelSize size) {
  // Has the same sizes as priceLabel, but these labels look their row up by bar code in STKITEMS,
  // so the two sets cannot stand in for each other.
  switch (size) {
    case LabelSize::QL2930:
      return std::make_unique<TQL2930ItemsTicketForm>();
    case LabelSize::QL6230:
      return std::make_unique<TItemsQL6230TicketForm>();
    case LabelSize::PB2840:
      return std::make_unique<TMaterialsItemTicketForm>();
    case LabelSize::PB6136:
      return std::make_unique<TItemPB6136TicketForm>();
    case LabelSize::Dy3257:
      return std::make_unique<TItemsDY3257TicketForm>();
    case LabelSize::Dy3689:
      return std::make_unique<TItemsDy3689TicketForm>();
    case LabelSize::Dy1950:
      return std::make_unique<TDy1950ItemsTicketForm>();
    default:
      return nullptr;
  }
}

// The job label of each size; none on the Dymo # 11355.
std::unique_ptr<JobLabel> jobLabel(LabelSize size) {
  switch (size) {
    case LabelSize::QL2930:
      return std::make_unique<TQL2930JobBarTicketForm>();
    case LabelSize::QL6230:
      return std::make_unique<TJobQL6230BarTicketForm>();
    case LabelSize::PB2840:
      return std::make_unique<TJobPB2840BarTicketForm>();
    case LabelSize::PB6136:
      return std::make_unique<TJobPB6136TicketForm>();
    case LabelSize::Dy3257:
      return std::make_unique<TJobDY3257BarTicketForm>();
    case LabelSize::Dy3689:
      return std::make_unique<TJobDy3689BarTicketForm>();
    default:
      return nullptr;
  }
}

}  // namespace

// Options not named here keep the defaults of the options struct; those named must follow the
// order in which that struct declares them.
TMatChangePrinterForm::TMatChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = kPriceCaption, .dymoSizes = 3}) {}

std::unique_ptr<report::Layout> TMatChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = priceLabel(size);
  // The null test comes before the move: the label is handed over to stockLabel() only when the
  // size has one. sMatCode is read at this point, so the caller must have set it before a label is
  // made.
  return label ? stockLabel(std::move(label), sMatCode) : nullptr;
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

std::unique_ptr<report::Layout> TItemChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = itemLabel(size);
  // sMatCode must be a detail row's bar code, since ItemLabel::RunMatQu compares it with the
  // BARCODE column alone.
  return label ? stockLabel(std::move(label), sMatCode) : nullptr;
}

TJobChangePrinterForm::TJobChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = QStringLiteral("Select printer to print project label(s)"),
                           .useCaption = "Select F2",
                           .printCaption = "Print F7",
                           .previewCaption = "Preview F8",
                           .exitCaption = "E&xit"}) {}

std::unique_ptr<report::Layout> TJobChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<JobLabel> label = jobLabel(size);
  // Dy1950 has no job label, so the pointer must be tested before its fields are set.
  if (!label) return nullptr;
  label->iCoyCode = iCoyCode;
  label->sJobNo = sJobNo;
  label->sPrinter = sNewPrinter;
  label->iPrinter = currentPrinterIndex();
  // Returning the local moves it into a unique_ptr of the base type, so the caller owns the label
  // from here.
  return label;
}

TSOChangePrinterForm::TSOChangePrinterForm(QWidget* owner)
    : OrderChooser(owner, {.caption = kPriceCaption,
                           .listHeading = "Available printers",
                           .dymoSizes = 3,
                           .previewCaption = {}}) {}

std::unique_ptr<report::Layout> TSOChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = priceLabel(size);
  // The code comes from lineCode(), for the order's line, where the stock item choosers use a
  // field set by the caller.
  return label ? stockLabel(std::move(label), lineCode()) : nullptr;
}

TSOBarChangePrinterForm::TSOBarChangePrinterForm(QWidget* owner)
    : OrderChooser(owner, {.caption = kBarCaption, .keys = false, .previewCaption = {}}) {}

TMailChangePrinterForm::TMailChangePrinterForm(QWidget* owner)
    : LabelChooser(owner, {.caption = QStringLiteral("Select printer to print mailing label(s)"),
                           .previewCaption = "Preview ",
                           .mailSizes = true}) {}

std::unique_ptr<report::Layout> TSOBarChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<StockLabel> label = makeBarLabel(size, true);
  return label ? stockLabel(std::move(label), lineCode()) : nullptr;
}

std::unique_ptr<report::Layout> TMailChangePrinterForm::makeLayout(LabelSize size) {
  std::unique_ptr<MailLabel> label;
  // Only the two mailing sizes are known here; any other size returns nullptr before the client's
  // fields are set.
  if (size == LabelSize::Mail90x29)
    label = std::make_unique<TClientsLabelForm>();
  else if (size == LabelSize::Mail89x36)
    label = std::make_unique<TDymoClientsLabelForm>();
  else
    return nullptr;
  label->iCoyCode = iCoyCode;
  label->sCliCode = sCliCode;
  label->iPrinter = currentPrinterIndex();
  return label;
}

}  // namespace labels
