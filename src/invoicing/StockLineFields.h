#pragma once
// What the two invoice line windows (CBInvDetails, CBJCInvDetails) share of a general or stock
// line: the price and quantity-break boxes beside the fields, the item a stock code names shown
// in them, the stock picker, the tax that follows a charge, the numbers a save reads and what a
// refused save tells. Each window lays out and wires its own fields and keeps its own rules for
// working out a charge as the user types.

#include <QString>
#include <optional>

#include "data/company.h"
#include "data/connection.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/LinePricing.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace invoicing {

[[nodiscard]] QString lineMoney(double v);
// A quantity with more than two decimals keeps them.
[[nodiscard]] QString lineQuantityText(double q);
// The number a field holds when it holds one that is not 0: the test every recalculation makes
// before it runs ("", "-" and "." alone change nothing).
[[nodiscard]] std::optional<double> nonZeroIn(const QLineEdit* e);

// The window's caption for the company's lines.
[[nodiscard]] QString lineWindowTitle(const data::Company& company);
// Whether the invoice the line belongs to is zero-rated.
[[nodiscard]] bool invoiceZeroRated(data::Connection& conn, const QString& invoiceNo,
                                    const QString& cliCode, int coyCode);

// The item's four prices and, in the same place, the volume box with its price breaks; one of
// the two shows.
struct PriceBoxes {
  QGroupBox* prices = nullptr;
  QLabel* retail = nullptr;
  QLabel* buy = nullptr;
  QLabel* trade = nullptr;
  QLabel* dist = nullptr;
  QGroupBox* volume = nullptr;
  QLabel* breaks[3] = {};
  QCheckBox* overRide = nullptr;
};
[[nodiscard]] PriceBoxes addPriceBoxes(QWidget* parent, int left, int top);
// The volume box with the breaks' captions, or (nullptr) the prices.
void showPriceBreaks(const PriceBoxes& boxes, const PriceBreaks* breaks);

// Finds the item `code` names and shows its prices; without one "Non-stock item!" in `message`,
// the prices 0.00 and no breaks. The back-order box shows and is ticked as the item is ordered.
[[nodiscard]] std::optional<LineItem> showLineItem(data::Connection& conn, int coyCode,
                                                   const QString& code, const PriceBoxes& boxes,
                                                   QLabel* message, QCheckBox* backOrder);
// The item's price breaks where they are in use, shown; an item with breaks and no bar code asks
// for one over `window` and keeps the one typed.
[[nodiscard]] std::optional<PriceBreaks> showItemBreaks(QWidget* window, data::Connection& conn,
                                                        int coyCode, bool breaksInUse,
                                                        LineItem& item, const PriceBoxes& boxes);
// Tells over `window` why the item cannot be sold as it stands, if it cannot.
void warnUnsellableItem(QWidget* window, data::Connection& conn, int coyCode,
                        const LineItem& item);
// The stock code chosen from the company's stock list (its discount codes where stock lines
// exist); none when nothing was chosen.
[[nodiscard]] std::optional<QString> pickStockCode(QWidget* window, data::Connection& conn,
                                                   int coyCode);

// The tax of the charge in `charge`, into `tax` ("0" unregistered), as ui::proposeTax proposes
// it: a charge that does not read clears the tax; a zero-rated invoice leaves it.
void taxFollowsCharge(const LinePricing& pricing, bool stock, const QLineEdit* charge,
                      QLineEdit* tax);

struct LineNumberFields {
  QLineEdit* qty;
  QLineEdit* unitPrice;
  QLineEdit* discount;
  QLineEdit* charge;
  QLineEdit* gst;
};
// The five typed numbers into `v` (an empty field is 0, the charge and tax in cents); false,
// told over `window`, when one is not a number.
bool readLineNumbers(QWidget* window, const LineNumberFields& f, LineValues& v);

// Saves `v`, telling over `window` why not when it is refused (`noCharge` for a line without a
// charge) and when the item's stock level was not updated; true when it was saved.
bool saveLineTold(QWidget* window, data::Connection& conn, const LineValues& v,
                  const QString& noCharge);

}  // namespace invoicing
