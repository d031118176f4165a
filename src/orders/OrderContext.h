#pragma once
// What the windows opened from the stock order window know of the order it shows: values handed
// to them before they are shown (setOrder), read by the stock order window when the order was
// displayed. They save through the order rules (OrderRules.h), which read the stored order again
// inside each save.

#include <QString>
#include <cstdint>

namespace orders {

struct OrderContext {
  int coyCode = 0;
  uint32_t headerRecno = 0;      // the order's `StkOrder` row
  QString orderNo;               // `ORDERNO`
  QString suppCode;              // the order's supplier
  QString suppName;              // its `BUSNAME`, as the order window shows it
  double gstPercent = 0;         // the company's rate
  bool coyGst = false;           // the company is registered for GST
  bool supplierGst = false;      // the order's supplier is registered for GST
  bool pricesIncludeGst = true;  // the company's stock prices include GST (`USETABLE1` not 1)
  bool clothing = false;         // clothing mode: the item prompt offers an item's pieces

  // The GST percent a line adds to a buy price: the company's rate while the supplier is
  // registered, else 0.
  [[nodiscard]] double lineGstRate() const { return supplierGst ? gstPercent : 0.0; }
};

}  // namespace orders
