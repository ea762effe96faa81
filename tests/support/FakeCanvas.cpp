#include "support/FakeCanvas.hpp"

#include <cstdlib>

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
    if (arity < 0) arity = static_cast<int>(d[i]) + 1;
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
    if (op == CanvasOp::LineDash) call.numbers.erase(call.numbers.begin());
    i += arity;
    out.push_back(std::move(call));
  }
  return out;
}

FakeCanvasBackend::FakeCanvasBackend(int width, int height)
    : main_(std::make_unique<platform::Canvas2D>(*this, 0, width, height)) {}

std::unique_ptr<platform::Canvas2D> FakeCanvasBackend::createOffscreen(int width, int height) {
  ++offscreenCount;
  return std::make_unique<platform::Canvas2D>(*this, nextId_++, width, height);
}

void FakeCanvasBackend::flush() {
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
