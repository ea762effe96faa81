/*
 * Ships recorded canvas commands to the page in batches through js/canvas.js. Drawing gathers in
 * the command buffer; replay() sends its numbers with the strings not yet shipped, then clears it.
 * Text measuring and the creation and release of canvases are direct calls.
 */
#include <string>

#include "platform/CopyCharge.hpp"
#include "platform/web/WebCanvasGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

WebCanvasBackend::WebCanvasBackend(const char* canvasElementId) {
  // Starting values for the bind to overwrite; a missing element gives -1, which becomes id 0
  // below.
  int size[2] = {300, 150};
  int id = kl_canvas_bind(canvasElementId, size);
  main_ = std::make_unique<platform::Canvas2D>(*this, id < 0 ? 0 : id, size[0], size[1]);
  const int charge = kl_canvas_copies_by_call();
  platform::pageCopyCharge() = charge == 2   ? platform::CopyCharge::StretchByPixels
                               : charge != 0 ? platform::CopyCharge::ByCall
                                             : platform::CopyCharge::ByPixels;
}

std::unique_ptr<platform::Canvas2D> WebCanvasBackend::createOffscreen(int width, int height) {
  int id = kl_canvas_create(width, height);
  return std::make_unique<platform::Canvas2D>(*this, id, width, height);
}

void WebCanvasBackend::replay() {
  if (buffer().empty()) return;
  strings_.clear();
  const auto& list = buffer().strings();
  // With from = 2 and the list a, b, c, d, the loop builds c, NUL, d and the count sent is 2. The
  // count also tells one empty string from no string.
  const std::size_t from = buffer().shipped();
  for (std::size_t i = from; i < list.size(); ++i) {
    if (i > from) strings_ += '\0';
    strings_ += list[i];
  }
  const auto& data = buffer().data();
  kl_canvas_replay(data.data(), static_cast<int>(data.size()), strings_.data(), static_cast<int>(strings_.size()),
                   static_cast<int>(list.size() - from), buffer().restarted() ? 1 : 0);
  buffer().clear();
}

double WebCanvasBackend::measureText(int, std::string_view font, std::string_view text) {
  return kl_canvas_measure(std::string(font).c_str(), std::string(text).c_str());
}

void WebCanvasBackend::release(int canvasId) {
  // The page's own canvas is left alone; main_ is null until the constructor has set it.
  if (main_ && canvasId == main_->id()) return;
  kl_canvas_release(canvasId);
}

}  // namespace webplatform
