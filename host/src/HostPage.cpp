#include "HostPage.hpp"

#include "AppConfig.hpp"

namespace kl::host {
namespace {

// The texts below are our own constants; quotes and back-slashes are escaped all the same.
std::string jsString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string hostOrigin() {
  const AppConfig& config = appConfig();
  return std::string(config.scheme) + "://" + std::string(config.hostName);
}

std::string startUrl() { return hostOrigin() + "/" + std::string(appConfig().window.startPage); }

std::string originOf(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return {};
  const std::size_t hostEnd = url.find_first_of("/?#", schemeEnd + 3);
  return std::string(url.substr(0, hostEnd));
}

bool isOwnOrigin(std::string_view url) { return originOf(url) == hostOrigin(); }

std::string bridgeScript() {
  const AppConfig& config = appConfig();
  return "(() => {\n"
         "  const host = Object.freeze({ name: " +
         jsString(config.productName) + ", version: " + jsString(config.version) +
         ", identifier: " + jsString(config.identifier) +
         " });\n"
         "  Object.defineProperty(window, " +
         jsString(BRIDGE_GLOBAL) +
         ", { value: host, writable: false, enumerable: false, configurable: false });\n"
         "})();\n";
}

}  // namespace kl::host
