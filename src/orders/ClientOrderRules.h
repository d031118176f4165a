#pragma once
// The rules of client orders: the orders clients place with the business, kept in the order
// tables beside supplier stock orders (an empty `SUPPCODE` marks a client order), and the client
// invoice made from one. Rules show no messages: refusals come back as values, and a table fault
// throws data::Error after the save rolled back, so nothing of it is written.
//
//  (1) Numbers come from the order counter the supplier orders use (OrderRules.h (1)).
//  (2) Each save is one data::Transaction: a header; a line with the order value and its item (or
//      the new item); a line delete; an order delete; an invoice run.
//  (3) A header is saved only for a client of the company. A new one gets `SENT` and `STATUS` 0
//      whatever is ticked; an edit stores the ticks. `ORDAMOUNT` is moved only by the lines.
//  (4) A line's total is units ordered x price per unit, in cents; `UNITCHAR` is the item's
//      `MATBUY` when the line is added or its code changes, else it keeps what it has.
//  (5) Items are found by the line's code as OrderItems.h finds them (any letter case). Providing
//      P units hands them to the client, so they leave stock here and only here: `NOITEMS` falls
//      by P, not below 0 (a stock already below 0 stays as it is; a negative P, units given back,
//      comes back whole), `ITEMSOLD` rises by P; `ITEMSTOCK` (on order) falls by P while above 0,
//      not below 0. The price per unit is the line's: a client's price never becomes the item's
//      `MATPRICE`. A code that names no item makes one (stock/StockKeys.h, no supplier, "EA",
//      line 4, the line's price as its `MATPRICE`) with the units ordered on order, none in
//      stock and P sold.
//  (6) A deleted line takes off its item's `ITEMSTOCK` only its outstanding units (`LINEUNITS` -
//      `ORDPROV`), not below 0; `NOITEMS` stays. Lines of placed and closed orders may go.
//  (7) An order counts as invoiced while one of the company's invoices carries its number in
//      `ACCTNO`.
//  (8) The invoice run: the number is taken first, in a save of its own (a failed run leaves a
//      gap); then header, lines, stock, totals and posting in one save. Each line is priced and
//      stored as the billing window prices and stores the same line typed there (invoicing::
//      LinePricing: units at the price per unit less the discount): a stock line when its code
//      names an item (by `MATCODE`, else `BARCODE`, any letter case), which gives its
//      description and unit, else a general line. No stock moves: the goods left when they were
//      provided (5), and an invoice carrying the order number in `ACCTNO` gives none back when it
//      or a line of it is deleted (invoicing/InvoiceLineRules.h (3)). The debtor row is the
//      billing window's (invoicing::postInvoice), with the order number in `ACCTNO`.
//  (9) A client's address and e-mail are on its `Cliwip` row, found by the client key
//      (`CLIENTCOY`).

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "invoicing/LinePricing.h"

namespace data {
class Connection;
}

namespace orders {

enum class ClientOrderRefusal {
  kNone,
  kNoClient,       // the client code is empty
  kUnknownClient,  // (3): not a client of the company
  kNoOrder,        // the header is gone, or not a client order of the company
  kNoLine,         // the line is gone, or not one of the order's
  kPlaced,         // a new line is not added to a placed order
  kNoCode,         // a line without a stock code
  kNoTotal,        // a line whose total is 0
  kInvoiced,       // (7)
  kNotPosted,      // the posting refused the invoice's number or key
};

struct ClientOrderHeader {
  uint32_t recno = 0;  // the header edited; 0 inserts one
  int coyCode = 0;
  QString orderNo;  // written only when inserting
  QString cliCode;
  QString desc;
  QDate orderDate;
  QDate dueDate;
  bool placed = false;  // stored on an edit only (3)
  bool closed = false;
};

struct ClientOrderOutcome {
  ClientOrderRefusal refusal = ClientOrderRefusal::kNone;
  uint32_t recno = 0;  // the row written
  double amount = 0;   // the header's `ORDAMOUNT` afterwards
};

// (3), (2).
[[nodiscard]] ClientOrderOutcome saveClientOrderHeader(data::Connection& conn,
                                                       const ClientOrderHeader& header);

// (4)
[[nodiscard]] double clientLineTotal(double ordered, double pricePerUnit);

struct ClientOrderLine {
  uint32_t headerRecno = 0;
  uint32_t lineRecno = 0;  // the line edited; 0 adds one
  QString stockCode;       // as typed
  QString desc;
  double ordered = 0;
  double pricePerUnit = 0;
  double providedNow = 0;  // P of (5)
};

// (4), (5), (2).
[[nodiscard]] ClientOrderOutcome saveClientOrderLine(data::Connection& conn, int coyCode,
                                                     const ClientOrderLine& line);

// (6), (2).
[[nodiscard]] ClientOrderOutcome deleteClientOrderLine(data::Connection& conn, int coyCode,
                                                       uint32_t headerRecno, uint32_t lineRecno);

// Every line of the order reversed as (6) and deleted, then the header (2).
[[nodiscard]] ClientOrderRefusal deleteClientOrder(data::Connection& conn, int coyCode,
                                                   uint32_t headerRecno);

// (7)
[[nodiscard]] bool clientOrderInvoiced(data::Connection& conn, int coyCode, const QString& orderNo);

// What the windows show of a client (9).
struct ClientOrderParty {
  bool found = false;  // a client of the company
  QString name;        // `FULLNAME`
  bool hasWip = false;
  QStringList address;  // the document address (clients/ClientAddress.h), then `POSTZONE`
  QString email;        // `EMAILID`
};
[[nodiscard]] ClientOrderParty readClientOrderParty(data::Connection& conn, int coyCode,
                                                    const QString& cliCode);

// Stores `address` as `EMAILID` of the client's `Cliwip` row (9); false when it has none or the
// address does not fit (nothing is written then).
bool storeClientEmail(data::Connection& conn, int coyCode, const QString& cliCode,
                      const QString& address);

// --- the invoice made from an order (8) ---

// One order line as the invoice run takes it.
struct InvoiceSourceLine {
  QString stockNo;
  QString desc;  // the order line's, used when the code names no item
  double units = 0;
  double pricePerUnit = 0;  // `NETAMT`
  double discount = 0;      // `LINEDISC`
};

struct ClientOrderInvoice {
  int coyCode = 0;
  QString orderNo;
  QString cliCode;
  invoicing::LinePricing pricing;  // the company's GST settings; zeroRated from taxExempt
  bool taxExempt = false;
  QDate billingDate;
  QDate dueDate;
  QString desc;
  QString purchaseOrder;  // `CLIJOBNO`
  QDate today;
  std::vector<InvoiceSourceLine> lines;
};

struct ClientInvoiceOutcome {
  ClientOrderRefusal refusal = ClientOrderRefusal::kNone;
  QString invoiceNo;  // taken even when the run failed afterwards
  double total = 0;   // `INVAMOUNT`
  double gst = 0;     // `INVGST`
};

// (8), (2). Throws data::Error after the run rolled back (the number stays taken).
[[nodiscard]] ClientInvoiceOutcome invoiceClientOrder(data::Connection& conn,
                                                      const ClientOrderInvoice& values);

}  // namespace orders
