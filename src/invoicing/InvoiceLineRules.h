#pragma once
// The rules of an invoice's general and stock lines (`InvDetail`) and what a line moves: the
// stock counts of its item and of a package's components (`Materials`), the header's totals
// (`CBInvoice`) and, through InvoicePosting.h, the debtor row. Also the look-ups the line windows
// make as the user types. Rules show no messages; a table fault throws data::Error after the save
// rolled back, and nothing of the line is then written.
//
//  (1) A save is one data::Transaction: the line, the counts, the totals and the posting.
//  (2) A new line gets the `INVLINENUM` of the invoice's last line in table order + 1, and
//      `CLICODE`, `INVNUM`, `INVCLICOY`, `COYCODE`, which an edit never changes.
//  (3) Stock counts: an item sold q has `ITEMSOLD` += q and `NOITEMS` -= q; each component of a
//      package (the `StkItems` rows with `STKCODE` = the item and `ITEMCOY` = its `SUBGROUP`,
//      found by `MATCODECOY`, else by `BARCODE` = `ITEMCODE`) moves by its `ITEMSTKD` x q. An
//      edited line gives its old quantity back to the item it stood on and takes the new quantity
//      from the item it names now, so a quantity change moves the difference and a changed code
//      restores the old item. Counts may go below zero. The lines of an invoice made from a
//      client order (its header's `ACCTNO` holds the order number) move no stock: the goods left
//      when they were provided on the order.
//  (4) Items are found by the code trimmed, by `MATCODE`, else by `BARCODE`, blind to the case of
//      a to z (stock/StockKeys.h (5)), each through its tag, so a keystroke costs a few seeks on
//      any size of stock file; `STOCKNO` keeps the code as entered.
//  (5) The header totals move by the change of the line's gross amount (LinePricing.h (4)),
//      worked out from the stored rows; `HASDETAILS` becomes 1. An invoice with payments takes
//      the description only: no count, total or posting moves.
//  (6) A header in a filed GST return (`GSTCALC` 1) takes no line.
//  (7) A line of a job invoice stores the job (`CLIJOBNO`, `CLIJOBCOY` = job + "-" + company). A
//      labour ("E") or plant ("P") line stores the charge and GST as given, the employee or plant
//      code in `STOCKNO` and no `NETAMT`, moves no stock and counts in the totals as a general
//      line.
//  (8) The job-card window adds no tax to a stock price that excludes it, so its stock lines are
//      stored as if stock prices included tax.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "invoicing/LinePricing.h"

namespace data {
class Connection;
}

namespace invoicing {

// A stock item as the line window shows it.
struct LineItem {
  uint32_t recno = 0;
  QString matCode;
  QString barCode;
  QString desc;
  double retail = 0;       // `MATPRICE`
  double buy = 0;          // `MATBUY`
  double trade = 0;        // `MATCOST`
  double distributor = 0;  // `RETURNED`
  QString units;
  QString subGroup;  // not empty: a package
  bool active = true;
  bool backOrder = false;  // `TOTAL_ORD` not 0
  bool hasItems = false;   // `HASITEMS` 1
};

// (3): whether the lines of an invoice whose header carries `acctNo` in `ACCTNO` move stock.
[[nodiscard]] bool invoiceLinesMoveStock(const QString& acctNo);

// The item of company `coyCode` that `code` names (4); none for a general line.
[[nodiscard]] std::optional<LineItem> findLineItem(data::Connection& conn, int coyCode,
                                                   const QString& code);
// The number of component rows of package `item`.
[[nodiscard]] int componentCount(data::Connection& conn, int coyCode, const LineItem& item);
// The price breaks of item `matCode`: its company's `voltarospl` row, the code compared blind to
// case; none when it has no row or the file is not there.
[[nodiscard]] std::optional<PriceBreaks> findPriceBreaks(data::Connection& conn, int coyCode,
                                                         const QString& matCode);
// True when `voltarospl.dbf` is in the data folder and holds a row: price breaks are in use.
[[nodiscard]] bool priceBreaksInUse(data::Connection& conn);
// True when the company has a stock line (`StkLine`).
[[nodiscard]] bool hasStockLines(data::Connection& conn, int coyCode);

// Stores `barCode` on the item at `recno` at once, in a save of its own; false when the item is
// gone.
bool storeItemBarCode(data::Connection& conn, uint32_t recno, const QString& barCode);

// Gives back what a line of `units` on the item `code` names took (3), inside the caller's save:
// the item and a package's components. The item found, or none (nothing is written then).
std::optional<LineItem> returnLineStock(data::Connection& conn, int coyCode, const QString& code,
                                        double units);
// Takes for a line of `units` on the item `code` names what a saved line takes (3), inside the
// caller's save, so that returnLineStock gives back the same. False when `code` names no item
// (nothing is written then). For writers of lines other than the line windows.
bool takeLineStock(data::Connection& conn, int coyCode, const QString& code, double units);

enum class LineRefusal {
  kNone,
  kNoCharge,   // the charge is 0
  kNoInvoice,  // the header is gone
  kGstLocked,  // (6)
  kNoLine,     // the line edited is gone
  kNotPosted,  // the posting refused the invoice's number or key
};

// The kind of a line, which job invoices' lines carry in `DETTYPE` (7).
enum class LineKind { kGeneralOrStock, kLabour, kPlant };

struct LineValues {
  LineKind kind = LineKind::kGeneralOrStock;
  QString jobNo;         // a job invoice's job (7)
  bool jobCard = false;  // the job-card window: stock prices are taken as they stand (8)
  // Labour: the hourly charge rate; plant: its `CHARGERATE`. None on an edit keeps the stored one.
  std::optional<double> unitChar;
  int coyCode = 0;
  QString cliCode;
  QString invoiceNo;
  uint32_t lineRecno = 0;  // the line edited; 0 adds one
  bool billed = false;     // the invoice has payments (5)
  QString desc;
  bool backOrder = false;  // ". On back order" is added to the description
  QString stockNo;         // as entered (4)
  bool stockLine = false;  // the code named an item in the window
  QString unitOfMeasure;
  double quantity = 0;
  double unitPrice = 0;
  double discount = 0;
  double charge = 0;
  double gst = 0;
  QDate today;
};

struct LineOutcome {
  LineRefusal refusal = LineRefusal::kNone;
  uint32_t recno = 0;            // the line's row
  bool inventoryUpdated = true;  // false: a stock line whose item was not found (3)
  double total = 0;              // `INVAMOUNT` and `INVGST` afterwards
  double gst = 0;
};

[[nodiscard]] LineOutcome saveInvoiceLine(data::Connection& conn, const LineValues& values);

}  // namespace invoicing
