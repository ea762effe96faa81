// KESTRALUME's desktop program: one window with the system webview, the whole game served
// from the bundle inside the program. Command-line arguments are ignored.
#include <cstdio>
#include <exception>

#include "HostMain.hpp"

extern "C" {
extern const unsigned char kl_page_bundle[];
extern const unsigned char kl_page_bundle_end[];
extern const unsigned char kl_icon_bundle[];
extern const unsigned char kl_icon_bundle_end[];
}

int main() {
  std::set_terminate(&kl::host::failUncaught);
  auto app = kl::host::makeWebviewApp();
  const kl::host::EmbeddedParts parts{
      {kl_page_bundle, kl_page_bundle_end},
      {kl_icon_bundle, kl_icon_bundle_end},
  };
  return kl::host::hostMain(*app, parts, stderr);
}
