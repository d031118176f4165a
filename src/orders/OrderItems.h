#pragma once
// The stock item an order line's code names. Every order window finds it by the same rule: the
// line editor while the code is typed and when it saves, the fulfilment grid, line and order
// deletion, completion and the printed order, so a code the editor finds is the code the others
// move stock for.
//
//  (1) Only the company's items. The first of these that matches wins: the item key `MATCODECOY`
//      of the code (stock/StockKeys.h); `MATCODE` as typed; `BARCODE` as typed or in capitals;
//      then `MATCODE`, `BARCODE` and `BUSCODE` (the supplier's own code of the item), in that
//      order, each compared with the letters a to z in capitals. Within one field the earliest
//      record wins. The code is trimmed; an empty code names no item.
//  (2) The first steps are answered through the tags; only a code none of them finds reads the
//      items, in one pass straight from the file (`BUSCODE` has no tag, and the editor looks a
//      code up at every change of it).

#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace orders {

// An item as the order windows read it.
struct OrderItem {
  uint32_t recno = 0;
  QString matCode;
  QString desc;           // `MATDESC`
  QString busCode;        // `BUSCODE`: the supplier's own code of the item
  QString suppCode;       // `SUPPCODE`, trimmed
  double buyPrice = 0;    // `MATBUY`
  double retail = 0;      // `MATPRICE`
  double inStock = 0;     // `NOITEMS`
  double onOrder = 0;     // `ITEMSTOCK`
  bool active = true;     // `MATACTIVE` not 0; 0 is a discontinued item
  bool hasItems = false;  // `HASITEMS` 1: the item has pieces (clothing mode)
};

// The record number of the item `code` names (1).
[[nodiscard]] std::optional<uint32_t> findOrderItemRecno(data::Connection& conn, int coyCode,
                                                         const QString& code);

// The item `code` names (1), read now.
[[nodiscard]] std::optional<OrderItem> findOrderItem(data::Connection& conn, int coyCode,
                                                     const QString& code);

}  // namespace orders
