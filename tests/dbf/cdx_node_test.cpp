// A leaf's packed size kept current entry by entry must equal the size worked out afresh: a size
// too small would let a change overfill its page.

#include "dbf/cdx_node.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dbf {
namespace {

TEST(CdxNode, KnownSizeFollowsInsertsAndErases) {
  struct Case {
    const char* name;
    uint32_t keyLen;
    uint8_t pad;
    int alphabet;
  };
  const Case cases[] = {{"binary keys", 8, 0, 3},
                        {"character keys", 30, ' ', 2},
                        {"long blank-heavy keys", 120, ' ', 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.keyLen);
    CdxNode n;
    n.attr = cdx::kAttrLeaf;
    n.keyLen = c.keyLen;
    n.pad = c.pad;
    n.knowSize();
    std::vector<std::string> model;  // sorted keys; recno = position they were made at
    for (int step = 0; step < 4000; ++step) {
      const bool grow = n.count() < 3 || (n.count() < 60 && rng() % 3 != 0);
      if (grow) {
        std::string k(c.keyLen, static_cast<char>(c.pad));
        const size_t used = rng() % (c.keyLen + 1);
        for (size_t i = 0; i < used; ++i)
          k[i] = static_cast<char>('A' + rng() % static_cast<uint32_t>(c.alphabet));
        const auto at = std::lower_bound(model.begin(), model.end(), k);
        const size_t i = static_cast<size_t>(at - model.begin());
        model.insert(at, k);
        n.insert(i, reinterpret_cast<const uint8_t*>(k.data()), 1 + rng() % 1000000);
      } else {
        const size_t i = rng() % n.count();
        model.erase(model.begin() + static_cast<long>(i));
        n.erase(i);
      }
      CdxNode fresh = n;
      fresh.forgetSize();
      ASSERT_EQ(encodedSize(n, c.pad), encodedSize(fresh, c.pad)) << "after step " << step;
      ASSERT_EQ(n.packedSize(0, n.count()), encodedSize(fresh, c.pad));
    }
  }
}

}  // namespace
}  // namespace dbf
