#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Utf8.hpp"
#include "ui/TextCase.hpp"

namespace {

// The text read character by character: the code points, U+FFFD for each broken part.
std::u32string readAll(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const core::Utf8Char c = core::decodeUtf8At(text, i);
    EXPECT_GE(c.length, 1u);
    out += c.value;
    i += c.length;
  }
  return out;
}

constexpr char32_t R = core::REPLACEMENT_CHARACTER;

TEST(Utf8, ReadsWellFormedTextAndEachMaximalInvalidSubpartAsOneReplacement) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string read;
  };
  const std::vector<Case> cases = {
      {"ascii", "az", U"az"},
      {"two bytes", "\xC3\xA9", U"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"the first and last of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
      {"a lone continuation byte", "a\x80z", {U'a', R, U'z'}},
      {"bytes that never start a character", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
      {"an encoded surrogate", "a\xED\xA0\x80z", {U'a', R, R, R, U'z'}},
      {"the last character before the surrogates", "\xED\x9F\xBF", U"\uD7FF"},
      {"an overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
      {"an overlong two-byte form", "\xC0\xAF", {R, R}},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"a three-byte sequence cut short", "\xE2\x82z", {R, U'z'}},
      {"a four-byte sequence cut short at the end", "\xF0\x9F\x98", {R}},
      {"a lead cut short by another lead", "\xC3\xC3\xA9", {R, U'\u00E9'}},
      {"a quote is never taken as a continuation", "\xC3\"", {R, U'"'}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes), c.read) << c.what;
}

TEST(Utf8, WritesEachLengthAndReplacesWhatIsNoCharacter) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0xE9, "\xC3\xA9"},
      {0x20AC, "\xE2\x82\xAC"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out;
    core::appendUtf8(out, c.cp);
    EXPECT_EQ(out, c.bytes) << static_cast<unsigned>(c.cp);
  }
}

TEST(Utf8, WellFormedTextKeepsGoodCharactersAndReplacesBrokenOnes) {
  EXPECT_EQ(core::wellFormedUtf8("d\xC3\xA9j\xC3\xA0"), "d\xC3\xA9j\xC3\xA0");
  EXPECT_EQ(core::wellFormedUtf8("a\xED\xA0\x80z"), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
  EXPECT_EQ(core::wellFormedUtf8(""), "");
}

TEST(Utf8, TheMenusCaseAndTrimRulesShowBrokenBytesAsReplacements) {
  EXPECT_EQ(ui::upperText("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
  EXPECT_EQ(ui::upperText("a\xFF"
                          "b"),
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_EQ(ui::lowerText("\xED\xA0\x80X"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx");
  EXPECT_EQ(ui::trimText("  \xC3\xA9\xFF  "), "\xC3\xA9\xEF\xBF\xBD");
}

}  // namespace
