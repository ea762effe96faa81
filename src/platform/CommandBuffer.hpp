#pragma once
// The frame's drawing calls, encoded as numbers so the page can replay them in one pass.
// Strings (colours, fonts, texts) get ids that stay the same from frame to frame: a frame
// ships only the strings that the page has not been sent before.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Texts by number: each text keeps its number until the table is emptied.
class StringTable {
 public:
  StringTable() = default;
  // The index looks its texts up by views into the table.
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  int id(std::string_view s) {
    // Most look-ups are of a few texts asked again and again: a small table keyed by a cheap
    // look at the text answers them before the full index is asked.
    const Recent& r = recent_[recentSlot(s)];
    if (r.text && r.text->size() == s.size() && (s.empty() || std::memcmp(r.text->data(), s.data(), s.size()) == 0))
      return r.id;
    return intern(s);
  }
  // Every text by its number; a deque keeps them in place.
  const std::deque<std::string>& strings() const { return strings_; }
  std::size_t size() const { return strings_.size(); }
  void clear();

 private:
  int intern(std::string_view s);

  struct Recent {
    const std::string* text = nullptr;  // in strings_
    int id = 0;
  };
  static constexpr std::size_t RECENT = 512;
  static std::size_t recentSlot(std::string_view s) {
    // the length and the first and last few characters: colours differ there
    std::uint64_t head = 0, tail = 0;
    if (s.size() >= 8) {
      std::memcpy(&head, s.data(), 8);
      std::memcpy(&tail, s.data() + s.size() - 8, 8);
    } else {
      for (const char c : s) head = head << 8 | static_cast<unsigned char>(c);
    }
    const std::uint64_t h = head * 0x9e3779b97f4a7c15ULL ^ (tail + s.size()) * 0xc2b2ae3d27d4eb4fULL;
    return static_cast<std::size_t>(h >> 40) & (RECENT - 1);
  }

  std::deque<std::string> strings_;
  std::unordered_map<std::string_view, int> index_;
  std::array<Recent, RECENT> recent_{};
};

class CommandBuffer {
 public:
  // Past this many strings the table starts afresh at the next frame (texts such as damage
  // numbers would otherwise grow it without end).
  static constexpr std::size_t MAX_STRINGS = 4096;

  CommandBuffer() = default;
  // The numbers are written through a pointer into the storage: no copies.
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;

  void op(CanvasOp o) {
    *put(1) = static_cast<double>(o);
    if (o != CanvasOp::Target) ++calls_;
  }
  // A call with its numbers, room for all of them made at once.
  void op(CanvasOp o, const double* args, std::size_t n) {
    double* at = put(n + 1);
    at[0] = static_cast<double>(o);
    for (std::size_t i = 0; i < n; ++i) at[i + 1] = args[i];
    ++calls_;
  }
  void num(double v) { *put(1) = v; }
  // The string's id: the same on every frame until the table starts afresh.
  int str(std::string_view s) { return strings_.id(s); }

  std::span<const double> data() const { return {store_.get(), size_}; }
  // Every string by its id.
  const std::deque<std::string>& strings() const { return strings_.strings(); }
  // Ids from this one on have not been sent to the page yet.
  std::size_t shipped() const { return shipped_; }
  // The page must drop its strings before taking this frame's new ones.
  bool restarted() const { return restarted_; }
  // Counts the fresh starts of the string table: an id kept from before one means nothing.
  std::uint32_t generation() const { return generation_; }
  bool empty() const { return size_ == 0; }
  // Numbers recorded so far in this frame.
  std::size_t size() const { return size_; }
  // Counts the frames flushed or discarded: a position in the buffer belongs to one.
  std::uint64_t frame() const { return frame_; }
  // Drops what was recorded from `size` on, `calls` being the count of calls before it.
  void truncate(std::size_t size, std::size_t calls) {
    if (size > size_) return;
    size_ = size;
    calls_ = calls;
  }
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
    ++frame_;
    lastFrameCalls_ = calls_;
    calls_ = 0;
    size_ = 0;
    target = -1;
    nextGradient = 0;
  }

  int target = -1;
  int nextGradient = 0;

 private:
  // n more numbers at the end of the frame, for the caller to write.
  double* put(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    double* at = store_.get() + size_;
    size_ += n;
    return at;
  }
  void grow(std::size_t n);

  // The frame's numbers: opcodes and their arguments.
  std::unique_ptr<double[]> store_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  StringTable strings_;
  std::size_t shipped_ = 0;
  std::size_t calls_ = 0;
  std::size_t lastFrameCalls_ = 0;
  std::uint32_t generation_ = 0;
  std::uint64_t frame_ = 0;
  bool restarted_ = false;
};

}  // namespace platform
