#pragma once
// The design every one-label layout shares (LabelLayout; StockLabel for a stock item): a custom
// page the size of the label stock in millimetres, margins of 1 mm left, top and right and none
// at the bottom, one detail band that prints one label per record found, nothing at all when
// none is found. The chooser sets the public fields; the record is looked up each time the
// report starts (again for a print from the preview), on the layout's own connection.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "labels/PriceTexts.h"
#include "report/data_source.h"
#include "report/layout.h"

namespace labels {

// The rows a label prints, with its price fields (`MATPRICE`, `ITEMPRICE`) given as the shelf
// price.
class ShelfPriceRows final : public report::DataSource {
 public:
  explicit ShelfPriceRows(data::Query& query) : query_(query) {}
  ShelfPrice shelf;

  void first() override { query_.first(); }
  void next() override { query_.next(); }
  [[nodiscard]] bool eof() const override { return query_.eof(); }
  [[nodiscard]] QVariant value(const QString& field) const override;
  [[nodiscard]] QStringList fieldNames() const override { return query_.fieldNames(); }

 private:
  data::Query& query_;
};

// What every one-label layout shares: the page, the public fields a chooser sets, its own
// connection and the one query its detail band prints, looked up each time the report starts.
class LabelLayout : public report::Layout {
 public:
  ~LabelLayout() override;

  int iCoyCode = 0;  // the company
  int iPrinter = 0;  // position of the chosen printer in the installed list; -1 the default
  QString sPrinter;  // name of the chosen printer; empty for the default

  [[nodiscard]] data::Query& items() { return MaterialsQu_; }

  static constexpr double kMargin = 1.0;  // mm, left, top and right

 protected:
  // `page` is width by length in mm.
  explicit LabelLayout(QSizeF page, const QString& title = QStringLiteral("Horizontal Labels"));

  // Runs on the connected query when the report starts; what it leaves open prints.
  virtual void lookUp() = 0;
  // Leaves the query open on no rows.
  void findNothing();

  [[nodiscard]] report::Band& band() { return *detail(); }
  // A text turned 270° (reading top to bottom) from the box it has unturned: the box turned a
  // quarter clockwise about its top-left corner, then moved (and cut when longer) to lie inside
  // the band, so that boxes drawn partly off the label still print on it.
  report::Item& turn(report::Item& item);
  // A code's box lengthened along its text to the band's end, so that a long code prints whole
  // where the label has room; `turned` when the box is the unturned box of a text to be turned.
  report::Item& whole(report::Item& item, bool turned);

 private:
  data::Connection conn_;
  data::Query MaterialsQu_{conn_};
  ShelfPriceRows source_{MaterialsQu_};
};

class StockLabel : public LabelLayout {
 public:
  QString sMatCode;  // the item to print: its bar code or its item code

  // Finds the company's items whose BARCODE is sMatCode, else the one whose MATCODE is;
  // exact and case-sensitive. An empty code finds nothing.
  void RunMatQu();

 protected:
  using LabelLayout::LabelLayout;
  void lookUp() override { RunMatQu(); }
};

// Opens `items` on company `coyCode`'s items whose BARCODE is `code`, else on the one whose MATCODE
// is; exact and case-sensitive. An empty code finds nothing.
void findStockItems(data::Query& items, int coyCode, const QString& code);

// The area on the band of a text turned as StockLabel::turn says.
[[nodiscard]] QRectF turnedArea(const QRectF& unturned, QSizeF band);

}  // namespace labels
