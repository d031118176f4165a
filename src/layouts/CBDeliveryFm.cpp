/*
 * Sets up the printed delivery docket on top of InvoiceLayout: the column and frame measurements
 * go to the base constructor, then the docket's own fields are added to the bands the base
 * provides. This is done once, in the constructor; computed fields take their text later, from the
 * row and client being printed. The one step that runs between rows is the component lookup, which
 * hangs on the line band's afterPrint and decides whether component rows follow that line and
 * which query result they show.
 */
#include "layouts/CBDeliveryFm.h"

#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/InvDetail.h"
#include "data/tables/StkItems.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace InvDetail = data::tables::InvDetail;
namespace StkItems = data::tables::StkItems;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;
// The same text marks a package in both tables: SUBGROUP on the item in MATERIALS and ITEMCOY on
// its components in STKITEMS, so selectComponents binds it in each query.
const QString kPackage = QStringLiteral("PACKAGE");

LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kStockNoWhenPriced, QStringLiteral("Stock Code"), 4.8, 30.5, Qt::AlignLeft,
       false, 23.3, Qt::AlignRight, 0},
      {LineContent::kDescription, QStringLiteral("Description"), 31.0, 120.4, Qt::AlignLeft, true},
      {LineContent::kUnit, QStringLiteral("Units"), 121.5, 151.3, Qt::AlignRight},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 160.0, 183.1, Qt::AlignRight, false,
       190.0, Qt::AlignLeft, 168.5}};
  d.bandHeight = 5.6;
  d.headingsHeight = 6.1;
  d.columnRules = false;
  return d;
}

InvoiceFrame frame() {
  InvoiceFrame f;
  f.client = ClientRead::kAddressAlone;
  // Just holds the lowest field of the band: the description at 48.7, one row of 5.0 high, ends at
  // 53.7. Moving that field down needs a taller band.
  f.addresseeHeight = 53.7;
  f.afterLinesHeight = 11.1;
  f.afterLinesRule = false;
  f.summaryHeight = 21.2;
  return f;
}

}  // namespace

TClientDelivery::TClientDelivery(QWidget* owner) : InvoiceLayout(owner, design(), frame()) {
  reportTitle = QStringLiteral("Delivery docket");
  buildParticulars();
  buildComponents();
  buildFoot();
}

// `i` must be 0 to 2. sTempAd1 alone decides for the whole block: once it is filled, an empty
// sTempAd2 prints as an empty line and does not fall back to the client's own address.
QString TClientDelivery::addressLine(int i) const {
  // Each line on its own: the temporary address, else the street line, else the postal line.
  if (!sTempAd1.isEmpty()) {
    const QString temp[3] = {sTempAd1, sTempAd2, sTempAd3 + u' ' + sTempPZ};
    return temp[i];
  }
  const Client& c = client();
  // With an empty second street line, the second postal line prints between the first and third
  // street lines. Of the client's own lines, only the postal third one has a zone joined on.
  if (!c.street[i].isEmpty()) return c.street[i];
  return i < 2 ? c.postAddr[i] : c.postAddr[2] + u' ' + c.postZone;
}

void TClientDelivery::buildParticulars() {
  report::Band& b = addressee();
  const report::FontSpec bold = report::boldFont(10);
  b.addText({19.1, 2.1, 14, kRow}, QStringLiteral("To :"));
  b.addField({33.9, 2.1, 88, kRow}, Clients::FULLNAME, {}, bold);
  const double addrTops[] = {7.9, 14.3, 20.4};
  for (int i = 0; i < 3; ++i)
    b.addComputed({33.9, addrTops[i], 88, kRow}, [this, i](const Ctx&) { return addressLine(i); });
  b.addComputed({33.9, 27.5, 88, kRow}, [this](const Ctx&) { return contactPhone(); });
  b.addComputed({19.1, 33.9, 14, kRow}, [this](const Ctx&) { return contactCaption(false); });
  report::Item& contact =
      b.addComputed({33.9, 33.9, 88, kRow}, [this](const Ctx&) { return contactBlock(false); });
  contact.stretch = true;
  contact.wordWrap = true;
  b.addField({0, 48.7, kWidth, kRow}, CBInvoice::DESC, {}, bold, Qt::AlignHCenter);

  b.addText({124.9, 2.1, 61.1, kRow}, QStringLiteral("Delivery Docket"), bold, Qt::AlignRight);
  // The tops 27.5 and 33.9 below are those of the phone and the contact on the left, so the two
  // sides of the band share rows; move them together.
  addParticular(b, 8.5, QStringLiteral("For Invoice  :"),
                [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); });
  addParticular(b, 27.5, QStringLiteral("Order No./Job Card :"),
                [](const Ctx& c) { return c.text(CBInvoice::CLIJOBNO); });
  addParticular(b, 33.9, QStringLiteral("Date :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); });
}

void TClientDelivery::buildComponents() {
  componentRows_ = &addSubDetail([this](const Ctx&) { return &components_; }, 6.1);
  componentRows_->printIfEmpty = true;  // a package without components: one empty row
  report::Band& row = componentRows_->band;
  row.addField({11.4, 0.3, 30.2, kRow}, StkItems::ITEMCODE);
  report::Item& desc = row.addField({42.1, 0.3, 78.3, kRow}, StkItems::ITEMDESC);
  desc.stretch = true;
  desc.wordWrap = true;
  row.addField({150, 0.3, 33.1, kRow}, StkItems::ITEMSTKD, QStringLiteral("0.00"), {},
               Qt::AlignRight);
  // The lookup needs the stock code of the line just printed, so it is repeated for each line.
  // Because printIfEmpty is set, an ordinary line would otherwise get an empty component row;
  // selectComponents switches the band off for it.
  lineBand().afterPrint = [this](Ctx& c) { selectComponents(c); };
}

void TClientDelivery::selectComponents(const Ctx& line) {
  // Closed first, so the components of an earlier package cannot stay selected when this line
  // returns early.
  componentsQu_.close();
  const QString stockNo = line.text(InvDetail::STOCKNO);
  data::Query package(connection());
  package.setSql({QStringLiteral("SELECT MATCODE FROM MATERIALS WHERE COYCODE =:CoyCode"),
                  QStringLiteral("AND MATCODE =:StockNo AND SUBGROUP =:Package")});
  package.setInteger(QStringLiteral("CoyCode"), iCoyCode);
  package.setString(QStringLiteral("StockNo"), stockNo);
  package.setString(QStringLiteral("Package"), kPackage);
  package.open();
  // Only the presence of a row counts. An item that is a package enables the band even if the
  // second query then finds no components.
  componentRows_->band.enabled = !package.isEmpty();
  if (package.isEmpty()) return;
  // In the order they were added to the package.
  componentsQu_.setSql(
      {QStringLiteral("SELECT ITEMCODE, ITEMDESC, ITEMSTKD FROM STKITEMS"),
       QStringLiteral("WHERE COYCODE =:CoyCode AND STKCODE =:StockNo AND ITEMCOY =:Package"),
       QStringLiteral("ORDER BY RECNO")});
  componentsQu_.setInteger(QStringLiteral("CoyCode"), iCoyCode);
  componentsQu_.setString(QStringLiteral("StockNo"), stockNo);
  componentsQu_.setString(QStringLiteral("Package"), kPackage);
  componentsQu_.open();
}

// The signature text starts at 102.4 and is 87.6 wide, so it ends at 190.0, the full width; its
// row ends at 10.0, inside the 11.1 of the after-lines band.
void TClientDelivery::buildFoot() {
  // The receiver's signature, on a registered company's docket that is not zero-rated.
  afterLines().addText({102.4, 5.0, 87.6, kRow},
                       QStringLiteral("Goods received : ______________________________-"));
  addCommentAndNotes(summaryBand(), 6.3, 14.8);
}

}  // namespace layouts
