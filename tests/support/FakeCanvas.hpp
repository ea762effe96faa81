#pragma once
// Canvas backend that keeps the drawing calls as a readable list.
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas2D.hpp"

namespace fakes {

struct CanvasCall {
  int canvas = 0;
  std::string name;             // "fillRect", "globalCompositeOperation", ...
  std::vector<double> numbers;  // numeric arguments
  std::string text;             // the string argument, where the call has one
};

// Decodes a command buffer into calls (shared with the flushed frames).
std::vector<CanvasCall> decode(const platform::CommandBuffer& buffer);

class FakeCanvasBackend : public platform::CanvasBackend {
 public:
  explicit FakeCanvasBackend(int width = 800, int height = 600);
  platform::Canvas2D& mainCanvas() override { return *main_; }
  std::unique_ptr<platform::Canvas2D> createOffscreen(int width, int height) override;
  void flush() override;
  // Each glyph is half the font's pixel size wide: enough to test layout arithmetic.
  double measureText(int canvasId, std::string_view font, std::string_view text) override;
  void release(int canvasId) override { released.push_back(canvasId); }

  // Calls not yet flushed.
  std::vector<CanvasCall> pending() const { return decode(buffer()); }
  // The last flushed frames, oldest first (long headless runs keep only a few).
  std::vector<std::vector<CanvasCall>> frames;
  std::size_t keepFrames = 4;
  std::vector<int> released;
  int offscreenCount = 0;

 private:
  std::unique_ptr<platform::Canvas2D> main_;
  int nextId_ = 1;
};

// Names of the calls in order, for compact assertions.
std::vector<std::string> names(const std::vector<CanvasCall>& calls);

}  // namespace fakes
