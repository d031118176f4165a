#pragma once
// The rules of supplier stock orders: the order-number counter, the header save, deleting a line
// or a whole order and completing an order, with what each moves on the stock items. Rules show no
// messages: refusals come back as values, and a table fault (a row another user holds, a damaged
// file) throws data::Error after the save rolled back, so nothing of it is written.
//
//  (1) Numbers come from `LASTSTKORD` of the company's `StkCntrl` row, which supplier and client
//      orders share: taking one writes the counter at once, in a save of its own, and a number
//      taken is never given back.
//  (2) Each rule that writes more than one row is one data::Transaction.
//  (3) Items are found by the line's `STOCKNO` among the company's items: by the item key
//      `MATCODECOY` (stock/StockKeys.h), else by `MATCODE`, else by `BARCODE`.
//  (4) A deleted line of more than 0 units takes off the item's `ITEMSTOCK` (on order) only what
//      it still has outstanding, `LINEUNITS` - `ORDPROV`, not below 0; a line of 0 or fewer units
//      gives `NOITEMS` - `LINEUNITS`. An item that is gone moves nothing; the line still goes.
//      The header's `ORDAMOUNT` loses the line's `LINEAMT`.
//  (5) Completion is all or nothing: every line's `ORDPROV` becomes its `LINEUNITS`, and its item
//      takes the units still outstanding into stock (`NOITEMS` +) and off order (`ITEMSTOCK` -);
//      then the header is placed and closed (`SENT` 1, `STATUS` 1). A line whose item is not
//      found refuses the whole completion, naming the line's code.
//  (6) An order counts as invoiced while a `Creditors` row of its company carries its number in
//      `INVSUPLNK` (OrderKeys.h (5)).

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace orders {

// Takes the company's next order number (1); none when the company has no `StkCntrl` row.
[[nodiscard]] std::optional<qint64> takeOrderNumber(data::Connection& conn, int coyCode);

// A header as the stock order window saves it.
struct OrderHeader {
  uint32_t recno = 0;  // the header edited; 0 inserts one
  int coyCode = 0;
  QString orderNo;   // written only when inserting
  QString suppCode;  // not empty: a supplier stock order
  bool forClient = false;
  QString cliCode;  // with forClient
  QString desc;
  QDate orderDate;
  double amount = 0;  // `ORDAMOUNT`, as shown: stored rounded to cents
  bool placed = false;
  bool closed = false;
};

enum class OrderRefusal {
  kNone,
  kNoOrder,      // the header is gone, or not one of the company's
  kNoLine,       // the line is gone, or not one of the order's
  kPlaced,       // a line of a placed order is not deleted
  kClosed,       // a closed order is not completed again
  kItemMissing,  // (5)
};

struct HeaderOutcome {
  OrderRefusal refusal = OrderRefusal::kNone;
  uint32_t recno = 0;  // the header's row
};

// Writes the header: `ORDERNO` and `SENT` 0 when inserting; the keys (OrderKeys.h), the client
// fields (both empty unless forClient), and the rest as given.
[[nodiscard]] HeaderOutcome saveOrderHeader(data::Connection& conn, const OrderHeader& header);

struct LineDeleteOutcome {
  OrderRefusal refusal = OrderRefusal::kNone;
  double amount = 0;  // the header's `ORDAMOUNT` afterwards
};

// Deletes the line at `lineRecno` of the order at `headerRecno` (4), (2).
[[nodiscard]] LineDeleteOutcome deleteOrderLine(data::Connection& conn, int coyCode,
                                                uint32_t headerRecno, uint32_t lineRecno);

// Deletes every line of the order, each reversed as (4), then the header (2).
[[nodiscard]] OrderRefusal deleteOrder(data::Connection& conn, int coyCode, uint32_t headerRecno);

struct CompletionOutcome {
  OrderRefusal refusal = OrderRefusal::kNone;
  QString missingCode;  // kItemMissing: the `STOCKNO` of the first line whose item is not found
};

// (5), (2).
[[nodiscard]] CompletionOutcome completeOrder(data::Connection& conn, int coyCode,
                                              uint32_t headerRecno);

// The company's item a line's `STOCKNO` names (3).
struct OrderItem {
  uint32_t recno = 0;
  QString busCode;  // `BUSCODE`: the supplier's own code of the item
};
[[nodiscard]] std::optional<OrderItem> findOrderItem(data::Connection& conn, int coyCode,
                                                     const QString& stockNo);

// (6)
[[nodiscard]] bool orderInvoiced(data::Connection& conn, int coyCode, const QString& orderNo);

// Stores `address` as the `EMAIL` of the company's supplier `suppCode`; false when there is no
// such supplier or the address does not fit the field (nothing is written then).
bool storeSupplierEmail(data::Connection& conn, int coyCode, const QString& suppCode,
                        const QString& address);

}  // namespace orders
