#pragma once
// The twelve bar-code labels: the item's EAN-13 symbol with its code and description, six with
// the retail price and six without, one class of each per label size. The symbol shows the
// stored bar code of the item found (also when it was found by its item code); an item without
// one, or with one that is not 12 or 13 digits, prints the rest of its label without a symbol.
// The Brother 29 mm and Dymo # 99012 labels are read turned (top to bottom), symbol and all.

#include <memory>

#include "labels/StockLabel.h"

namespace labels {

enum class LabelSize;

// The bar-code label of `size` with (`withPrice`) or without the retail price; nullptr for a size
// that has none (# 11355, the mailing sizes). Its company, code and printer are the caller's to
// set.
[[nodiscard]] std::unique_ptr<StockLabel> makeBarLabel(LabelSize size, bool withPrice);

// --- with the price ---

// Brother QL, 29 mm * 30.5 mm (DK-22210), on a 29.1 * 36.5 mm page without margins.
class TQL2930MaterialsBarTicketForm : public StockLabel {
 public:
  TQL2930MaterialsBarTicketForm();
};

// Brother QL, 62 mm * 30.5 mm (DK-22205); an item on special shows "Was ... now ...".
class TMaterialsQL6230BarTicketForm : public StockLabel {
 public:
  TMaterialsQL6230BarTicketForm();
};

// Zebra LP, 40 mm * 28 mm (L11384).
class TMaterialsBarTicketForm : public StockLabel {
 public:
  TMaterialsBarTicketForm();
};

// Zebra LP, 61 mm * 36 mm (L10005).
class TMaterialsPB6136BarTicketForm : public StockLabel {
 public:
  TMaterialsPB6136BarTicketForm();
};

// Dymo # 11354 (32 * 57 mm), on a 59 * 36.8 mm page.
class TMaterialsDY3257BarTicketForm : public StockLabel {
 public:
  TMaterialsDY3257BarTicketForm();
};

// Dymo # 99012 (36 * 89 mm), on a 38.1 * 90.8 mm page; an item on special shows "Was ... now ...".
class TMaterialsDy3689BarTicketForm : public StockLabel {
 public:
  TMaterialsDy3689BarTicketForm();
};

// --- without the price ---

// Brother QL, 29 mm * 30.5 mm (DK-22210), on a 29.0 * 36.5 mm page without margins.
class TQL2930NPBarTicketForm : public StockLabel {
 public:
  TQL2930NPBarTicketForm();
};

// Brother QL, 62 mm * 30.5 mm (DK-22205).
class TQL6230NPBarTicketForm : public StockLabel {
 public:
  TQL6230NPBarTicketForm();
};

// Zebra LP, 40 mm * 28 mm (L11384).
class TNoPriceBarTicketForm : public StockLabel {
 public:
  TNoPriceBarTicketForm();
};

// Zebra LP, 61 mm * 36 mm (L10005).
class TPB6136NPBarTicketForm : public StockLabel {
 public:
  TPB6136NPBarTicketForm();
};

// Dymo # 11354 (32 * 57 mm), on a 59 * 36.8 mm page.
class TMaterialsDY3257NPTicketForm : public StockLabel {
 public:
  TMaterialsDY3257NPTicketForm();
};

// Dymo # 99012 (36 * 89 mm), on a 38.1 * 90.8 mm page.
class TMaterialsDy3689BarNPTicketForm : public StockLabel {
 public:
  TMaterialsDy3689BarNPTicketForm();
};

}  // namespace labels
