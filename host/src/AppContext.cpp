#include "AppContext.hpp"

#include <stdexcept>

namespace kl::host {

AppContext buildAppContext(const EmbeddedParts& parts) {
  AppContext context;
  context.config = &appConfig();
  context.assets = AssetBundle(parts.pageBundle);
  const AssetBundle icons(parts.iconBundle);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    auto png = icons.get(icons.keyAt(i));
    if (!png) throw std::runtime_error("window icon " + std::string(icons.keyAt(i)) + " is damaged");
    context.windowIcons.push_back(std::move(*png));
  }
  return context;
}

}  // namespace kl::host
