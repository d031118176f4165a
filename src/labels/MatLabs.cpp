#include "labels/MatLabs.h"

#include <algorithm>

#include "data/company.h"
#include "data/tables/BarCodes.h"
#include "data/tables/Materials.h"
#include "labels/LabelElements.h"
#include "labels/PriceTexts.h"
#include "labels/StockLabel.h"
#include "report/data_source.h"
#include "report/text_metrics.h"

namespace labels {

namespace BarCodes = data::tables::BarCodes;
namespace Materials = data::tables::Materials;

namespace {

constexpr double kBand = 27.0;

// Where the elements of each label of a band stand (mm from the band's top-left).
struct Place {
  QRectF code, description, symbol, price;
};

// The right label's description and price reached 11 mm past the page's right edge, so its
// price printed off the sheet: both end at the band's edge, the price after its symbol.
constexpr double kBandWidth = 220.0 - 15.0 - 7.0;
const Place kPlaces[TMaterialsLabelForm::kAcross] = {
    {{4.2, 1.1, 20.4, 5.0},
     {4.2, 6.3, 59.5, 4.5},
     {4.2, 12.7, 27.8, 12.2},
     {34.9, 16.7, 28.8, 7.9}},
    {{76.2, 1.6, 20.4, 5.0},
     {76.2, 6.3, 59.5, 4.5},
     {76.2, 12.7, 27.8, 11.9},
     {106.9, 16.7, 28.8, 7.9}},
    {{149.8, 1.6, 20.4, 5.0},
     {149.8, 6.3, kBandWidth - 149.8, 4.5},
     {149.8, 12.7, 26.7, 11.6},
     {149.8 + 26.7 + 1.0, 16.7, kBandWidth - (149.8 + 26.7 + 1.0), 7.9}},
};

// The price's size: the design's 16 pt, smaller for a price that would not fit its box (a price
// of 1,234.50 ran into the symbol beside it).
double pricePoints(const QString& text, const QRectF& box) {
  report::FontSpec f = report::boldFont(16);
  while (f.pointSize > 8 && report::textWidthMm(text, report::resolveFont(f)) > box.width())
    f.pointSize -= 1;
  return f.pointSize;
}

// The queue as the band sees it: the band moves the query itself through its three rows, and
// the engine moves it one row on after each band.
class QueueRows final : public report::DataSource {
 public:
  explicit QueueRows(data::Query& q) : q_(q) {}
  void first() override { q_.first(); }
  void next() override {
    if (!q_.eof()) q_.next();
  }
  [[nodiscard]] bool eof() const override { return q_.eof(); }
  [[nodiscard]] QVariant value(const QString& field) const override {
    if (q_.eof() || field.compare(BarCodes::BARCODE, Qt::CaseInsensitive) != 0) return {};
    return q_.value(BarCodes::BARCODE);
  }
  [[nodiscard]] QStringList fieldNames() const override { return {BarCodes::BARCODE}; }

 private:
  data::Query& q_;
};

}  // namespace

struct TMaterialsLabelForm::Position {
  report::Item* code;
  report::Item* description;
  report::Item* symbol;
  report::Item* price;
};

TMaterialsLabelForm::TMaterialsLabelForm() : rows_(std::make_unique<QueueRows>(BarCodeQu_)) {
  page.size = {220.0, 323.0};
  page.left = 15;
  page.top = 7;
  page.right = 7;
  page.bottom = 0;
  reportTitle = QStringLiteral("Horizontal Labels");
  printIfEmpty = false;
  previewMaximised = true;
  setDataSource(rows_.get());
  report::Band& band = addDetail(kBand);
  const SymbolStyle digitsOnly{.textSize = 8, .bold = true};
  for (const Place& at : kPlaces) {
    Position p;
    p.code = &band.addText(at.code, {}, report::boldFont(11));
    p.description = &band.addText(at.description, {}, report::plainFont(8));
    p.symbol = &symbolElement(band, at.symbol, digitsOnly);
    p.symbol->field.clear();  // set for each label as the band prints
    p.price = &band.addText(at.price, {}, report::boldFont(16), Qt::AlignRight | Qt::AlignTop);
    positions_.push_back(p);
  }
  band.beforePrint = [this](report::PrintContext&) { return beforeBand(); };
  beforeReport = [this] {
    LabelSize = SheetKind::LC30;
    found_.clear();
    printedRows_->clear();
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    shelf_ = company ? ShelfPrice::of(*company) : ShelfPrice{};
    BarCodeQu_.close();
    // Live, so each row's record number is known: the caller takes out exactly what printed.
    BarCodeQu_.setLive(true);
    BarCodeQu_.setSql({QStringLiteral("SELECT * FROM BARCODES"),
                       QStringLiteral("WHERE COYCODE = :iCoyCode"),
                       QStringLiteral("ORDER BY BARCODE")});
    BarCodeQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    BarCodeQu_.open();
  };
}

TMaterialsLabelForm::~TMaterialsLabelForm() = default;

// Each of the band's three labels prints its own queue row; labels past the queue's end stay
// blank. The band leaves the query on its last row, which the engine then moves past.
bool TMaterialsLabelForm::beforeBand() {
  for (int i = 0; i < kAcross; ++i) {
    Position& p = positions_[static_cast<size_t>(i)];
    if (i > 0) {
      BarCodeQu_.next();
      if (BarCodeQu_.eof()) {
        for (int j = i; j < kAcross; ++j) fill(positions_[static_cast<size_t>(j)], std::nullopt);
        break;
      }
    }
    printedRows_->push_back(BarCodeQu_.recno());
    fill(p, lookUp(BarCodeQu_.asString(BarCodes::BARCODE)));
  }
  return true;
}

const std::optional<TMaterialsLabelForm::Found>& TMaterialsLabelForm::lookUp(const QString& code) {
  if (auto it = found_.constFind(code); it != found_.constEnd()) return *it;
  findStockItems(MaterialsQu_, iCoyCode, code);
  std::optional<Found> item;
  if (!MaterialsQu_.isEmpty())
    item =
        Found{MaterialsQu_.asString(Materials::MATCODE), MaterialsQu_.asString(Materials::MATDESC),
              MaterialsQu_.asString(Materials::BARCODE),
              shelf_(MaterialsQu_.asFloat(Materials::MATPRICE))};
  MaterialsQu_.close();
  return *found_.insert(code, std::move(item));
}

void TMaterialsLabelForm::fill(Position& p, const std::optional<Found>& item) {
  p.code->text = item ? item->code : QString();
  p.description->text = item ? item->description : QString();
  p.price->text = item ? maskPrice(item->price) : QString();
  p.price->font.pointSize = pricePoints(p.price->text, p.price->rect);
  p.symbol->text = item ? item->barCode : QString();
  p.symbol->visible = item && !item->barCode.isEmpty();
}

}  // namespace labels
