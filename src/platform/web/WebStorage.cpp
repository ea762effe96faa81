#include "core/Json.hpp"
#include "platform/web/GlueString.hpp"
#include "platform/web/WebPlatform.hpp"
#include "platform/web/WebStorageGlue.hpp"

namespace webplatform {

std::optional<std::string> WebStorage::getItem(std::string_view key) {
  return webglue::takeSizedString(kl_storage_get(key.data(), key.size()));
}

bool WebStorage::setItem(std::string_view key, std::string_view value) {
  return kl_storage_set(key.data(), key.size(), value.data(), value.size()) != 0;
}

bool WebStorage::removeItem(std::string_view key) { return kl_storage_remove(key.data(), key.size()) != 0; }

std::vector<std::string> WebStorage::keys() {
  std::vector<std::string> out;
  auto text = webglue::takeSizedString(kl_storage_keys());
  if (!text) return out;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& k : *parsed)
    if (k.is_string()) out.push_back(k.get<std::string>());
  return out;
}

bool WebStorage::copyItem(std::string_view from, std::string_view to) {
  return kl_storage_copy(from.data(), from.size(), to.data(), to.size()) != 0;
}

int WebStorage::removePrefixed(std::string_view prefix, std::string_view kept) {
  return kl_storage_remove_prefixed(prefix.data(), prefix.size(), kept.data(), kept.size());
}

}  // namespace webplatform
