#include "core/SpatialGrid.hpp"

namespace core {

namespace {
std::size_t slotOf(std::int64_t key, std::size_t mask) {
  std::uint64_t h = static_cast<std::uint64_t>(key);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h) & mask;
}
}  // namespace

void SpatialGrid::clear() { entries_.clear(); }

void SpatialGrid::add(int item, double x, double y) { entries_.push_back({cellKey(cellOf(x), cellOf(y)), item}); }

void SpatialGrid::build() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::size_t size = 16;
  while (size < 2 * entries_.size()) size *= 2;
  slots_.assign(size, Slot{0, -1, -1});
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries_.size();) {
    std::size_t j = i;
    while (j < entries_.size() && entries_[j].key == entries_[i].key) ++j;
    std::size_t s = slotOf(entries_[i].key, mask);
    while (slots_[s].begin >= 0) s = (s + 1) & mask;
    slots_[s] = {entries_[i].key, static_cast<int>(i), static_cast<int>(j)};
    i = j;
  }
}

const SpatialGrid::Slot* SpatialGrid::find(std::int64_t key) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = slotOf(key, mask);; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.begin < 0) return nullptr;
    if (slot.key == key) return &slot;
  }
}

}  // namespace core
