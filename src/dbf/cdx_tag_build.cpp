// CdxTag's whole-tree work: the bottom-up build from sorted keys and the structural check. Kept
// apart from cdx_tag.cpp, which holds the key-at-a-time changes.

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "dbf/cdx_file.h"
#include "dbf/cdx_tag.h"

namespace dbf {

using namespace cdx;

namespace {

constexpr size_t kMaxDepth = 128;  // as in cdx_tag.cpp

struct Built {
  std::vector<uint8_t> lastKeys;
  std::vector<uint32_t> lastRecnos;
  std::vector<uint32_t> offsets;
};

}  // namespace

Status CdxTag::build(const uint8_t* keys, const uint32_t* recnos, size_t count) {
  if (!live_) return Status::NotFound(where() + ": the tag was dropped");
  std::vector<uint32_t> old;
  // A damaged tree keeps its pages rather than risk freeing one in use twice.
  if (collectNodes(&old).ok())
    for (uint32_t off : old) file_.freeNode(off);
  file_.bumpGeneration();

  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> pages;
  auto emit = [&](CdxNode& n) {
    std::vector<uint8_t> page(kPageSize);
    encodeNode(n, pad_, page.data());
    pages.emplace_back(n.offset, std::move(page));
  };

  // Leaves, each filled while its packed size stays within the page (3). A full leaf packs its
  // entries as narrow as its record numbers allow; the last one, not full, as an edited leaf does
  // (kMinEntryBytes). Full means it takes no further entry of kMinEntryBytes: a leaf closed early
  // by a long key, with room left, is packed as an edited leaf too, the entries that then do not
  // fit opening the next one (the other engine would widen it in place at its next insert).
  Built level;
  auto closed = [&](const CdxNode& n) {
    level.lastKeys.insert(level.lastKeys.end(), n.key(n.count() - 1),
                          n.key(n.count() - 1) + keyLen_);
    level.lastRecnos.push_back(n.recnos.back());
    level.offsets.push_back(n.offset);
  };
  CdxNode cur;
  cur.keyLen = keyLen_;
  cur.pad = pad_;
  cur.attr = kAttrLeaf;
  cur.left = kNone;
  auto first = file_.allocatePage();
  if (!first.ok()) return first.status();
  cur.offset = *first;
  size_t tails = 0;
  uint32_t maxRec = 0;
  size_t leafStart = 0;  // the key that opened the current leaf
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* k = keys + i * keyLen_;
    size_t dup = 0;
    if (cur.count()) {
      const uint8_t* prev = keys + (i - 1) * keyLen_;
      while (dup < keyLen_ && prev[dup] == k[dup]) ++dup;
    }
    size_t trail = 0;
    while (trail < keyLen_ - dup && k[keyLen_ - 1 - trail] == pad_) ++trail;
    const uint32_t rec = std::max(maxRec, recnos[i]);
    const unsigned bytes = leafEntryBytes(rec, keyLen_, 1);
    if (cur.count() &&
        kLeafHeader + (cur.count() + 1) * bytes + tails + keyLen_ - dup - trail > kPageSize) {
      auto next = file_.allocatePage();
      if (!next.ok()) return next.status();
      size_t reopen = i;  // the key that opens the next leaf
      const size_t narrow =
          kLeafHeader + cur.count() * leafEntryBytes(maxRec, keyLen_, 1) + tails;
      if (kPageSize - narrow >= kMinEntryBytes) {
        size_t n = cur.count();
        while (n > 1 && cur.packedSize(0, n) > kPageSize) --n;
        cur.keys.resize(n * keyLen_);
        cur.recnos.resize(n);
        reopen = leafStart + n;
        cur.minEntryBytes = kMinEntryBytes;
      } else {
        cur.minEntryBytes = 1;
      }
      cur.right = *next;
      emit(cur);
      closed(cur);
      cur.left = cur.offset;
      cur.offset = *next;
      cur.keys.clear();
      cur.recnos.clear();
      tails = 0;
      maxRec = 0;
      leafStart = reopen;
      i = reopen - 1;  // that key opens the new leaf, with no prefix shared
      continue;
    }
    cur.keys.insert(cur.keys.end(), k, k + keyLen_);
    cur.recnos.push_back(recnos[i]);
    tails += keyLen_ - dup - trail;
    maxRec = rec;
  }
  cur.right = kNone;
  cur.minEntryBytes = kMinEntryBytes;
  if (cur.packedSize(0, cur.count()) > kPageSize) {
    // Too full to take wider entries, yet not full: two leaves, neither full, as a split makes.
    size_t m = cur.count() / 2;
    while (m > 1 && cur.packedSize(0, m) > kPageSize) --m;
    while (m + 1 < cur.count() && cur.packedSize(m, cur.count()) > kPageSize) ++m;
    if (cur.packedSize(0, m) > kPageSize || cur.packedSize(m, cur.count()) > kPageSize) {
      cur.minEntryBytes = 1;  // no such split: it stays as it fits
    } else {
      auto next = file_.allocatePage();
      if (!next.ok()) return next.status();
      CdxNode rest;
      rest.keyLen = keyLen_;
      rest.pad = pad_;
      rest.attr = kAttrLeaf;
      cur.moveTail(m, rest);
      cur.right = rest.offset = *next;
      emit(cur);
      closed(cur);
      rest.left = cur.offset;
      rest.right = kNone;
      cur = std::move(rest);
    }
  }
  if (level.offsets.empty()) cur.attr |= kAttrRoot;
  emit(cur);
  if (cur.count())
    closed(cur);
  else
    level.offsets.push_back(cur.offset);
  uint32_t root = cur.offset;

  // Interior levels until one node holds them all (4).
  const size_t perNode = kInteriorSpace / (keyLen_ + 8);
  while (level.offsets.size() > 1) {
    Built up;
    const size_t nodes = (level.offsets.size() + perNode - 1) / perNode;
    uint32_t prev = kNone;
    std::vector<uint32_t> offs(nodes);
    for (auto& o : offs) {
      auto p = file_.allocatePage();
      if (!p.ok()) return p.status();
      o = *p;
    }
    for (size_t j = 0; j < nodes; ++j) {
      // Spread entries evenly so the last node is not left nearly empty.
      const size_t from = level.offsets.size() * j / nodes;
      const size_t to = level.offsets.size() * (j + 1) / nodes;
      CdxNode n;
      n.keyLen = keyLen_;
      n.attr = nodes == 1 ? kAttrRoot : 0;
      n.offset = offs[j];
      n.left = prev;
      n.right = j + 1 < nodes ? offs[j + 1] : kNone;
      n.keys.assign(level.lastKeys.begin() + from * keyLen_, level.lastKeys.begin() + to * keyLen_);
      n.recnos.assign(level.lastRecnos.begin() + from, level.lastRecnos.begin() + to);
      n.children.assign(level.offsets.begin() + from, level.offsets.begin() + to);
      emit(n);
      up.lastKeys.insert(up.lastKeys.end(), n.key(n.count() - 1), n.key(n.count() - 1) + keyLen_);
      up.lastRecnos.push_back(n.recnos.back());
      up.offsets.push_back(n.offset);
      prev = n.offset;
    }
    root = offs[0];
    level = std::move(up);
  }

  std::sort(pages.begin(), pages.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint8_t> run;
  uint32_t runStart = 0;
  for (size_t i = 0; i <= pages.size(); ++i) {
    if (!run.empty() && (i == pages.size() || runStart + run.size() != pages[i].first)) {
      DBF_RETURN_IF_ERROR(file_.file().write(runStart, run.data(), run.size()));
      run.clear();
    }
    if (i == pages.size()) break;
    if (run.empty()) runStart = pages[i].first;
    run.insert(run.end(), pages[i].second.begin(), pages[i].second.end());
  }
  setRoot(root);
  file_.bumpGeneration();
  return Status::OK();
}

Result<double> CdxTag::distinctKeys() const {
  constexpr size_t kMaxLevelNodes = 256;  // nodes read of one level; more are sampled evenly
  constexpr size_t kLeafSample = 24;      // leaves read where the key changes
  auto same = [&](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, keyLen_) == 0; };
  std::vector<uint32_t> level{root_};
  double scale = 1;  // nodes of the level per node read
  for (size_t depth = 0; depth < kMaxDepth; ++depth) {
    if (level.size() > kMaxLevelNodes) {
      std::vector<uint32_t> sample;
      for (size_t i = 0; i < kMaxLevelNodes; ++i)
        sample.push_back(level[i * level.size() / kMaxLevelNodes]);
      scale *= static_cast<double>(level.size()) / static_cast<double>(sample.size());
      level = std::move(sample);
    }
    auto first = file_.node(level.front(), *this);
    if (!first.ok()) return first.status();
    if ((*first)->leaf()) {
      // The root is the only leaf: count its keys.
      const CdxNode& n = **first;
      double distinct = n.count() ? 1 : 0;
      for (size_t i = 1; i < n.count(); ++i) distinct += !same(n.key(i - 1), n.key(i));
      return distinct;
    }
    auto child = file_.node((*first)->children[0], *this);
    if (!child.ok()) return child.status();
    if (!(*child)->leaf()) {
      std::vector<uint32_t> below;
      for (uint32_t off : level) {
        auto n = file_.node(off, *this);
        if (!n.ok()) return n.status();
        below.insert(below.end(), (*n)->children.begin(), (*n)->children.end());
      }
      level = std::move(below);
      continue;
    }
    // The level above the leaves: entry i is the last key of a leaf. Where it differs from entry
    // i-1, the key changes at least once within leaf i or at its start.
    struct Changing {
      uint32_t leaf;
      std::vector<uint8_t> before;  // the last key of the leaf before it
    };
    std::vector<Changing> changing;
    double pairs = 0, entries = 0;
    std::vector<uint8_t> last;  // the previous node's last entry, when the level is read whole
    for (uint32_t off : level) {
      auto got = file_.node(off, *this);
      if (!got.ok()) return got.status();
      const CdxNode& n = **got;
      entries += static_cast<double>(n.count());
      for (size_t i = 0; i < n.count(); ++i) {
        const uint8_t* before = i > 0 ? n.key(i - 1) : last.empty() ? nullptr : last.data();
        if (!before) continue;
        pairs += 1;
        if (!same(before, n.key(i)))
          changing.push_back({n.children[i], std::vector<uint8_t>(before, before + keyLen_)});
      }
      if (scale == 1 && n.count())
        last.assign(n.key(n.count() - 1), n.key(n.count() - 1) + keyLen_);
    }
    if (pairs == 0) return entries * scale > 0 ? 1.0 : 0.0;
    // How often the key changes in a leaf where it changes at all.
    double changes = 0, read = 0;
    const size_t step = std::max<size_t>(1, changing.size() / kLeafSample);
    for (size_t i = 0; i < changing.size(); i += step) {
      auto leaf = file_.node(changing[i].leaf, *this);
      if (!leaf.ok()) return leaf.status();
      const CdxNode& n = **leaf;
      if (!n.leaf() || n.count() == 0) continue;
      double c = !same(changing[i].before.data(), n.key(0));
      for (size_t k = 1; k < n.count(); ++k) c += !same(n.key(k - 1), n.key(k));
      changes += std::max(1.0, c);
      read += 1;
    }
    const double perLeaf = read > 0 ? changes / read : 1;
    const double leaves = entries * scale;
    return 1 + static_cast<double>(changing.size()) / pairs * leaves * perLeaf;
  }
  return Status::Corruption(where() + ": the tree loops back on itself below offset " +
                            std::to_string(root_));
}

Status CdxTag::check(const std::function<bool(std::string_view, uint32_t)>& visit) const {
  // In-order walk: keys ascend (1), interior keys match their child's last key (4), leaves all sit
  // at one depth, and each level's left/right chain agrees with the walk order (5).
  std::vector<uint32_t> lastAtLevel(kMaxDepth, kNone);
  std::unordered_set<uint32_t> seen;
  std::vector<uint8_t> prevKey;
  uint32_t prevRec = 0;
  size_t leafDepth = kMaxDepth;
  bool stopped = false;
  auto bad = [&](uint32_t off, const std::string& what) {
    return Status::Corruption(where() + ": node at offset " + std::to_string(off) + " " + what +
                              "; reindex");
  };
  std::function<Status(uint32_t, size_t, const uint8_t*, uint32_t)> walk =
      [&](uint32_t off, size_t depth, const uint8_t* hiKey, uint32_t hiRec) -> Status {
    if (depth >= kMaxDepth || !seen.insert(off).second)
      return bad(off, "is reached twice (a loop)");
    auto got = file_.node(off, *this);
    if (!got.ok()) return got.status();
    CdxNode n = **got;  // copied: the walk reads other nodes that may push this one out
    if (n.left != lastAtLevel[depth])
      return bad(off, "has left link " + std::to_string(n.left) + ", expected " +
                          std::to_string(lastAtLevel[depth]));
    if (lastAtLevel[depth] != kNone) {
      auto l = file_.node(lastAtLevel[depth], *this);
      if (!l.ok()) return l.status();
      if ((*l)->right != off) return bad(lastAtLevel[depth], "has a broken right link");
    }
    lastAtLevel[depth] = off;
    if (depth == 0 && n.count() == 0 && n.leaf()) return Status::OK();
    if (n.count() == 0) return bad(off, "is empty");
    if (hiKey && compareEntry(n.key(n.count() - 1), n.recnos.back(), hiKey, hiRec, keyLen_) != 0)
      return bad(off, "does not end with its parent's key");
    if (n.leaf()) {
      if (leafDepth == kMaxDepth) leafDepth = depth;
      if (leafDepth != depth) return bad(off, "is a leaf at the wrong depth");
      for (size_t i = 0; i < n.count(); ++i) {
        if (!prevKey.empty() &&
            compareEntry(prevKey.data(), prevRec, n.key(i), n.recnos[i], keyLen_) >= 0)
          return bad(off, "has keys out of order at entry " + std::to_string(i));
        prevKey.assign(n.key(i), n.key(i) + keyLen_);
        prevRec = n.recnos[i];
        if (visit && !visit(std::string_view(reinterpret_cast<const char*>(n.key(i)), keyLen_),
                            n.recnos[i])) {
          stopped = true;
          return Status::OK();
        }
      }
      return Status::OK();
    }
    for (size_t i = 0; i < n.count() && !stopped; ++i)
      DBF_RETURN_IF_ERROR(walk(n.children[i], depth + 1, n.key(i), n.recnos[i]));
    return Status::OK();
  };
  DBF_RETURN_IF_ERROR(walk(root_, 0, nullptr, 0));
  if (stopped) return Status::OK();
  for (size_t d = 0; d < kMaxDepth && lastAtLevel[d] != kNone; ++d) {
    auto n = file_.node(lastAtLevel[d], *this);
    if (!n.ok()) return n.status();
    if ((*n)->right != kNone) return bad(lastAtLevel[d], "has a right link past the last node");
  }
  return Status::OK();
}

}  // namespace dbf
