/*
 * Lays out a credit coupon on top of InvoiceLayout. The line columns and band heights go to the
 * base constructor, after which the addressee and summary bands are filled with items. Most items
 * are lambdas evaluated at printing, so they read the record and the options as they stand then.
 */
#include "layouts/CliCrNoteFm.h"

#include "data/tables/CBInvoice.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;

// Every heading is a fixed text here, the unit rate and total included. The columns must stay in
// order without overlapping, and the last ends at 189.2, inside kWidth.
LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 26.5},
      {LineContent::kDescription, QStringLiteral("Description"), 27.0, 85.7, Qt::AlignLeft, true},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 86.5, 111.9, Qt::AlignRight, false,
       120.0, Qt::AlignLeft, 97.6},
      {LineContent::kUnit, QStringLiteral("Unit"), 113.0, 135.5, Qt::AlignRight},
      {LineContent::kUnitRate, QStringLiteral("Unit Rate"), 137.0, 162.5, Qt::AlignRight},
      {LineContent::kTotal, QStringLiteral("Total"), 164.0, 189.2, Qt::AlignRight, false, 188.4}};
  return d;
}

InvoiceFrame frame() {
  InvoiceFrame f;
  f.addresseeHeight = 41.3;
  f.afterLinesHeight = 1.0;  // its rule only
  f.summaryHeight = 21.2;
  return f;
}

}  // namespace

TClientCreditNote::TClientCreditNote(QWidget* owner) : InvoiceLayout(owner, design(), frame()) {
  reportTitle = QStringLiteral("Credit note");
  buildParticulars();
  buildFoot();
}

// Fills the addressee band, with the client on the left and the coupon's particulars on the right.
void TClientCreditNote::buildParticulars() {
  report::Band& b = addressee();
  b.addText({19.1, 2.1, 14, kRow}, QStringLiteral("To :"));
  report::Item& names = b.addComputed(
      {33.9, 2.1, 88, kRow}, [this](const Ctx&) { return nameBlock(); }, report::boldFont(10));
  // A long name block wraps and grows. It starts at 2.1 and the first address line at 13.2, which
  // leaves room for two rows of kRow.
  names.stretch = true;
  names.wordWrap = true;
  const double addrTops[] = {13.2, 18.5, 23.8};
  for (int i = 0; i < 3; ++i) {
    // i is captured by value because the lambda runs after the loop has ended. The third line
    // joins the last address line and the zone with a space.
    b.addComputed({33.9, addrTops[i], 88, kRow}, [this, i](const Ctx&) {
      const Address a = address();
      return i < 2 ? a.line[i] : a.line[2] + u' ' + a.zone;
    });
  }
  b.addComputed({19.1, 29.9, 14, kRow}, [this](const Ctx&) { return contactCaption(bUseContact); });
  report::Item& contact = b.addComputed({33.9, 29.9, 88, kRow},
                                        [this](const Ctx&) { return contactBlock(bUseContact); });
  contact.stretch = true;
  contact.wordWrap = true;
  // This row ends at 35.5 + 5.0 = 40.5, just inside the addresseeHeight of 41.3; moving it down
  // means raising that height.
  b.addField({0, 35.5, kWidth, kRow}, CBInvoice::DESC, {}, report::boldFont(10), Qt::AlignHCenter);

  addParticular(b, 8.5, QStringLiteral("Credit note :"),
                [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); });
  addParticular(b, 16.9, QStringLiteral("Date created  :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); });
  // The coupon's own expiry as stored; nothing is worked out here.
  addParticular(b, 25.4, QStringLiteral("Expires on :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::DUEDATE)); });
}

// The total is the stored INVAMOUNT, not a sum of the printed lines.
void TClientCreditNote::buildFoot() {
  report::Band& s = summaryBand();
  report::FontSpec total = report::boldFont(10);
  total.underline = true;
  s.addText({105.8, 1.0, 45, kRow}, QStringLiteral("Total credit value :"), total);
  s.addComputed(
      {150, 1.0, 38.9, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVAMOUNT)); },
      total, Qt::AlignRight);
  addCommentAndNotes(s, 6.3, 14.8);
}

}  // namespace layouts
