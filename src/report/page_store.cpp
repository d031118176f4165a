/*
 * Gives access by index to pages that come from a source read once, front to back. readMore takes
 * the next page, appends it to a temporary file and notes its offset; page and nextPage call it
 * for whatever has not been read yet, and load brings older pages back from the file. The number
 * of offsets is the number of pages read, and a null source_ means the report is complete.
 */
#include "report/page_store.h"

#include <QDataStream>
#include <stdexcept>

namespace report {

namespace {

void writeFont(QDataStream& s, const FontSpec& f) {
  s << f.family << f.pointSize << f.bold << f.italic << f.underline;
}

void readFont(QDataStream& s, FontSpec& f) {
  s >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline;
}

}  // namespace

// The info is taken now because readMore drops the source after the last page, while info() must
// still answer.
PageStore::PageStore(std::unique_ptr<PageSource> source, std::unique_ptr<Layout> layout)
    : source_(std::move(source)), layout_(std::move(layout)), info_(source_->info()) {}

PageStore::~PageStore() {
  source_.reset();  // a renderer goes before the layout it renders
  layout_.reset();
}

bool PageStore::readMore() {
  if (!source_) return false;
  std::optional<Page> page = source_->nextPage();
  if (!page) {
    source_.reset();
    layout_.reset();
    return false;
  }
  if (!file_.isOpen() && !file_.open())
    throw std::runtime_error("cannot make the preview's page file: " +
                             file_.errorString().toStdString());
  // load moves the file position, so each page seeks to the end before it is written.
  const qint64 at = file_.size();
  file_.seek(at);
  QDataStream s(&file_);
  s << page->number << page->size << quint32(page->items.size());
  for (const PlacedItem& i : page->items) {
    int image = -1;
    if (!i.image.isNull()) {
      // Copies of a QImage share a cacheKey, so a logo on 200 pages is held once; -1 stands for no
      // image.
      auto it = imageNumbers_.find(i.image.cacheKey());
      if (it == imageNumbers_.end()) {
        it = imageNumbers_.insert(i.image.cacheKey(), static_cast<int>(images_.size()));
        images_.push_back(i.image);
      }
      image = *it;
    }
    s << int(i.kind) << i.rect << i.text << i.value << i.format;
    writeFont(s, i.font);
    s << int(i.align) << i.rotation << i.wordWrap << i.penWidth << image << i.modules
      << i.showDigits << i.quietZones << int(i.band) << i.bandPrint;
  }
  if (s.status() != QDataStream::Ok)
    throw std::runtime_error("cannot write the preview's page file: " +
                             file_.errorString().toStdString());
  // Noted only after the status check, so a page that failed to write is not counted by ready().
  offsets_.push_back(at);
  keep(ready() - 1, std::move(*page));
  return true;
}

Page PageStore::load(int index) {
  for (const auto& [i, p] : kept_)
    if (i == index) return p;
  file_.seek(offsets_[index]);
  QDataStream s(&file_);
  Page page;
  quint32 items = 0;
  // The stream holds no field names: the reads here must follow the order and types of the writes
  // in readMore.
  s >> page.number >> page.size >> items;
  page.items.resize(items);
  for (PlacedItem& i : page.items) {
    int kind = 0, align = 0, image = -1, band = 0;
    s >> kind >> i.rect >> i.text >> i.value >> i.format;
    readFont(s, i.font);
    s >> align >> i.rotation >> i.wordWrap >> i.penWidth >> image >> i.modules >> i.showDigits >>
        i.quietZones >> band >> i.bandPrint;
    i.kind = ItemKind(kind);
    i.align = Qt::Alignment(align);
    i.band = BandKind(band);
    if (image >= 0) i.image = images_[image];
  }
  if (s.status() != QDataStream::Ok)
    throw std::runtime_error("cannot read the preview's page file: " +
                             file_.errorString().toStdString());
  return page;
}

void PageStore::keep(int index, Page page) {
  kept_.emplace_back(index, std::move(page));
  if (kept_.size() > kKept) kept_.pop_front();
}

const Page* PageStore::page(int index) {
  if (index < 0) return nullptr;
  while (index >= ready())
    if (!readMore()) return nullptr;
  for (const auto& [i, p] : kept_)
    if (i == index) return &p;
  keep(index, load(index));
  return &kept_.back().second;
}

std::optional<Page> PageStore::nextPage() {
  // Pages loaded here are not put in kept_, and cursor_ is separate from the index page() takes.
  if (cursor_ >= ready() && !readMore()) return std::nullopt;
  return load(cursor_++);
}

}  // namespace report
