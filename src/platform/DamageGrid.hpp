#pragma once
// Where a canvas has been painted on, by tiles: the frame's layers are cleared and laid over the
// view only where something was drawn, since most of an ordinary view holds no figure and no glow.
#include <cstdint>
#include <vector>

namespace platform {

class DamageGrid {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
  };
  // Past this many rectangles, or this share of the canvas, the whole canvas is one rectangle: a
  // copy costs by the call as well as by the pixel.
  static constexpr std::size_t MAX_RECTS = 40;
  static constexpr double MOSTLY = 0.7;

  // A canvas of width x height pixels in tiles of `tile` pixels; every box painted is grown by
  // `grow` pixels first. Nothing is painted.
  void reset(int width, int height, int tile, double grow);
  // Nothing painted, at the same size.
  void clear();
  // What lies in the box of the canvas's pixels (x0, y0) to (x1, y1), grown, was painted.
  void add(double x0, double y0, double x1, double y1);
  void addAll();

  bool empty() const { return !all_ && count_ == 0; }
  // Whether all of it counts as painted already: what is added changes nothing.
  bool full() const { return all_; }
  int tile() const { return tile_; }
  double grow() const { return grow_; }
  // The painted tiles as rectangles that do not overlap, cut to the canvas: the runs along each
  // row of tiles, a run merged with the same one of the row above; one rectangle for the whole
  // canvas when that is most of it or the runs are too many.
  const std::vector<Rect>& rects();
  // Whether rects() is the whole canvas.
  bool whole() {
    rects();
    return whole_;
  }

 private:
  int width_ = 0, height_ = 0, tile_ = 1, cols_ = 0, rows_ = 0;
  double grow_ = 0;
  std::vector<std::uint8_t> tiles_;
  std::size_t count_ = 0;  // painted tiles
  bool all_ = false;
  bool dirty_ = true;  // rects_ is to be worked out again
  bool whole_ = false;
  std::vector<Rect> rects_;
};

}  // namespace platform
