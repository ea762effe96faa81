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

Language currentLanguage() { return languageSource ? languageSource() : Language::Fr; }

namespace {
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::string fillPlaceholders(std::string_view tmpl, TextVars vars) {
  // With no values every placeholder stays as written.
  if (vars.size() == 0) return std::string(tmpl);
  std::string out;
  out.reserve(tmpl.size());
  std::size_t i = 0;
  while (i < tmpl.size()) {
    const std::size_t open = tmpl.find('{', i);
    if (open == std::string_view::npos) {
      out.append(tmpl.substr(i));
      break;
    }
    out.append(tmpl.substr(i, open - i));
    std::size_t j = open + 1;
    while (j < tmpl.size() && isNameChar(tmpl[j])) ++j;
    if (j > open + 1 && j < tmpl.size() && tmpl[j] == '}') {
      std::string_view name = tmpl.substr(open + 1, j - open - 1);
      const TextValue* value = nullptr;
      for (const auto& v : vars)
        if (v.name == name) value = &v.value;
      if (value && !value->isNull) out += value->text;
      else out.append(tmpl.substr(open, j - open + 1));
      i = j + 1;
    } else {
      // a brace that opens no placeholder is text, and may be followed by one
      out += '{';
      i = open + 1;
    }
  }
  return out;
}

std::string t(std::string_view key, TextVars vars, std::optional<std::string_view> fallback) {
  const auto& d = i18n::dict();
  const i18n::TextTable& current = currentLanguage() == Language::En ? d.en : d.fr;
  if (auto it = current.find(key); it != current.end()) return fillPlaceholders(it->second, vars);
  if (auto it = d.fr.find(key); it != d.fr.end()) return fillPlaceholders(it->second, vars);
  return fillPlaceholders(fallback ? *fallback : key, vars);
}

}  // namespace i18n
