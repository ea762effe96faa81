#include "core/JsSemantics.hpp"
#include "platform/web/GlueString.hpp"
#include "platform/web/WebPlatform.hpp"
#include "platform/web/WebStorageGlue.hpp"

namespace webplatform {

std::optional<std::string> WebStorage::getItem(std::string_view key) {
  return webglue::takeString(kl_storage_get(std::string(key).c_str()));
}

bool WebStorage::setItem(std::string_view key, std::string_view value) {
  return kl_storage_set(std::string(key).c_str(), std::string(value).c_str()) != 0;
}

bool WebStorage::removeItem(std::string_view key) { return kl_storage_remove(std::string(key).c_str()) != 0; }

std::vector<std::string> WebStorage::keys() {
  std::vector<std::string> out;
  auto text = webglue::takeString(kl_storage_keys());
  if (!text) return out;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& k : *parsed)
    if (k.is_string()) out.push_back(k.get<std::string>());
  return out;
}

}  // namespace webplatform
