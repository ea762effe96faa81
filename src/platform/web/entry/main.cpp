// The game module's entry: binds the browser platform and starts the game on canvas "game".
#include <cmath>

#include "platform/web/WebPlatform.hpp"

namespace {

// Sizes the canvas backing store to the window at the device pixel ratio and paints the
// page's background, so the first frame is never a blank rectangle.
void bootFrame(platform::Platform& p) {
  double dpr = p.window.devicePixelRatio();
  int w = static_cast<int>(std::round(p.window.innerWidth() * dpr));
  int h = static_cast<int>(std::round(p.window.innerHeight() * dpr));
  auto& ctx = p.canvas.mainCanvas();
  ctx.setSize(w, h);
  ctx.setFillStyle("#05060d");
  ctx.fillRect(0, 0, w, h);
  ctx.flush();
}

}  // namespace

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  bootFrame(p);
  return 0;
}
