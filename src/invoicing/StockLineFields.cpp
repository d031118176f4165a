/*
 * Gives the invoice line windows their shared parts: price boxes, item look-up, proposed tax,
 * reading of the number fields and the save with its messages. addPriceBoxes() builds the widgets;
 * showLineItem() finds the item and fills them, and showItemBreaks() takes that item and swaps the
 * plain prices for the volume box when it has breaks. For a save, readLineNumbers() puts the
 * fields into a LineValues, which saveLineTold() stores. No state is kept here between calls: it
 * lives in the widgets and values passed in.
 */
#include "invoicing/StockLineFields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "invoicing/CBVRBarCode.h"
#include "invoicing/InvoiceKeys.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "ui/amount_tax.h"
#include "ui/factories.h"
#include "ui/messages.h"
#include "ui/number_field.h"
#include "ui/window.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;

namespace {

const QString kNotSaved = QStringLiteral("Save not successful, try again.");

QLabel* priceCaption(QWidget* parent, const char* name, int y) {
  QLabel* l = ui::makeLabel(parent, QStringLiteral("0.00"), {110, y, 70, 20}, name);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

QString lineMoney(double v) { return common::formatFloat(u"0.00", v); }

QString lineQuantityText(double q) {
  // Three decimals appear only when two would change the value: 2.5 shows as 2.50 and 1.125 as
  // 1.125.
  return common::roundCents(q) == q ? lineMoney(q) : QString::number(q, 'f', 3);
}

std::optional<double> nonZeroIn(const QLineEdit* e) {
  const auto v = common::readNumber(e->text());
  // Text that is no number and a plain zero give the same answer, so a caller cannot tell them
  // apart.
  if (!v || *v == 0) return std::nullopt;
  return v;
}

QString lineWindowTitle(const data::Company& company) {
  return QStringLiteral("Invoice details maintenance for : ") + company.busCode + u' ' +
         company.busName;
}

bool invoiceZeroRated(data::Connection& conn, const QString& invoiceNo, const QString& cliCode,
                      int coyCode) {
  data::Query header(conn);
  // Should several headers share the key, the one with the lowest record number decides.
  header.setSql({QStringLiteral("SELECT ZERORATED FROM CBINVOICE WHERE INVCLICOY = :sKey"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  header.setString(QStringLiteral("sKey"), invoiceLinkKey(invoiceNo, cliCode, coyCode));
  header.open();
  // An invoice with no header yet counts as not zero-rated.
  return !header.isEmpty() && header.asInteger(CBInvoice::ZERORATED) == 1;
}

PriceBoxes addPriceBoxes(QWidget* parent, int left, int top) {
  PriceBoxes b;
  b.prices = ui::makeGroup(parent, "PricesGroup", QString(), {left, top, 190, 120});
  ui::makeLabel(b.prices, QStringLiteral("Retail price :"), {8, 6, 100, 20});
  b.retail = priceCaption(b.prices, "RetailLabel", 6);
  ui::makeLabel(b.prices, QStringLiteral("Buy price :"), {8, 34, 100, 20});
  b.buy = priceCaption(b.prices, "BuyLabel", 34);
  ui::makeLabel(b.prices, QStringLiteral("Trade price :"), {8, 62, 100, 20});
  b.trade = priceCaption(b.prices, "TradeLabel", 62);
  ui::makeLabel(b.prices, QStringLiteral("Dist. price :"), {8, 90, 100, 20});
  b.dist = priceCaption(b.prices, "DistLabel", 90);
  b.prices->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));

  // Placed over the plain prices at the same corner, so only one of the two groups may be visible
  // at a time; showPriceBreaks() switches them.
  b.volume = ui::makeGroup(parent, "VolumeGroup", QStringLiteral("  Volume discounts  "),
                           {left, top, 190, 130});
  b.breaks[0] = ui::makeLabel(b.volume, QString(), {12, 24, 160, 20}, "Break1Label");
  b.breaks[1] = ui::makeLabel(b.volume, QString(), {12, 48, 160, 20}, "Break2Label");
  b.breaks[2] = ui::makeLabel(b.volume, QString(), {12, 72, 160, 20}, "Break3Label");
  b.overRide = ui::makeCheckBox(b.volume, "OverRideCheck", QStringLiteral("Over ride"),
                                {12, 100, 120, 22});
  // Hidden until an item with breaks is shown.
  b.volume->setVisible(false);
  return b;
}

void showPriceBreaks(const PriceBoxes& boxes, const PriceBreaks* breaks) {
  boxes.volume->setVisible(breaks != nullptr);
  boxes.prices->setVisible(breaks == nullptr);
  // Without breaks the captions are emptied, so those of an earlier item do not remain.
  for (int i = 0; i < 3; ++i) boxes.breaks[i]->setText(breaks ? breaks->caption(i) : QString());
}

std::optional<LineItem> showLineItem(data::Connection& conn, int coyCode, const QString& code,
                                     const PriceBoxes& boxes, QLabel* message,
                                     QCheckBox* backOrder) {
  std::optional<LineItem> item = findLineItem(conn, coyCode, code);
  if (!item) {
    message->setText(QStringLiteral("Non-stock item!"));
    // Clears the prices of the item shown before.
    for (QLabel* l : {boxes.retail, boxes.buy, boxes.trade, boxes.dist})
      l->setText(QStringLiteral("0.00"));
    showPriceBreaks(boxes, nullptr);
    return item;
  }
  message->clear();
  // Set both ways, so a tick left by the previous item goes; the box is seen only for an item on
  // back order.
  backOrder->setChecked(item->backOrder);
  backOrder->setVisible(item->backOrder);
  boxes.retail->setText(lineMoney(item->retail));
  boxes.buy->setText(lineMoney(item->buy));
  boxes.trade->setText(lineMoney(item->trade));
  boxes.dist->setText(lineMoney(item->distributor));
  return item;
}

std::optional<PriceBreaks> showItemBreaks(QWidget* window, data::Connection& conn, int coyCode,
                                          bool breaksInUse, LineItem& item,
                                          const PriceBoxes& boxes) {
  std::optional<PriceBreaks> breaks;
  // Stays empty for a company that does not use breaks, and the plain prices are then shown.
  if (breaksInUse) breaks = findPriceBreaks(conn, coyCode, item.matCode);
  showPriceBreaks(boxes, breaks ? &*breaks : nullptr);
  // The bar code is asked for only when the item has breaks and none is recorded yet.
  if (breaks && item.barCode.isEmpty()) {
    TVoltarosBarCodeForm dialog(window);
    // The order matters: the code is stored only after the dialog was accepted with some text, and
    // the caller's item changes only once the store succeeded, so it agrees with the row.
    if (ui::showModal(dialog) == QDialog::Accepted && !dialog.sBarCode.isEmpty() &&
        storeItemBarCode(conn, item.recno, dialog.sBarCode))
      item.barCode = dialog.sBarCode;
  }
  return breaks;
}

void warnUnsellableItem(QWidget* window, data::Connection& conn, int coyCode,
                        const LineItem& item) {
  // Gives at most one message, with a discontinued item coming first. It only warns: nothing is
  // returned, so the caller is not told to refuse the line. Components are counted only for an
  // item with a sub-group.
  if (!item.active) {
    ui::refuse(window, QStringLiteral("This item has been discontinued!"));
  } else if (!item.subGroup.isEmpty() && componentCount(conn, coyCode, item) == 0) {
    ui::refuse(window, QStringLiteral("Stock item set as a package but has no components."));
  }
}

std::optional<QString> pickStockCode(QWidget* window, data::Connection& conn, int coyCode) {
  std::unique_ptr<stock::ItemPicker> picker;
  // Which list opens depends on whether the company has stock lines; both are used through their
  // common base.
  if (hasStockLines(conn, coyCode))
    picker = std::make_unique<stock::TListDisCodesForm>(window);
  else
    picker = std::make_unique<stock::TListMatCodesForm>(window);
  // Set before the dialog is shown, so that it opens for this company.
  picker->iCoyCode = coyCode;
  picker->SelectButton->setEnabled(true);
  // Closing the dialog as accepted without having selected a row counts as no choice.
  if (ui::showModal(*picker) != QDialog::Accepted || !picker->bSelected) return std::nullopt;
  return picker->CodeHolder;
}

void taxFollowsCharge(const LinePricing& pricing, bool stock, const QLineEdit* charge,
                      QLineEdit* tax) {
  ui::proposeTax(*charge, *tax, [&](double c) -> std::optional<QString> {
    // No value is proposed on a zero-rated invoice, unlike the "0" given for an unregistered
    // company.
    if (pricing.zeroRated) return std::nullopt;
    return pricing.registered ? lineMoney(pricing.lineGst(stock, c)) : QStringLiteral("0");
  });
}

bool readLineNumbers(QWidget* window, const LineNumberFields& f, LineValues& v) {
  // The order here fixes the indexes used below when the values are handed over, so the two must
  // change together.
  const std::pair<QLineEdit*, const char*> numbers[] = {{f.qty, "No of units"},
                                                        {f.unitPrice, "Unit price"},
                                                        {f.discount, "Discount (%)"},
                                                        {f.charge, "Charge"},
                                                        {f.gst, "Tax"}};
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const auto n = ui::readNumberField(window, *numbers[i].first,
                                       QString::fromLatin1(numbers[i].second), 0.0);
    // Stops at the first field that cannot be read. The values are held back until all five are
    // in, so the caller's line is untouched on failure.
    if (!n) return false;
    values[i] = *n;
  }
  v.quantity = values[0];
  v.unitPrice = values[1];
  v.discount = values[2];
  // Only the two money amounts are taken to cents. Quantity, unit price and discount keep their
  // decimals, as a quantity may have three.
  v.charge = common::roundCents(values[3]);
  v.gst = common::roundCents(values[4]);
  return true;
}

bool saveLineTold(QWidget* window, data::Connection& conn, const LineValues& v,
                  const QString& noCharge) {
  LineOutcome out;
  try {
    // A table fault arrives as an exception and a broken rule as a refusal; both end in a message
    // and false.
    out = saveInvoiceLine(conn, v);
  } catch (const data::Error&) {
    ui::refuse(window, kNotSaved);
    return false;
  }
  // Each refusal is listed with no default, so a compiler can warn when a new one is added without
  // a message.
  switch (out.refusal) {
    case LineRefusal::kNone:
      break;
    case LineRefusal::kNoCharge:
      ui::refuse(window, noCharge);
      return false;
    case LineRefusal::kGstLocked:
      ui::refuse(
          window,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return false;
    case LineRefusal::kNoInvoice:
    case LineRefusal::kNoLine:
    case LineRefusal::kNotPosted:
      ui::refuse(window, kNotSaved);
      return false;
  }
  // The line itself is saved by now, so this is only a notice and the result stays true; false
  // would tell the caller that nothing was stored.
  if (!out.inventoryUpdated)
    ui::refuse(window,
               QStringLiteral("Inventory not updated with new stock level for this item."));
  return true;
}

}  // namespace invoicing
