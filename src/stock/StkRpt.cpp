/*
 * Lists the stock of one supplier in a book form, a general form or a general form with each
 * item's pieces below it. The constructor fixes the bands for the chosen form and hangs openData
 * on beforeReport. openData reads the supplier's name, the pieces when they are wanted, and last
 * the items, which drive the detail band. For each item the sub-detail looks up its pieces in
 * details_, so no query runs per item.
 */
#include "stock/StkRpt.h"

#include "data/tables/CBSupp.h"
#include "data/tables/Materials.h"
#include "data/tables/StkItems.h"

namespace stock {

namespace CBSupp = data::tables::CBSupp;
namespace Materials = data::tables::Materials;
namespace StkItems = data::tables::StkItems;

namespace {

// Both column tables end at this width: 250 + 27 and 248 + 29 make 277.
constexpr double kWidth = 277;  // A4 landscape inside 10 mm margins
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// An empty format marks a text column, set to the left; one with a format is a number, set to the
// right.
struct Column {
  const char* heading;
  QString field;
  double x, w;
  QString format;
};

}  // namespace

// detailRows_ starts with its column names and no rows. Their order is a contract with openData,
// which stores each piece's values in the same order: bar code, description, buying price, price,
// quantity.
SupplierStockLayout::SupplierStockLayout(Form form)
    : form_(form),
      detailRows_({StkItems::BARCODE, StkItems::ITEMDESC, StkItems::ITEMBUY, StkItems::ITEMPRICE,
                   StkItems::ITEMSTKD},
                  {}) {
  reportTitle = QStringLiteral("Stock report by supplier");
  page.landscape = true;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({kWidth - 40, 0, 40, 5}, QStringLiteral("Page : "), {}, kRight);
  report::Band& title = addTitle(10);
  // Read when the page is drawn, since openData fills suppName_ after the constructor has
  // finished.
  title.addComputed(
      {0, 0, kWidth, 7}, [this](const report::PrintContext&) { return suppName_; },
      report::boldFont(13), Qt::AlignHCenter | Qt::AlignVCenter);

  const QString money = QStringLiteral("0.00");
  const std::vector<Column> columns =
      form == Form::kBook
          ? std::vector<Column>{{"Author", Materials::AUTHOR, 0, 70, {}},
                                {"Title", Materials::MATDESC, 72, 120, {}},
                                {"Buy price ", Materials::MATBUY, 194, 26, money},
                                {"R.R.P.", Materials::MATPRICE, 222, 26, money},
                                {"In stock", Materials::NOITEMS, 250, 27, QStringLiteral("0")}}
          : std::vector<Column>{{"Code", Materials::MATCODE, 0, 40, {}},
                                {"Description", Materials::MATDESC, 42, 110, {}},
                                {"Buy Price", Materials::MATBUY, 154, 28, money},
                                {"Trade Price", Materials::MATCOST, 184, 30, money},
                                {"Retail Price", Materials::MATPRICE, 216, 30, money},
                                {"In stock", Materials::NOITEMS, 248, 29, QStringLiteral("0")}};
  report::Band& heads = addColumnHeader(7);
  report::Band& detail = addDetail(5);
  for (const Column& c : columns) {
    const Qt::Alignment align = c.format.isEmpty() ? kLeft : kRight;
    heads.addText({c.x, 0, c.w, 5}, QString::fromLatin1(c.heading), report::boldFont(), align);
    detail.addField({c.x, 0, c.w, 5}, c.field, c.format, {}, align);
  }
  heads.addLine({0, 6}, {kWidth, 6});
  // The other two forms end here, and openData skips reading pieces for them.
  if (form != Form::kDetails) return;

  // Each item's details, read with the items (details_), under the columns they belong to.
  report::SubDetail& items = addSubDetail(
      [this](const report::PrintContext& c) -> report::DataSource* {
        // constFind looks the item up without adding an entry, and an item without pieces gives no
        // source. The single detailRows_ is refilled for each item, so it holds the pieces of one
        // item at a time.
        const auto at = details_.constFind(c.text(Materials::MATCODE));
        if (at == details_.cend()) return nullptr;
        detailRows_.setRows(*at);
        return &detailRows_;
      },
      5);
  report::FontSpec small;
  small.pointSize = 9;
  // The positions follow the item columns: 154 is under Buy Price, 216 under Retail Price and 248
  // under In stock. Nothing stands under Trade Price, and the bar code is indented by 8 to set
  // pieces apart from their item.
  items.band.addField({8, 0, 32, 5}, StkItems::BARCODE, {}, small);
  items.band.addField({42, 0, 110, 5}, StkItems::ITEMDESC, {}, small);
  items.band.addField({154, 0, 28, 5}, StkItems::ITEMBUY, money, small, kRight);
  items.band.addField({216, 0, 30, 5}, StkItems::ITEMPRICE, money, small, kRight);
  items.band.addField({248, 0, 29, 5}, StkItems::ITEMSTKD, money, small, kRight);
}

SupplierStockLayout::~SupplierStockLayout() = default;

void SupplierStockLayout::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
              QStringLiteral("WHERE COYNO = :iCoyCode AND SUPPCODE = :sSuppCode")});
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.setString(QStringLiteral("sSuppCode"), sSuppCode);
    q.open();
    // An unknown supplier code gives an empty title.
    suppName_ = q.isEmpty() ? QString() : q.asString(CBSupp::BUSNAME);
  }
  // Emptied before each render, as pieces are appended below and would otherwise be listed twice
  // the second time.
  details_.clear();
  if (form_ == Form::kDetails) {
    data::Query q(conn_);
    // Takes the pieces of the whole company, not just this supplier's items; those of other items
    // are never looked up.
    q.setSql({QStringLiteral("SELECT STKCODE, BARCODE, ITEMDESC, ITEMBUY, ITEMPRICE, ITEMSTKD"),
              QStringLiteral("FROM STKITEMS WHERE COYCODE = :iCoyCode AND EDITION = 'CLSH'")});
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.open();
    // Grouped by STKCODE, which the sub-detail matches with the item's MATCODE. The values must
    // keep the column order given to detailRows_.
    for (q.first(); !q.eof(); q.next())
      details_[q.asString(StkItems::STKCODE)].push_back(
          {q.value(StkItems::BARCODE), q.value(StkItems::ITEMDESC), q.value(StkItems::ITEMBUY),
           q.value(StkItems::ITEMPRICE), q.value(StkItems::ITEMSTKD)});
  }
  // The statement is put together piece by piece, so the text of an earlier render must go first
  // or the new one would be added to it. The parameters go too, as iFrom is bound only for some
  // selections.
  ItemsQu_.close();
  ItemsQu_.sql().clear();
  ItemsQu_.clearParameters();
  ItemsQu_.sql().add(
      QStringLiteral("SELECT MATCODE, MATDESC, AUTHOR, MATBUY, MATCOST, MATPRICE, NOITEMS"));
  ItemsQu_.sql().add(
      QStringLiteral("FROM MATERIALS WHERE COYCODE = :iCoyCode AND SUPPCODE = :sSuppCode"));
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.setString(QStringLiteral("sSuppCode"), sSuppCode);
  // All items means no condition, so those with no stock are listed too. In stock asks for 1 or
  // more; otherwise iFromNumber is the lowest quantity listed, so 5 keeps an item with 5 and drops
  // one with 4.
  if (selection != SupplierSelection::kAll) {
    ItemsQu_.sql().add(QStringLiteral("AND NOITEMS >= :iFrom"));
    ItemsQu_.setInteger(QStringLiteral("iFrom"),
                        selection == SupplierSelection::kInStock ? 1 : iFromNumber);
  }
  // Added last, since the optional condition has to come before the ORDER BY.
  ItemsQu_.sql().add(form_ == Form::kBook ? QStringLiteral("ORDER BY AUTHOR, MATCODE")
                                          : QStringLiteral("ORDER BY MATCODE"));
  ItemsQu_.open();
}

}  // namespace stock
