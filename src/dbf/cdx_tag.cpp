#include "dbf/cdx_tag.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "dbf/cdx_file.h"

namespace dbf {

using namespace cdx;

namespace {

// Deeper than any real tree; a longer descent is a loop. 1 M short keys take 4 levels, but keys of
// 159 bytes and more leave an interior node room for two entries, and such trees of many keys run
// to several dozen levels.
constexpr size_t kMaxDepth = 128;
// A node below this many bytes looks for a sibling to merge with.
constexpr size_t kMergeBelow = kPageSize / 4;

std::string trimmed(const uint8_t* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && (s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

CdxTag::CdxTag(CdxFile& file, uint32_t headerOffset) : file_(file), header_(headerOffset) {}

const std::string& CdxTag::where() const {
  if (where_.empty())
    where_ = file_.name() + ", tag " + (header_ == 0 ? std::string("directory") : name_);
  return where_;
}

void CdxTag::setPadByte(uint8_t pad) {
  if (pad == pad_) return;
  pad_ = pad;
  file_.dropCleanNodes();
}

void CdxTag::setRoot(uint32_t root) {
  root_ = root;
  fingerValid_ = false;
  file_.tagHeaderChanged(this);
}

Status CdxTag::loadHeader(const uint8_t* h, std::string name) {
  name_ = std::move(name);
  where_.clear();
  root_ = getLE32(h + kHdrRoot);
  keyLen_ = getLE16(h + kHdrKeyLen);
  options_ = h[kHdrOptions];
  descending_ = getLE16(h + kHdrDescending) != 0;
  machineCollation_ = h[kHdrIgnoreCase] == 0;
  for (uint32_t i = 0; i < kHdrCollationLen; ++i)
    if (h[kHdrCollation + i] != 0) machineCollation_ = false;
  if (keyLen_ == 0 || keyLen_ > kMaxKeyLen)
    return Status::Corruption(where() + ": key length " + std::to_string(keyLen_) + " at offset " +
                              std::to_string(header_ + kHdrKeyLen));
  auto expr = [&](uint32_t posAt, uint32_t lenAt, std::string* out) {
    uint32_t pos = getLE16(h + posAt), len = getLE16(h + lenAt);
    if (pos + len > kHeaderSize - kHdrExprPool) return false;
    *out = trimmed(h + kHdrExprPool + pos, len);
    return true;
  };
  if (!expr(kHdrKeyPos, kHdrKeyExprLen, &expression_) ||
      !expr(kHdrForPos, kHdrForLen, &forExpression_))
    return Status::Corruption(where() + ": expression outside the header at offset " +
                              std::to_string(header_));
  return Status::OK();
}

Status CdxTag::descend(const uint8_t* key, uint32_t recno, std::vector<PathStep>* path) const {
  path->clear();
  uint32_t off = root_;
  for (size_t depth = 0;; ++depth) {
    if (depth >= kMaxDepth)
      return Status::Corruption(where() + ": the tree loops back on itself below offset " +
                                std::to_string(root_));
    auto n = file_.node(off, *this);
    if (!n.ok()) return n.status();
    const CdxNode& node = **n;
    size_t lo = 0, hi = node.count();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (compareEntry(node.key(mid), node.recnos[mid], key, recno, keyLen_) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (node.leaf()) {
      path->push_back({off, lo, *n});
      return Status::OK();
    }
    size_t i = std::min(lo, node.count() - 1);
    path->push_back({off, i, *n});
    off = node.children[i];
  }
}

Status CdxTag::descendEdge(bool last, std::vector<PathStep>* path) const {
  path->clear();
  uint32_t off = root_;
  for (size_t depth = 0;; ++depth) {
    if (depth >= kMaxDepth)
      return Status::Corruption(where() + ": the tree loops back on itself below offset " +
                                std::to_string(root_));
    auto n = file_.node(off, *this);
    if (!n.ok()) return n.status();
    const CdxNode& node = **n;
    if (node.leaf()) {
      path->push_back({off, last && node.count() ? node.count() - 1 : 0, *n});
      return Status::OK();
    }
    size_t i = last ? node.count() - 1 : 0;
    path->push_back({off, i, *n});
    off = node.children[i];
  }
}

// Shared start of insert and erase: checks the key, descends to the leaf position of
// (key, recno) and reports whether that exact entry stands there.
Status CdxTag::findEntry(std::string_view key, uint32_t recno, std::vector<PathStep>* path,
                         CdxNode** leaf, bool* present) {
  if (!live_) return Status::NotFound(where() + ": the tag was dropped");
  if (key.size() != keyLen_)
    return Status::InvalidArgument(where() + ": key of " + std::to_string(key.size()) +
                                   " bytes for key length " + std::to_string(keyLen_));
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  DBF_RETURN_IF_ERROR(descend(k, recno, path));
  *leaf = path->back().node;
  const size_t i = path->back().index;
  *present = i < (*leaf)->count() &&
             compareEntry((*leaf)->key(i), (*leaf)->recnos[i], k, recno, keyLen_) == 0;
  return Status::OK();
}

Status CdxTag::insert(std::string_view key, uint32_t recno) {
  std::vector<PathStep>& path = path_;
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  CdxNode* n = nullptr;
  bool present = false;
  bool found = false;
  if (fingerValid_ && fingerEpoch_ == file_.cacheEpoch() && live_ && key.size() == keyLen_) {
    // Above the entry the last insert put in this leaf, and not past the leaf's last entry (or
    // the leaf is the last one): the descent would end in this leaf too (4).
    CdxNode* leaf = path.back().node;
    const size_t from = path.back().index;
    const size_t count = leaf->count();
    if (from < count && compareEntry(leaf->key(from), leaf->recnos[from], k, recno, keyLen_) < 0 &&
        (leaf->right == kNone ||
         compareEntry(k, recno, leaf->key(count - 1), leaf->recnos[count - 1], keyLen_) <= 0)) {
      size_t lo = from + 1, hi = count;
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (compareEntry(leaf->key(mid), leaf->recnos[mid], k, recno, keyLen_) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      path.back().index = lo;
      n = leaf;
      present = lo < count && compareEntry(leaf->key(lo), leaf->recnos[lo], k, recno, keyLen_) == 0;
      found = true;
    }
  }
  fingerValid_ = false;
  if (!found) DBF_RETURN_IF_ERROR(findEntry(key, recno, &path, &n, &present));
  if (present)
    return Status::Corruption(where() + ": record " + std::to_string(recno) +
                              " is already in the tag under this key; reindex");
  if (!n->sizeKnown) n->knowSize();
  n->insert(path.back().index, k, recno);
  file_.markDirty(n);
  file_.recost(n);
  file_.bumpGeneration();
  reshaped_ = false;
  DBF_RETURN_IF_ERROR(fixUp(path, path.size() - 1));
  fingerValid_ = !reshaped_;
  fingerEpoch_ = file_.cacheEpoch();
  return Status::OK();
}

Status CdxTag::erase(std::string_view key, uint32_t recno) {
  fingerValid_ = false;
  std::vector<PathStep>& path = path_;
  CdxNode* n = nullptr;
  bool present = false;
  DBF_RETURN_IF_ERROR(findEntry(key, recno, &path, &n, &present));
  if (!present)
    return Status::Corruption(where() + ": the key of record " + std::to_string(recno) +
                              " is missing; reindex");
  if (!n->sizeKnown) n->knowSize();
  n->erase(path.back().index);
  file_.markDirty(n);
  file_.recost(n);
  file_.bumpGeneration();
  return fixUp(path, path.size() - 1);
}

Status CdxTag::unlink(CdxNode* n) {
  if (n->left != kNone) {
    auto l = file_.node(n->left, *this);
    if (!l.ok()) return l.status();
    (*l)->right = n->right;
    file_.markDirty(*l);
  }
  if (n->right != kNone) {
    auto r = file_.node(n->right, *this);
    if (!r.ok()) return r.status();
    (*r)->left = n->left;
    file_.markDirty(*r);
  }
  return Status::OK();
}

Status CdxTag::splitNode(std::vector<PathStep>& path, size_t depth) {
  CdxNode* n = path[depth].node;
  auto made = file_.newNode(*this, n->leaf() ? kAttrLeaf : 0);
  if (!made.ok()) return made.status();
  CdxNode* r = *made;
  const size_t count = n->count();
  size_t m = count / 2;
  // Appending at the right edge: leave the old node full, so ascending loads pack their pages. In
  // an interior node the entry that made it overflow went in after the one the path took.
  const size_t inserted = n->leaf() ? path[depth].index : path[depth].index + 1;
  if (n->right == kNone && inserted + 1 >= count) m = count - 1;
  // Interior nodes of long keys hold two or three entries: halving one leaves the half that the
  // next entries of an ascending run go into full again, and every split would climb to the root.
  // Split just after the new entry instead, so the run continues in the emptier node.
  if (!n->leaf() && count <= 4) m = std::clamp<size_t>(inserted + 1, 1, count - 1);
  if (n->leaf()) {
    auto fits = [&](size_t from, size_t to) { return n->packedSize(from, to) <= kPageSize; };
    while (m > 1 && !fits(0, m)) --m;
    while (m + 1 < count && !fits(m, count)) ++m;
  }
  n->moveTail(m, *r);
  file_.recost(n);
  file_.recost(r);
  r->left = n->offset;
  r->right = n->right;
  if (n->right != kNone) DBF_RETURN_IF_ERROR(file_.setLeftLink(n->right, r->offset, *this));
  n->right = r->offset;
  file_.markDirty(n);
  if (depth == 0) {
    // The root splits: a new root above the two halves.
    auto top = file_.newNode(*this, kAttrRoot);
    if (!top.ok()) return top.status();
    n->attr &= static_cast<uint16_t>(~kAttrRoot);
    (*top)->insert(0, n->key(n->count() - 1), n->recnos.back(), n->offset);
    (*top)->insert(1, r->key(r->count() - 1), r->recnos.back(), r->offset);
    file_.recost(*top);
    setRoot((*top)->offset);
    path.insert(path.begin(), PathStep{(*top)->offset, 0, *top});
    return Status::OK();
  }
  CdxNode* p = path[depth - 1].node;
  size_t pi = path[depth - 1].index;
  p->insert(pi + 1, r->key(r->count() - 1), r->recnos.back(), r->offset);
  file_.markDirty(p);
  file_.recost(p);
  return Status::OK();
}

Status CdxTag::syncParentKeys(std::vector<PathStep>& path, size_t depth, bool* changed) {
  *changed = false;
  CdxNode* n = path[depth].node;
  if (depth == 0 || n->count() == 0) return Status::OK();
  CdxNode* p = path[depth - 1].node;
  size_t pi = path[depth - 1].index;
  if (pi >= p->count() || p->children[pi] != n->offset)
    return Status::Corruption(where() + ": parent at offset " + std::to_string(p->offset) +
                              " lost its child " + std::to_string(n->offset));
  uint8_t* pk = p->key(pi);
  if (std::memcmp(pk, n->key(n->count() - 1), keyLen_) != 0 || p->recnos[pi] != n->recnos.back()) {
    std::memcpy(pk, n->key(n->count() - 1), keyLen_);
    p->recnos[pi] = n->recnos.back();
    file_.markDirty(p);
    *changed = true;
  }
  return Status::OK();
}

// Walks from the changed node at `depth` up to the root, splitting what overflows, dropping what
// emptied, merging what shrank and copying changed last keys up (4); it stops at the first level
// that leaves its parent as it was.
Status CdxTag::fixUp(std::vector<PathStep>& path, size_t depth) {
  for (size_t d = depth + 1; d-- > 0;) {
    CdxNode* n = path[d].node;
    const size_t size = encodedSize(*n, pad_);
    bool changed = false;
    if (size > kPageSize) {
      reshaped_ = true;
      const size_t before = path.size();
      DBF_RETURN_IF_ERROR(splitNode(path, d));
      if (path.size() != before) d += 1;  // a new root went in above
      DBF_RETURN_IF_ERROR(syncParentKeys(path, d, &changed));
      continue;  // the parent gained an entry
    }
    if (d == 0) {
      // The root: collapse interior levels with one child; an interior root with none becomes a
      // leaf.
      while (!n->leaf() && n->count() <= 1) {
        if (n->count() == 0) {
          n->attr = kAttrRoot | kAttrLeaf;
          file_.markDirty(n);
          reshaped_ = true;
          break;
        }
        auto child = file_.node(n->children[0], *this);
        if (!child.ok()) return child.status();
        (*child)->attr |= kAttrRoot;
        (*child)->left = (*child)->right = kNone;
        file_.markDirty(*child);
        const uint32_t old = n->offset;
        reshaped_ = true;
        setRoot((*child)->offset);
        n = *child;
        file_.freeNode(old);
      }
      return Status::OK();
    }
    CdxNode* parent = path[d - 1].node;
    size_t pi = path[d - 1].index;
    if (n->count() == 0) {
      reshaped_ = true;
      DBF_RETURN_IF_ERROR(unlink(n));
      parent->erase(pi);
      file_.markDirty(parent);
      path[d - 1].index = pi > 0 ? pi - 1 : 0;
      file_.freeNode(n->offset);
      continue;
    }
    bool merged = false;
    if (size < kMergeBelow || n->count() == 1) {
      // Merge with a sibling under the same parent when the two fit in one page. A node of one
      // entry counts as small whatever its bytes: where two long keys fill an interior node, such
      // nodes would otherwise pile up into levels that add depth and no fan-out.
      const bool right = pi + 1 < parent->count();
      const bool left = !right && pi > 0;
      if (right || left) {
        auto s = file_.node(parent->children[right ? pi + 1 : pi - 1], *this);
        if (!s.ok()) return s.status();
        CdxNode* a = right ? n : *s;  // a absorbs b
        CdxNode* b = right ? *s : n;
        if (a->leaf() == b->leaf() && mergedSize(*a, *b, pad_) <= kPageSize) {
          DBF_RETURN_IF_ERROR(unlink(b));
          b->moveTail(0, *a);
          file_.markDirty(a);
          file_.recost(a);
          const size_t ai = right ? pi : pi - 1;
          parent->erase(ai + 1);
          file_.markDirty(parent);
          path[d - 1].index = ai;
          path[d].offset = a->offset;
          path[d].node = a;
          file_.freeNode(b->offset);
          merged = true;
          reshaped_ = true;
        }
      }
    }
    DBF_RETURN_IF_ERROR(syncParentKeys(path, d, &changed));
    if (!changed && !merged) return Status::OK();
  }
  return Status::OK();
}

Status CdxTag::collectNodes(std::vector<uint32_t>* out) const {
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, size_t>> stack{{root_, 0}};
  while (!stack.empty()) {
    auto [off, depth] = stack.back();
    stack.pop_back();
    if (depth >= kMaxDepth || !seen.insert(off).second)
      return Status::Corruption(where() + ": node " + std::to_string(off) + " is reached twice");
    auto n = file_.node(off, *this);
    if (!n.ok()) return n.status();
    out->push_back(off);
    if (!(*n)->leaf())
      for (uint32_t c : (*n)->children) stack.push_back({c, depth + 1});
  }
  return Status::OK();
}

}  // namespace dbf
