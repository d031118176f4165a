/*
 * Turns a layout and its data source into pages, advancing one master row at a time. PageRenderer
 * creates the Renderer on the first request and calls step() until a finished page waits in the
 * queue, so one step may yield no page or several. A row goes through row(), detailAndSubs() and
 * runSub() to printBand(), which decides on page breaks and hands the band to place(). The current
 * rows, page number, y position and column are shared state, so footers, cursor moves and page
 * ends have to keep their order.
 */
#include "report/renderer.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "common/format.h"
#include "report/ean13.h"
#include "report/text_metrics.h"

namespace report {

namespace {

// Needs a 0 or # and no d, m or y in either case: "#,##0.00" passes, "d mmmm yyyy" does not.
bool isNumericPicture(const QString& f) {
  if (!f.contains(u'0') && !f.contains(u'#')) return false;
  for (QChar c : f)
    if (c == u'd' || c == u'm' || c == u'y' || c == u'D' || c == u'M' || c == u'Y') return false;
  return true;
}

// Pixels over dots per metre give metres, and times 1000 millimetres: 96 pixels at the fallback
// resolution come to 25.4 mm.
QSizeF imageSizeMm(const QImage& image) {
  // BMP files often carry no resolution; read them at the usual 96 dots per inch.
  const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
  const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
  return {image.width() / dpmX * 1000.0, image.height() / dpmY * 1000.0};
}

DocumentInfo infoOf(const Layout& l) {
  DocumentInfo i;
  i.title = l.reportTitle;
  i.printerName = l.printerName;
  i.copies = l.copies;
  i.previewMaximised = l.previewMaximised;
  return i;
}

}  // namespace

// A null under a numeric picture is shown as a formatted zero; under any other picture it becomes
// empty text.
QString formatValue(const QVariant& v, const QString& format) {
  if (!v.isValid() || v.isNull())
    return isNumericPicture(format) ? common::formatFloat(format, 0.0) : QString();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return format.isEmpty() ? common::shortDate(v.toDate())
                              : common::formatDate(format, v.toDate());
    case QMetaType::QDateTime:
      return format.isEmpty() ? common::shortDate(v.toDateTime().date())
                              : common::formatDate(format, v.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float:
      return common::formatFloat(format, v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      // An integer without a picture keeps its plain digits, whereas a floating-point value goes
      // through formatFloat() even then.
      return format.isEmpty() ? v.toString() : common::formatFloat(format, v.toDouble());
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return v.toString();
  }
}

// Holds a single run. The stage only moves forward, so rendering again takes a new object, which
// is why rewind() simply drops this one.
class Renderer {
 public:
  explicit Renderer(Layout& layout) : l_(layout) {}
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Reads one row of the data source (or does the start or the end of the run) and returns
  // false once the run has ended. Pages finished meanwhile wait in done().
  bool step();
  std::deque<Page>& done() { return done_; }
  [[nodiscard]] const DocumentInfo& info() const { return info_; }

 private:
  using Row = PrintContext::RowRef;
  using Rows = std::vector<const Row*>;

  static Row snapshot(const DataSource& s);
  PrintContext context(Band* band, const Rows& rows, int rowNumber) const;
  void printBand(Band* band, const Rows& rows, int rowNumber, bool flows);
  void placeFixed(Band* band, double y);
  double measure(const Band& band, const PrintContext& ctx) const;
  void place(const Band& band, const PrintContext& ctx, double x, double y);
  void runSub(SubDetail& sub, const Rows& masterRows);
  void detailAndSubs(int rowNumber);
  void begin();
  void row();
  void end();
  void startPage();
  void endPage();
  void finishRow();

  enum class Stage { Start, Rows, Finished };

  Layout& l_;
  DocumentInfo info_;
  Stage stage_ = Stage::Start;
  DataSource* src_ = nullptr;
  Page page_;              // the page being filled
  std::deque<Page> done_;  // finished pages not yet taken
  int pages_ = 0;          // pages started
  // False until the first band that really prints, so the first page is opened as late as
  // possible.
  bool onPage_ = false;
  // Top of the next band in mm from the page's upper edge, or of the open row of columns while
  // col_ is above 0.
  double y_ = 0;
  double bodyBottom_ = 0;
  // Set by printBand() but not by the page's headers, so an over-tall first band does not leave
  // behind a page of headers only.
  bool bodyUsed_ = false;
  int col_ = 0;
  double rowHeight_ = 0;
  // Counts placings over the whole run. Items of one placing share the number, and startPage()
  // reads it to learn whether a header printed.
  int bandPrints_ = 0;
  QDate date_;
  // Group footers print only after the next row has overwritten cur_, so prev_ keeps the row they
  // belong to.
  Row cur_, prev_;
  std::vector<QVariant> keys_;
  int n_ = 0;
  Rows pageRows_;  // the rows page headers and footers see
};

// Copies the values out, so the row can still be read after the source has moved on.
PrintContext::RowRef Renderer::snapshot(const DataSource& s) {
  Row r;
  r.fields = s.fieldNames();
  r.values.reserve(r.fields.size());
  for (const QString& f : r.fields) r.values.push_back(s.value(f));
  return r;
}

PrintContext Renderer::context(Band* band, const Rows& rows, int rowNumber) const {
  PrintContext c;
  c.rows_ = rows;
  c.band_ = band;
  c.page_ = pages_;
  c.rowNumber_ = rowNumber;
  c.printDate_ = date_;
  return c;
}

// A 10 mm band with a stretching item at 6 mm whose text takes 9 mm measures max(10, 6 + 9) = 15
// mm. A computed stretching text is evaluated here and again in place(), so its function should
// not count its calls.
double Renderer::measure(const Band& band, const PrintContext& ctx) const {
  double h = band.height;
  for (const auto& item : band.items()) {
    if (!item->visible || !item->stretch || item->kind != ItemKind::Text) continue;
    QString text = item->compute           ? item->compute(ctx)
                   : item->field.isEmpty() ? item->text
                                           : formatValue(ctx.value(item->field), item->format);
    const double th = textHeightMm(text, resolveFont(item->font), item->rect.width(), true);
    h = std::max(h, item->rect.top() + std::max(item->rect.height(), th));
  }
  return h;
}

// The print number rises even when no item ends up on the page, so a band with nothing visible
// still takes its height.
void Renderer::place(const Band& band, const PrintContext& ctx, double x, double y) {
  Page& page = page_;
  const int print = ++bandPrints_;
  for (const auto& item : band.items()) {
    if (!item->visible) continue;
    PlacedItem p;
    p.kind = item->kind;
    p.rect = item->rect.translated(x, y);
    p.band = band.kind();
    p.bandPrint = print;
    p.penWidth = item->penWidth;
    p.rotation = item->rotation;
    p.align = item->align;
    p.wordWrap = item->wordWrap;
    p.font = resolveFont(item->font);
    if (item->kind == ItemKind::Text || item->kind == ItemKind::Ean13) {
      if (item->compute) {
        p.text = item->compute(ctx);
      } else if (!item->field.isEmpty()) {
        p.value = ctx.value(item->field);
        p.format = item->format;
        p.text = formatValue(p.value, item->format);
      } else {
        p.text = item->text;
      }
    }
    if (item->kind == ItemKind::Text && item->stretch) {
      const double th = textHeightMm(p.text, p.font, p.rect.width(), true);
      p.rect.setHeight(std::max(p.rect.height(), th));
    } else if (item->kind == ItemKind::Ean13) {
      p.modules = ean13Modules(p.text.trimmed());
      if (p.modules.isEmpty()) continue;  // not an EAN-13 number: no symbol
      p.text = ean13Digits(p.text.trimmed());
      p.showDigits = item->showDigits;
      p.quietZones = item->quietZones;
    } else if (item->kind == ItemKind::Image) {
      if (item->image.isNull()) continue;
      p.image = item->image;
      // Stretch keeps the item's own rectangle. The other fits use the image's natural size, so it
      // may reach beyond that rectangle.
      if (item->fit != ImageFit::Stretch) {
        const QSizeF s = imageSizeMm(item->image);
        QRectF r(p.rect.topLeft(), s);
        if (item->fit == ImageFit::Centre) r.moveCenter(p.rect.center());
        p.rect = r;
      }
    }
    page.items.push_back(std::move(p));
  }
}

// Neither tests the fit nor moves y_; the caller does that. A band refused by a hook leaves
// bandPrints_ as it was.
void Renderer::placeFixed(Band* band, double y) {
  if (!band || !band->enabled) return;
  PrintContext ctx = context(band, pageRows_, 0);
  if (band->printWhen && !band->printWhen(ctx)) return;
  if (band->beforePrint && !band->beforePrint(ctx)) return;
  place(*band, ctx, l_.page.left, y);
  if (band->afterPrint) band->afterPrint(ctx);
}

void Renderer::startPage() {
  const QSizeF size = l_.page.pageSize();
  page_ = Page();
  page_.number = ++pages_;
  page_.size = size;
  onPage_ = true;
  bodyUsed_ = false;
  y_ = l_.page.top;
  // The footer's declared height is reserved whether or not it prints. On a 297 mm page with a 10
  // mm margin and a 12 mm footer the body ends at 275 mm.
  bodyBottom_ = size.height() - l_.page.bottom - (l_.pageFooter() ? l_.pageFooter()->height : 0);
  // Page header, then the title on the first page, then the column header.
  Band* bands[] = {l_.pageHeader(), pages_ == 1 ? l_.title() : nullptr, l_.columnHeader()};
  for (Band* b : bands) {
    // An unchanged count after placeFixed() means the band was skipped, so it takes no height and
    // the next one moves up.
    const int n = bandPrints_;
    if (!b) continue;
    placeFixed(b, y_);
    if (bandPrints_ != n) y_ += b->height;
  }
}

// The open row of columns is closed first so that the next page starts at column 0. The footer
// sees whatever pageRows_ points to at this moment.
void Renderer::endPage() {
  finishRow();
  if (Band* f = l_.pageFooter()) placeFixed(f, page_.size.height() - l_.page.bottom - f->height);
  onPage_ = false;
  done_.push_back(std::move(page_));
}

// With col_ at 0 no row is open, so calling this after printBand() has closed a full row changes
// nothing.
void Renderer::finishRow() {
  if (col_ == 0) return;
  y_ += rowHeight_;
  col_ = 0;
  rowHeight_ = 0;
}

// A band that is disabled or refused by a hook returns before finishRow(), and so leaves an open
// row of columns undisturbed.
void Renderer::printBand(Band* band, const Rows& rows, int rowNumber, bool flows) {
  if (!band || !band->enabled) return;
  PrintContext ctx = context(band, rows, rowNumber);
  if (band->printWhen && !band->printWhen(ctx)) return;
  if (band->beforePrint && !band->beforePrint(ctx)) return;
  const double h = measure(*band, ctx);
  const int columns = std::max(1, l_.page.columns);
  flows = flows && columns > 1;
  if (!flows) finishRow();
  if (!onPage_) startPage();
  // Breaks are considered only at the first column, which keeps a row of columns on one page. The
  // 1e-9 absorbs rounding: with bodyBottom_ at 275, a 20 mm band at 255 stays and one at 260 moves
  // on.
  if (col_ == 0 && bodyUsed_ && (band->startNewPage || y_ + h > bodyBottom_ + 1e-9)) {  // (1)
    endPage();
    startPage();
  }
  // The context was made before a possible break; without this, a band moved to page 2 would
  // compute its items with page 1.
  ctx.page_ = pages_;
  double x = l_.page.left;
  if (flows) {
    const QSizeF size = l_.page.pageSize();
    const double width = size.width() - l_.page.left - l_.page.right;
    // With 190 mm between the margins, 3 columns and a 5 mm gap, each is (190 - 10) / 3 = 60 mm
    // wide, and col_ 2 starts 130 mm from the left margin.
    const double colWidth = (width - l_.page.columnGap * (columns - 1)) / columns;
    x += col_ * (colWidth + l_.page.columnGap);
  }
  place(*band, ctx, x, y_);
  bodyUsed_ = true;
  if (flows) {
    rowHeight_ = std::max(rowHeight_, h);
    if (++col_ == columns) finishRow();
  } else {
    y_ += h;
  }
  if (band->afterPrint) band->afterPrint(ctx);
}

// Puts its own row in front of the enclosing ones, so each nested level sees its row first and the
// master row last.
void Renderer::runSub(SubDetail& sub, const Rows& masterRows) {
  if (!sub.band.enabled) return;
  PrintContext openCtx = context(&sub.band, masterRows, 0);
  DataSource* src = sub.open ? sub.open(openCtx) : nullptr;
  if (!src) return;
  src->first();
  Rows rows = masterRows;
  if (src->eof()) {
    if (!sub.printIfEmpty) return;
    // An empty row takes the front place so that the bands find the same list shape as with data.
    // Nested sub-details are not run for it.
    const Row empty;
    rows.insert(rows.begin(), &empty);
    printBand(sub.header(), rows, 0, false);
    printBand(&sub.band, rows, 1, true);
    printBand(sub.footer(), rows, 0, false);
    return;
  }
  Row row;
  rows.insert(rows.begin(), &row);
  int n = 0;
  while (!src->eof()) {
    // The list holds a pointer to row, so assigning it refreshes what the bands and nested
    // sub-details see.
    row = snapshot(*src);
    if (n == 0) printBand(sub.header(), rows, 0, false);
    printBand(&sub.band, rows, ++n, true);
    for (const auto& child : sub.children()) runSub(*child, rows);
    src->next();
  }
  printBand(sub.footer(), rows, n, false);
}

void Renderer::detailAndSubs(int rowNumber) {
  const Rows rows{&cur_};
  printBand(l_.detail(), rows, rowNumber, true);
  for (const auto& sub : l_.subDetails()) runSub(*sub, rows);
}

void Renderer::begin() {
  date_ = l_.printDate.isValid() ? l_.printDate : QDate::currentDate();
  info_ = infoOf(l_);
  if (l_.beforeReport) l_.beforeReport();

  // Asked for only after beforeReport has run, so that code can still set up the source.
  src_ = l_.dataSource();
  if (src_) src_->first();
  pageRows_ = {&cur_};
  keys_.assign(l_.groups().size(), QVariant());
  // An empty source without printIfEmpty ends the run with no page, while a layout with no source
  // prints its detail once as row 1. An empty source with printIfEmpty goes on to end(), which
  // makes at least one page.
  if (src_ && src_->eof() && !l_.printIfEmpty) {
    stage_ = Stage::Finished;
  } else if (!src_) {
    detailAndSubs(1);
    end();
  } else {
    stage_ = Stage::Rows;
  }
}

void Renderer::row() {
  const auto& groups = l_.groups();
  cur_ = snapshot(*src_);
  pageRows_ = {&cur_};
  // The outermost group whose key changed; every group inside it changes too.
  size_t changed = groups.size();
  // The loop runs on after a change is found, because keys_ must be current in every group for the
  // next row.
  for (size_t g = 0; g < groups.size(); ++g) {
    const QVariant key = groups[g]->key(context(nullptr, {&cur_}, n_ + 1));
    // With groups by year and month, going from January 2023 to January 2024 sets changed to 0, so
    // the month breaks too although its key is equal. On the first row n_ is 0 and every group
    // opens.
    if (changed == groups.size() && (n_ == 0 || key != keys_[g])) changed = g;
    keys_[g] = key;
  }
  if (n_ > 0) {
    // Footers close from the innermost group outwards and belong to the previous row. Page headers
    // and footers printed meanwhile must see that row too, hence the switch of pageRows_ and back.
    pageRows_ = {&prev_};
    for (size_t g = groups.size(); g-- > changed;)
      printBand(groups[g]->footer(), {&prev_}, n_, false);
    pageRows_ = {&cur_};
  }
  for (size_t g = changed; g < groups.size(); ++g)
    printBand(groups[g]->header(), {&cur_}, n_ + 1, false);
  detailAndSubs(++n_);
  prev_ = cur_;
}

void Renderer::end() {
  if (src_) {
    pageRows_ = {&prev_};
    if (n_ > 0)
      for (size_t g = l_.groups().size(); g-- > 0;)
        printBand(l_.groups()[g]->footer(), {&prev_}, n_, false);
  }
  printBand(l_.summary(), pageRows_, n_, false);
  // Guarantees a page even when every band was absent or declined to print.
  if (!onPage_) startPage();
  endPage();
  stage_ = Stage::Finished;
}

// True means that the run moved on, not that a page is ready. The step that finishes the run still
// returns true, and only the next call returns false.
bool Renderer::step() {
  switch (stage_) {
    case Stage::Start:
      begin();
      break;
    case Stage::Rows:
      if (src_->eof()) {
        end();
      } else {
        row();
        src_->next();
      }
      break;
    case Stage::Finished:
      return false;
  }
  return true;
}

PageRenderer::PageRenderer(Layout& layout) : layout_(layout) {}
PageRenderer::~PageRenderer() = default;

std::optional<Page> PageRenderer::nextPage() {
  if (!run_) run_ = std::make_unique<Renderer>(layout_);
  auto& done = run_->done();
  while (done.empty() && run_->step()) {
  }
  if (done.empty()) {
    // The count is known only once the run is exhausted; until then it is -1. rewind() leaves it,
    // so a later run can still report it.
    count_ = taken_;
    return std::nullopt;
  }
  Page p = std::move(done.front());
  done.pop_front();
  ++taken_;
  return p;
}

void PageRenderer::rewind() {
  run_.reset();
  taken_ = 0;
}

DocumentInfo PageRenderer::info() const { return run_ ? run_->info() : infoOf(layout_); }

Document render(Layout& layout) {
  PageRenderer pages(layout);
  Document doc;
  while (std::optional<Page> p = pages.nextPage()) doc.pages.push_back(std::move(*p));
  // Assigns only the DocumentInfo base and leaves the collected pages alone.
  static_cast<DocumentInfo&>(doc) = pages.info();
  return doc;
}

}  // namespace report
