#pragma once
// dbf::CdxTag: one tag of a CDX file: its header facts and the B-tree of its keys. Changes keep the
// invariants of cdx_format.h: a full node splits in two, an empty one is freed, a node that shrinks
// below a quarter page merges with its right sibling under the same parent when both fit in one
// page, and the root grows or collapses a level as needed. build() replaces the whole tree from
// sorted keys, bottom-up, writing pages straight to the file.
//
// Every change must run inside the owning file's beginWrite()/endWrite(); reads inside beginRead()
// (CdxCursor does that). Keys passed in are exactly keyLength() bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx_node.h"
#include "dbf/status.h"

namespace dbf {

class CdxFile;

class CdxTag {
 public:
  CdxTag(CdxFile& file, uint32_t headerOffset);
  CdxTag(const CdxTag&) = delete;
  CdxTag& operator=(const CdxTag&) = delete;

  const std::string& name() const { return name_; }
  const std::string& expression() const { return expression_; }
  const std::string& forExpression() const { return forExpression_; }
  uint32_t keyLength() const { return keyLen_; }
  uint8_t options() const { return options_; }
  bool nullable() const { return options_ & 0x02; }
  bool unique() const { return options_ & 0x01; }
  // A Visual FoxPro candidate (or primary) key: each key at most once (cdx_format.h (9)).
  bool candidate() const { return options_ & 0x04; }
  bool descending() const { return descending_; }
  // False when the tag was built with a collation other than MACHINE, or to ignore case.
  bool machineCollation() const { return machineCollation_; }
  bool filtered() const { return !forExpression_.empty(); }
  // The byte trailing-count compression leaves out: blank for character keys, 0 for binary keys.
  // The header does not say which a tag has; the owner sets it from the key's type (default blank).
  uint8_t padByte() const { return pad_; }
  void setPadByte(uint8_t pad);
  uint32_t headerOffset() const { return header_; }
  uint32_t root() const { return root_; }
  bool live() const { return live_; }
  CdxFile& file() const { return file_; }
  // "orders.cdx, tag ORDERID": the prefix of every message about this tag; made once, since
  // every node read passes it along.
  const std::string& where() const;

  // Adds one key. InvalidArgument when the key length is wrong.
  Status insert(std::string_view key, uint32_t recno);
  // Adds a run of keys at once: entry j is the key at keys + order[j] x keyLength() for record
  // first + order[j], and `order` ranks them by (1). Each leaf the run falls into is read once: its
  // entries and the run's that belong there are merged and packed into as many leaves as they
  // need, and its parent takes the new leaves' entries at once. Corruption when a pair is already
  // in the tag.
  Status insertRun(const uint8_t* keys, const uint32_t* order, size_t count, uint32_t first);
  // Removes one key. Corruption when the pair is not in the tag (the index is out of step).
  Status erase(std::string_view key, uint32_t recno);
  // Replaces every key. REQUIRES: `keys` holds count x keyLength() bytes ordered with `recnos` by
  // (1).
  Status build(const uint8_t* keys, const uint32_t* recnos, size_t count);

  // An estimate of how many distinct keys the tag holds, for a planner: exact for a tag of one
  // leaf; otherwise from the level above the leaves (where a key changes from one leaf to the next)
  // and a sample of the leaves where it does (how many times it changes there). Reads at most a
  // few hundred nodes. REQUIRES: inside the file's read bracket.
  Result<double> distinctKeys() const;

  // Walks every key in order and checks the invariants, the sibling chains and the interior keys.
  // `visit` (may be empty) sees each key; returning false stops the walk early with OK.
  Status check(const std::function<bool(std::string_view key, uint32_t recno)>& visit) const;

  // --- for CdxFile ---
  Status loadHeader(const uint8_t* header, std::string name);
  void setLive(bool live) { live_ = live; }
  void setRoot(uint32_t root);
  // Offsets of every node of the tree, for dropping; Corruption when the tree is damaged.
  Status collectNodes(std::vector<uint32_t>* out) const;

  // One step of a root-to-leaf descent: the node and the entry index taken in it. `node` is the
  // cached node, valid until the file's next begin*/flush boundary (cdx_file.h).
  struct PathStep {
    uint32_t offset;
    size_t index;
    CdxNode* node = nullptr;
  };
  // Descends to the leaf holding the first entry >= (key, recno) per (1). The last step's index may
  // equal the leaf's count when every key is smaller.
  Status descend(const uint8_t* key, uint32_t recno, std::vector<PathStep>* path) const;
  Status findEntry(std::string_view key, uint32_t recno, std::vector<PathStep>* path,
                   CdxNode** leaf, bool* present);
  // Descends along the first (or last) entries to the leftmost (or rightmost) leaf.
  Status descendEdge(bool last, std::vector<PathStep>* path) const;

 private:
  Status fixUp(std::vector<PathStep>& path, size_t depth);
  Status splitNode(std::vector<PathStep>& path, size_t depth);
  Status unlink(CdxNode* n);
  // insertRun's climb: the node at `depth` became the nodes `made` (itself first, then new
  // siblings in order); parents take their entries and split as often as they must.
  Status spreadUp(std::vector<PathStep>& path, size_t depth, std::vector<CdxNode*>& made);
  // Spreads an overfull interior node over as few nodes as hold its entries, itself first.
  Status splitInterior(CdxNode* n, std::vector<CdxNode*>* made);
  // Links nodes made[1..] in after made[0], before made[0]'s old right neighbour.
  Status linkSiblings(const std::vector<CdxNode*>& made, uint32_t oldRight);
  // Copies the last entry of the node at `depth` into its parent's entry; *changed says whether
  // the parent's entry was different.
  Status syncParentKeys(std::vector<PathStep>& path, size_t depth, bool* changed);

  CdxFile& file_;
  uint32_t header_;
  std::string name_, expression_, forExpression_;
  mutable std::string where_;
  uint32_t root_ = 0;
  uint32_t keyLen_ = 0;
  uint8_t options_ = 0;
  bool descending_ = false;
  bool machineCollation_ = true;
  uint8_t pad_ = ' ';
  bool live_ = true;
  std::vector<PathStep> path_;  // reused by insert and erase
  // insertRun's merged leaf entries and their packed sizes, kept between leaves.
  std::vector<uint8_t> runKeys_;
  std::vector<uint32_t> runRecnos_, runTails_, runStarts_;
  // spreadUp's scratch, kept between a run's passes: a pass per leaf otherwise allocates four
  // times.
  std::vector<uint8_t> upKeys_;
  std::vector<uint32_t> upRecnos_, upChildren_;
  std::vector<CdxNode*> upNext_;
  // The finger: after an insert that left the tree's shape as it was, path_ still leads to the
  // leaf it went into (its last index naming the entry), so a next insert of a greater entry that
  // belongs in the same leaf skips the descent. Good while the file's cache epoch holds.
  bool fingerValid_ = false;
  uint64_t fingerEpoch_ = 0;
  bool reshaped_ = false;  // set by fixUp when nodes split, merged, emptied or the root moved
};

}  // namespace dbf
