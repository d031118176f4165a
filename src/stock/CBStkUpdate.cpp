/*
 * Asks for a percentage and a set of prices, then changes the company's stock prices after a
 * confirmation. Each activation resets the inputs; proceed() reads the number, asks, maps the
 * checked radio button to a PriceCoverage and calls updateStockPrices, then reports the outcome.
 * It does not close the form afterwards.
 */
#include "stock/CBStkUpdate.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/number_text.h"
#include "data/error.h"
#include "stock/SaleSettingsRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace stock {

namespace {

// In the order of the radio buttons.
constexpr PriceCoverage kCoverages[] = {PriceCoverage::kAllPrices, PriceCoverage::kNotBuyPrice,
                                        PriceCoverage::kRetailOnly,
                                        PriceCoverage::kRetailAndDistributor};

}  // namespace

TUpdatePricesForm::TUpdatePricesForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn) {
  setObjectName(QStringLiteral("UpdatePricesForm"));
  resize(380, 250);
  ui::makeLabel(this, QStringLiteral("Percentage change :"), {16, 16, 150, 22});
  edPercent_ = ui::makeEdit(this, "edPercent", {170, 16, 100, 22});
  QGroupBox* group =
      ui::makeGroup(this, "CoverageGroup", QStringLiteral("Coverage"), {16, 50, 348, 140});
  // Index i must mean the same choice here, in coverage_ and in kCoverages, so a new or moved
  // button changes all three, and a new one also the count of 4 in both loops.
  const std::pair<const char*, const char*> radios[] = {
      {"AllPricesRadio", "All prices"},
      {"NotBuyPriceRadio", "Not buy price"},
      {"RetailOnlyRadio", "Retail only"},
      {"RetailDistRadio", "Retail and distributor"}};
  int y = 22;
  for (int i = 0; i < 4; ++i) {
    coverage_[i] = ui::makeRadio(group, radios[i].first, QString::fromLatin1(radios[i].second),
                                 {12, y, 300, 24});
    y += 28;
  }
  ProceedButton_ =
      ui::makeButton(this, "ProceedButton", QStringLiteral("Proceed"), {188, 206, 84, 28});
  CancelButton_ =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {280, 206, 84, 28});
  setCancelButton(CancelButton_);
  setExitButton(CancelButton_);
  ui::onClicked(ProceedButton_, this, [this] { proceed(); });
  ui::onClicked(CancelButton_, this, [this] { reject(); });
}

// The 0.00 put here makes Proceed do nothing until another number is typed.
void TUpdatePricesForm::onActivate() {
  setWindowTitle(QStringLiteral("Stock price change utility."));
  edPercent_->setText(QStringLiteral("0.00"));
  coverage_[0]->setChecked(true);
}

void TUpdatePricesForm::proceed() {
  const QString typed = edPercent_->text();
  const auto percent = common::readNumber(typed);
  // Empty, 0 or no number: nothing to do.
  if (!percent || *percent == 0) return;
  ui::beep();
  // The question quotes the text as typed, not the parsed number. A negative figure passes the
  // test above, so -5 asks about -5%.
  if (!ui::askYesNo(this, QStringLiteral("This will update stock prices by ") + typed +
                              QStringLiteral("%.") + QStringLiteral(" ") +
                              QStringLiteral("Proceed?")))
    return;
  PriceCoverage coverage = PriceCoverage::kAllPrices;
  for (int i = 0; i < 4; ++i)
    if (coverage_[i]->isChecked()) coverage = kCoverages[i];
  // Both buttons are off while the update runs, so neither can start it again or close the form
  // halfway.
  ProceedButton_->setEnabled(false);
  CancelButton_->setEnabled(false);
  bool done = true;
  try {
    (void)updateStockPrices(conn_, iCoyCode, *percent, coverage);
  } catch (const data::Error&) {
    // A data::Error ends here and becomes the failure message, after the buttons are enabled
    // again.
    done = false;
  }
  ProceedButton_->setEnabled(true);
  CancelButton_->setEnabled(true);
  ui::beep();
  ui::showMessage(this, done ? QStringLiteral("Update completed successfully.")
                             : QStringLiteral("Price update did not succeed!"));
}

}  // namespace stock
