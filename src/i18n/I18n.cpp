#include "i18n/I18n.hpp"

#include <utility>

#include "core/JsSemantics.hpp"
#include "i18n/Dict.hpp"

namespace i18n {

TextValue::TextValue(double v) : isNull(false), text(core::js::numberToString(v)) {}

namespace {
LanguageSource languageSource;
}  // namespace

void setLanguageSource(LanguageSource source) { languageSource = std::move(source); }

std::string currentLanguage() { return languageSource && languageSource() == "en" ? "en" : "fr"; }

namespace {
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::string fillPlaceholders(std::string_view tmpl, TextVars vars) {
  std::string out;
  out.reserve(tmpl.size());
  std::size_t i = 0;
  while (i < tmpl.size()) {
    if (tmpl[i] == '{') {
      std::size_t j = i + 1;
      while (j < tmpl.size() && isNameChar(tmpl[j])) ++j;
      if (j > i + 1 && j < tmpl.size() && tmpl[j] == '}') {
        std::string_view name = tmpl.substr(i + 1, j - i - 1);
        const TextValue* value = nullptr;
        for (const auto& v : vars)
          if (v.name == name) value = &v.value;
        if (value && !value->isNull) out += value->text;
        else out += tmpl.substr(i, j - i + 1);
        i = j + 1;
        continue;
      }
    }
    out += tmpl[i++];
  }
  return out;
}

std::string t(std::string_view key, TextVars vars, std::optional<std::string_view> fallback) {
  const auto& d = i18n::dict();
  const i18n::TextTable& current = currentLanguage() == "en" ? d.en : d.fr;
  std::string k(key);
  if (auto it = current.find(k); it != current.end()) return fillPlaceholders(it->second, vars);
  if (auto it = d.fr.find(k); it != d.fr.end()) return fillPlaceholders(it->second, vars);
  return fillPlaceholders(fallback ? *fallback : key, vars);
}

}  // namespace i18n
