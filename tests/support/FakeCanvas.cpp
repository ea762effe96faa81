/*
 * Turns the recorded drawing commands back into named calls and plays the part of the page that
 * holds the canvases. Drawing gathers in the shared buffer until replay(), which first checks the
 * canvas ids it names against slots_, then decodes it into a kept frame and clears it.
 * createOffscreen() and release() change slots_ at once, so the check sees the canvases as they
 * stand at the flush, not at the time of each call.
 */
#include "support/FakeCanvas.hpp"

#include <cstdlib>
#include <string>

namespace fakes {

using platform::CanvasOp;

namespace {
// Which argument of a call is a string index.
int stringArg(CanvasOp op) {
  switch (op) {
    case CanvasOp::FillStyle:
    case CanvasOp::StrokeStyle:
    case CanvasOp::LineCap:
    case CanvasOp::LineJoin:
    case CanvasOp::CompositeOp:
    case CanvasOp::ShadowColor:
    case CanvasOp::Font:
    case CanvasOp::TextAlign:
    case CanvasOp::TextBaseline:
    case CanvasOp::ImageSmoothingQuality:
    case CanvasOp::FillText:
    case CanvasOp::StrokeText: return 0;
    case CanvasOp::ColorStop: return 2;
    default: return -1;
  }
}
}  // namespace

std::vector<CanvasCall> decode(const platform::CommandBuffer& buffer) {
  std::vector<CanvasCall> out;
  const auto& d = buffer.data();
  const auto& strings = buffer.strings();
  int canvas = 0;
  std::size_t i = 0;
  while (i < d.size()) {
    auto op = static_cast<CanvasOp>(static_cast<int>(d[i++]));
    int arity = platform::canvasOpArity(op);
    // A negative arity marks a call of variable length whose first number is a count: for 2, a, b
    // the count is 2 and the arity 3, the count included.
    if (arity < 0) arity = static_cast<int>(d[i]) + 1;
    // Target yields no call of its own; it sets the canvas for the calls after it, and until the
    // first one they belong to canvas 0.
    if (op == CanvasOp::Target) {
      canvas = static_cast<int>(d[i]);
      i += arity;
      continue;
    }
    CanvasCall call{canvas, platform::canvasOpName(op), {}, {}};
    int s = stringArg(op);
    for (int k = 0; k < arity; ++k) {
      double v = d[i + k];
      if (k == s) call.text = strings.at(static_cast<std::size_t>(v));
      else call.numbers.push_back(v);
    }
    // Drops the leading count, so that a dash of 2, a, b reads as just a, b.
    if (op == CanvasOp::LineDash) call.numbers.erase(call.numbers.begin());
    i += arity;
    out.push_back(std::move(call));
  }
  return out;
}

FakeCanvasBackend::FakeCanvasBackend(int width, int height)
    : slots_(1, Slot{true, 0, 0}), main_(std::make_unique<platform::Canvas2D>(*this, 0, width, height)) {}

std::unique_ptr<platform::Canvas2D> FakeCanvasBackend::createOffscreen(int width, int height) {
  ++offscreenCount;
  // Slot 0 is the main canvas, so the search for a free id starts at 1.
  std::size_t id = 1;
  while (id < slots_.size() && slots_[id].live) ++id;
  if (id == slots_.size()) slots_.emplace_back();
  // The frame and buffer position let checkNamedCanvases() tell this canvas from an earlier holder
  // of the same id.
  slots_[id] = Slot{true, buffer().frame(), buffer().size()};
  return std::make_unique<platform::Canvas2D>(*this, static_cast<int>(id), width, height);
}

void FakeCanvasBackend::release(int canvasId) {
  released.push_back(canvasId);
  if (canvasId >= 0 && static_cast<std::size_t>(canvasId) < slots_.size())
    slots_[static_cast<std::size_t>(canvasId)].live = false;
}

void FakeCanvasBackend::checkNamedCanvases() {
  const auto& d = buffer().data();
  auto check = [&](std::size_t at, CanvasOp op, double number) {
    const auto id = static_cast<std::size_t>(number);
    const bool live = id < slots_.size() && slots_[id].live;
    // Positions compare only within one frame, as each replay empties the buffer. For a canvas
    // made at position 40 of this frame, a call at 12 naming its id is a fault and one at 40 is
    // not.
    const bool before = live && slots_[id].frame == buffer().frame() && at < slots_[id].at;
    if (!live || before)
      replayFaults.push_back(std::string(platform::canvasOpName(op)) + " on " + std::to_string(id) +
                             (live ? ": made after" : ": released"));
  };
  std::size_t i = 0;
  while (i < d.size()) {
    const std::size_t at = i;
    const auto op = static_cast<CanvasOp>(static_cast<int>(d[i++]));
    int arity = platform::canvasOpArity(op);
    if (arity < 0) arity = static_cast<int>(d[i]) + 1;
    // the canvas drawn on, the one copied from, the one resized
    if (op == CanvasOp::Target || op == CanvasOp::DrawCanvas || op == CanvasOp::Resize) check(at, op, d[i]);
    i += static_cast<std::size_t>(arity);
  }
}

void FakeCanvasBackend::replay() {
  checkNamedCanvases();
  if (keepFrames == 0) {
    buffer().clear();
    return;
  }
  if (frames.size() >= keepFrames) frames.erase(frames.begin());
  frames.push_back(decode(buffer()));
  buffer().clear();
}

double FakeCanvasBackend::measureText(int, std::string_view font, std::string_view text) {
  double px = 10;
  // For "bold 20px serif" the number between the last space and "px" is 20, so "abcd" measures 4 *
  // 20 * 0.5 = 40; a font without "px" counts as 10. Length is in bytes.
  auto pos = font.find("px");
  if (pos != std::string_view::npos) {
    auto start = font.rfind(' ', pos);
    start = start == std::string_view::npos ? 0 : start + 1;
    px = std::atof(std::string(font.substr(start, pos - start)).c_str());
  }
  return static_cast<double>(text.size()) * px * 0.5;
}

std::vector<std::string> names(const std::vector<CanvasCall>& calls) {
  std::vector<std::string> out;
  out.reserve(calls.size());
  for (const auto& c : calls) out.push_back(c.name);
  return out;
}

}  // namespace fakes
