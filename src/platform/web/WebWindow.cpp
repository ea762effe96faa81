#include <string>

#include "platform/web/GlueString.hpp"
#include "platform/web/WebInputGlue.hpp"
#include "platform/web/WebPlatform.hpp"
#include "platform/web/WebWindowGlue.hpp"

namespace webplatform {

double WebWindow::innerWidth() { return kl_window_inner_width(); }
double WebWindow::innerHeight() { return kl_window_inner_height(); }
double WebWindow::devicePixelRatio() { return kl_window_device_pixel_ratio(); }

bool WebWindow::hasVisualViewport() { return kl_window_has_visual_viewport() != 0; }

platform::ListenerId WebWindow::addEventListener(std::string_view type, platform::DomListener listener,
                                                 platform::ListenerOptions options) {
  platform::ListenerId id = registerListener(std::move(listener));
  kl_event_listen_window(std::string(type).c_str(), id, options.passive, options.capture);
  return id;
}

void WebWindow::removeEventListener(platform::ListenerId id) {
  kl_event_unlisten(id);
  unregisterListener(id);
}

void WebWindow::dispatchCustomEvent(std::string_view type, std::string_view detailJson) {
  kl_window_custom_event(std::string(type).c_str(), std::string(detailJson).c_str());
}

bool WebWindow::documentHidden() { return kl_window_document_hidden() != 0; }
bool WebWindow::hasTouch() { return kl_window_has_touch() != 0; }
std::string WebWindow::locationSearch() { return webglue::takeString(kl_window_location_search()).value_or(""); }
std::string WebWindow::locationHostname() { return webglue::takeString(kl_window_location_hostname()).value_or(""); }
std::string WebWindow::locationProtocol() { return webglue::takeString(kl_window_location_protocol()).value_or(""); }
bool WebWindow::insideDesktopHost() { return kl_window_inside_desktop_host() != 0; }
void WebWindow::navigate(std::string_view url) { kl_window_navigate(std::string(url).c_str()); }

}  // namespace webplatform
