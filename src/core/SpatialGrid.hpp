#pragma once
// Items by the square cell they stand in, for the passes that only look at near neighbours
// (enemy separation, bullet hits). Filled afresh for each pass; its storage is kept from one
// fill to the next, so a frame allocates nothing once the crowd has peaked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace core {

// A squared distance above the squared reach times this is beyond the reach whatever the
// rounding of the root, so the test before the root never drops a pair the root would keep.
inline constexpr double FAR_MARGIN = 1 + 1e-9;

class SpatialGrid {
 public:
  explicit SpatialGrid(double cell) : cell_(cell) {}

  double cell() const { return cell_; }
  // The cell index of a coordinate; a coordinate that is not a number stands in cell 0.
  std::int64_t cellOf(double v) const {
    const double c = std::floor(v / cell_);
    if (!(c == c)) return 0;
    return static_cast<std::int64_t>(std::clamp(c, -1e12, 1e12));
  }
  // One number per cell: 2^21 per axis is plenty for any arena; cells further out may share
  // a number, and are then one cell.
  static std::int64_t cellKey(std::int64_t cx, std::int64_t cy) { return cx * 4194304 + cy; }

  // Starts a fill; items are then added in their order.
  void clear();
  void add(int item, double x, double y);
  // Ends a fill: every cell keeps its items in the order they were added.
  void build();

  // Calls f(item) for each item of the cell, in the order added.
  template <class F>
  void forEachInCell(std::int64_t cx, std::int64_t cy, F&& f) const {
    const Slot* s = find(cellKey(cx, cy));
    if (!s) return;
    for (int i = s->begin; i < s->end; ++i) f(entries_[static_cast<std::size_t>(i)].item);
  }
  // Calls f(item) for each item whose cell meets the square of half side `reach` around
  // (x, y): columns outer, rows inner, items of a cell in the order added.
  template <class F>
  void forEachNear(double x, double y, double reach, F&& f) const {
    const std::int64_t x0 = cellOf(x - reach), x1 = cellOf(x + reach);
    const std::int64_t y0 = cellOf(y - reach), y1 = cellOf(y + reach);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy) forEachInCell(cx, cy, f);
  }

 private:
  struct Entry {
    std::int64_t key;
    int item;
  };
  struct Slot {
    std::int64_t key;
    int begin;  // -1: empty
    int end;
  };
  const Slot* find(std::int64_t key) const;

  double cell_;
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // open addressing, a power of two long
};

}  // namespace core
