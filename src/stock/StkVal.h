#pragma once
// TStockValueForm: the value of the stock on hand, the company's items with more than 0 in stock
// by code, each valued at its buy price times the number in stock, with and without GST at the
// company's rate, and both totals. Previewed from the stock take window, never shown. Landscape;
// nothing is printed when no item is in stock. Each render connects and reads the rows again.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace stock {

// One item's value: `inclusive` = buy x in stock in cents, `exclusive` = that less the GST it
// holds at `gstPercent` (none at 0).
struct HeldValue {
  double inclusive = 0;
  double exclusive = 0;
};
[[nodiscard]] HeldValue heldValue(double buyPrice, double inStock, double gstPercent);

class TStockValueForm : public report::Layout {
 public:
  TStockValueForm();
  ~TStockValueForm() override;

  int iCoyCode = 0;  // the company

 private:
  void openData();

  QString busName_;
  double gstPercent_ = 0;
  HeldValue row_;    // the item printing
  HeldValue total_;  // of the items printed so far
  data::Connection conn_;
  data::Query ItemsQu_{conn_};
  report::QueryDataSource source_{ItemsQu_};
};

}  // namespace stock
