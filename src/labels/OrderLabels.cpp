/*
 * Prints an order's labels line by line, turning each line's received quantity into a copy count.
 */
#include "labels/OrderLabels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "report/layout.h"

namespace labels {

// ORDPROV keeps three decimals: rounding to them first keeps 2.0000000001 from becoming 3.
int labelCopies(double provided) {
  const double thousandths = std::round(provided * 1000);
  // The negated comparison also catches NaN, which a plain <= 0 would let through.
  if (!(thousandths > 0)) return 1;
  // The cap keeps the cast to int defined for huge quantities.
  return static_cast<int>(std::min(std::ceil(thousandths / 1000), double(INT_MAX)));
}

void OrderChooser::printChosen() {
  for (const OrderLine& line : lines) {
    lineCode_ = line.STOCKNO;
    std::unique_ptr<report::Layout> layout = chosenLayout();
    if (!layout) break;
    layout->copies = labelCopies(line.ORDPROV);
    if (!printRendered(*layout)) break;
  }
  lineCode_.clear();
}

}  // namespace labels
