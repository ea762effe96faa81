#pragma once
// Everything the host needs before its window opens, built once and kept for the life of
// the process.
#include <span>
#include <string>
#include <vector>

#include "AppConfig.hpp"
#include "AssetBundle.hpp"

namespace kl::host {

// The packed blobs as the program carries them.
struct EmbeddedParts {
  std::span<const unsigned char> pageBundle;
  std::span<const unsigned char> iconBundle;
};

struct AppContext {
  const AppConfig* config = nullptr;
  AssetBundle assets;
  std::vector<std::string> windowIcons;  // PNG files; none leaves the platform's default
};

// Throws when a blob is damaged.
AppContext buildAppContext(const EmbeddedParts& parts);

}  // namespace kl::host
