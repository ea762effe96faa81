#pragma once
// The small seam between the host and a platform's webview: one window showing the page
// from the bundle. Another platform provides its own makeWebviewApp().
#include <memory>
#include <stdexcept>

#include "AppContext.hpp"

namespace kl::host {

struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WebviewApp {
 public:
  virtual ~WebviewApp() = default;
  // Opens the window described by the context's configuration, serves the page from its
  // bundle and runs the window event loop on the calling thread. Returns when the window
  // has been closed; throws HostError (or any exception) when the platform fails.
  virtual void run(const AppContext& context) = 0;
};

// The platform's webview; creating it touches no window system yet.
std::unique_ptr<WebviewApp> makeWebviewApp();

}  // namespace kl::host
