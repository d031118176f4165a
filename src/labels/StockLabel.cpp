/*
 * Sets up a one-band label page fed by a single query. At each report start the layout connects,
 * loads the company's price rule into source_, then calls lookUp, which leaves the query open for
 * printing. ShelfPriceRows hands the band its values, converting the price fields on the way.
 * Subclass constructors use whole and turn to fit item boxes to the band.
 */
#include "labels/StockLabel.h"

#include <algorithm>

#include "data/company.h"
#include "data/tables/Materials.h"
#include "data/tables/StkItems.h"

namespace labels {

namespace Materials = data::tables::Materials;

LabelLayout::LabelLayout(QSizeF pageSize, const QString& title) {
  page.size = pageSize;
  page.left = page.top = page.right = kMargin;
  page.bottom = 0;
  reportTitle = title;
  printIfEmpty = false;
  printAfresh = true;
  setDataSource(&source_);
  addDetail(pageSize.height() - page.top - page.bottom);
  beforeReport = [this] {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    // Without a company record the default ShelfPrice leaves prices as stored.
    source_.shelf = company ? ShelfPrice::of(*company) : ShelfPrice{};
    lookUp();
  };
}

LabelLayout::~LabelLayout() = default;

QVariant ShelfPriceRows::value(const QString& field) const {
  if (query_.eof() || !query_.hasField(field)) return {};
  const QVariant v = query_.value(field);
  if (field.compare(Materials::MATPRICE, Qt::CaseInsensitive) == 0 ||
      field.compare(data::tables::StkItems::ITEMPRICE, Qt::CaseInsensitive) == 0)
    return shelf(v.toDouble());
  return v;
}

void LabelLayout::findNothing() {
  MaterialsQu_.close();
  MaterialsQu_.setSql({QStringLiteral("SELECT * FROM MATERIALS WHERE 1 = 0")});
  MaterialsQu_.open();
}

void StockLabel::RunMatQu() { findStockItems(items(), iCoyCode, sMatCode); }

void findStockItems(data::Query& items, int coyCode, const QString& code) {
  const auto run = [&](const QString& field) {
    items.close();
    // A column name cannot be a bound parameter, so only the field is spliced in; the code itself
    // stays bound.
    items.setSql({QStringLiteral("SELECT * FROM MATERIALS"),
                  QStringLiteral("WHERE COYCODE = :iCoyCode"),
                  QStringLiteral("AND %1 = :sBarCode").arg(field)});
    items.setInteger(QStringLiteral("iCoyCode"), coyCode);
    items.setString(QStringLiteral("sBarCode"), code);
    items.open();
  };
  if (code.trimmed().isEmpty()) {
    // An empty code would meet every item without a bar code.
    items.close();
    items.setSql({QStringLiteral("SELECT * FROM MATERIALS WHERE 1 = 0")});
    items.open();
    return;
  }
  // A code that is one item's BARCODE and another's MATCODE finds the first, as MATCODE is tried
  // only when no bar code matches.
  run(Materials::BARCODE);
  if (items.isEmpty()) run(Materials::MATCODE);
}

// Call once per item: it overwrites the unturned box, so a second call would turn it again.
report::Item& LabelLayout::turn(report::Item& item) {
  const QSizeF pageSize = page.pageSize();
  const QSizeF bandSize(pageSize.width() - page.left - page.right, band().height);
  item.rect = turnedArea(item.rect, bandSize);
  item.rotation = 270;
  return item;
}

report::Item& LabelLayout::whole(report::Item& item, bool turned) {
  const double bandWidth = page.pageSize().width() - page.left - page.right;
  if (turned)
    item.rect.setWidth(std::max(item.rect.width(), band().height - item.rect.y()));
  else
    item.rect.setWidth(std::max(item.rect.width(), bandWidth - item.rect.x()));
  return item;
}

// Capping the size first keeps both clamp ranges valid. On a 27 by 29.5 band, the box (-11.6,
// 24.1, 22.5, 6.1) becomes 6.1 wide and 22.5 high; x -17.7 is raised to 0 and y 24.1 lowered to 7.
QRectF turnedArea(const QRectF& unturned, QSizeF band) {
  const double w = std::min(unturned.height(), band.width());
  const double h = std::min(unturned.width(), band.height());
  const double x = std::clamp(unturned.x() - unturned.height(), 0.0, band.width() - w);
  const double y = std::clamp(unturned.y(), 0.0, band.height() - h);
  return {x, y, w, h};
}

}  // namespace labels
