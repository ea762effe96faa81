// Draws known shapes through the command buffer so the browser test can read the pixels:
// plain fills, a gradient, an off-screen canvas copied back with "copy" and added with
// "lighter", a clip with the even-odd rule, a dashed line and text.
#include <cmath>
#include <string>

#include "core/Math.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
std::unique_ptr<platform::Canvas2D> offscreen;
}

extern "C" void probe_draw() {
  auto& p = webplatform::webPlatform();
  auto& c = p.canvas.mainCanvas();
  c.setSize(200, 100);
  // "copy" replaces the whole canvas, so it goes first: an off-screen canvas filled grey,
  // scaled into the third quarter, later added onto itself
  offscreen = p.canvas.createOffscreen(25, 50);
  offscreen->setFillStyle("rgb(100,100,100)");
  offscreen->fillRect(0, 0, 25, 50);
  c.save();
  c.setGlobalCompositeOperation("copy");
  c.drawImage(*offscreen, 100, 0, 50, 100);
  c.restore();
  // left quarter: solid red
  c.setFillStyle("#ff0000");
  c.fillRect(0, 0, 50, 100);
  // second quarter: vertical gradient, green on top to blue at the bottom
  auto g = c.createLinearGradient(0, 0, 0, 100);
  c.addColorStop(g, 0, "rgb(0,255,0)");
  c.addColorStop(g, 1, "rgb(0,0,255)");
  c.setFillStyle(g);
  c.fillRect(50, 0, 50, 100);
  // third quarter, lower half: the grey added once more with "lighter"
  c.save();
  c.setGlobalCompositeOperation("lighter");
  c.drawImage(*offscreen, 0, 0, 25, 50, 100, 50, 50, 50);
  c.restore();
  // fourth quarter: a ring through an even-odd fill (the centre stays black)
  c.setFillStyle("#000000");
  c.fillRect(150, 0, 50, 100);
  c.beginPath();
  c.arc(175, 50, 20, 0, core::TAU);
  c.arc(175, 50, 10, 0, core::TAU);
  c.setFillStyle("#ffff00");
  c.fill(platform::FillRule::EvenOdd);
  // text and a dashed stroke, to see these calls replay without error
  c.setFont("700 12px sans-serif");
  c.setFillStyle("#ffffff");
  c.fillText("KL", 2, 95);
  c.setLineDash({4, 2});
  c.setLineDashOffset(1);
  c.setStrokeStyle("#ffffff");
  c.beginPath();
  c.moveTo(150, 98);
  c.lineTo(200, 98);
  c.stroke();
  c.flush();
}

// Two canvases painted and copied on a frame and let go before its flush, then a new one made,
// half painted and copied: the replay paints and copies each on its own canvas.
extern "C" void probe_release_mid_frame() {
  auto& p = webplatform::webPlatform();
  auto& c = p.canvas.mainCanvas();
  c.setSize(200, 100);
  c.setFillStyle("#000000");
  c.fillRect(0, 0, 200, 100);
  auto red = p.canvas.createOffscreen(50, 100);
  red->save();
  red->setFillStyle("#ff0000");
  red->fillRect(0, 0, 50, 100);
  red->restore();
  c.drawImage(*red, 0, 0, 50, 100);
  auto green = p.canvas.createOffscreen(50, 100);
  green->save();
  green->setFillStyle("#00ff00");
  green->fillRect(0, 0, 50, 100);
  green->restore();
  c.drawImage(*green, 50, 0, 50, 100);
  red.reset();
  green.reset();
  auto blue = p.canvas.createOffscreen(50, 100);
  blue->setFillStyle("#0000ff");
  blue->fillRect(0, 0, 50, 50);
  c.drawImage(*blue, 100, 0, 50, 100);
  c.flush();
}

extern "C" double probe_measure() {
  auto& c = webplatform::webPlatform().canvas.mainCanvas();
  c.setFont("20px sans-serif");
  return c.measureText("WWWW");
}

namespace {
std::string httpResult = "pending";
}

// Sends one request through the platform's HTTP and keeps what came back as text.
extern "C" void probe_http(const char* method, const char* url, const char* body, double timeoutMs) {
  httpResult = "pending";
  platform::HttpRequest req;
  req.method = method;
  req.url = url;
  req.body = body;
  req.timeoutMs = timeoutMs;
  req.headers = {{"Content-Type", "application/json"}};
  webplatform::webPlatform().http.request(req, [](const platform::HttpResponse& r) {
    httpResult = std::to_string(r.status) + (r.ok ? " ok " : " failed ") + (r.timedOut ? "timeout " : "") +
                 std::to_string(r.body.size());
  });
}

extern "C" const char* probe_http_result() { return httpResult.c_str(); }

// Storage through the platform: set, read back, list, remove, read a missing key.
extern "C" const char* probe_storage() {
  static std::string out;
  auto& st = webplatform::webPlatform().storage;
  bool set = st.setItem("zelmor_probe", "é\"ü{}");
  auto back = st.getItem("zelmor_probe");
  bool listed = false;
  for (const auto& k : st.keys()) listed = listed || k == "zelmor_probe";
  bool removed = st.removeItem("zelmor_probe");
  auto missing = st.getItem("zelmor_probe");
  out = std::string(set ? "set " : "noset ") + (back ? *back : "none") + (listed ? " listed " : " unlisted ") +
        (removed ? "removed " : "kept ") + (missing ? "present" : "gone");
  return out.c_str();
}

// A NUL inside a stored text survives both ways: written here, then read back after the page
// has replaced it (the test writes "x\0y" and a lone surrogate from script).
extern "C" int probe_storage_write_nul() {
  return webplatform::webPlatform().storage.setItem("zelmor_probe_nul", std::string("a\0b", 3)) ? 1 : 0;
}

extern "C" const char* probe_storage_read_hex(const char* key) {
  static std::string out;
  auto value = webplatform::webPlatform().storage.getItem(key);
  out = value ? "" : "none";
  if (value)
    for (unsigned char c : *value) {
      static const char* digits = "0123456789abcdef";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  return out.c_str();
}

int main() {
  platform::install(&webplatform::webPlatform());
  return 0;
}
