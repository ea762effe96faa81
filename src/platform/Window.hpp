#pragma once
// The browser window: size and pixel ratio, its events (resize, orientation change, visual
// viewport, focus loss, page visibility, keyboard, fullscreen change, custom events) and the
// page address.
#include <string>
#include <string_view>

#include "platform/DomEvent.hpp"

namespace platform {

class Window {
 public:
  virtual ~Window() = default;
  virtual double innerWidth() = 0;
  virtual double innerHeight() = 0;
  virtual double devicePixelRatio() = 0;
  // Whether the browser has a visual viewport. Only its presence: reading its size would lay
  // the page out.
  virtual bool hasVisualViewport() = 0;

  // Window events by their page names ("resize", "orientationchange", "blur", "focus",
  // "keydown", "keyup", "pointerdown", "touchstart", custom names such as "settings:changed"),
  // plus "visualviewport:resize", "visibilitychange" and "fullscreenchange" from the
  // viewport and the document.
  virtual ListenerId addEventListener(std::string_view type, DomListener listener, ListenerOptions options = {}) = 0;
  virtual void removeEventListener(ListenerId id) = 0;
  // A CustomEvent on the window whose detail is the given JSON text.
  virtual void dispatchCustomEvent(std::string_view type, std::string_view detailJson) = 0;

  virtual bool documentHidden() = 0;
  // Whether the device has touch input at all.
  virtual bool hasTouch() = 0;
  // location.search (with its "?") and location.hostname.
  virtual std::string locationSearch() = 0;
  virtual std::string locationHostname() = 0;
  // location.protocol ("https:", "kestralume:").
  virtual std::string locationProtocol() { return ""; }
  virtual void navigate(std::string_view url) = 0;
  // Whether the desktop host's script bridge is present in the page.
  virtual bool insideDesktopHost() = 0;
};

}  // namespace platform
