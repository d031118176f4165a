#pragma once
// dbf::CdxCursor: ordered access to one tag: first, last, next, prior, seeks and a forward range.
// The cursor remembers its key and record number, so when the tree changed under it (a write
// through this process, or another process's write seen at the next read) it finds its place again
// by that pair: the bookmark. An entry removed meanwhile leaves the cursor between its neighbours.
//
// Keys run in stored (ascending) order even for a descending tag; the caller reverses if it must.
// Seek keys shorter than the tag's key length: seek() pads them with the tag's pad byte (blank for
// character keys), seekNearest() and seekPrefix() compare only the bytes given.
//
// The tag (and its file) must outlive the cursor. key() is valid until the cursor moves.

#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/status.h"

namespace dbf {

class CdxTag;
struct CdxNode;

class CdxCursor {
 public:
  explicit CdxCursor(CdxTag& tag) : tag_(tag) {}

  CdxTag& tag() const { return tag_; }

  // Each call returns true when the cursor stands on an entry afterwards (for seeks: on a match)
  // and false at the end, with valid() telling whether it still stands on some entry.
  Result<bool> first();
  Result<bool> last();
  Result<bool> next();
  Result<bool> prior();
  // First entry whose key equals `key`.
  Result<bool> seek(std::string_view key);
  // First entry whose key is >= `key` (soft seek); false only past the last key.
  Result<bool> seekNearest(std::string_view key);
  // First entry whose key begins with `prefix`; the cursor stays at the nearest entry otherwise.
  Result<bool> seekPrefix(std::string_view prefix);
  // The entry (key, recno) itself; false leaves the cursor on the next entry after it.
  Result<bool> seekBookmark(std::string_view key, uint32_t recno);
  // Positions on the first key >= low and makes next() stop after the keys whose first high.size()
  // bytes are <= high.
  Result<bool> range(std::string_view low, std::string_view high);
  void clearRange() { hasHigh_ = false; }

  // Moves forward over the entries after the current one in its leaf, at most `max` and none past
  // the range's end, writing their record numbers to `out`; the cursor stands on the last one.
  // Returns how many: 0 when the leaf has none left (next() goes on to the next leaf) or the tree
  // changed since the cursor last moved. For walks that want record numbers a leaf at a time.
  // REQUIRES: the caller holds the file's read bracket (cdx_file.h).
  size_t nextInLeaf(uint32_t* out, size_t max);
  bool valid() const { return valid_; }
  std::string_view key() const { return key_; }
  uint32_t recno() const { return recno_; }

 private:
  Result<bool> locate(std::string_view key, uint8_t fill, uint32_t recno);
  Result<bool> edge(bool last);
  Result<bool> step(bool forward);
  Result<bool> stepFrom(uint32_t leaf, size_t index, bool forward);
  Result<bool> settle(uint32_t leaf, size_t index);
  bool beyondHigh() const;

  CdxTag& tag_;
  bool valid_ = false;
  std::string key_;
  uint32_t recno_ = 0;
  uint32_t leaf_ = 0;
  size_t index_ = 0;
  uint64_t generation_ = 0;
  bool hasHigh_ = false;
  std::string high_;
};

}  // namespace dbf
