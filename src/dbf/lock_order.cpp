#include "dbf/lock_order.h"

#include <cassert>

namespace dbf {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

LockOrderBreach& breachHandler() {
  static LockOrderBreach handler;
  return handler;
}

}  // namespace

LockOrder::LockOrder(const std::vector<std::string>& tables) {
  for (uint32_t i = 0; i < tables.size(); ++i) places_.emplace(lower(tables[i]), i);
}

LockRank LockOrder::rankOf(std::string_view stem) const {
  std::string name = lower(stem);
  auto it = places_.find(name);
  const uint32_t place = it != places_.end() ? it->second : LockRank::kUnlisted;
  return {place, std::move(name)};
}

const LockRank* SaveLocks::highest() const {
  const LockRank* top = tables_.empty() ? nullptr : &*tables_.rbegin();
  if (!sharedCount_.empty() && (!top || *top < sharedCount_.rbegin()->first))
    top = &sharedCount_.rbegin()->first;
  return top;
}

bool SaveLocks::mayWait(const LockRank& rank) const {
  if (tables_.count(rank)) return true;
  const LockRank* top = highest();
  return !top || !(rank < *top);
}

void SaveLocks::sharedTaken(const void* file, uint64_t offset, const LockRank& rank) {
  if (shared_.emplace(std::make_pair(file, offset), rank).second) ++sharedCount_[rank];
}

void SaveLocks::sharedReleased(const void* file, uint64_t offset) {
  auto it = shared_.find({file, offset});
  if (it == shared_.end()) return;
  auto count = sharedCount_.find(it->second);
  if (--count->second == 0) sharedCount_.erase(count);
  shared_.erase(it);
}

void SaveLocks::fileGone(const void* file) {
  auto it = shared_.lower_bound({file, 0});
  while (it != shared_.end() && it->first.first == file) {
    auto count = sharedCount_.find(it->second);
    if (--count->second == 0) sharedCount_.erase(count);
    it = shared_.erase(it);
  }
}

std::string SaveLocks::highestHeld() const {
  const LockRank* top = highest();
  return top ? top->name : std::string();
}

void SaveLocks::clear() {
  tables_.clear();
  shared_.clear();
  sharedCount_.clear();
}

void setLockOrderBreachHandler(LockOrderBreach handler) { breachHandler() = std::move(handler); }

void reportLockOrderBreach(const std::string& what) {
  if (breachHandler()) {
    breachHandler()(what);
    return;
  }
  assert(false && "a save asked for a lock out of the lock order");
  (void)what;
}

}  // namespace dbf
