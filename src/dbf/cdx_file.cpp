#include "dbf/cdx_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "dbf/cdx_tag.h"
#include "dbf/journal.h"

namespace dbf {

using namespace cdx;

namespace {

// Decoded nodes kept before the cache is emptied at the next outer bracket.
constexpr size_t kMaxCachedBytes = size_t(256) << 20;

std::string upperName(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string directoryKey(std::string_view name) {
  std::string key = upperName(name).substr(0, kTagNameLen);
  key.resize(kTagNameLen, ' ');
  return key;
}

// The header a new tag (or a new bag) gets.
void formatHeader(uint8_t* h, uint32_t root, uint32_t keyLen, uint8_t options,
                  std::string_view expr) {
  std::memset(h, 0, kHeaderSize);
  putLE32(h + kHdrRoot, root);
  putLE16(h + kHdrKeyLen, static_cast<uint16_t>(keyLen));
  h[kHdrOptions] = options;
  h[kHdrSignature] = 1;
  // As FoxPro lays it out: the key expression at 0 with its NUL, then an empty FOR expression.
  putLE16(h + kHdrForPos, static_cast<uint16_t>(expr.size() + 1));
  putLE16(h + kHdrForLen, 1);
  putLE16(h + kHdrKeyPos, 0);
  putLE16(h + kHdrKeyExprLen, static_cast<uint16_t>(expr.size() + 1));
  std::memcpy(h + kHdrExprPool, expr.data(), expr.size());
}

}  // namespace

CdxFile::CdxFile(std::unique_ptr<File> file)
    : file_(std::move(file)),
      directory_(std::make_unique<CdxTag>(*this, 0)),
      rollbackEpoch_(rollbackEpoch()) {}

CdxFile::~CdxFile() {
  if (writable() && writeDepth_ == 0) (void)flush();
}

Result<std::unique_ptr<CdxFile>> CdxFile::open(const std::filesystem::path& path, OpenMode mode) {
  auto f = File::open(path, mode);
  if (!f.ok()) return f.status();
  std::unique_ptr<CdxFile> cdx(new CdxFile(std::move(*f)));
  DBF_RETURN_IF_ERROR(cdx->beginRead());
  return cdx->endRead().ok() ? Result<std::unique_ptr<CdxFile>>(std::move(cdx))
                             : Result<std::unique_ptr<CdxFile>>(Status::IOError("unlock"));
}

namespace {

Status writeEmptyBag(File& f, uint32_t counter) {
  uint8_t page[kHeaderSize + kPageSize];
  formatHeader(page, kHeaderSize, kTagNameLen, kOptCompact | kOptCompound | kOptBag, "");
  putBE32(page + kHdrCounter, counter);
  CdxNode dir;
  dir.attr = kAttrRoot | kAttrLeaf;
  dir.keyLen = kTagNameLen;
  encodeNode(dir, ' ', page + kHeaderSize);
  DBF_RETURN_IF_ERROR(f.truncate(0));
  return f.write(0, page, sizeof page);
}

}  // namespace

Status CdxFile::reset() {
  broken_ = false;  // nothing of the old trees survives, so nothing half-done can be written
  DBF_RETURN_IF_ERROR(beginWrite());
  dropCache();
  Status st = writeEmptyBag(*file_, counter_ + 1);
  freeList_ = 0;
  loaded_ = false;
  if (st.ok()) st = revalidate();
  Status end = endWrite(st.ok());
  return st.ok() ? end : st;
}

Result<std::unique_ptr<CdxFile>> CdxFile::create(const std::filesystem::path& path) {
  auto f = File::create(path);
  if (!f.ok()) return f.status();
  DBF_RETURN_IF_ERROR(writeEmptyBag(**f, 0));
  std::unique_ptr<CdxFile> cdx(new CdxFile(std::move(*f)));
  DBF_RETURN_IF_ERROR(cdx->beginRead());
  DBF_RETURN_IF_ERROR(cdx->endRead());
  return cdx;
}

std::vector<CdxTag*> CdxFile::tags() const {
  std::vector<CdxTag*> out;
  for (const auto& t : tags_)
    if (t->live()) out.push_back(t.get());
  return out;
}

CdxTag* CdxFile::tag(std::string_view name) const {
  std::string tagSpec = upperName(name);
  for (const auto& t : tags_)
    if (t->live() && t->name() == tagSpec) return t.get();
  return nullptr;
}

Status CdxFile::loadHeader() {
  uint8_t h[kHeaderSize];
  DBF_RETURN_IF_ERROR(file_->readExact(0, h, kHeaderSize));
  auto size = file_->size();
  if (!size.ok()) return size.status();
  fileEnd_ = (*size + kPageSize - 1) / kPageSize * kPageSize;
  std::memcpy(seenHeader_, h, sizeof seenHeader_);
  freeList_ = getLE32(h + kHdrFree);
  if (freeList_ == kNone) freeList_ = 0;
  counter_ = getBE32(h + kHdrCounter);
  return directory_->loadHeader(h, "(directory)");
}

Status CdxFile::loadTags() {
  std::vector<std::pair<uint32_t, std::string>> found;
  Status st = directory_->check([&](std::string_view key, uint32_t offset) {
    std::string name(key);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    found.emplace_back(offset, upperName(name));
    return found.size() <= 10000;
  });
  DBF_RETURN_IF_ERROR(st);
  std::sort(found.begin(), found.end());
  ++tagsVersion_;
  for (auto& t : tags_) t->setLive(false);
  for (auto& [offset, name] : found) {
    if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kHeaderSize > fileEnd_)
      return Status::Corruption(this->name() + ": tag " + name + " has its header at offset " +
                                std::to_string(offset) + ", outside the file");
    uint8_t h[kHeaderSize];
    DBF_RETURN_IF_ERROR(file_->readExact(offset, h, kHeaderSize));
    CdxTag* tag = nullptr;
    for (auto& t : tags_)
      if (t->name() == name && t->headerOffset() == offset) tag = t.get();
    if (!tag) {
      tags_.push_back(std::make_unique<CdxTag>(*this, offset));
      tag = tags_.back().get();
    }
    DBF_RETURN_IF_ERROR(tag->loadHeader(h, name));
    tag->setLive(true);
    if (onTagLoaded_) onTagLoaded_(*tag);
  }
  return Status::OK();
}

namespace {

// The memory a cached node takes: its vectors as allocated, the node and the map's entry.
uint32_t costOf(const CdxNode& n) {
  return static_cast<uint32_t>(sizeof(CdxNode) + 64 + n.keys.capacity() + n.onFile.capacity() +
                               4 * (n.recnos.capacity() + n.children.capacity()));
}

}  // namespace

void CdxFile::recost(CdxNode* n) {
  const uint32_t cost = costOf(*n);
  cachedBytes_ += cost;
  cachedBytes_ -= n->cacheCost;
  n->cacheCost = cost;
}

void CdxFile::forgetDirty(const CdxNode* n) {
  // By its place, not by a search: a batch that frees and reuses many pages calls this for each.
  if (!n->dirty) return;
  CdxNode* last = dirtyList_.back();
  dirtyList_[n->dirtyAt] = last;
  last->dirtyAt = n->dirtyAt;
  dirtyList_.pop_back();
}

void CdxFile::cachePut(uint32_t offset, std::unique_ptr<CdxNode> n) {
  n->cacheCost = costOf(*n);
  cachedBytes_ += n->cacheCost;
  auto& slot = cache_[offset];
  if (slot) {
    cachedBytes_ -= slot->cacheCost;
    forgetDirty(slot.get());
  }
  if (n->dirty) {
    n->dirtyAt = static_cast<uint32_t>(dirtyList_.size());
    dirtyList_.push_back(n.get());
  }
  slot = std::move(n);
  frontSlot(offset) = {offset, slot.get()};
}

CdxFile::Cache::iterator CdxFile::cacheErase(Cache::iterator it) {
  cachedBytes_ -= it->second->cacheCost;
  forgetDirty(it->second.get());
  Front& f = frontSlot(it->first);
  if (f.offset == it->first) f = Front();
  return cache_.erase(it);
}

void CdxFile::clearFront() { std::fill(front_.begin(), front_.end(), Front()); }

void CdxFile::dropCache() {
  ++cacheEpoch_;
  clearFront();
  dirtyList_.clear();
  leftLinks_.clear();
  cache_.clear();
  cachedBytes_ = 0;
  dirtyHeaders_.clear();
  headerDirty_ = false;
  ++generation_;
}

Status CdxFile::revalidate() {
  uint8_t h[sizeof seenHeader_];
  DBF_RETURN_IF_ERROR(file_->readExact(0, h, sizeof h));
  if (loaded_ && std::memcmp(h + 4, seenHeader_ + 4, 8) == 0) return Status::OK();
  dropCache();
  loaded_ = false;
  DBF_RETURN_IF_ERROR(loadHeader());
  DBF_RETURN_IF_ERROR(loadTags());
  loaded_ = true;
  if (!headerMap_) {
    // Without a mapping every read takes the lock, as before.
    auto m = FileMap::map(*file_, cdx::kPageSize);
    if (m.ok()) headerMap_ = std::move(*m);
  }
  return Status::OK();
}

void CdxFile::dropCleanNodes() {
  ++cacheEpoch_;
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->second->dirty ? std::next(it) : cacheErase(it);
  ++generation_;
}

Status CdxFile::catchUpRollback() {
  if (rollbackEpoch_ == rollbackEpoch()) return Status::OK();
  rollbackEpoch_ = rollbackEpoch();
  // Shared, dirty nodes exist only inside a write bracket: they were made by the save that was
  // undone. Held alone, they may also hold earlier changes not yet written (a batch's keys), which
  // the undo did not put anywhere: dropping them in silence would leave the file without them.
  const bool unwritten = exclusive_ && (!dirtyList_.empty() || !dirtyHeaders_.empty() ||
                                        headerDirty_ || !leftLinks_.empty());
  dropCache();
  loaded_ = false;
  broken_ = unwritten;
  Status st =
      exclusive_ ? revalidate() : Status::OK();  // shared: the caller revalidates under lock
  if (st.ok() && unwritten)
    st = Status::Corruption(name() +
                            ": changes not yet written were lost when a save was undone; reindex "
                            "the table");
  return st;
}

Status CdxFile::beginRead() {
  if (readDepth_ == 0 && writeDepth_ == 0) DBF_RETURN_IF_ERROR(catchUpRollback());
  if (readDepth_++ > 0 || writeDepth_ > 0 || exclusive_) return Status::OK();
  Status st = file_->lock(kLockOffset, 1, LockKind::kShared);
  if (!st.ok()) {
    --readDepth_;
    return st;
  }
  if (cachedBytes_ > kMaxCachedBytes) dropCache();
  st = revalidate();
  if (!st.ok()) (void)endRead();
  return st;
}

bool CdxFile::beginCachedRead() {
  if (exclusive_ || readDepth_ > 0 || writeDepth_ > 0 || !loaded_ || broken_ || !headerMap_ ||
      rollbackEpoch_ != rollbackEpoch())
    return false;
  uint8_t now[8];
  const uint8_t* h = headerMap_->data();
  if (!headerMap_->guard([&] { std::memcpy(now, h + 4, 8); })) return false;
  // A torn read of a counter being bumped differs from the one seen: the locked path then runs.
  if (std::memcmp(now, seenHeader_ + 4, 8) != 0) return false;
  cacheOnly_ = true;
  cacheMissed_ = false;
  readDepth_ = 1;
  return true;
}

bool CdxFile::endCachedRead() {
  cacheOnly_ = false;
  readDepth_ = 0;
  return !cacheMissed_;
}

Status CdxFile::endRead() {
  if (readDepth_ == 0) return Status::OK();
  if (--readDepth_ > 0 || writeDepth_ > 0 || exclusive_) return Status::OK();
  return file_->unlock(kLockOffset, 1);
}

Status CdxFile::beginWrite() {
  if (!writable()) return Status::InvalidArgument(name() + ": opened read-only");
  if (readDepth_ == 0 && writeDepth_ == 0) DBF_RETURN_IF_ERROR(catchUpRollback());
  if (broken_)
    return Status::Corruption(name() + ": an earlier change failed half-way; reindex the table");
  if (writeDepth_++ > 0) return Status::OK();
  if (exclusive_) {
    Status st = trimCache();
    if (!st.ok()) --writeDepth_;
    return st;
  }
  Status st = file_->lock(kLockOffset, 1, LockKind::kExclusive);
  if (!st.ok()) {
    --writeDepth_;
    return st;
  }
  st = revalidate();
  if (!st.ok()) {
    --writeDepth_;
    (void)file_->unlock(kLockOffset, 1);
  }
  writeLocked_ = st.ok();
  return st;
}

Status CdxFile::trimCache() {
  if (!exclusive_ || cachedBytes_ <= exclusiveBudget_) return Status::OK();
  DBF_RETURN_IF_ERROR(flush());
  ++cacheEpoch_;
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->second->leaf() ? cacheErase(it) : std::next(it);
  ++generation_;
  return Status::OK();
}

Status CdxFile::endWrite(bool ok) {
  if (writeDepth_ == 0 || --writeDepth_ > 0) return Status::OK();
  Status st;
  if (ok) {
    if (!exclusive_) st = flush();
    if (!st.ok()) {
      // Nodes whose write failed must not stay cached as if on file, for the next change to
      // write: the save puts back what reached the file, and the tree is read afresh.
      dropCache();
      loaded_ = false;
    }
  } else if (exclusive_) {
    // Unflushed changes of earlier calls are mixed with the half-done one: keep none of it and
    // refuse further writes, so the stale file is reindexed rather than patched.
    dropCache();
    broken_ = true;
  } else {
    // Throw away what was half done; the file still holds the last flushed state.
    dropCache();
    loaded_ = false;
    st = revalidate();
  }
  if (!exclusive_) {
    writeLocked_ = false;
    Status un = file_->unlock(kLockOffset, 1);
    if (st.ok()) st = un;
  }
  return st;
}

Status CdxFile::setExclusive(bool on) {
  if (on == exclusive_) return Status::OK();
  if (on) {
    DBF_RETURN_IF_ERROR(beginRead());
    DBF_RETURN_IF_ERROR(endRead());
    exclusive_ = true;
    // A batch fills the cache to its budget: the map sized for that once, not rehashed as it
    // grows (a node costs a kilobyte and more). Given back when the batch ends.
    cache_.reserve(std::min(exclusiveBudget_ / 1024, size_t{1} << 17));
    return Status::OK();
  }
  Status st = flush();
  exclusive_ = false;
  // Shared, every change another process makes clears the map: only as many buckets as it holds.
  cache_.rehash(0);
  return st;
}

Result<CdxNode*> CdxFile::node(uint32_t offset, const CdxTag& tag) {
  Front& f = frontSlot(offset);
  CdxNode* known = f.offset == offset ? f.node : nullptr;
  if (!known) {
    auto it = cache_.find(offset);
    if (it != cache_.end()) {
      known = it->second.get();
      f = {offset, known};
    }
  }
  if (!known && cacheOnly_) {
    cacheMissed_ = true;
    return Status::NotFound(tag.where() + ": node at offset " + std::to_string(offset) +
                            " is not cached");
  }
  if (known) {
    if (known->keyLen != tag.keyLength())
      return Status::Corruption(tag.where() + ": node at offset " + std::to_string(offset) +
                                " belongs to another tag");
    return known;
  }
  if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kPageSize > fileEnd_)
    return Status::Corruption(tag.where() + ": node pointer " + std::to_string(offset) +
                              " is outside the file");
  uint8_t page[kPageSize];
  DBF_RETURN_IF_ERROR(file_->readExact(offset, page, kPageSize));
  auto n = std::make_unique<CdxNode>();
  DBF_RETURN_IF_ERROR(
      decodeNode(page, offset, tag.keyLength(), tag.padByte(), n.get(), tag.where()));
  if (!exclusive_) n->onFile.assign(page, page + kPageSize);
  if (!leftLinks_.empty()) {
    if (auto link = leftLinks_.find(offset); link != leftLinks_.end()) {
      n->left = link->second;
      n->dirty = true;
      leftLinks_.erase(link);
    }
  }
  CdxNode* p = n.get();
  cachePut(offset, std::move(n));
  return p;
}

Result<uint32_t> CdxFile::allocatePage() {
  if (freeList_ != 0) {
    uint32_t page = freeList_;
    if (page % kPageSize != 0 || page < kHeaderSize || page + kPageSize > fileEnd_)
      return Status::Corruption(name() + ": free list points at offset " + std::to_string(page));
    uint8_t next[4];
    auto it = cache_.find(page);
    if (it != cache_.end() && it->second->keyLen == 0) {
      putLE32(next, it->second->left);  // a freed page still in memory keeps its link in `left`
      cacheErase(it);
    } else {
      DBF_RETURN_IF_ERROR(file_->readExact(page, next, 4));
    }
    freeList_ = getLE32(next) == kNone ? 0 : getLE32(next);
    headerDirty_ = true;
    return page;
  }
  uint32_t page = static_cast<uint32_t>(fileEnd_);
  fileEnd_ += kPageSize;
  return page;
}

Result<CdxNode*> CdxFile::newNode(const CdxTag& tag, uint16_t attr) {
  auto off = allocatePage();
  if (!off.ok()) return off.status();
  auto n = std::make_unique<CdxNode>();
  n->offset = *off;
  n->attr = attr;
  n->keyLen = tag.keyLength();
  n->pad = tag.padByte();
  n->dirty = true;
  CdxNode* p = n.get();
  cachePut(*off, std::move(n));
  ++generation_;
  return p;
}

Status CdxFile::setLeftLink(uint32_t offset, uint32_t left, const CdxTag& tag) {
  const Front& f = frontSlot(offset);
  const bool cached = f.offset == offset || cache_.count(offset);
  if (!exclusive_ || cached || cacheOnly_) {
    auto n = node(offset, tag);
    if (!n.ok()) return n.status();
    (*n)->left = left;
    markDirty(*n);
    return Status::OK();
  }
  if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kPageSize > fileEnd_)
    return Status::Corruption(tag.where() + ": node pointer " + std::to_string(offset) +
                              " is outside the file");
  leftLinks_[offset] = left;
  return Status::OK();
}

void CdxFile::freeNode(uint32_t offset) {
  leftLinks_.erase(offset);
  // A freed page stays in the cache as a keyLen-0 marker holding the free-list link, written at
  // flush as the link followed by zero bytes (8).
  auto n = std::make_unique<CdxNode>();
  n->offset = offset;
  n->keyLen = 0;
  n->left = freeList_;
  n->dirty = true;
  cachePut(offset, std::move(n));
  freeList_ = offset;
  headerDirty_ = true;
  ++generation_;
}

void CdxFile::tagHeaderChanged(CdxTag* tag) {
  if (std::find(dirtyHeaders_.begin(), dirtyHeaders_.end(), tag) == dirtyHeaders_.end())
    dirtyHeaders_.push_back(tag);
}

Status CdxFile::flush() {
  if (!writable()) return Status::OK();
  if (readDepth_ == 0 && writeDepth_ == 0) DBF_RETURN_IF_ERROR(catchUpRollback());
  bool any = headerDirty_ || !dirtyHeaders_.empty() || !leftLinks_.empty();
  std::vector<CdxNode*> dirty = dirtyList_;
  any = any || !dirty.empty();
  if (!any) return Status::OK();
  std::sort(dirty.begin(), dirty.end(),
            [](const CdxNode* a, const CdxNode* b) { return a->offset < b->offset; });
  // Pages in offset order, contiguous ones in one write, all told to a save's journal at once.
  // Under the write lock the pages' bytes on file are known where kept, and so is the header
  // (revalidated when the lock was taken): the journal is handed them rather than reading them.
  const bool knowing = !exclusive_ && writeLocked_;
  // Not zeroed first: encodeNode and the freed pages' markers clear each page they fill.
  const auto pages = std::make_unique_for_overwrite<uint8_t[]>(dirty.size() * kPageSize);
  const auto olds =
      std::make_unique_for_overwrite<uint8_t[]>(knowing ? dirty.size() * kPageSize : 0);
  std::vector<File::Run> runs;
  bool lastKnown = false;
  for (size_t i = 0; i < dirty.size(); ++i) {
    const CdxNode* n = dirty[i];
    uint8_t* page = pages.get() + i * kPageSize;
    if (n->keyLen == 0) {
      std::memset(page, 0, kPageSize);
      putLE32(page, n->left);
    } else {
      encodeNode(*n, n->pad, page);
    }
    const bool known = knowing && n->onFile.size() == kPageSize;
    uint8_t* old = known ? olds.get() + i * kPageSize : nullptr;
    if (known) std::memcpy(old, n->onFile.data(), kPageSize);
    if (!runs.empty() && runs.back().offset + runs.back().size == n->offset && known == lastKnown)
      runs.back().size += kPageSize;
    else
      runs.push_back({n->offset, page, kPageSize, old});
    lastKnown = known;
  }
  // Left links of nodes not read (setLeftLink).
  std::vector<std::array<uint8_t, 4>> links;
  links.reserve(leftLinks_.size());
  for (const auto& [offset, left] : leftLinks_) {
    putLE32(links.emplace_back().data(), left);
    runs.push_back({offset + 4, links.back().data(), 4});
  }
  // Then the tags' new roots, and last the free list and change counter.
  std::vector<std::array<uint8_t, 4>> roots(dirtyHeaders_.size());
  for (size_t i = 0; i < dirtyHeaders_.size(); ++i) {
    putLE32(roots[i].data(), dirtyHeaders_[i]->root());
    runs.push_back({dirtyHeaders_[i]->headerOffset(), roots[i].data(), 4});
  }
  uint8_t h[8];
  putLE32(h, freeList_);
  putBE32(h + 4, counter_ + 1);
  uint8_t oldHeader[8];
  std::memcpy(oldHeader, seenHeader_ + kHdrFree, 8);
  runs.push_back({kHdrFree, h, 8, knowing ? oldHeader : nullptr});
  DBF_RETURN_IF_ERROR(file_->writeRuns(runs));
  ++counter_;
  for (size_t i = 0; i < dirty.size(); ++i) {
    CdxNode* n = dirty[i];
    n->dirty = false;
    if (n->keyLen == 0) continue;
    if (exclusive_) {
      if (!n->onFile.empty()) std::vector<uint8_t>().swap(n->onFile);
      n->patchable = false;
    } else {
      n->onFile.assign(pages.get() + i * kPageSize, pages.get() + (i + 1) * kPageSize);
      n->wroteOnFile();
    }
    if (n->cacheCost != costOf(*n)) recost(n);
  }
  dirtyList_.clear();
  dirtyHeaders_.clear();
  leftLinks_.clear();
  // The freed pages' markers are on file now; they were all dirty.
  for (CdxNode* n : dirty)
    if (n->keyLen == 0) {
      auto it = cache_.find(n->offset);
      if (it != cache_.end() && it->second.get() == n) cacheErase(it);
    }
  std::memcpy(seenHeader_ + 4, h, 8);
  headerDirty_ = false;
  return Status::OK();
}

Result<CdxTag*> CdxFile::addTag(const CdxTagSpec& tagSpec) {
  if (tagSpec.name.empty() || tagSpec.name.size() > kTagNameLen)
    return Status::InvalidArgument(name() + ": tag name '" + tagSpec.name +
                                   "' must be 1 to 10 chars");
  if (tagSpec.keyLength == 0 || tagSpec.keyLength > kMaxKeyLen)
    return Status::InvalidArgument(name() + ", tag " + tagSpec.name + ": key length " +
                                   std::to_string(tagSpec.keyLength) + " is not 1 to 240");
  if (tagSpec.expression.size() > 400)
    return Status::InvalidArgument(name() + ", tag " + tagSpec.name + ": expression too long");
  if (tag(tagSpec.name))
    return Status::InvalidArgument(name() + ": tag " + tagSpec.name + " exists");
  // Two contiguous pages for the header, then the root leaf, all at the end of the file.
  uint32_t header = static_cast<uint32_t>(fileEnd_);
  fileEnd_ += kHeaderSize;
  auto rootOff = allocatePage();
  if (!rootOff.ok()) return rootOff.status();
  uint8_t h[kHeaderSize];
  const uint8_t options = kOptCompact | kOptCompound | (tagSpec.nullable ? kOptNullable : 0) |
                          (tagSpec.candidate ? kOptCandidate : 0);
  formatHeader(h, *rootOff, tagSpec.keyLength, options, tagSpec.expression);
  DBF_RETURN_IF_ERROR(file_->write(header, h, kHeaderSize));
  tags_.push_back(std::make_unique<CdxTag>(*this, header));
  CdxTag* t = tags_.back().get();
  DBF_RETURN_IF_ERROR(t->loadHeader(h, upperName(tagSpec.name)));
  t->setPadByte(tagSpec.padByte);
  auto root = std::make_unique<CdxNode>();
  root->offset = *rootOff;
  root->attr = kAttrRoot | kAttrLeaf;
  root->keyLen = tagSpec.keyLength;
  root->pad = tagSpec.padByte;

  root->dirty = true;
  cachePut(*rootOff, std::move(root));
  std::string key = directoryKey(tagSpec.name);
  DBF_RETURN_IF_ERROR(directory_->insert(key, header));
  ++generation_;
  ++tagsVersion_;
  return t;
}

Status CdxFile::dropTag(std::string_view tagName) {
  CdxTag* t = tag(tagName);
  if (!t) return Status::NotFound(name() + ": no tag " + std::string(tagName));
  std::vector<uint32_t> nodes;
  // A damaged tree keeps its pages: better a few lost pages than freeing one that is still in use.
  if (t->collectNodes(&nodes).ok())
    for (uint32_t off : nodes) freeNode(off);
  freeNode(t->headerOffset());
  freeNode(t->headerOffset() + kPageSize);
  DBF_RETURN_IF_ERROR(directory_->erase(directoryKey(t->name()), t->headerOffset()));
  t->setLive(false);
  ++generation_;
  ++tagsVersion_;
  return Status::OK();
}

}  // namespace dbf
