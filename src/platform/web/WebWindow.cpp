#include "platform/web/WebPlatform.hpp"
#include "platform/web/glue.hpp"

namespace webplatform {

double WebWindow::innerWidth() { return kl_window_metric(0); }
double WebWindow::innerHeight() { return kl_window_metric(1); }
double WebWindow::devicePixelRatio() { return kl_window_metric(2); }

std::optional<platform::ViewportSize> WebWindow::visualViewport() {
  if (kl_window_metric(3) == 0) return std::nullopt;
  return platform::ViewportSize{kl_window_metric(4), kl_window_metric(5)};
}

platform::ListenerId WebWindow::addEventListener(std::string_view type, platform::DomListener listener,
                                                 platform::ListenerOptions options) {
  platform::ListenerId id = registerListener(std::move(listener));
  // Element handle 0 means the window (or the document / visual viewport for their events).
  kl_dom_listen(0, std::string(type).c_str(), id, options.passive, options.capture);
  return id;
}

void WebWindow::removeEventListener(platform::ListenerId id) {
  kl_dom_unlisten(id);
  unregisterListener(id);
}

void WebWindow::dispatchCustomEvent(std::string_view type, std::string_view detailJson) {
  kl_window_custom_event(std::string(type).c_str(), std::string(detailJson).c_str());
}

bool WebWindow::documentHidden() { return kl_window_metric(6) != 0; }
bool WebWindow::hasTouch() { return kl_window_metric(7) != 0; }
std::string WebWindow::locationSearch() { return webglue::takeString(kl_window_location(0)).value_or(""); }
std::string WebWindow::locationHostname() { return webglue::takeString(kl_window_location(1)).value_or(""); }
bool WebWindow::insideDesktopHost() { return kl_window_metric(9) != 0; }
void WebWindow::navigate(std::string_view url) { kl_window_navigate(std::string(url).c_str()); }

}  // namespace webplatform
