#pragma once
// The frame's drawing calls, encoded as numbers so the page can replay them in one pass.
// Strings (colours, fonts, texts) get ids that stay the same from frame to frame: a frame
// ships only the strings that the page has not been sent before.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

enum class CanvasOp : std::uint8_t {
  Target = 1,  // canvas id
  Save,
  Restore,
  SetTransform,
  Transform,
  Translate,
  Rotate,
  Scale,
  FillStyle,
  StrokeStyle,
  FillGradient,
  StrokeGradient,
  LineWidth,
  LineCap,
  LineJoin,
  LineDash,
  LineDashOffset,
  MiterLimit,
  GlobalAlpha,
  CompositeOp,
  ShadowBlur,
  ShadowColor,
  ShadowOffset,
  Font,
  TextAlign,
  TextBaseline,
  ImageSmoothing,
  ImageSmoothingQuality,
  BeginPath,
  ClosePath,
  MoveTo,
  LineTo,
  Arc,
  Ellipse,
  QuadraticCurveTo,
  BezierCurveTo,
  Rect,
  RoundRect,
  Fill,
  Stroke,
  Clip,
  FillRect,
  StrokeRect,
  ClearRect,
  FillText,
  StrokeText,
  LinearGradient,
  RadialGradient,
  ColorStop,
  DrawCanvas,  // src id, sx, sy, sw, sh, dx, dy, dw, dh
  Resize,      // canvas id, w, h
  Count
};

// Every opcode with its enumerator's name, in order. The page's replay marks each of its cases
// with these names, and a unit test holds it to them.
struct CanvasOpName {
  CanvasOp op;
  std::string_view name;
};
inline constexpr CanvasOpName CANVAS_OP_NAMES[] = {
    {CanvasOp::Target, "Target"},
    {CanvasOp::Save, "Save"},
    {CanvasOp::Restore, "Restore"},
    {CanvasOp::SetTransform, "SetTransform"},
    {CanvasOp::Transform, "Transform"},
    {CanvasOp::Translate, "Translate"},
    {CanvasOp::Rotate, "Rotate"},
    {CanvasOp::Scale, "Scale"},
    {CanvasOp::FillStyle, "FillStyle"},
    {CanvasOp::StrokeStyle, "StrokeStyle"},
    {CanvasOp::FillGradient, "FillGradient"},
    {CanvasOp::StrokeGradient, "StrokeGradient"},
    {CanvasOp::LineWidth, "LineWidth"},
    {CanvasOp::LineCap, "LineCap"},
    {CanvasOp::LineJoin, "LineJoin"},
    {CanvasOp::LineDash, "LineDash"},
    {CanvasOp::LineDashOffset, "LineDashOffset"},
    {CanvasOp::MiterLimit, "MiterLimit"},
    {CanvasOp::GlobalAlpha, "GlobalAlpha"},
    {CanvasOp::CompositeOp, "CompositeOp"},
    {CanvasOp::ShadowBlur, "ShadowBlur"},
    {CanvasOp::ShadowColor, "ShadowColor"},
    {CanvasOp::ShadowOffset, "ShadowOffset"},
    {CanvasOp::Font, "Font"},
    {CanvasOp::TextAlign, "TextAlign"},
    {CanvasOp::TextBaseline, "TextBaseline"},
    {CanvasOp::ImageSmoothing, "ImageSmoothing"},
    {CanvasOp::ImageSmoothingQuality, "ImageSmoothingQuality"},
    {CanvasOp::BeginPath, "BeginPath"},
    {CanvasOp::ClosePath, "ClosePath"},
    {CanvasOp::MoveTo, "MoveTo"},
    {CanvasOp::LineTo, "LineTo"},
    {CanvasOp::Arc, "Arc"},
    {CanvasOp::Ellipse, "Ellipse"},
    {CanvasOp::QuadraticCurveTo, "QuadraticCurveTo"},
    {CanvasOp::BezierCurveTo, "BezierCurveTo"},
    {CanvasOp::Rect, "Rect"},
    {CanvasOp::RoundRect, "RoundRect"},
    {CanvasOp::Fill, "Fill"},
    {CanvasOp::Stroke, "Stroke"},
    {CanvasOp::Clip, "Clip"},
    {CanvasOp::FillRect, "FillRect"},
    {CanvasOp::StrokeRect, "StrokeRect"},
    {CanvasOp::ClearRect, "ClearRect"},
    {CanvasOp::FillText, "FillText"},
    {CanvasOp::StrokeText, "StrokeText"},
    {CanvasOp::LinearGradient, "LinearGradient"},
    {CanvasOp::RadialGradient, "RadialGradient"},
    {CanvasOp::ColorStop, "ColorStop"},
    {CanvasOp::DrawCanvas, "DrawCanvas"},
    {CanvasOp::Resize, "Resize"},
};

constexpr bool canvasOpNamesCoverEveryOp() {
  if (std::size(CANVAS_OP_NAMES) != static_cast<std::size_t>(CanvasOp::Count) - 1) return false;
  for (std::size_t i = 0; i < std::size(CANVAS_OP_NAMES); ++i)
    if (static_cast<std::size_t>(CANVAS_OP_NAMES[i].op) != i + 1) return false;
  return true;
}
static_assert(canvasOpNamesCoverEveryOp(), "CANVAS_OP_NAMES must list every CanvasOp, in order");

// Number of numeric arguments that follow each opcode; LineDash is variable (count first).
int canvasOpArity(CanvasOp op);
const char* canvasOpName(CanvasOp op);

class CommandBuffer {
 public:
  // Past this many strings the table starts afresh at the next frame (texts such as damage
  // numbers would otherwise grow it without end).
  static constexpr std::size_t MAX_STRINGS = 4096;

  void op(CanvasOp o) {
    data_.push_back(static_cast<double>(o));
    if (o != CanvasOp::Target) ++calls_;
  }
  void num(double v) { data_.push_back(v); }
  // The string's id: the same on every frame until the table starts afresh.
  int str(std::string_view s);

  const std::vector<double>& data() const { return data_; }
  // Every string by its id.
  const std::deque<std::string>& strings() const { return strings_; }
  // Ids from this one on have not been sent to the page yet.
  std::size_t shipped() const { return shipped_; }
  // The page must drop its strings before taking this frame's new ones.
  bool restarted() const { return restarted_; }
  // Counts the fresh starts of the string table: an id kept from before one means nothing.
  std::uint32_t generation() const { return generation_; }
  bool empty() const { return data_.empty(); }
  // Canvas calls recorded since the last flush or discard (a change of target is none).
  std::size_t calls() const { return calls_; }
  // Those of the last frame flushed or discarded.
  std::size_t lastFrameCalls() const { return lastFrameCalls_; }
  // After a flush the page has no gradients from this frame any more, and it knows every
  // string interned so far.
  void clear();
  // Drops the frame's calls without handing them to the page (a benchmark that times the
  // recording alone); the strings the page has not been sent yet go with the next frame.
  void discard() {
    lastFrameCalls_ = calls_;
    calls_ = 0;
    data_.clear();
    target = -1;
    nextGradient = 0;
  }

  int target = -1;
  int nextGradient = 0;

 private:
  std::vector<double> data_;
  // A deque keeps its strings in place, so the index can look them up by view.
  std::deque<std::string> strings_;
  std::unordered_map<std::string_view, int> index_;
  std::size_t shipped_ = 0;
  std::size_t calls_ = 0;
  std::size_t lastFrameCalls_ = 0;
  std::uint32_t generation_ = 0;
  bool restarted_ = false;
};

}  // namespace platform
