/*
 * Walks the entries of one CDX tag in key order along its chain of leaves. The position is a copy
 * of the entry (key and record number) plus its leaf, its index there and the file generation it
 * was read at. Seeks go through locate, which descends the tree and lets settle take the entry;
 * steps go through stepFrom, which trusts leaf and index only while the generation is unchanged.
 * The private helpers take no lock themselves and rely on the bracket their caller opened.
 */
#include "dbf/cdx_cursor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbf/cdx_file.h"
#include "dbf/cdx_tag.h"

namespace dbf {

using namespace cdx;

namespace {

// More sibling hops over empty leaves than this means the chain loops.
constexpr size_t kMaxHops = 1 << 22;

// Holds the file's read bracket for one cursor call.
class ReadScope {
 public:
  // The bracket may fail to open, so callers must test status() before reading a node.
  explicit ReadScope(CdxFile& f) : f_(f), st_(f.beginRead()) {}
  ~ReadScope() {
    if (st_.ok()) (void)f_.endRead();  // an unlock failure leaves nothing to repair here
  }
  const Status& status() const { return st_; }

 private:
  CdxFile& f_;
  Status st_;
};

}  // namespace

// Runs `body` over one consistent tree: from cached nodes without the lock when the file allows
// (CdxFile::beginCachedRead), else, or when a node was not cached, again under the read lock. A
// body that missed a node changed no position of the cursor (positions move only once a node is
// in hand), so running it again is safe.
template <class Body>
Result<bool> readBracket(CdxTag& tag, Body body) {
  CdxFile& f = tag.file();
  if (f.beginCachedRead()) {
    Result<bool> r = tag.live() ? body() : Result<bool>(Status::NotFound(tag.where() + ": no such tag"));
    // False means the cached pass cannot be used: its result is dropped, errors included, and the
    // body runs again under the lock.
    if (f.endCachedRead()) return r;
  }
  ReadScope scope(f);
  if (!scope.status().ok()) return scope.status();
  if (!tag.live()) return Status::NotFound(tag.where() + ": no such tag");
  return body();
}

// A macro because it must declare the scope in the caller's block, holding the lock to the end of
// that block, and return from the caller on failure.
#define CURSOR_READ_SCOPE()                        \
  ReadScope scope(tag_.file());                    \
  if (!scope.status().ok()) return scope.status(); \
  if (!tag_.live()) return Status::NotFound(tag_.where() + ": no such tag")

// Compares only as many bytes as the bound has, so a bound AB keeps ABZ and drops AC. An empty
// bound excludes nothing.
bool CdxCursor::beyondHigh() const {
  return hasHigh_ && std::memcmp(key_.data(), high_.data(), high_.size()) > 0;
}

// Takes the entry at `index`, or the first one further right when `index` is past the leaf's end:
// with 5 entries, index 5 becomes index 0 of the next leaf that has any. At the end of the chain
// only valid_ changes; the old key and record number stay.
Result<bool> CdxCursor::settle(uint32_t leaf, size_t index) {
  CdxFile& f = tag_.file();
  for (size_t hops = 0;; ++hops) {
    if (hops > kMaxHops) return Status::Corruption(tag_.where() + ": the leaf chain loops");
    auto n = f.node(leaf, tag_);
    if (!n.ok()) return n.status();
    if (!(*n)->leaf())
      return Status::Corruption(tag_.where() + ": node at offset " + std::to_string(leaf) +
                                " stands in the leaf chain but is not a leaf");
    if (index < (*n)->count()) {
      key_.assign(reinterpret_cast<const char*>((*n)->key(index)), tag_.keyLength());
      recno_ = (*n)->recnos[index];
      leaf_ = leaf;
      index_ = index;
      generation_ = f.generation();
      valid_ = true;
      return true;
    }
    if ((*n)->right == kNone) {
      valid_ = false;
      return false;
    }
    leaf = (*n)->right;
    index = 0;
  }
}

// Goes to the first entry at or after (key, recno). Entries with equal keys are ordered by record
// number, so fill 0 with recno 0 lands before all entries that start with `key`: with key length
// 4, AB is sought as AB and two zero bytes.
Result<bool> CdxCursor::locate(std::string_view key, uint8_t fill, uint32_t recno) {
  if (key.size() > tag_.keyLength())
    return Status::InvalidArgument(tag_.where() + ": search key of " + std::to_string(key.size()) +
                                   " bytes is longer than the key length " +
                                   std::to_string(tag_.keyLength()));
  std::string k(key);
  k.resize(tag_.keyLength(), static_cast<char>(fill));
  std::vector<CdxTag::PathStep> path;
  DBF_RETURN_IF_ERROR(tag_.descend(reinterpret_cast<const uint8_t*>(k.data()), recno, &path));
  return settle(path.back().offset, path.back().index);
}

Result<bool> CdxCursor::edge(bool last) {
  std::vector<CdxTag::PathStep> path;
  DBF_RETURN_IF_ERROR(tag_.descendEdge(last, &path));
  auto got = settle(path.back().offset, path.back().index);
  if (!got.ok() || !last || *got) return got;
  // The rightmost leaf was empty (a foreign file): walk left for the last entry.
  auto n = tag_.file().node(path.back().offset, tag_);
  if (!n.ok()) return n.status();
  if ((*n)->left == kNone) return false;
  leaf_ = (*n)->left;
  index_ = 0;
  // An empty key makes stepFrom skip its order check, which would otherwise compare with an entry
  // that is not the neighbour.
  key_.clear();
  return stepFrom((*n)->left, kNone, false);
}

// Moves one entry from (leaf, index). Going back, index kNone stands for the place after the
// leaf's last entry.
Result<bool> CdxCursor::stepFrom(uint32_t leaf, size_t index, bool forward) {
  CdxFile& f = tag_.file();
  auto n = f.node(leaf, tag_);
  if (!n.ok()) return n.status();
  // Within one node the index only moves one way; only a hop to a sibling can loop, so only hops
  // check that the keys keep their order.
  if (forward && index + 1 < (*n)->count()) {
    auto got = settle(leaf, index + 1);
    if (got.ok() && *got && beyondHigh()) valid_ = false;
    return got.ok() ? Result<bool>(valid_) : got;
  }
  if (!forward && index != kNone && index > 0 && index <= (*n)->count())
    return settle(leaf, index - 1);
  // Saved before settle overwrites them, for the order check after a hop.
  const std::string oldKey = key_;
  const uint32_t oldRec = recno_;
  auto ordered = [&]() -> Result<bool> {
    if (oldKey.size() == tag_.keyLength()) {
      int c =
          compareEntry(reinterpret_cast<const uint8_t*>(key_.data()), recno_,
                       reinterpret_cast<const uint8_t*>(oldKey.data()), oldRec, tag_.keyLength());
      // An equal entry is an error too. Going forward from key AB, record 7, record 9 of the same
      // key is fine, while record 7 or 3 means the chain led back.
      if (forward ? c <= 0 : c >= 0)
        return Status::Corruption(tag_.where() + ": keys out of order near offset " +
                                  std::to_string(leaf_) + " (a loop in the leaf chain?); reindex");
    }
    if (forward && beyondHigh()) valid_ = false;
    return valid_;
  };
  if (forward) {
    auto got = settle(leaf, index + 1);
    if (!got.ok() || !*got) return got;
    return ordered();
  }
  for (size_t hops = 0;; ++hops) {
    if (hops > kMaxHops) return Status::Corruption(tag_.where() + ": the leaf chain loops");
    auto n = f.node(leaf, tag_);
    if (!n.ok()) return n.status();
    const size_t count = (*n)->count();
    // In a leaf of 5 entries this gives 5, so entry 4 is taken; an empty leaf gives 0 and the walk
    // goes on to the left.
    if (index == kNone) index = count;
    if (index > 0 && index <= count) {
      auto got = settle(leaf, index - 1);
      if (!got.ok() || !*got) return got;
      return ordered();
    }
    if ((*n)->left == kNone) {
      valid_ = false;
      return false;
    }
    leaf = (*n)->left;
    index = kNone;
  }
}

// Copies record numbers following the position, within the current leaf only, and moves the cursor
// to the last one copied. From index 2 with max 4 it gives entries 3 to 6 and stands on 6. Zero
// does not mean the end of the tag: the leaf may be used up or the tree changed, and next() has to
// decide.
size_t CdxCursor::nextInLeaf(uint32_t* out, size_t max) {
  if (!valid_ || generation_ != tag_.file().generation() || !tag_.live()) return 0;
  auto n = tag_.file().node(leaf_, tag_);
  if (!n.ok()) return 0;
  const CdxNode& node = **n;
  size_t i = index_ + 1, k = 0;
  for (; k < max && i < node.count(); ++i, ++k) {
    if (hasHigh_ && std::memcmp(node.key(i), high_.data(), high_.size()) > 0) break;
    out[k] = node.recnos[i];
  }
  if (k > 0) {
    index_ = i - 1;
    key_.assign(reinterpret_cast<const char*>(node.key(index_)), tag_.keyLength());
    recno_ = node.recnos[index_];
  }
  return k;
}

Result<bool> CdxCursor::step(bool forward) {
  if (!valid_) return false;
  if (generation_ == tag_.file().generation()) return stepFrom(leaf_, index_, forward);
  // The tree changed: find our place again by the bookmark.
  const std::string oldKey = key_;
  const uint32_t oldRec = recno_;
  // If our entry is gone, this lands on the one that followed it. With B deleted from A, B, C,
  // next() must return C without stepping again, while prior() steps left from C to A.
  auto at = locate(oldKey, 0, oldRec);
  if (!at.ok()) return at;
  const bool same = *at && key_ == oldKey && recno_ == oldRec;
  if (forward) {
    if (same) return stepFrom(leaf_, index_, true);
    if (*at && beyondHigh()) valid_ = false;
    return valid_;
  }
  // Nothing is left at or after the old place, so the entry before it is the last one.
  if (!*at) return edge(true);
  return stepFrom(leaf_, index_, false);
}

// Starts at the tag's first entry, not at the low end of a range(), which is not kept.
Result<bool> CdxCursor::first() {
  CURSOR_READ_SCOPE();
  auto got = edge(false);
  if (got.ok() && *got && beyondHigh()) valid_ = false;
  return got.ok() ? Result<bool>(valid_) : got;
}

Result<bool> CdxCursor::last() {
  CURSOR_READ_SCOPE();
  return edge(true);
}

Result<bool> CdxCursor::next() {
  return readBracket(tag_, [&] { return step(true); });
}

Result<bool> CdxCursor::prior() {
  CURSOR_READ_SCOPE();
  return step(false);
}

Result<bool> CdxCursor::seek(std::string_view key) {
  std::string full(key);
  // Padded with the tag's own pad byte, as the whole key must match. After a miss the result is
  // false, but the cursor may stand on the next larger entry.
  if (full.size() < tag_.keyLength()) full.resize(tag_.keyLength(), char(tag_.padByte()));
  return readBracket(tag_, [&]() -> Result<bool> {
    auto got = locate(full, 0, 0);
    if (!got.ok() || !*got) return got;
    return key_ == full;
  });
}

Result<bool> CdxCursor::seekNearest(std::string_view key) {
  return readBracket(tag_, [&] { return locate(key, 0, 0); });
}

Result<bool> CdxCursor::seekPrefix(std::string_view prefix) {
  return readBracket(tag_, [&]() -> Result<bool> {
    auto got = locate(prefix, 0, 0);
    if (!got.ok() || !*got) return got;
    return key_.compare(0, prefix.size(), prefix) == 0;
  });
}

Result<bool> CdxCursor::seekBookmark(std::string_view key, uint32_t recno) {
  CURSOR_READ_SCOPE();
  // A short key would be filled with zero bytes and could never equal the stored entry it came
  // from.
  if (key.size() != tag_.keyLength())
    return Status::InvalidArgument(tag_.where() + ": a bookmark needs a whole key");
  auto got = locate(key, 0, recno);
  if (!got.ok() || !*got) return got;
  return key_ == key && recno_ == recno;
}

// Stands on the first entry at or after `low`; false when none lies within the bound. Both ends
// work as prefixes, so AB to AB covers each key starting with AB. The bound stays in force for
// later forward steps.
Result<bool> CdxCursor::range(std::string_view low, std::string_view high) {
  hasHigh_ = true;
  high_.assign(high.substr(0, tag_.keyLength()));
  {
    CURSOR_READ_SCOPE();
    auto got = locate(low, 0, 0);
    if (!got.ok() || !*got) return got;
  }
  if (beyondHigh()) valid_ = false;
  return valid_;
}

}  // namespace dbf
