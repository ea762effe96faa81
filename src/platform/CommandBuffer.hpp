#pragma once
// The frame's drawing calls, encoded as numbers so the page can replay them in one pass.
// Strings (colours, fonts, texts) are interned per frame and shipped with the buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

enum class CanvasOp : std::uint8_t {
  Target = 1,  // canvas id
  Save, Restore,
  SetTransform, Transform, Translate, Rotate, Scale,
  FillStyle, StrokeStyle, FillGradient, StrokeGradient,
  LineWidth, LineCap, LineJoin, LineDash, LineDashOffset, MiterLimit,
  GlobalAlpha, CompositeOp,
  ShadowBlur, ShadowColor, ShadowOffset,
  Font, TextAlign, TextBaseline,
  ImageSmoothing, ImageSmoothingQuality,
  BeginPath, ClosePath, MoveTo, LineTo, Arc, Ellipse, QuadraticCurveTo, BezierCurveTo,
  Rect, RoundRect,
  Fill, Stroke, Clip,
  FillRect, StrokeRect, ClearRect,
  FillText, StrokeText,
  LinearGradient, RadialGradient, ColorStop,
  DrawCanvas,  // src id, sx, sy, sw, sh, dx, dy, dw, dh
  Resize,      // canvas id, w, h
  Count
};

// Number of numeric arguments that follow each opcode; LineDash is variable (count first).
int canvasOpArity(CanvasOp op);
const char* canvasOpName(CanvasOp op);

class CommandBuffer {
 public:
  void op(CanvasOp o) { data_.push_back(static_cast<double>(o)); }
  void num(double v) { data_.push_back(v); }
  // Interns a string for this frame and returns its index.
  int str(std::string_view s);

  const std::vector<double>& data() const { return data_; }
  const std::vector<std::string>& strings() const { return strings_; }
  bool empty() const { return data_.empty(); }
  // After a flush the page has no gradients and no strings from this frame any more.
  void clear();

  int target = -1;
  int nextGradient = 0;

 private:
  std::vector<double> data_;
  std::vector<std::string> strings_;
  std::unordered_map<std::string, int> index_;
};

}  // namespace platform
