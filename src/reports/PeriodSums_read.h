#pragma once
// What the readers of the period figures share (PeriodSums.cpp, PeriodSums_balance.cpp): a table
// that cannot be read is named as such, not by the statement that read it, and a stored text is
// blank as QString::trimmed would leave it empty.

#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/query.h"

namespace reports::detail {

// Opens `q`; a data::Error is thrown again naming `table`.
void openNamed(data::Query& q, const QString& table);

// A pass over the statement's rows, a table that cannot be read named as openNamed names it.
void eachNamed(data::Query& q, const QString& table,
               const std::function<void(const data::RowView&)>& onRow);

// Whether stored text `t` is blank once trimmed as QString::trimmed trims.
[[nodiscard]] bool blankText(std::string_view t);

// A line's figures in cents, each as common::lineShares gives it for the line whose AMOUNT, GSTAMT
// and BUSAMT are those cents (roundCents of the stored values) and whose account keeps
// `allocPer` percent private.
struct LineCents {
  int64_t whole = 0, gst = 0, business = 0, businessGst = 0, drawings = 0;
};
[[nodiscard]] LineCents lineCents(int64_t amount, int64_t gst, int64_t busAmt, int allocPer,
                                  bool privateRow, bool against, bool income, bool journal);

// Cents as the double roundCents gives for them.
[[nodiscard]] inline double money(int64_t cents) { return double(cents) / 100.0; }

// What stored bytes mean, worked out once per distinct bytes: a pass over a million lines meets a
// few hundred codes. The key is one field's bytes or two fields' side by side (fixed widths). Not
// for bool (a vector of them holds no bools to refer to): char.
template <class V>
class BytesMemo {
 public:
  // The value of `a` and `b`, made by `make()` at their first meeting.
  template <class Make>
  const V& get(std::string_view a, std::string_view b, Make&& make) {
    const uint64_t h = hash(a, b);
    if (slots_.empty()) slots_.assign(64, -1);
    size_t i = h & (slots_.size() - 1);
    for (; slots_[i] >= 0; i = (i + 1) & (slots_.size() - 1)) {
      const std::string& k = keys_[size_t(slots_[i])];
      if (k.size() == a.size() + b.size() && std::memcmp(k.data(), a.data(), a.size()) == 0 &&
          std::memcmp(k.data() + a.size(), b.data(), b.size()) == 0)
        return values_[size_t(slots_[i])];
    }
    std::string key(a);
    key += b;
    keys_.push_back(std::move(key));
    splits_.push_back(uint32_t(a.size()));
    values_.push_back(make());
    slots_[i] = int32_t(values_.size() - 1);
    if (values_.size() * 2 > slots_.size()) grow();
    return values_.back();
  }

 private:
  static uint64_t hash(std::string_view a, std::string_view b) {
    return mix(b, mix(a, 0x9e3779b97f4a7c15ull));
  }
  static uint64_t mix(std::string_view t, uint64_t h) {
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      h = (h ^ w) * 0xff51afd7ed558ccdull;
      h ^= h >> 32;
    }
    for (; i < t.size(); ++i) h = (h ^ uint8_t(t[i])) * 0x100000001b3ull;
    h ^= h >> 29;
    return h;
  }
  void grow() {
    std::vector<int32_t> wider(slots_.size() * 2, -1);
    for (size_t v = 0; v < keys_.size(); ++v) {
      const std::string_view k = keys_[v];
      size_t i = hash(k.substr(0, splits_[v]), k.substr(splits_[v])) & (wider.size() - 1);
      while (wider[i] >= 0) i = (i + 1) & (wider.size() - 1);
      wider[i] = int32_t(v);
    }
    slots_ = std::move(wider);
  }
  std::vector<std::string> keys_;
  std::vector<uint32_t> splits_;  // where each key's second part begins
  std::vector<V> values_;
  std::vector<int32_t> slots_;  // index into keys_ and values_, -1 for none
};

}  // namespace reports::detail
