#include "WebviewSettings.hpp"

#include "GpuProbe.hpp"

namespace kl::host {

WebKitSettings* newWebviewSettings(bool developerTools) {
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-javascript", TRUE, "enable-developer-extras", developerTools ? TRUE : FALSE,
      "javascript-can-open-windows-automatically", FALSE, "allow-file-access-from-file-urls", FALSE,
      "allow-universal-access-from-file-urls", FALSE, "enable-back-forward-navigation-gestures", FALSE, nullptr);
  // WebKit composites the page and draws its canvases with OpenGL by default. Without a GPU
  // that is Mesa's software renderer, on which the game's frame took several times what
  // WebKit's own painting on the processor takes: there the page is painted without it.
  if (!hasGpuRenderNode()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

void drawToolkitWithoutGlWhereNoGpu() {
  // GTK sets up OpenGL as it opens the display: without a GPU that loads Mesa's software
  // renderer and its compiler a second time beside WebKit's own, before the web process is
  // even started, for a window whose page is painted on the processor.
  if (!hasGpuRenderNode()) g_setenv("GDK_GL", "disable", FALSE);
}

}  // namespace kl::host
