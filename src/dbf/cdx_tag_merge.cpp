// CdxTag::insertRun: a sorted run of keys merged into the tree a leaf at a time. Inserting key by
// key re-packs a leaf per key and, where the leaf overflows, splits it in two, reads its right
// neighbour to fix a link and gives the parent one entry; a run that brings a leaf many keys does
// all of that once per leaf instead.

#include <algorithm>
#include <cstring>

#include "dbf/cdx_file.h"
#include "dbf/cdx_tag.h"

namespace dbf {

using namespace cdx;

Status CdxTag::insertRun(const uint8_t* keys, const uint32_t* order, size_t count, uint32_t first) {
  if (!live_) return Status::NotFound(where() + ": the tag was dropped");
  fingerValid_ = false;
  const uint32_t len = keyLen_;
  auto keyAt = [&](size_t j) { return keys + size_t{order[j]} * len; };
  auto recAt = [&](size_t j) { return first + order[j]; };
  if (kInteriorSpace / (len + 8) < 3) {
    // An interior node of such long keys holds two: split three ways a share of one would be
    // left behind at every split of the root, a level each time. Key-by-key inserts merge those
    // nodes as they go.
    for (size_t j = 0; j < count; ++j) {
      if (j % 4096 == 0) DBF_RETURN_IF_ERROR(file_.trimCache());
      DBF_RETURN_IF_ERROR(
          insert(std::string_view(reinterpret_cast<const char*>(keyAt(j)), len), recAt(j)));
    }
    return Status::OK();
  }
  std::vector<PathStep>& path = path_;
  std::vector<CdxNode*> made;
  // A pass's scratch and new leaves hold each key about twice: a sixteenth of the cache budget.
  const size_t passKeys = std::max<size_t>(64, file_.cacheBudget() / 16 / (2 * len + 16));
  Status st;
  for (size_t j = 0; j < count && st.ok();) {
    // Leaves already merged are not wanted again: memory stays in bounds within a run.
    st = file_.trimCache();
    if (st.ok()) st = descend(keyAt(j), recAt(j), &path);
    if (!st.ok()) break;
    CdxNode* leaf = path.back().node;
    const size_t n = leaf->count();

    // The run's keys that belong here: those a descent would bring to this leaf, up to the least
    // of the entries the path took that are not their node's last (4), or all the rest at the
    // right edge. Bounded by the path rather than the leaf's own last key, so an empty leaf of a
    // foreign file takes what one-by-one inserts would put there, no more.
    const uint8_t* boundKey = nullptr;
    uint32_t boundRec = 0;
    for (size_t d = 0; d + 1 < path.size(); ++d) {
      const CdxNode* p = path[d].node;
      const size_t i = path[d].index;
      if (i + 1 < p->count() &&
          (!boundKey || compareEntry(p->key(i), p->recnos[i], boundKey, boundRec, len) < 0)) {
        boundKey = p->key(i);
        boundRec = p->recnos[i];
      }
    }
    // A pass takes a share of the run the cache budget allows, so the cache is trimmed between
    // passes even when the whole run lands in one place; the next pass descends to where this one
    // left off.
    size_t end = std::min(count, j + passKeys);
    if (boundKey) {
      auto after = [&](size_t x) {
        return compareEntry(keyAt(x), recAt(x), boundKey, boundRec, len) > 0;
      };
      size_t lo = j, hi = j, step = 1;
      while (hi < end && !after(hi)) {
        lo = hi + 1;
        hi += step;
        step *= 2;
      }
      hi = std::min(hi, end);
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (after(mid))
          hi = mid;
        else
          lo = mid + 1;
      }
      end = lo;
    }
    if (end == j) {
      st = Status::Corruption(where() + ": the tree's interior keys are out of step at node " +
                              std::to_string(leaf->offset) + "; reindex");
      break;
    }

    // Merge the leaf's entries with the run's.
    const size_t m = n + (end - j);
    runKeys_.resize(m * len);
    runRecnos_.resize(m);
    size_t a = 0, b = j;
    for (size_t o = 0; o < m; ++o) {
      int c = -1;
      if (a < n && b < end)
        c = compareEntry(leaf->key(a), leaf->recnos[a], keyAt(b), recAt(b), len);
      else if (a >= n)
        c = 1;
      if (c == 0) {
        st = Status::Corruption(where() + ": record " + std::to_string(recAt(b)) +
                                " is already in the tag under this key; reindex");
        break;
      }
      const uint8_t* k = c < 0 ? leaf->key(a) : keyAt(b);
      runRecnos_[o] = c < 0 ? leaf->recnos[a] : recAt(b);
      copyShort(runKeys_.data() + o * len, k, len);
      if (c < 0)
        ++a;
      else
        ++b;
    }
    if (!st.ok()) break;

    // Pack sizes: entry i's tail after entry i-1, and as the first of a leaf where one starts.
    runTails_.resize(m);
    uint32_t maxRec = 0;
    for (size_t i = 0; i < m; ++i) {
      const uint8_t* k = runKeys_.data() + i * len;
      runTails_[i] = leafTailBytes(i ? k - len : nullptr, k, len, pad_);
      maxRec = std::max(maxRec, runRecnos_[i]);
    }
    auto alone = [&](size_t i) {
      return i == 0 ? runTails_[0] : leafTailBytes(nullptr, runKeys_.data() + i * len, len, pad_);
    };
    // Widths for the largest record number of all: no leaf of the run needs more, so a leaf that
    // fits by this count fits as packed (3).
    const uint32_t bytes = leafEntryBytes(maxRec, len);
    auto split = [&](size_t target) {
      runStarts_.assign(1, 0);
      size_t size = kLeafHeader + bytes + alone(0);
      for (size_t i = 1; i < m; ++i) {
        const size_t add = bytes + runTails_[i];
        if (size >= target || size + add > kPageSize) {
          runStarts_.push_back(static_cast<uint32_t>(i));
          size = kLeafHeader + bytes + alone(i);
        } else {
          size += add;
        }
      }
    };
    split(kPageSize);
    if (runStarts_.size() > 1 && leaf->right != kNone) {
      // Inside the tree, later keys may land in any of the leaves: share the entries out evenly
      // over as many leaves rather than leave full ones that split at their next key. At the
      // right edge, where ascending keys go on arriving, the leaves stay full.
      size_t sum = 0;
      for (size_t i = 0; i < m; ++i) sum += bytes + runTails_[i];
      split(kLeafHeader + (sum + runStarts_.size() - 1) / runStarts_.size());
    }

    const size_t k = runStarts_.size();
    const uint32_t oldRight = leaf->right;
    made.assign(1, leaf);
    for (size_t c = 1; c < k && st.ok(); ++c) {
      auto fresh = file_.newNode(*this, kAttrLeaf);
      if (fresh.ok())
        made.push_back(*fresh);
      else
        st = fresh.status();
    }
    if (!st.ok()) break;
    if (k > 1) leaf->attr &= static_cast<uint16_t>(~kAttrRoot);
    for (size_t c = 0; c < k; ++c) {
      CdxNode* node = made[c];
      const size_t from = runStarts_[c], to = c + 1 < k ? runStarts_[c + 1] : m;
      // The packed size is known from the sums above, so later inserts need not work it out.
      uint32_t tails = alone(from), most = 0;
      for (size_t i = from; i < to; ++i) {
        if (i > from) tails += runTails_[i];
        most = std::max(most, runRecnos_[i]);
      }
      if (k == 1) {
        node->keys.swap(runKeys_);
        node->recnos.swap(runRecnos_);
      } else {
        node->keys.assign(runKeys_.begin() + from * len, runKeys_.begin() + to * len);
        node->recnos.assign(runRecnos_.begin() + from, runRecnos_.begin() + to);
      }
      node->forgetSize();
      node->minEntryBytes = kMinEntryBytes;
      if (node->pad == pad_) {
        node->tails = tails;
        node->maxRecno = most;
        node->sizeKnown = true;
      }
      file_.markDirty(node);
      file_.recost(node);
    }
    file_.bumpGeneration();
    if (k > 1) st = linkSiblings(made, oldRight);
    if (st.ok()) st = spreadUp(path, path.size() - 1, made);
    j = end;
  }
  // The scratch of a large run is not kept for the tag's life.
  std::vector<uint8_t>().swap(runKeys_);
  std::vector<uint32_t>().swap(runRecnos_);
  std::vector<uint32_t>().swap(runTails_);
  std::vector<uint32_t>().swap(runStarts_);
  std::vector<uint8_t>().swap(upKeys_);
  std::vector<uint32_t>().swap(upRecnos_);
  std::vector<uint32_t>().swap(upChildren_);
  std::vector<CdxNode*>().swap(upNext_);
  return st;
}

Status CdxTag::linkSiblings(const std::vector<CdxNode*>& made, uint32_t oldRight) {
  for (size_t c = 0; c + 1 < made.size(); ++c) {
    made[c]->right = made[c + 1]->offset;
    made[c + 1]->left = made[c]->offset;
    file_.markDirty(made[c]);
  }
  made.back()->right = oldRight;
  file_.markDirty(made.back());
  if (oldRight == kNone) return Status::OK();
  return file_.setLeftLink(oldRight, made.back()->offset, *this);
}

Status CdxTag::splitInterior(CdxNode* n, std::vector<CdxNode*>* made) {
  const size_t per = kInteriorSpace / (keyLen_ + 8);
  const size_t count = n->count();
  const size_t k = (count + per - 1) / per;
  made->assign(1, n);
  for (size_t c = 1; c < k; ++c) {
    auto fresh = file_.newNode(*this, 0);
    if (!fresh.ok()) return fresh.status();
    made->push_back(*fresh);
  }
  const uint32_t oldRight = n->right;
  // From the last share back, each moved off the end of n: n keeps the first.
  for (size_t c = k; c-- > 1;) n->moveTail(count * c / k, *(*made)[c]);
  n->attr &= static_cast<uint16_t>(~kAttrRoot);
  for (CdxNode* m : *made) file_.recost(m);
  return linkSiblings(*made, oldRight);
}

Status CdxTag::spreadUp(std::vector<PathStep>& path, size_t depth, std::vector<CdxNode*>& made) {
  std::vector<CdxNode*>& next = upNext_;
  auto lastKey = [](const CdxNode* m) { return m->key(m->count() - 1); };
  for (size_t d = depth;;) {
    if (made.size() == 1) {
      // Nothing new at this level: only last keys may have moved up (4).
      for (size_t e = d; e > 0; --e) {
        bool changed = false;
        DBF_RETURN_IF_ERROR(syncParentKeys(path, e, &changed));
        if (!changed) break;
      }
      return Status::OK();
    }
    if (d == 0) {
      // The top level split: a new root above it, itself split while it holds too many.
      auto top = file_.newNode(*this, kAttrRoot);
      if (!top.ok()) return top.status();
      CdxNode* t = *top;
      for (CdxNode* m : made) {
        m->attr &= static_cast<uint16_t>(~kAttrRoot);
        file_.markDirty(m);
        t->insert(t->count(), lastKey(m), m->recnos.back(), m->offset);
      }
      file_.recost(t);
      setRoot(t->offset);
      if (encodedSize(*t, pad_) <= kPageSize) return Status::OK();
      DBF_RETURN_IF_ERROR(splitInterior(t, &next));
      made.swap(next);
      continue;
    }
    CdxNode* p = path[d - 1].node;
    const size_t pi = path[d - 1].index;
    if (pi >= p->count() || p->children[pi] != made[0]->offset)
      return Status::Corruption(where() + ": parent at offset " + std::to_string(p->offset) +
                                " lost its child " + std::to_string(made[0]->offset));
    std::memcpy(p->key(pi), lastKey(made[0]), keyLen_);
    p->recnos[pi] = made[0]->recnos.back();
    std::vector<uint8_t>& keys = upKeys_;
    std::vector<uint32_t>& recnos = upRecnos_;
    std::vector<uint32_t>& children = upChildren_;
    keys.clear();
    recnos.clear();
    children.clear();
    for (size_t c = 1; c < made.size(); ++c) {
      keys.insert(keys.end(), lastKey(made[c]), lastKey(made[c]) + keyLen_);
      recnos.push_back(made[c]->recnos.back());
      children.push_back(made[c]->offset);
    }
    p->keys.insert(p->keys.begin() + (pi + 1) * keyLen_, keys.begin(), keys.end());
    p->recnos.insert(p->recnos.begin() + pi + 1, recnos.begin(), recnos.end());
    p->children.insert(p->children.begin() + pi + 1, children.begin(), children.end());
    file_.markDirty(p);
    file_.recost(p);
    --d;
    if (encodedSize(*p, pad_) <= kPageSize) {
      made.assign(1, p);
      continue;
    }
    DBF_RETURN_IF_ERROR(splitInterior(p, &next));
    made.swap(next);
  }
}

}  // namespace dbf
