/*
 * Marks painted boxes in a grid of one byte per tile, then turns the marked tiles into a short
 * list of pixel rectangles. Changes only set dirty_; the list is worked out at the next rects()
 * and kept until something changes again. Once all_ is set, the tiles no longer matter until
 * reset() or clear().
 */
#include "platform/DamageGrid.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

void DamageGrid::reset(int width, int height, int tile, double grow) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  tile_ = std::max(1, tile);
  grow_ = grow;
  // Rounded up, so a partly filled last tile counts: 100 pixels in tiles of 32 give 4 columns.
  cols_ = (width_ + tile_ - 1) / tile_;
  rows_ = (height_ + tile_ - 1) / tile_;
  tiles_.assign(static_cast<std::size_t>(cols_) * rows_, 0);
  count_ = 0;
  all_ = false;
  dirty_ = true;
}

void DamageGrid::clear() {
  // With a count of zero every byte is zero already, even after addAll(), which leaves the tiles
  // alone.
  if (count_ > 0) std::fill(tiles_.begin(), tiles_.end(), 0);
  count_ = 0;
  all_ = false;
  dirty_ = true;
}

void DamageGrid::addAll() {
  all_ = true;
  dirty_ = true;
}

void DamageGrid::add(double x0, double y0, double x1, double y1) {
  if (all_) return;
  // a box that is not a number may be anywhere
  if (!(x0 <= x1) || !(y0 <= y1)) {
    // NaN fails the comparisons above just as swapped ends do; only the swapped box is dropped.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) addAll();
    return;
  }
  x0 -= grow_;
  y0 -= grow_;
  x1 += grow_;
  y1 += grow_;
  if (x1 <= 0 || y1 <= 0 || x0 >= width_ || y0 >= height_) return;
  // Clamped while still a double, so that a huge or infinite edge never reaches the cast to int.
  const int c0 = static_cast<int>(std::max(0.0, std::floor(x0 / tile_)));
  const int r0 = static_cast<int>(std::max(0.0, std::floor(y0 / tile_)));
  const int c1 = static_cast<int>(std::min<double>(cols_ - 1, std::floor(x1 / tile_)));
  const int r1 = static_cast<int>(std::min<double>(rows_ - 1, std::floor(y1 / tile_)));
  for (int r = r0; r <= r1; ++r) {
    std::uint8_t* row = &tiles_[static_cast<std::size_t>(r) * cols_];
    for (int c = c0; c <= c1; ++c) {
      // Counts a tile only the first time, so overlapping boxes don't inflate the share tested
      // below.
      count_ += row[c] == 0;
      row[c] = 1;
    }
  }
  // most of it: the whole canvas from now on, and the rest of the frame's boxes cost nothing
  if (static_cast<double>(count_) >= MOSTLY * static_cast<double>(tiles_.size())) all_ = true;
  dirty_ = true;
}

const std::vector<DamageGrid::Rect>& DamageGrid::rects() {
  if (!dirty_) return rects_;
  dirty_ = false;
  rects_.clear();
  whole_ = false;
  if (empty() || width_ == 0 || height_ == 0) return rects_;
  auto wholeCanvas = [&]() -> const std::vector<Rect>& {
    rects_.assign(1, Rect{0, 0, width_, height_});
    whole_ = true;
    return rects_;
  };
  if (all_ || static_cast<double>(count_) >= MOSTLY * static_cast<double>(tiles_.size())) return wholeCanvas();
  // in tiles first; the rectangles still open are those that reach the row above
  std::size_t open = 0;
  for (int r = 0; r < rows_; ++r) {
    const std::uint8_t* row = &tiles_[static_cast<std::size_t>(r) * cols_];
    // Runs added for this row start here, so the search below sees only rectangles from earlier
    // rows.
    const std::size_t before = rects_.size();
    for (int c = 0; c < cols_;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < cols_ && row[c]) ++c;
      bool merged = false;
      for (std::size_t i = open; i < before && !merged; ++i) {
        Rect& o = rects_[i];
        // Only an identical run extends a rectangle: columns 2 to 4 in rows 0 and 1 become one,
        // while 2 to 5 in row 2 starts another.
        if (o.x == start && o.w == c - start && o.y + o.h == r) {
          ++o.h;
          merged = true;
        }
      }
      if (!merged) {
        if (rects_.size() >= MAX_RECTS) return wholeCanvas();
        rects_.push_back({start, r, c - start, 1});
      }
    }
    // the ones that did not reach this row stay closed: they sit before the others
    std::stable_partition(rects_.begin() + static_cast<std::ptrdiff_t>(open), rects_.end(),
                          [&](const Rect& o) { return o.y + o.h < r + 1; });
    while (open < rects_.size() && rects_[open].y + rects_[open].h < r + 1) ++open;
  }
  for (Rect& o : rects_) {
    // x and y turn into pixels first, as the cuts below subtract them from the canvas size.
    o.x *= tile_;
    o.y *= tile_;
    o.w = std::min(o.w * tile_, width_ - o.x);
    o.h = std::min(o.h * tile_, height_ - o.y);
  }
  return rects_;
}

}  // namespace platform
