/*
 * Prints an invoice with its amounts converted at the rate stored on the record. The rate and
 * total columns multiply by that rate as each line prints, and a hook on the line band adds the
 * same line amounts to total_. The summary band then prints total_, so it depends on prepare()
 * having cleared the sum and on the lines having printed first.
 */
#include "layouts/FCInvoice.h"

#include <functional>

#include "common/format.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/InvDetail.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace InvDetail = data::tables::InvDetail;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;

// Trimmed so that a code of blanks counts as empty in the foot's caption.
QString currency(const report::PrintContext& c) { return c.text(CBInvoice::FORCURR).trimmed(); }

// A multiplier: an amount of 200.00 at a rate of 0.5 prints as 100.00.
double rate(const report::PrintContext& c) { return c.number(CBInvoice::FCEXRATE); }

// Builds a right-aligned column whose text comes from a function instead of a stored field.
LineColumn computed(QString heading, double left, double right, report::ComputeFn value) {
  LineColumn col{LineContent::kComputed, std::move(heading), left, right, Qt::AlignRight};
  col.value = std::move(value);
  return col;
}

// Builds the columns for either variant. The line amount comes in as a function because
// lineValue() belongs to the layout object, which this free function does not have.
LineDesign design(bool discount, const std::function<double(const report::PrintContext&)>& amount) {
  // A product of 0 and a negative amount would print "-0.00".
  const auto money = [](double v) { return common::formatFloat(u"0.00", v == 0 ? 0.0 : v); };
  // The left edge follows the unit column, which ends at 140.0 with a discount column and at 135.5
  // without one.
  LineColumn unitRate = computed({}, discount ? 142.0 : 137.0, discount ? 165.4 : 164.3,
                                 [money](const report::PrintContext& c) {
                                   return money(c.number(InvDetail::UNITCHAR) * rate(c));
                                 });
  // The heading is worked out at printing because the currency belongs to the record; "USD" gives
  // "Unit rate  (USD)".
  unitRate.headingValue = [](const report::PrintContext& c) {
    return QStringLiteral("Unit rate  (") + currency(c) + u')';
  };
  LineColumn total = computed(
      QStringLiteral("Total"), 167.0, 189.2,
      [money, amount](const report::PrintContext& c) { return money(amount(c) * rate(c)); });
  LineDesign d;
  if (discount) {
    d.columns = {
        {LineContent::kStockNo, QStringLiteral("Code"), 0, 26.5},
        {LineContent::kDescription, QStringLiteral("Description"), 27.0, 82.3, Qt::AlignLeft, true},
        {LineContent::kQuantity, QStringLiteral("Quantity"), 84.0, 104.2, Qt::AlignRight},
        {LineContent::kDiscount, QStringLiteral("Discount"), 105.5, 121.4, Qt::AlignRight},
        {LineContent::kUnit, QStringLiteral("Unit"), 123.0, 140.0, Qt::AlignRight},
        unitRate,
        total};
  } else {
    d.columns = {
        {LineContent::kStockNo, QStringLiteral("Code"), 0, 26.5},
        {LineContent::kDescription, QStringLiteral("Description"), 27.0, 85.7, Qt::AlignLeft, true},
        {LineContent::kQuantity, QStringLiteral("Quantity"), 90.0, 111.9, Qt::AlignRight},
        {LineContent::kUnit, QStringLiteral("Unit"), 113.0, 135.5, Qt::AlignRight},
        unitRate,
        total};
  }
  return d;
}

InvoiceFrame frame() {
  InvoiceFrame f;
  f.addresseeHeight = 47.1;
  return f;  // the tax band keeps its height and top rule, and holds nothing
}

}  // namespace

// The lambda captures this before the base class is constructed. design() only stores it in the
// total column, and it must not be called until construction has finished.
ForeignCurrencyInvoice::ForeignCurrencyInvoice(QWidget* owner, bool discountColumn)
    : InvoiceLayout(
          owner,
          design(discountColumn, [this](const report::PrintContext& c) { return lineValue(c); }),
          frame()) {
  buildParticulars();
  buildFoot();
  // Each line adds its unrounded converted amount as it prints.
  lineBand().afterPrint = [this](Ctx& c) { total_ += lineValue(c) * rate(c); };
}

// Clears the sum before each preparation. Without this, a layout prepared twice would carry the
// first total into the second: lines worth 75.00 would end in 150.00.
void ForeignCurrencyInvoice::prepare() {
  total_ = 0;
  InvoiceLayout::prepare();
}

// Fills the addressee band. The lambdas read the record and bUseContact when they run, so the
// caller can set the option after construction.
void ForeignCurrencyInvoice::buildParticulars() {
  report::Band& b = addressee();
  const report::FontSpec bold = report::boldFont(10);
  b.addText({19.1, 2.1, 14, kRow}, QStringLiteral("To :"));
  report::Item& names = b.addComputed(
      {33.9, 2.1, 88, kRow}, [this](const Ctx&) { return nameBlock(); }, bold);
  names.stretch = true;
  names.wordWrap = true;
  const double addrTops[] = {11.1, 16.7, 22.2};
  for (int i = 0; i < 3; ++i) {
    // i is copied because the loop is over when this runs; the last row adds the zone after a
    // space.
    b.addComputed({33.9, addrTops[i], 88, kRow}, [this, i](const Ctx&) {
      const Address a = address();
      return i < 2 ? a.line[i] : a.line[2] + u' ' + a.zone;
    });
  }
  b.addComputed({33.9, 27.8, 88, kRow}, [this](const Ctx&) { return contactPhone(); });
  b.addComputed({19.1, 33.9, 14, kRow}, [this](const Ctx&) { return contactCaption(bUseContact); });
  report::Item& contact = b.addComputed({33.9, 33.9, 88, kRow},
                                        [this](const Ctx&) { return contactBlock(bUseContact); });
  contact.stretch = true;
  contact.wordWrap = true;

  report::FontSpec title = report::boldFont(10);
  title.family = QStringLiteral("Verdana");
  b.addComputed(
      {124.9, 2.1, 61.1, kRow},
      [this](const Ctx& c) {
        return taxInvoice(c) ? QStringLiteral("Invoice.") : QStringLiteral("INVOICE");
      },
      title, Qt::AlignRight);
  addParticular(b, 8.5, QStringLiteral("Invoice Number :"),
                [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); });
  addParticular(b, 16.1, QStringLiteral("Order No./Job Card :"),
                [](const Ctx& c) { return c.text(CBInvoice::CLIJOBNO); });
  addParticular(b, 23.8, QStringLiteral("Date :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); });
  addParticular(b, 31.8, QStringLiteral("Payment due by : "),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::DUEDATE)); });
  // Ends at 41.3 + 5.0 = 46.3, within the addresseeHeight of 47.1 set in frame().
  b.addField({0, 41.3, kWidth, kRow}, CBInvoice::DESC, {}, bold, Qt::AlignHCenter);
}

// Builds the closing total, the stamp and the notes. The amount is read from total_ when the band
// prints, not when it is built here.
void ForeignCurrencyInvoice::buildFoot() {
  report::Band& s = summaryBand();
  report::FontSpec due = report::boldFont(10);
  due.underline = true;
  s.addComputed(
      {106.4, 1.0, 53.6, kRow},
      [](const Ctx& c) {
        const QString code = currency(c);
        // A blank currency code drops the brackets; "EUR" gives "Total amount due  (EUR):".
        return code.isEmpty() ? QStringLiteral("Total amount due :")
                              : QStringLiteral("Total amount due  (") + code + QStringLiteral("):");
      },
      due);
  // The sum may differ from the printed column by a cent or more, since the lines are added
  // unrounded: two lines of 1.004 each print as 1.00, but total_ holds 2.008.
  s.addComputed(
      {160, 1.0, 28.9, kRow}, [this](const Ctx&) { return money(total_ == 0 ? 0.0 : total_); }, due,
      Qt::AlignRight);
  addStamp(s, {31.8, 8.7});
  addCommentAndNotes(s, 7.7, 14.8);
}

}  // namespace layouts
