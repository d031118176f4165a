#pragma once
// dbf::CdxFile: one open CDX compound index file (the "bag"): its header, its tag directory, a
// cache of decoded nodes shared by its tags, page allocation with the free list, and the
// multi-process protocol.
//
// Sharing protocol. A writer holds the CDX lock byte (cdx::kLockOffset) exclusively while it
// changes the file, flushes every dirty node before it lets go, and then bumps the big-endian
// change counter in bag header bytes 8-11. A reader holds the same byte shared while it walks the
// tree. Whoever takes the byte compares header bytes 4-11 with what it saw last and, when they
// differ, throws away every cached node and re-reads the tag directory, so another process's
// changes are never mixed with stale pages. A rollback of this process (journal.h) puts the change
// counter back to a value already seen, so the comparison alone would keep the rolled-back pages:
// the rollback epoch is checked as well. A read that finds every node it needs in the cache may
// skip the lock when the counter, read through a mapping, is the one seen (beginCachedRead): it
// then reads the tree as it was before any write still going on. In exclusive mode (the table is
// held exclusively) no lock is taken and dirty nodes stay in memory until flush().
//
// Owned by one thread at a time. The CdxTag objects live as long as the CdxFile; a tag dropped here
// or by another process stays as an object whose operations give NotFound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/cdx_node.h"
#include "dbf/file.h"
#include "dbf/file_map.h"
#include "dbf/status.h"

namespace dbf {

class CdxTag;

// What a new tag is. keyLength includes the nullable prefix byte.
struct CdxTagSpec {
  std::string name;        // up to 10 characters; stored upper case
  std::string expression;  // the key expression as typed, e.g. "coycode"
  uint32_t keyLength = 0;
  bool nullable = false;   // option 0x02, keys per invariant (7)
  uint8_t padByte = ' ';   // trailing-count pad: blank for character keys, 0 for binary
  bool candidate = false;  // option 0x04, keys per invariant (9)
};

class CdxFile {
 public:
  static Result<std::unique_ptr<CdxFile>> open(const std::filesystem::path& path, OpenMode mode);
  // A new file with no tags. InvalidArgument when it exists.
  static Result<std::unique_ptr<CdxFile>> create(const std::filesystem::path& path);

  // Flushes dirty nodes; a failure here cannot be reported, so owners call flush() first.
  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  std::string name() const { return file_->name(); }
  const std::filesystem::path& path() const { return file_->path(); }
  bool writable() const { return file_->writable(); }

  // Live tags in creation order (ascending header offset).
  std::vector<CdxTag*> tags() const;
  // Case-blind; nullptr when there is no such live tag.
  CdxTag* tag(std::string_view name) const;

  // Adds an empty tag. InvalidArgument when the name is taken or a length is out of range.
  Result<CdxTag*> addTag(const CdxTagSpec& tagSpec);
  // Drops a tag and frees its pages. NotFound when absent.
  Status dropTag(std::string_view name);
  // Empties the file to a bag with no tags (every tag object goes dead), also after a failed change
  // in exclusive mode. REQUIRES: the table is held exclusively, since other readers' pages vanish.
  Status reset();

  // Called for every tag read from the file whenever the set of tags is read again, before any of
  // its nodes is decoded: a tag another program added gets its pad byte from the owner, who knows
  // the fields.
  void onTagLoaded(std::function<void(CdxTag&)> f) { onTagLoaded_ = std::move(f); }

  // Exclusive mode: no locks and no flushing until flush() or setExclusive(false).
  // REQUIRES: the caller holds the table (and so this file) exclusively while it is on.
  Status setExclusive(bool on);
  bool exclusive() const { return exclusive_; }
  // Writes every dirty node and header, then the change counter.
  Status flush();
  // Exclusive mode, where dirty nodes wait for flush(): when the cache holds more than its budget,
  // writes what is dirty and lets go of the leaves (interior nodes, few and on every descent,
  // stay), so a batch of any size into any number of tags keeps its index in about that memory.
  // Node pointers taken before are stale afterwards (cacheEpoch moves). A failure is as a failed
  // change: the caller ends its bracket as failed.
  Status trimCache();
  // The memory trimCache() keeps nodes in (default 96 MB), which also sizes the share of a sorted
  // run merged between trims; tests make it small.
  void setCacheBudget(size_t bytes) { exclusiveBudget_ = bytes; }
  size_t cacheBudget() const { return exclusiveBudget_; }

  // Brackets for changes and for reads that must see one consistent tree; they nest. beginWrite
  // takes the lock byte (waiting), beginRead shares it; both revalidate the cache first. endWrite
  // flushes; with `ok` false it throws away the dirty nodes instead (the file keeps its last
  // flushed state).
  Status beginWrite();
  Status endWrite(bool ok);
  Status beginRead();
  Status endRead();
  // A read served from cached nodes alone, without the lock: begun only outside any bracket, in
  // shared mode, when the change counter (read through a mapping of the header page, no system
  // call) says no writer has finished since the cache was last known good. Cached nodes are then a
  // consistent tree as of before any write still going on. While it lasts node() gives an error for
  // a node not cached instead of reading the file. endCachedRead() says whether every node asked
  // for was there; when not, the caller throws the result away and reads again under beginRead().
  bool beginCachedRead();
  bool endCachedRead();

  // Bumped whenever any tree of this file may have changed shape, so cursors know to reposition.
  uint64_t generation() const { return generation_; }
  // Bumped whenever the set of tags may have changed (read again, added, dropped).
  uint64_t tagsVersion() const { return tagsVersion_; }
  // Bumped whenever cached nodes may have been let go, so a node pointer kept since is stale.
  uint64_t cacheEpoch() const { return cacheEpoch_; }
  uint32_t changeCounter() const { return counter_; }

  // --- for CdxTag and CdxCursor ---
  // The decoded node at offset. The pointer stays valid until the next begin*/flush/allocation
  // boundary of the outermost bracket; keep offsets, not pointers, across calls.
  Result<CdxNode*> node(uint32_t offset, const CdxTag& tag);
  // A fresh empty node, dirty, at a free or new page.
  Result<CdxNode*> newNode(const CdxTag& tag, uint16_t attr);
  void freeNode(uint32_t offset);
  // Points the left link of the node at `offset` at `left`. Held exclusively, a node not cached is
  // not read for it: the four bytes are written at flush, or put into the node should it be read
  // first, so a split far from the next change does not decode its neighbour.
  Status setLeftLink(uint32_t offset, uint32_t left, const CdxTag& tag);
  // Every change to a cached node goes through here, so flush() finds the dirty nodes without
  // looking at every node it holds.
  void markDirty(CdxNode* n) {
    if (!n->dirty) {
      n->dirtyAt = static_cast<uint32_t>(dirtyList_.size());
      dirtyList_.push_back(n);
    }
    n->dirty = true;
  }
  // A cached node grew or shrank: the cache's count of its memory follows.
  void recost(CdxNode* n);
  void tagHeaderChanged(CdxTag* tag);
  void bumpGeneration() { ++generation_; }
  // Forgets every clean cached node (a tag's pad byte changed, so they decode differently).
  void dropCleanNodes();
  File& file() { return *file_; }
  CdxTag& directory() { return *directory_; }
  Result<uint32_t> allocatePage();

 private:
  explicit CdxFile(std::unique_ptr<File> file);
  Status loadHeader();
  Status loadTags();
  Status revalidate();
  void dropCache();
  Status catchUpRollback();

  std::unique_ptr<File> file_;
  std::unique_ptr<CdxTag> directory_;
  std::vector<std::unique_ptr<CdxTag>> tags_;  // every tag ever seen, live or dropped
  std::function<void(CdxTag&)> onTagLoaded_;
  using Cache = std::unordered_map<uint32_t, std::unique_ptr<CdxNode>>;
  void cachePut(uint32_t offset, std::unique_ptr<CdxNode> n);
  Cache::iterator cacheErase(Cache::iterator it);
  void forgetDirty(const CdxNode* n);

  // A direct-mapped index in front of the map, by page number: a descent finds its nodes without
  // hashing. Kept in step by cachePut, cacheErase and dropCache; offset 0 (the bag header, never a
  // node) marks a free slot.
  struct Front {
    uint32_t offset = 0;
    CdxNode* node = nullptr;
  };
  static constexpr size_t kFrontSlots = 4096;
  Front& frontSlot(uint32_t offset) { return front_[(offset / cdx::kPageSize) % kFrontSlots]; }
  void clearFront();

  Cache cache_;
  std::vector<CdxNode*> dirtyList_;  // every dirty node in cache_, each once
  std::vector<Front> front_ = std::vector<Front>(kFrontSlots);
  size_t cachedBytes_ = 0;
  size_t exclusiveBudget_ = size_t(96) << 20;  // trimCache()
  std::vector<CdxTag*> dirtyHeaders_;
  std::unordered_map<uint32_t, uint32_t> leftLinks_;  // setLeftLink's, by node offset
  uint32_t freeList_ = 0;
  uint32_t counter_ = 0;
  uint8_t seenHeader_[12] = {};
  std::unique_ptr<FileMap> headerMap_;  // the header page, for beginCachedRead()
  bool cacheOnly_ = false;              // in a cached read
  bool cacheMissed_ = false;            // a node it asked for was not cached
  uint64_t fileEnd_ = 0;
  uint64_t generation_ = 0;
  uint64_t tagsVersion_ = 0;
  uint64_t cacheEpoch_ = 0;
  uint64_t rollbackEpoch_ = 0;  // dbf::rollbackEpoch() when the cache was last known good
  bool headerDirty_ = false;
  bool loaded_ = false;
  bool broken_ = false;  // a change failed in exclusive mode; cleared by reopening
  bool exclusive_ = false;
  bool writeLocked_ = false;  // shared: the lock byte held by a write, the cache revalidated
  int writeDepth_ = 0;
  int readDepth_ = 0;
};

}  // namespace dbf
