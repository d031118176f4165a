#pragma once
// The print run of the two stock-order choosers: one label layout per order line, printed as one
// job with as many copies as the line's units received. The order window hands over its lines
// as values, so its own line grid never moves during a run. A line whose code finds no item
// prints nothing and the run goes on; a print the printer system refuses is said and ends the
// run.

#include <QString>
#include <vector>

#include "labels/LabelChooser.h"

namespace labels {

// What a run reads of one order line (ORDDETAIL).
struct OrderLine {
  QString STOCKNO;     // the ordered item's code or bar code
  double ORDPROV = 0;  // units received on the line
};

// Labels for `provided` units: the number rounded up to a whole label, at least one (a line with
// nothing received yet gets one).
[[nodiscard]] int labelCopies(double provided);

class OrderChooser : public LabelChooser {
 public:
  std::vector<OrderLine> lines;  // set by the caller: the order's lines, in the order shown

 protected:
  using LabelChooser::LabelChooser;

  // The code of the line being printed.
  [[nodiscard]] const QString& lineCode() const { return lineCode_; }
  void printChosen() override;

 private:
  QString lineCode_;
};

}  // namespace labels
