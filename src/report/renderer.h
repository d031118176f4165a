#pragma once
// Runs a layout over its data into pages of placed items (layout.h tells the order of bands).
//
// Placement rules:
//  (1) a band that does not fit above the page footer starts a new page, unless it is the first
//      thing below the page's headers (a band taller than the page then runs off its foot);
//  (2) a band's height is its declared height, grown to hold each stretching memo in full;
//  (3) with PageSetup::columns > 1 the detail and sub-detail bands fill a row of columns left to
//      right before moving down; any other band starts below the tallest band of the row;
//  (4) before-print code runs before the band is measured, so it may change what is measured;
//      computed items are evaluated after any page break, so they see the page they print on.

#include <memory>

#include "report/document.h"
#include "report/layout.h"

namespace report {

class Renderer;

// A layout rendered a page at a time, reading its data source only as far as the page asked
// for needs: the preview shows the first page while the rest are still to come, and a PDF or
// export writes each page as it comes. The layout (and its data) must outlive this object and
// must not be rendered by anything else meanwhile. rewind() renders again from the first row,
// running beforeReport again.
class PageRenderer final : public PageSource {
 public:
  explicit PageRenderer(Layout& layout);
  ~PageRenderer() override;
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  std::optional<Page> nextPage() override;
  void rewind() override;
  [[nodiscard]] int pageCount() const override { return count_; }
  [[nodiscard]] DocumentInfo info() const override;

 private:
  Layout& layout_;
  std::unique_ptr<Renderer> run_;
  int taken_ = 0;
  int count_ = -1;
};

// Every page at once: runs layout.beforeReport, then reads the data source from its first row.
// The layout's bands and their code run on the calling (GUI) thread. A layout may be rendered
// again (for a print after a preview); each render starts from the first row.
[[nodiscard]] Document render(Layout& layout);

// A field value as a band shows it through `format` (see Band::addField).
[[nodiscard]] QString formatValue(const QVariant& value, const QString& format);

}  // namespace report
