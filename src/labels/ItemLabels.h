#pragma once
// The seven price labels of a stock-item detail row (STKITEMS: a piece, a package component, an
// extra): its bar code (the item code on the Brother 62 mm label), its description and its own
// price, never a special and no bar-code symbol. The detail rows are found by bar code alone, one
// label per row of the company; an empty bar code finds none, since it would meet every row
// without one.

#include "labels/StockLabel.h"

namespace labels {

class ItemLabel : public StockLabel {
 public:
  // Finds the company's detail rows whose BARCODE is sMatCode (exact); no second look-up.
  void RunMatQu();

 protected:
  using StockLabel::StockLabel;
  void lookUp() override { RunMatQu(); }
};

// Brother QL, 29 mm * 30.5 mm (DK-22210).
class TQL2930ItemsTicketForm : public ItemLabel {
 public:
  TQL2930ItemsTicketForm();
};

// Brother QL, 62 mm * 30.5 mm (DK-22205).
class TItemsQL6230TicketForm : public ItemLabel {
 public:
  TItemsQL6230TicketForm();
};

// Zebra LP, 40 mm * 28 mm (L11384).
class TMaterialsItemTicketForm : public ItemLabel {
 public:
  TMaterialsItemTicketForm();
};

// Zebra LP, 61 mm * 36 mm (L10005).
class TItemPB6136TicketForm : public ItemLabel {
 public:
  TItemPB6136TicketForm();
};

// Dymo # 11354 (32 * 57 mm), on a 59 * 36.8 mm page.
class TItemsDY3257TicketForm : public ItemLabel {
 public:
  TItemsDY3257TicketForm();
};

// Dymo # 99012 (36 * 89 mm), on a 38.1 * 90.8 mm page.
class TItemsDy3689TicketForm : public ItemLabel {
 public:
  TItemsDy3689TicketForm();
};

// Dymo # 11355 (19 * 51 mm), on a 25 * 50 mm page.
class TDy1950ItemsTicketForm : public ItemLabel {
 public:
  TDy1950ItemsTicketForm();
};

}  // namespace labels
