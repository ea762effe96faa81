// The French defaults written in code are what a player sees when a key goes missing: they
// must say exactly what the shipped French table says for that key.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "arena/FloorTheme.hpp"
#include "core/Utf8.hpp"
#include "enemies/EnemyRules.hpp"
#include "i18n/Dict.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/SourceDir.hpp"

namespace {

// A lookup whose key and fallback are both plain string literals.
struct FallbackCall {
  int line;
  std::string key;
  std::string fallback;
};

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Just enough of the C++ lexer to tell code from comments and literals.
class SourceScanner {
 public:
  explicit SourceScanner(std::string_view src) : s_(src) {}

  std::vector<FallbackCall> fallbackCalls() {
    std::vector<FallbackCall> out;
    std::size_t i = 0;
    while (i < s_.size()) {
      if (std::size_t next = skipNonCode(i); next != i) {
        i = next;
        continue;
      }
      if (s_[i] == 't' && isLookupName(i)) {
        std::size_t p = i + 1;
        if (auto call = readCall(p)) {
          call->line = 1 + static_cast<int>(std::count(s_.begin(), s_.begin() + static_cast<long>(i), '\n'));
          out.push_back(std::move(*call));
        }
      }
      i = isIdentChar(s_[i]) ? endOfIdent(i) : i + 1;
    }
    return out;
  }

 private:
  std::size_t endOfIdent(std::size_t i) const {
    while (i < s_.size() && isIdentChar(s_[i])) ++i;
    return i;
  }

  std::string_view identEndingAt(std::size_t end) const {
    std::size_t start = end;
    while (start > 0 && isIdentChar(s_[start - 1])) --start;
    return s_.substr(start, end - start);
  }

  bool startsRaw(std::size_t i) const {
    if (s_[i] != '"' || i == 0) return false;
    std::string_view prefix = identEndingAt(i);
    return prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
  }

  // Past a comment or a string or character literal starting at i; i itself when none starts there.
  std::size_t skipNonCode(std::size_t i) const {
    if (s_.compare(i, 2, "//") == 0) {
      std::size_t end = s_.find('\n', i);
      return end == std::string_view::npos ? s_.size() : end;
    }
    if (s_.compare(i, 2, "/*") == 0) {
      std::size_t end = s_.find("*/", i + 2);
      return end == std::string_view::npos ? s_.size() : end + 2;
    }
    if (startsRaw(i)) {
      std::size_t open = s_.find('(', i);
      std::string close = ")" + std::string(s_.substr(i + 1, open - i - 1)) + "\"";
      std::size_t end = s_.find(close, open);
      return end == std::string_view::npos ? s_.size() : end + close.size();
    }
    // A quote right after a digit is a digit separator (86'400).
    if (s_[i] == '"' || (s_[i] == '\'' && (i == 0 || !isIdentChar(s_[i - 1])))) {
      const char quote = s_[i];
      std::size_t j = i + 1;
      while (j < s_.size() && s_[j] != quote) j += s_[j] == '\\' ? 2 : 1;
      return std::min(j + 1, s_.size());
    }
    return i;
  }

  std::size_t skipSpace(std::size_t i) const {
    while (i < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[i]))) {
        ++i;
      } else if (s_.compare(i, 2, "//") == 0 || s_.compare(i, 2, "/*") == 0) {
        i = skipNonCode(i);
      } else {
        break;
      }
    }
    return i;
  }

  // A free `t` or `i18n::t`; another object's `t` (ui.t, UIManager::t) is a different lookup.
  bool isLookupName(std::size_t i) const {
    if (i > 0 && isIdentChar(s_[i - 1])) return false;
    if (i + 1 < s_.size() && isIdentChar(s_[i + 1])) return false;
    if (i >= 2 && s_[i - 1] == ':' && s_[i - 2] == ':') return identEndingAt(i - 2) == "i18n";
    std::size_t j = i;
    while (j > 0 && std::isspace(static_cast<unsigned char>(s_[j - 1]))) --j;
    if (j > 0 && s_[j - 1] == '.') return false;
    if (j > 1 && s_[j - 1] == '>' && s_[j - 2] == '-') return false;
    return true;
  }

  // One or more adjacent plain literals, joined and unescaped.
  std::optional<std::string> readLiterals(std::size_t& p) const {
    std::optional<std::string> text;
    for (std::size_t q = skipSpace(p); q < s_.size() && s_[q] == '"'; q = skipSpace(p)) {
      if (!text) text.emplace();
      std::size_t j = q + 1;
      while (j < s_.size() && s_[j] != '"') {
        if (s_[j] != '\\') {
          *text += s_[j++];
          continue;
        }
        j = unescape(j + 1, *text);
      }
      p = j + 1;
    }
    return text;
  }

  std::size_t unescape(std::size_t j, std::string& out) const {
    const char c = j < s_.size() ? s_[j] : '\\';
    auto digits = [&](std::size_t from, std::size_t maxLen, int base) {
      std::size_t end = from;
      auto isDigit = [&](char d) {
        return base == 8 ? d >= '0' && d <= '7' : std::isxdigit(static_cast<unsigned char>(d));
      };
      while (end < s_.size() && end - from < maxLen && isDigit(s_[end])) ++end;
      unsigned long value = std::stoul(std::string(s_.substr(from, end - from)), nullptr, base);
      return std::pair{value, end};
    };
    switch (c) {
      case 'n': out += '\n'; return j + 1;
      case 't': out += '\t'; return j + 1;
      case 'r': out += '\r'; return j + 1;
      case 'a': out += '\a'; return j + 1;
      case 'b': out += '\b'; return j + 1;
      case 'f': out += '\f'; return j + 1;
      case 'v': out += '\v'; return j + 1;
      case 'x': {
        auto [value, end] = digits(j + 1, std::string_view::npos, 16);
        out += static_cast<char>(value);
        return end;
      }
      case 'u':
      case 'U': {
        auto [value, end] = digits(j + 1, c == 'u' ? 4 : 8, 16);
        core::appendUtf8(out, static_cast<char32_t>(value));
        return end;
      }
      default:
        if (c >= '0' && c <= '7') {
          auto [value, end] = digits(j, 3, 8);
          out += static_cast<char>(value);
          return end;
        }
        out += c;  // \" \' \\ \?
        return j + 1;
    }
  }

  // Past one argument: everything up to the next comma or closing parenthesis at this depth.
  std::size_t skipArgument(std::size_t p) const {
    int depth = 0;
    while (p < s_.size()) {
      if (std::size_t next = skipNonCode(p); next != p) {
        p = next;
        continue;
      }
      const char c = s_[p];
      if (depth == 0 && (c == ',' || c == ')')) return p;
      if (c == '(' || c == '{' || c == '[') ++depth;
      if (c == ')' || c == '}' || c == ']') --depth;
      ++p;
    }
    return p;
  }

  // `("key", <vars>, "fallback")` from just after the name; none for any other shape.
  std::optional<FallbackCall> readCall(std::size_t p) const {
    p = skipSpace(p);
    if (p >= s_.size() || s_[p] != '(') return std::nullopt;
    ++p;
    auto key = readLiterals(p);
    p = skipSpace(p);
    if (!key || p >= s_.size() || s_[p] != ',') return std::nullopt;
    p = skipArgument(p + 1);
    if (p >= s_.size() || s_[p] != ',') return std::nullopt;
    ++p;
    auto fallback = readLiterals(p);
    p = skipSpace(p);
    if (!fallback || p >= s_.size() || s_[p] != ')') return std::nullopt;
    return FallbackCall{0, std::move(*key), std::move(*fallback)};
  }

  std::string_view s_;
};

std::vector<FallbackCall> fallbackCalls(std::string_view source) { return SourceScanner(source).fallbackCalls(); }

class FallbackTexts : public ::testing::Test {
 protected:
  // The game's own tables, whatever an earlier test installed.
  fakes::FakePlatform platform;

  void expectTableText(const std::string& where, std::string_view key, std::string_view codeText) const {
    const auto& fr = i18n::dict().fr;
    auto row = fr.find(std::string(key));
    if (row == fr.end()) {
      ADD_FAILURE() << where << ": key " << key << " is not in the French table\n  code:  " << codeText;
      return;
    }
    if (row->second != codeText)
      ADD_FAILURE() << where << ": " << key << "\n  code:  " << codeText << "\n  table: " << row->second;
  }
};

TEST(FallbackTextScan, FindsLookupsWithALiteralKeyAndFallback) {
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::pair<std::string, std::string>> found;
  } cases[] = {
      {"plain", R"(x = i18n::t("toast.a", {}, "Texte");)", {{"toast.a", "Texte"}}},
      {"vars over lines",
       "s += i18n::t(\"ui.floorLabel\",\n    {{\"floor\", floor}, {\"n\", f(1, 2)}},\n    \"ÉTAGE {floor}\");",
       {{"ui.floorLabel", "ÉTAGE {floor}"}}},
      {"unqualified after using", R"(using i18n::t; show(t("k", {}, "fb"));)", {{"k", "fb"}}},
      {"escapes and joined literals",
       R"(i18n::t("k", {}, "L\'\u0152IL \"x\" " "suite\x21"))",
       {{"k", "L'ŒIL \"x\" suite!"}}},
      {"comment between arguments", "i18n::t(\"k\", /* vars */ {}, // why\n \"fb\")", {{"k", "fb"}}},
      {"quotes in char literals and digit separators",
       R"(char q = '"'; long n = 86'400; i18n::t("k", {}, "fb");)",
       {{"k", "fb"}}},
      {"no fallback", R"(i18n::t("k"); i18n::t("k", {{"n", 1}});)", {}},
      {"computed key", R"(i18n::t(base + ".name", {}, "x"); i18n::t(std::string("sector.") + id, {}, "x");)", {}},
      {"computed fallback", R"(i18n::t("k", {}, fallback); i18n::t("k", {}, "a" + s); i18n::t("k", {}, s.name);)", {}},
      {"in a comment", "// i18n::t(\"k\", {}, \"fb\")\n/* t(\"k\", {}, \"fb\") */", {}},
      {"in a string", R"src(auto s = "i18n::t(\"k\", {}, \"fb\")"; auto r = R"x(t("k", {}, "fb"))x";)src", {}},
      {"another object's lookup",
       R"(ui.t("k", {}, "a"); ui->t("k", {}, "b"); UIManager::t("k", {}, "c"); at("k", {}, "d");)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> found;
    for (const FallbackCall& call : fallbackCalls(c.source)) found.emplace_back(call.key, call.fallback);
    EXPECT_EQ(found, c.found);
  }
  const auto lines = fallbackCalls("a();\n\nb(i18n::t(\"k\",\n {}, \"fb\"));\ni18n::t(\"j\", {}, \"x\");");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 3);
  EXPECT_EQ(lines[1].line, 5);
}

TEST_F(FallbackTexts, LiteralFallbacksInTheSourcesMatchTheTable) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(KL_SOURCE_DIR);
  std::vector<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root / "src")) {
    const auto ext = item.path().extension();
    if (item.is_regular_file() && (ext == ".cpp" || ext == ".hpp"))
      files.push_back(item.path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << root;

  std::size_t checked = 0;
  for (const std::string& file : files) {
    for (const FallbackCall& call : fallbackCalls(uitest::readSourceFile(file))) {
      // An empty fallback asks for nothing when the key is missing: no French text to compare.
      if (call.fallback.empty()) continue;
      ++checked;
      expectTableText(file + ":" + std::to_string(call.line), call.key, call.fallback);
    }
  }
  ASSERT_GT(checked, 0u)
      << "no i18n::t(\"key\", vars, \"fallback\") call found under src/: has the call style changed?";
}

TEST_F(FallbackTexts, SectorNamesMatchTheTable) {
  for (const arena::Sector& sector : arena::SECTORS)
    expectTableText("arena::SECTORS", std::string("sector.") + sector.id, sector.name);
}

TEST_F(FallbackTexts, EnemyAlertsMatchTheTable) {
  const std::pair<const char*, const enemies::EnemyAlert*> alerts[] = {
      {"enemies::ELITE_ALERT", &enemies::ELITE_ALERT},
      {"enemies::HORDE_ALERT", &enemies::HORDE_ALERT},
      {"enemies::BOSS_ENRAGED_ALERT", &enemies::BOSS_ENRAGED_ALERT},
  };
  for (const auto& [name, alert] : alerts) expectTableText(name, alert->key, alert->fallback);
}

}  // namespace
