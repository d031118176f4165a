/*
 * Lays out an invoice with a payment slip by adding items to bands once, in the constructor, and
 * letting them work out their texts as the bands print. The stored lambdas read the company, the
 * client and the current row at that moment, so inputs set after construction still count. The
 * state kept here is bFooterPrinted: prepare() clears it, and the slip's two hooks test and set
 * it. Positions and sizes are in millimetres within a band, so moving an item means checking it
 * against the band's height.
 */
#include "layouts/ServiceInvoice.h"

#include "data/tables/CBInvoice.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;
constexpr double kSlipHeight = 93.1;

// A free function, because its result is an argument of the base constructor and the layout's own
// members do not exist yet at that point.
InvoiceFrame frame() {
  InvoiceFrame f;
  f.headerHeight = 50.5;
  f.block.desc = report::boldFont(12);
  f.block.phoneAlone = QStringLiteral("Phone : ");
  f.block.faxLabel = QStringLiteral("Fax : ");
  // Holds the description line that buildParticulars() puts last: 55.0 + 5.0 = 60.0, within 61.4.
  f.addresseeHeight = 61.4;
  // Holds the amount due, the lower of the two rows in buildFoot(): 7.4 + 5.0 = 12.4, within 13.5.
  f.afterLinesHeight = 13.5;
  f.summaryHeight = 21.7;
  return f;
}

}  // namespace

ServiceInvoiceLayout::ServiceInvoiceLayout(QWidget* owner, LineDesign lines, SlipName slipName)
    : InvoiceLayout(owner, std::move(lines), frame()) {
  buildParticulars();
  buildFoot();
  buildSlip(slipName);
}

// Without the reset, a print that follows a preview of the same layout would come out with no
// slip, as the preview left the flag set.
void ServiceInvoiceLayout::prepare() {
  bFooterPrinted = false;
  InvoiceLayout::prepare();
}

void ServiceInvoiceLayout::buildParticulars() {
  report::Band& b = addressee();
  const report::FontSpec bold = report::boldFont(10);
  b.addText({19.1, 2.1, 14, kRow}, QStringLiteral("To :"));
  report::Item& names = b.addComputed(
      {33.9, 2.1, 88, kRow}, [this](const Ctx&) { return nameBlock(); }, bold);
  // The names start at 2.1 and the first address line stands at 12.7, which leaves 10.6 mm, or two
  // rows of 5 mm, for a name that wraps.
  names.stretch = true;
  names.wordWrap = true;
  const double addrTops[] = {12.7, 18.8, 24.9};
  for (int i = 0; i < 3; ++i) {
    b.addComputed({33.9, addrTops[i], 88, kRow}, [this, i](const Ctx&) {
      const Address a = address();
      // The zone shares the third line, so three rows carry four parts. With an empty third line
      // the text is a space and then the zone.
      return i < 2 ? a.line[i] : a.line[2] + u' ' + a.zone;
    });
  }
  b.addComputed({33.9, 31.0, 88, kRow}, [this](const Ctx&) { return contactPhone(); });
  // Caption and text are given the same bUseContact, so they agree on which kind of contact is
  // shown.
  b.addComputed({19.1, 37.0, 14, kRow}, [this](const Ctx&) { return contactCaption(bUseContact); });
  report::Item& contact = b.addComputed({33.9, 37.0, 88, kRow},
                                        [this](const Ctx&) { return contactBlock(bUseContact); });
  contact.stretch = true;
  contact.wordWrap = true;

  report::FontSpec title = report::boldFont(10);
  title.family = QStringLiteral("Verdana");
  b.addComputed(
      {124.9, 2.1, 61.1, kRow}, [this](const Ctx& c) { return documentTitle(c); }, title,
      Qt::AlignRight);
  addParticular(b, 8.2, QStringLiteral("Invoice Number :"),
                [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); });
  // The caption and the number share one rectangle, one at the left and one at the right. Both
  // test taxInvoice(), so neither prints without the other.
  b.addComputed({124.9, 14.3, 61.9, kRow}, [this](const Ctx& c) {
    return taxInvoice(c) ? QStringLiteral("G.S.T. Number :") : QString();
  });
  b.addComputed(
      {124.9, 14.3, 61.9, kRow},
      [this](const Ctx& c) { return taxInvoice(c) ? company().gstNumber : QString(); },
      report::plainFont(10), Qt::AlignRight);
  addParticular(b, 20.4, QStringLiteral("Client code :"),
                [this](const Ctx&) { return client().code; });
  addParticular(b, 26.5, QStringLiteral("Order/Job No. :"),
                [](const Ctx& c) { return c.text(CBInvoice::CLIJOBNO); });
  addParticular(b, 32.5, QStringLiteral("Date :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); });
  addParticular(b, 38.6, QStringLiteral("Payment due by : "),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::DUEDATE)); });
  b.addField({0, 55.0, kWidth, kRow}, CBInvoice::DESC, {}, bold, Qt::AlignHCenter);
}

void ServiceInvoiceLayout::buildFoot() {
  // The tax line and the amount due under it, both only on a tax invoice.
  report::Band& tax = afterLines();
  const report::FontSpec bold = report::boldFont(10);
  report::FontSpec due = bold;
  due.underline = true;
  // gstExclusive changes the wording only; the figure beside it is INVGST in both cases.
  tax.addComputed(
      {4.2, 1.0, 100, kRow},
      [this](const Ctx&) {
        return company().gstExclusive ? QStringLiteral("Plus Goods and Services Tax.")
                                      : QStringLiteral("Includes Goods and Services Tax of :");
      },
      bold);
  tax.addComputed(
      {150, 1.0, 38.1, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVGST)); }, bold,
      Qt::AlignRight);
  tax.addText({4.2, 7.4, 100, kRow}, QStringLiteral("Total Amount Due : "), due);
  // INVAMOUNT prints as the row holds it: nothing is added here, even when the caption above says
  // the tax is extra.
  tax.addComputed(
      {150, 7.4, 38.4, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVAMOUNT)); },
      due, Qt::AlignRight);

  // The comment, stamp and notes, only when there is a comment or the notes are asked for.
  report::Band& s = summaryBand();
  // Tested at print time, since the caller sets sComment and bIncNotes after the constructor has
  // built this band.
  s.printWhen = [this](const Ctx&) { return !sComment.isEmpty() || bIncNotes; };
  addStamp(s, {42.3, 3.0});
  addCommentAndNotes(s, 1.6, 12.4);
}

void ServiceInvoiceLayout::buildSlip(SlipName slipName) {
  report::Band& slip = addPageFooter(kSlipHeight);
  // This hook only tests the flag and afterPrint sets it, so the flag still reads false while the
  // first slip is being printed. On page 2 it is true and the band is refused.
  slip.beforePrint = [this](Ctx&) { return !bFooterPrinted; };
  slip.afterPrint = [this](Ctx&) { bFooterPrinted = true; };

  const report::FontSpec plain = report::plainFont(10);
  const report::FontSpec bold12 = report::boldFont(12);
  slip.addText({0, 14.8, kWidth, kRow}, QString(103, u'_'), report::boldFont(10), Qt::AlignHCenter);
  slip.addText({2.1, 21.2, 150, kRow},
               QStringLiteral("IF PAYING BY CHEQUE PLEASE DETACH AND RETURN WITH PAYMENT"), plain);
  slip.addText({0, 27.5, kWidth, 6}, QStringLiteral("PAYMENT SLIP"), bold12, Qt::AlignHCenter);

  slip.addText({120.0, 33.9, 25, kRow}, QStringLiteral("From :"), plain);
  slip.addComputed(
      {140, 33.9, 42.3, kRow}, [this](const Ctx&) { return client().code; }, plain, Qt::AlignRight);
  slip.addComputed(
      {100, 40.0, 82.3, kRow},
      [this, slipName](const Ctx&) {
        // slipName is captured by value: it is a constructor parameter and is gone by the time the
        // slip prints.
        return slipName == SlipName::kFirstName ? client().firstName : client().fullName;
      },
      plain, Qt::AlignRight);

  // The company prints here whatever the letterhead mode.
  slip.addComputed({25.4, 42.3, 75, kRow}, [this](const Ctx&) { return company().busName; });
  const double addrTops[] = {48.7, 55.0, 61.4};
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value too, or the three items would refer to a loop variable that
    // no longer exists.
    slip.addComputed({25.4, addrTops[i], 75, kRow}, [this, i](const Ctx&) {
      const data::Company& c = company();
      return i == 0 ? c.address1 : i == 1 ? c.address2 : c.address3;
    });
  }

  // The date is written out in full: the labels stand far enough left for September to clear them.
  slip.addText({120.0, 46.6, 25, kRow}, QStringLiteral("Invoice date :"), plain);
  slip.addComputed(
      {145.0, 46.6, 37.3, kRow},
      [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); }, plain, Qt::AlignRight);
  slip.addText({120.0, 55.0, 25, kRow}, QStringLiteral("Invoice No :"), plain);
  slip.addComputed(
      {150, 55.0, 31.8, kRow}, [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); }, plain,
      Qt::AlignRight);
  slip.addText({122.8, 65.6, 30, 6}, QStringLiteral("Total due : "), bold12);
  slip.addComputed(
      {150, 65.6, 32.3, 6}, [](const Ctx& c) { return money(c.number(CBInvoice::INVAMOUNT)); },
      bold12, Qt::AlignRight);
  slip.addText({103.7, 76.2, 86, 6}, QStringLiteral("Amount paid : ____________________"), bold12);
  report::FontSpec script = bold12;
  script.family = QStringLiteral("Monotype Corsiva");
  slip.addComputed(
      {84.7, 84.7, 105.3, 6}, [this](const Ctx&) { return company().coyDesc; }, script);
  // Drawn 0.2 above the band's lower edge, at 92.9 of 93.1, to stay inside the band.
  slip.addLine({0, kSlipHeight - 0.2}, {kWidth, kSlipHeight - 0.2});
}

}  // namespace layouts
