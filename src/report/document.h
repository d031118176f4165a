#pragma once
// A rendered report: pages of placed items in millimetres from the top-left of the page, with
// texts resolved, fonts resolved to installed families and barcodes encoded. Painters (preview,
// printer, PDF) and exports work from these pages alone, read one at a time through a PageSource,
// so a long report is never held whole: it streams from the renderer to a file, or is kept by
// the preview a few pages at a time.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "report/band.h"
#include "report/item.h"

namespace report {

struct PlacedItem {
  ItemKind kind = ItemKind::Text;
  QRectF rect;   // mm on the page
  QString text;  // Text: the text shown; Ean13: the 13 digits
  // A field's own value (a number stays a number for the spreadsheet); invalid otherwise.
  QVariant value;
  QString format;  // the picture the value was shown through
  FontSpec font;   // family already resolved
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  int rotation = 0;
  bool wordWrap = false;
  double penWidth = 0.2;
  QImage image;
  QString modules;  // Ean13: 95 characters '1' (bar) or '0' (space)
  bool showDigits = true;
  bool quietZones = true;
  BandKind band = BandKind::Detail;
  int bandPrint = 0;  // counts band prints through the document: items of one print share it
};

struct Page {
  int number = 0;
  QSizeF size;  // mm
  std::vector<PlacedItem> items;
};

// What a report says of itself besides its pages.
struct DocumentInfo {
  QString title;
  QString printerName;
  int copies = 1;
  bool previewMaximised = false;
};

struct Document : DocumentInfo {
  std::vector<Page> pages;
};

// A report's pages read in order, once or again from the first.
class PageSource {
 public:
  virtual ~PageSource() = default;
  // The next page, or nothing after the last.
  virtual std::optional<Page> nextPage() = 0;
  // The next nextPage() gives the first page again.
  virtual void rewind() = 0;
  // The number of pages in all, or -1 while it is not yet known.
  [[nodiscard]] virtual int pageCount() const = 0;
  [[nodiscard]] virtual DocumentInfo info() const = 0;
};

// The pages of a Document held whole (borrowed).
class DocumentPages final : public PageSource {
 public:
  explicit DocumentPages(const Document& doc) : doc_(doc) {}
  std::optional<Page> nextPage() override {
    if (next_ >= doc_.pages.size()) return std::nullopt;
    return doc_.pages[next_++];
  }
  void rewind() override { next_ = 0; }
  [[nodiscard]] int pageCount() const override { return static_cast<int>(doc_.pages.size()); }
  [[nodiscard]] DocumentInfo info() const override { return doc_; }

 private:
  const Document& doc_;
  size_t next_ = 0;
};

}  // namespace report
