#pragma once
// The seven price labels: the item code, the description and the retail price, no bar code; one
// class per label size. The Brother 29 mm, Dymo # 99012 and # 11355 labels are read turned (top to
// bottom); the Brother 62 mm and Dymo # 99012 labels show an item on special as "Was ... now ...".

#include "labels/StockLabel.h"

namespace labels {

// Brother QL, 29 mm * 30.5 mm (DK-22210).
class TQL2930MaterialsTicketForm : public StockLabel {
 public:
  TQL2930MaterialsTicketForm();
};

// Brother QL, 62 mm * 30.5 mm (DK-22205).
class TMaterialsQL6230TicketForm : public StockLabel {
 public:
  TMaterialsQL6230TicketForm();
};

// Zebra LP, 40 mm * 28 mm (L11384).
class TMaterialsTicketForm : public StockLabel {
 public:
  TMaterialsTicketForm();
};

// Zebra LP, 61 mm * 36 mm (L10005).
class TMaterialsPB6136TicketForm : public StockLabel {
 public:
  TMaterialsPB6136TicketForm();
};

// Dymo # 11354 (32 * 57 mm), on a 59 * 36.8 mm page.
class TMaterialsDY3257TicketForm : public StockLabel {
 public:
  TMaterialsDY3257TicketForm();
};

// Dymo # 99012 (36 * 89 mm), on a 38.1 * 90.8 mm page.
class TMaterialsDy3689TicketForm : public StockLabel {
 public:
  TMaterialsDy3689TicketForm();
};

// Dymo # 11355 (19 * 51 mm), on a 25 * 50 mm page.
class TDy1950MaterialsTicketForm : public StockLabel {
 public:
  TDy1950MaterialsTicketForm();
};

}  // namespace labels
