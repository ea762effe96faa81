#pragma once
// Canvas backend that keeps the drawing calls as a readable list.
#include <cstdint>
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

// Canvases are numbered as the page numbers them: a new one takes the lowest id given back.
class FakeCanvasBackend : public platform::CanvasBackend {
 public:
  explicit FakeCanvasBackend(int width = 800, int height = 600);
  platform::Canvas2D& mainCanvas() override { return *main_; }
  std::unique_ptr<platform::Canvas2D> createOffscreen(int width, int height) override;
  // Each glyph is half the font's pixel size wide: enough to test layout arithmetic.
  double measureText(int canvasId, std::string_view font, std::string_view text) override;

  // Calls not yet flushed.
  std::vector<CanvasCall> pending() const { return decode(buffer()); }
  // The last flushed frames, oldest first (long headless runs keep only a few).
  std::vector<std::vector<CanvasCall>> frames;
  std::size_t keepFrames = 4;
  // The ids given back to the page, in order.
  std::vector<int> released;
  int offscreenCount = 0;
  // What the page met replaying the frames that it should never meet: a call that names a canvas
  // it had let go, or one recorded before the canvas that now has its id was made (a call of the
  // canvas that had the id before), each as "<call> on <id>: released" or "...: made after".
  std::vector<std::string> replayFaults;

 protected:
  void replay() override;
  void release(int canvasId) override;

 private:
  // The canvas ids that the calls of the frame name, checked against the page's canvases.
  void checkNamedCanvases();

  // By id: whether the page holds a canvas there, and where it was made (frame, position).
  // Before the main canvas, which is given back as it goes.
  struct Slot {
    bool live = false;
    std::uint64_t frame = 0;
    std::size_t at = 0;
  };
  std::vector<Slot> slots_;
  std::unique_ptr<platform::Canvas2D> main_;
};

// Names of the calls in order, for compact assertions.
std::vector<std::string> names(const std::vector<CanvasCall>& calls);

}  // namespace fakes
