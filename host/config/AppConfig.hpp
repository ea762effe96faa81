#pragma once
// The desktop application's whole configuration. It is compiled in: no file, command line
// or environment setting of ours changes it.
#include <optional>
#include <string_view>

namespace kl::host {

struct WindowConfig {
  std::string_view label;
  std::string_view startPage;  // a path inside the host's own origin
  std::string_view title;
  int width = 0;  // logical pixels of the inner area
  int height = 0;
  bool resizable = true;  // no minimum or maximum size: the page lays itself out
  bool startMaximized = false;
  bool startFullscreen = false;
  bool decorated = true;
};

struct AppConfig {
  std::string_view productName;
  std::string_view version;
  std::string_view identifier;  // also names the per-user data folder of the webview

  // The page's origin: our own scheme on a fixed local host name.
  std::string_view scheme;
  std::string_view hostName;

  WindowConfig window;

  // The webview keeps its data (local storage included) from run to run.
  bool persistentData = true;
  bool developerTools = false;
  // No policy header on any answer, so the page may reach the score service.
  std::optional<std::string_view> contentSecurityPolicy;
};

const AppConfig& appConfig();

}  // namespace kl::host
