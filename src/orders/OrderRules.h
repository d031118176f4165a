#pragma once
// The rules of supplier stock orders: the order-number counter, the header save, deleting a line
// or a whole order, completing an order, receiving goods by line (the line editor and the
// fulfilment grid), lines taken from sales, and the supplier's invoice of an order, with what each
// moves on the stock items. Rules show no messages: refusals come back as values, and a table
// fault (a row another user holds, a damaged file) throws data::Error after the save rolled back,
// so nothing of it is written. Receiving is in OrderRules_receive.cpp, the invoice in
// OrderRules_invoice.cpp.
//
//  (1) Numbers come from `LASTSTKORD` of the company's `StkCntrl` row, which supplier and client
//      orders share: taking one writes the counter at once, in a save of its own, and a number
//      taken is never given back.
//  (2) Each rule that writes more than one row is one data::Transaction.
//  (3) Items are found by the line's `STOCKNO` as OrderItems.h (1) finds them.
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
//  (7) A saved line (the line editor) stores `STOCKNO` in capitals, `ORDPROV` = what it had plus
//      the units provided now, `LINEITEM` "S"; `ORDAMOUNT` moves by the new `LINEAMT` less the old.
//      Its item (3) takes the units provided now into stock (`NOITEMS`): a negative stock becomes
//      them, or with zeroNegative rises by them and stays at least 0. On order (`ITEMSTOCK`): a
//      new line adds the units ordered less those provided (a line of 0 or fewer units: the units
//      ordered); an edited line moves it by the change of units ordered less those provided, not
//      below 0 (a line of 0 or fewer units moves the stock by that change instead). Where stock
//      prices include GST the item takes the unit cost as `MATBUY` and a retail above 0 as
//      `MATPRICE`. No item: a new one is made from the line (StockKeys.h, unit "EA", line 4). A
//      new line is not added to a placed or closed order; no line takes another supplier's item.
//  (8) The fulfilment grid sets a line's `ORDPROV`; its item takes the change into stock and off
//      order, the latter only while it has units on order (`ITEMSTOCK` > 0).
//  (9) Lines from sales: one line of 1 unit at the item's `MATPRICE` (`UNITCHAR` = `LINEAMT` =
//      `NETAMT`) for each sale, nothing provided, no stock moved; `ORDAMOUNT` becomes the sum of
//      all the order's lines.
// (10) The supplier's invoice of an order is a charge of the order's value through
//      suppliers/ChargeRules.h (its number, keys and `SUPTRNO`), with one line "Stock purchases."
//      on an expense account of the company; its GST is the GST contained in the value while the
//      company and the supplier are registered. The header takes the account's `LINKCODE`, the
//      order number in `INVSUPLNK`, and `MINUSGST` = `AMOUNT` - `GSTAMOUNT`; all in one save.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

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
  kNoOrder,        // the header is gone, or not one of the company's
  kNoLine,         // the line is gone, or not one of the order's
  kPlaced,         // a line of a placed order is not deleted
  kClosed,         // a closed order is not completed again, nor given a new line
  kItemMissing,    // (5)
  kNoCode,         // (7): a line without a stock code
  kNoTotal,        // (7): a line whose total is 0
  kOtherSupplier,  // (7): the code names another supplier's item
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

// (6)
[[nodiscard]] bool orderInvoiced(data::Connection& conn, int coyCode, const QString& orderNo);

// Stores `address` as the `EMAIL` of the company's supplier `suppCode`; false when there is no
// such supplier or the address does not fit the field (nothing is written then).
bool storeSupplierEmail(data::Connection& conn, int coyCode, const QString& suppCode,
                        const QString& address);

// --- receiving (OrderRules_receive.cpp) ---

// The buy price per unit a line stores (`UNITCHAR`): `buyPrice`, plus its GST at `gstRate` percent
// when `addGst`, in cents. `gstRate` is 0 when the order's supplier is not registered for GST.
[[nodiscard]] double orderUnitCost(double buyPrice, double gstRate, bool addGst);
// A line's total (`LINEAMT`) as the editor shows it: `ordered` x `buyPrice` while the price is
// above 0, else 0; plus its GST when `addGst`; in cents. A negative number ordered gives a
// negative total.
[[nodiscard]] double orderLineTotal(double ordered, double buyPrice, double gstRate, bool addGst);

// One line as the line editor saves it.
struct OrderLineValues {
  uint32_t headerRecno = 0;
  uint32_t lineRecno = 0;  // the line edited; 0 adds one
  QString stockCode;       // as typed
  QString desc;
  QString busCode;  // the supplier's own code, for a new item
  double ordered = 0;
  double providedNow = 0;  // the units that arrived now
  double buyPrice = 0;     // as typed, without the GST addGst adds
  double total = 0;        // `LINEAMT`, as shown
  double retail = 0;
  bool addGst = false;
  double gstRate = 0;  // percent; 0 when the order's supplier is not registered
  bool zeroNegative = false;
  bool pricesIncludeGst = true;  // the company's stock prices include GST
};

struct LineSaveOutcome {
  OrderRefusal refusal = OrderRefusal::kNone;
  uint32_t lineRecno = 0;
  double amount = 0;  // the header's `ORDAMOUNT` afterwards
};

// (7), (2).
[[nodiscard]] LineSaveOutcome saveOrderLine(data::Connection& conn, int coyCode,
                                            const OrderLineValues& line);

struct ProvidedOutcome {
  OrderRefusal refusal = OrderRefusal::kNone;
  double provided = 0;  // `ORDPROV` as stored afterwards
};

// Sets `ORDPROV` of the line at `lineRecno` of order `orderNo` to `provided`, or with none to its
// `LINEUNITS` (8), (2).
[[nodiscard]] ProvidedOutcome setLineProvided(data::Connection& conn, int coyCode,
                                              const QString& orderNo, uint32_t lineRecno,
                                              std::optional<double> provided);

// A sale as the pick list shows it.
struct SaleLine {
  QString matCode;
  QString desc;      // the item's `MATDESC`
  double price = 0;  // the item's `MATPRICE`
};

// Adds a line for each of `sales` to the order at `headerRecno` (9), (2); `amount` of the outcome
// is the order's new value.
[[nodiscard]] LineSaveOutcome addSaleLines(data::Connection& conn, int coyCode,
                                           uint32_t headerRecno,
                                           const std::vector<SaleLine>& sales);

// --- the supplier's invoice of an order (OrderRules_invoice.cpp) ---

enum class InvoiceRefusal {
  kNone,
  kNoOrder,      // the header is gone, or not one of the company's
  kInvoiced,     // (6): the order has its invoice
  kNoAmount,     // the order's value is 0 or less
  kNoInvoiceNo,  // the invoice number is empty
  kDuplicate,    // the order's supplier has an invoice of that number
  kKeyTooLong,   // `INVSUPCOY` would pass suppliers::maxInvoiceKeyLength()
  kBadAccount,   // the account is not an expense account of the company
  kNoSupplier,   // the order's supplier is not the company's
};

struct OrderInvoiceValues {
  uint32_t headerRecno = 0;
  QString invoiceNo;
  QString acctCode;
  QDate received;  // `ENTRYDATE`
  QDate due;       // `DUEDATE`
};

struct OrderInvoiceOutcome {
  InvoiceRefusal refusal = InvoiceRefusal::kNone;
  uint32_t recno = 0;    // the `Creditors` row
  QString supTrNo = {};  // the number the supplier's counter gave it
};

// Whether supplier `suppCode` of company `coyCode` has invoice `invoiceNo` (trimmed) already, as
// the charges' rules find it.
[[nodiscard]] bool supplierInvoiceExists(data::Connection& conn, int coyCode,
                                         const QString& suppCode, const QString& invoiceNo);

// (10), (2).
[[nodiscard]] OrderInvoiceOutcome invoiceOrder(data::Connection& conn, int coyCode,
                                               const OrderInvoiceValues& values);

}  // namespace orders
