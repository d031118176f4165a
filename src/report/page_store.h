#pragma once
// The pages of a report as the preview holds them: read from their source only as far as they
// are asked for, written to a temporary file as they come and read back from it, with only the
// pages last asked for kept in memory. A preview of any length so holds a few pages, and moving
// back through it renders nothing again.
//
// The store is itself a PageSource over the whole report (reading from the source what is still
// to come), so the preview prints and exports the pages it shows.

#include <QHash>
#include <QImage>
#include <QTemporaryFile>
#include <deque>
#include <memory>
#include <vector>

#include "report/document.h"
#include "report/layout.h"

namespace report {

class PageStore final : public PageSource {
 public:
  // Reads `source`; `layout`, when given, is what it renders and is kept as long as it is read.
  // Both are let go once the last page is read.
  explicit PageStore(std::unique_ptr<PageSource> source, std::unique_ptr<Layout> layout = nullptr);
  ~PageStore() override;
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Pages read from the source so far.
  [[nodiscard]] int ready() const { return static_cast<int>(offsets_.size()); }
  [[nodiscard]] bool complete() const { return !source_; }
  // Reads one more page from the source; false once there are no more.
  bool readMore();
  // Page `index`, read from the source up to it when needed; nullptr when the report has no such
  // page. Stays valid until the next call.
  const Page* page(int index);

  // PageSource: the whole report from its first page.
  std::optional<Page> nextPage() override;
  void rewind() override { cursor_ = 0; }
  [[nodiscard]] int pageCount() const override { return complete() ? ready() : -1; }
  [[nodiscard]] DocumentInfo info() const override { return info_; }

  // Pages kept in memory besides the file.
  static constexpr size_t kKept = 8;

 private:
  void keep(int index, Page page);
  Page load(int index);

  std::unique_ptr<PageSource> source_;
  std::unique_ptr<Layout> layout_;
  DocumentInfo info_;
  QTemporaryFile file_;
  std::vector<qint64> offsets_;  // of each page in file_
  std::deque<std::pair<int, Page>> kept_;
  // Images are written once (a logo prints on every page): each is kept here and the file holds
  // its number.
  std::vector<QImage> images_;
  QHash<qint64, int> imageNumbers_;
  int cursor_ = 0;
};

}  // namespace report
