// Reading stored JSON as the page does, and staying sound on hostile stored texts.
#include <cmath>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using core::js::Json;
using core::js::parseJson;
using core::js::stringify;

std::string nested(char open, char close, std::size_t depth, const std::string& inner = "") {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"a\":") : std::string(1, open);
  s += inner.empty() ? (open == '{' ? "1" : "") : inner;
  s += std::string(depth, close);
  return s;
}

TEST(JsonRead, ReadsWhatJavaScriptReads) {
  struct Case {
    const char* text;
    const char* written;  // stringify of the result
  };
  const Case cases[] = {
      {R"( {"a": [1, -2, 2.5e1, "x", true, null, {}]} )", R"({"a":[1,-2,25,"x",true,null,{}]})"},
      {R"({"b":1,"a":2,"b":3})", R"({"b":3,"a":2})"},  // a repeated key keeps its place, takes the last value
      {R"("\u00e9\ud83d\ude00\/\n")", "\"\xc3\xa9\xf0\x9f\x98\x80/\\n\""},
      {"18446744073709551615", "18446744073709552000"},
      {"-0", "0"},
      {"9007199254740993", "9007199254740992"},
      {"-12", "-12"},
  };
  for (const auto& c : cases) {
    auto v = parseJson(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(stringify(*v), c.written) << c.text;
  }
  for (const char* bad : {"01", "1.", ".5", "-", "1e", "+1", "\"\t\"", "\"\\x\"", "\"\\u12\"", "[1 2]", "{\"a\" 1}",
                          "\xef\xbb\xbf{}", "True", "[]]", "\"abc"})
    EXPECT_FALSE(parseJson(bad)) << bad;
}

TEST(JsonRead, OutOfRangeNumbersAndLoneSurrogatesSpoilOnlyTheirOwnValue) {
  auto v = parseJson(R"({"big":1e400,"small":-1e400,"tiny":1e-400,"ok":2})");
  ASSERT_TRUE(v);
  EXPECT_TRUE(std::isinf((*v)["big"].get<double>()));
  EXPECT_LT((*v)["small"].get<double>(), 0);
  EXPECT_EQ((*v)["tiny"].get<double>(), 0);
  EXPECT_EQ((*v)["ok"], 2);

  const std::string replacement = "\xef\xbf\xbd";
  struct Case {
    const char* text;
    std::string read;
  };
  const Case cases[] = {
      {R"("a\ud800b")", "a" + replacement + "b"},
      {R"("\udc00")", replacement},
      {R"("\ud800\u0041")", replacement + "A"},
      {"\"a\xed\xa0\x80z\"", "a" + replacement + replacement + replacement + "z"},  // a raw encoded surrogate
      {"\"\xff\"", replacement},
      {"\"\xc3\"", replacement},
  };
  for (const auto& c : cases) {
    auto s = parseJson(c.text);
    ASSERT_TRUE(s && s->is_string()) << c.text;
    EXPECT_EQ(s->get<std::string>(), c.read) << c.text;
  }
}

TEST(JsonRead, NestingBeyondTheLimitReadsAsUnparseable) {
  const std::size_t limit = core::js::MAX_JSON_DEPTH;
  EXPECT_TRUE(parseJson(nested('[', ']', limit)));
  EXPECT_TRUE(parseJson(nested('{', '}', limit)));
  EXPECT_FALSE(parseJson(nested('[', ']', limit + 1)));
  for (char open : {'[', '{'}) {
    char close = open == '[' ? ']' : '}';
    std::string deep = nested(open, close, 100000);
    EXPECT_FALSE(parseJson(deep));
    EXPECT_FALSE(parseJson("[" + deep + ",1]"));
    EXPECT_FALSE(parseJson(std::string(100000, open)));  // never closed
  }
}

TEST(JsonRead, TheKindAloneIsReadByTheSameRules) {
  const std::size_t limit = core::js::MAX_JSON_DEPTH;
  std::string wide = "{";
  for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i % 40) + "\":[" + std::to_string(i) + "],";
  wide += "\"end\":{}}";
  const std::string texts[] = {R"( {"a": [1, -2, 2.5e1, "x", true, null, {}]} )",
                               R"({"b":1,"a":2,"b":3})",
                               R"("\u00e9\ud83d\ude00\/\n")",
                               "\"a\xed\xa0\x80z\"",
                               "18446744073709551615",
                               "-0",
                               "1e400",
                               " null ",
                               "false",
                               "[]",
                               wide,
                               nested('[', ']', limit),
                               nested('{', '}', limit),
                               nested('[', ']', limit + 1),
                               nested('{', '}', limit + 1),
                               "01",
                               "1.",
                               "\"\t\"",
                               "\"\\u12\"",
                               "[1 2]",
                               "{\"a\" 1}",
                               "{\"a\":1,}",
                               "[]]",
                               "\"abc",
                               "nul",
                               ""};
  // Past a few dozen members the repeated keys are found through an index, as they were before.
  auto read = parseJson(wide);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 41u);
  EXPECT_EQ(read->begin().key(), "k0");
  EXPECT_EQ(stringify((*read)["k0"]), "[80]");
  EXPECT_EQ(stringify((*read)["k39"]), "[79]");
  EXPECT_EQ(std::prev(read->end()).key(), "end");
  for (const auto& text : texts) {
    auto value = parseJson(text);
    auto kind = core::js::jsonKind(text);
    ASSERT_EQ(kind.has_value(), value.has_value()) << text;
    if (value) {
      EXPECT_EQ(*kind, value->type()) << text;
    }
  }
}

TEST(JsonRead, TextOfADeepArrayIsBuiltWithoutRecursion) {
  auto v = parseJson(nested('[', ']', core::js::MAX_JSON_DEPTH - 1, "7,[null,8]"));
  ASSERT_TRUE(v);
  EXPECT_EQ(core::js::toString(*v), "7,,8");
  const auto four = parseJson(nested('[', ']', core::js::MAX_JSON_DEPTH, "\"4\""));
  ASSERT_TRUE(four);
  EXPECT_EQ(core::js::toNumber(&*four), 4);
}

class HostileSettingsTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  records::SettingsRecord load(const std::string& text) {
    platform.storage.items[std::string(records::Settings::KEY)] = text;
    return records::Settings(platform.storage, platform.window).load();
  }
};

TEST_F(HostileSettingsTest, DeepTextsReadAsTheDefaults) {
  for (char open : {'[', '{'}) {
    char close = open == '[' ? ']' : '}';
    std::string deep = nested(open, close, 100000);
    EXPECT_EQ(load(deep), records::SettingsRecord{});
    EXPECT_EQ(load(R"({"x":)" + deep + R"(,"language":"en"})"), records::SettingsRecord{});
    EXPECT_EQ(load(R"({"language":"en","musicVolume":)" + deep + "}"), records::SettingsRecord{});
  }
}

TEST_F(HostileSettingsTest, SoundFieldsSurviveAWideRecordABadNumberAndALoneSurrogate) {
  std::string wide = "{";
  for (int i = 0; i < 100000; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  wide += R"("sfxVolume":0.2,"language":"en"})";
  EXPECT_EQ(load(wide), (records::SettingsRecord{0.55, 0.2, i18n::Language::En}));

  EXPECT_EQ(load(R"({"musicVolume":1e400,"sfxVolume":0.3,"language":"en"})"),
            (records::SettingsRecord{0.55, 0.3, i18n::Language::En}));
  EXPECT_EQ(load(R"({"name":"\ud800","musicVolume":0.1,"language":"en"})"),
            (records::SettingsRecord{0.1, 0.5, i18n::Language::En}));
  EXPECT_EQ(load("{\"name\":\"\xed\xb0\x80\",\"musicVolume\":0.1}"),
            (records::SettingsRecord{0.1, 0.5, i18n::Language::Fr}));
}

TEST_F(HostileSettingsTest, AChangedTextIsReadAgain) {
  EXPECT_EQ(load(R"({"language":"en"})").language, i18n::Language::En);
  EXPECT_EQ(load(R"({"language":"en"})").language, i18n::Language::En);
  EXPECT_EQ(load(R"({"language":"fr"})").language, i18n::Language::Fr);
  platform.storage.items.clear();
  EXPECT_EQ(records::Settings(platform.storage, platform.window).load(), records::SettingsRecord{});
}

}  // namespace
