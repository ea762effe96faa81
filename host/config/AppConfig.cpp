#include "AppConfig.hpp"

namespace kl::host {

const AppConfig& appConfig() {
  static constexpr AppConfig CONFIG{
      .productName = "KESTRALUME",
      .version = "0.1.0",
      .identifier = "com.kestralume.demo",
      .scheme = "kestralume",
      .hostName = "kestralume.localhost",
      .window =
          {
              .label = "main",
              .startPage = "index.html",
              .title = "KESTRALUME",
              .width = 800,
              .height = 600,
              .resizable = true,
              .startMaximized = false,
              .startFullscreen = false,
              .decorated = true,
          },
      .persistentData = true,
      .developerTools = false,
      .contentSecurityPolicy = std::nullopt,
  };
  return CONFIG;
}

}  // namespace kl::host
