/*
 * Lays out the stock value report in bands and supplies their figures while it prints. The
 * constructor fixes the layout and attaches three hooks: one loads company, rate and rows before
 * the report, one values the row about to print, and one adds that row to the totals once it is
 * placed. The value cells read shared members, not the query, so the order load, value, print, add
 * must hold. iCoyCode has to be set before a render.
 */
#include "stock/StkVal.h"

#include "common/format.h"
#include "common/gst.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {

constexpr double kWidth = 277;  // A4 landscape inside 10 mm margins
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

HeldValue heldValue(double buyPrice, double inStock, double gstPercent) {
  HeldValue v;
  // Rounded before the GST is taken out, so the GST is worked out on the amount that prints. At 10
  // percent, a buy price of 11.00 with 3 in stock gives 33.00 inclusive, of which 3.00 is GST, and
  // so 30.00 exclusive.
  v.inclusive = common::roundCents(buyPrice * inStock);
  v.exclusive = v.inclusive - common::gstFromInclusive(v.inclusive, gstPercent);
  v.exclusive = common::roundCents(v.exclusive);
  return v;
}

TStockValueForm::TStockValueForm() {
  reportTitle = QStringLiteral("Stock value");
  page.landscape = true;
  printIfEmpty = false;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({kWidth - 40, 0, 40, 5}, QStringLiteral("Page : "), {}, kRight);
  report::Band& title = addTitle(10);
  title.addComputed(
      {0, 0, kWidth, 7},
      [this](const report::PrintContext&) {
        return QStringLiteral("Stock value report. For:  ") + busName_;
      },
      report::boldFont(13), Qt::AlignHCenter | Qt::AlignVCenter);

  report::Band& heads = addColumnHeader(7);
  heads.addText({0, 0, 45, 5}, QStringLiteral("Stock Code"), report::boldFont(), kLeft);
  heads.addText({47, 0, 120, 5}, QStringLiteral("Description"), report::boldFont(), kLeft);
  heads.addText({169, 0, 25, 5}, QStringLiteral("In Stock"), report::boldFont(), kRight);
  // The two amount columns repeat their left edge and width in the detail and summary bands, so
  // move them in all three. The last one ends at 237 + 40 = 277, which is kWidth.
  heads.addText({196, 0, 40, 5}, QStringLiteral("Value (incl G.S.T.)"), report::boldFont(), kRight);
  heads.addText({237, 0, 40, 5}, QStringLiteral("Value (excl G.S.T.)"), report::boldFont(), kRight);
  heads.addLine({0, 6}, {kWidth, 6});

  report::Band& detail = addDetail(5);
  detail.addField({0, 0, 45, 5}, Materials::MATCODE, {}, {}, kLeft);
  detail.addField({47, 0, 120, 5}, Materials::MATDESC, {}, {}, kLeft);
  detail.addField({169, 0, 25, 5}, Materials::NOITEMS, QStringLiteral("0.00"), {}, kRight);
  detail.addComputed(
      {196, 0, 40, 5}, [this](const report::PrintContext&) { return money(row_.inclusive); }, {},
      kRight);
  detail.addComputed(
      {237, 0, 40, 5}, [this](const report::PrintContext&) { return money(row_.exclusive); }, {},
      kRight);
  detail.beforePrint = [this](report::PrintContext& c) {
    // Fills row_ before the value cells read it. MATBUY has no column of its own, but the SELECT
    // in openData must keep it for this.
    row_ = heldValue(c.number(Materials::MATBUY), c.number(Materials::NOITEMS), gstPercent_);
    return true;
  };
  // Once the row is placed, so a row moved onto the next page is counted once.
  detail.afterPrint = [this](report::PrintContext&) {
    // Adds the rounded row values, so the totals agree with the printed column: two rows of 10.004
    // print as 10.00 each and total 20.00, not 20.01.
    total_.inclusive += row_.inclusive;
    total_.exclusive += row_.exclusive;
  };

  report::Band& summary = addSummary(9);
  summary.addLine({169, 1}, {kWidth, 1});
  summary.addText({140, 3, 54, 5}, QStringLiteral("Total value :"), report::boldFont(), kRight);
  summary.addComputed(
      {196, 3, 40, 5}, [this](const report::PrintContext&) { return money(total_.inclusive); },
      report::boldFont(), kRight);
  summary.addComputed(
      {237, 3, 40, 5}, [this](const report::PrintContext&) { return money(total_.exclusive); },
      report::boldFont(), kRight);
}

TStockValueForm::~TStockValueForm() = default;

void TStockValueForm::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // Without a company record the name stays empty and the rate is 0, so both value columns show
  // the same amounts.
  busName_ = company ? company->busName : QString();
  gstPercent_ = company ? company->gstPercent : 0;
  // Cleared at each load, or a second render would add to the totals of the first.
  total_ = {};
  ItemsQu_.close();
  ItemsQu_.setSql({QStringLiteral("SELECT MATCODE, MATDESC, NOITEMS, MATBUY FROM MATERIALS"),
                   QStringLiteral("WHERE COYCODE = :iCoyCode AND NOITEMS > 0 ORDER BY MATCODE")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.open();
}

}  // namespace stock
