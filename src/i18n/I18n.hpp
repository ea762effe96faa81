#pragma once
// The translation lookup: current language, then French, then the caller's fallback.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/Language.hpp"

namespace i18n {

// A placeholder value: text, a number, or null (the placeholder then stays as written).
struct TextValue {
  TextValue(std::nullptr_t) {}
  TextValue(std::string_view s) : isNull(false), text(s) {}
  TextValue(const char* s) : isNull(false), text(s) {}
  TextValue(const std::string& s) : isNull(false), text(s) {}
  TextValue(double v);
  TextValue(int v) : TextValue(static_cast<double>(v)) {}
  TextValue(long v) : TextValue(static_cast<double>(v)) {}
  TextValue(long long v) : TextValue(static_cast<double>(v)) {}
  TextValue(unsigned v) : TextValue(static_cast<double>(v)) {}
  bool isNull = true;
  std::string text;
};

struct TextVar {
  std::string_view name;
  TextValue value;
};
using TextVars = std::initializer_list<TextVar>;

// Where the language setting is read at every lookup: the game object binds the player's
// settings when it is built, the fakes bind theirs. With none bound the texts are French.
using LanguageSource = std::function<Language()>;
void setLanguageSource(LanguageSource source);

// From the bound source at every call.
Language currentLanguage();

// No fallback (nullopt) shows the key itself; an empty fallback is an empty text.
std::string t(std::string_view key, TextVars vars = {}, std::optional<std::string_view> fallback = std::nullopt);

// Fills "{name}" placeholders; a name with no (or a null) value stays as written.
std::string fillPlaceholders(std::string_view tmpl, TextVars vars);

}  // namespace i18n
