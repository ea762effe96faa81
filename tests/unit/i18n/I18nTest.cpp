#include <gtest/gtest.h>

#include "i18n/Dict.hpp"
#include "i18n/I18n.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using i18n::t;

class I18nTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setDict(&dict); }
  fakes::FakePlatform platform;
  i18n::Dict dict{
      {{"ui.floorLabel", "Étage {floor}"}, {"ui.onlyFr", "Seulement"}, {"ui.empty", ""}, {"ui.two", "{a}-{b}-{a}"}},
      {{"ui.floorLabel", "Floor {floor}"}, {"ui.empty", ""}, {"ui.two", "{a}/{b}"}},
  };
};

TEST_F(I18nTest, LooksUpTheCurrentLanguageThenFrenchThenTheFallback) {
  EXPECT_EQ(i18n::currentLanguage(), i18n::Language::Fr);
  EXPECT_EQ(t("ui.floorLabel", {{"floor", 3}}), "Étage 3");
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  EXPECT_EQ(i18n::currentLanguage(), i18n::Language::En);
  EXPECT_EQ(t("ui.floorLabel", {{"floor", 3}}), "Floor 3");
  EXPECT_EQ(t("ui.onlyFr"), "Seulement");
  EXPECT_EQ(t("ui.missing"), "ui.missing");
  EXPECT_EQ(t("ui.missing", {}, "Défaut {n}"), "Défaut {n}");
  EXPECT_EQ(t("ui.missing", {{"n", 2}}, "Défaut {n}"), "Défaut 2");
  EXPECT_EQ(t("ui.missing", {}, ""), "");
  EXPECT_EQ(t("ui.empty", {}, "fallback"), "");
}

TEST_F(I18nTest, FillsPlaceholdersLeftToRight) {
  struct Case {
    const char* tmpl;
    i18n::TextVars vars;
    const char* expected;
  };
  const Case cases[] = {
      {"{floor}", {{"floor", 3}}, "3"},
      {"{floor}", {}, "{floor}"},
      {"{floor}", {{"floor", nullptr}}, "{floor}"},
      {"{x}", {{"x", 0.1 + 0.2}}, "0.30000000000000004"},
      {"{x}{y}", {{"x", "a"}, {"y", 2.5}}, "a2.5"},
      {"{a b} {} {_9}", {{"_9", "ok"}}, "{a b} {} ok"},
      {"{{n}}", {{"n", "v"}}, "{v}"},
      {"{n", {{"n", "v"}}, "{n"},
      {"{n}", {{"n", "{n}"}}, "{n}"},  // a value is not filled again
      {"Étage {floor} sur {total}.", {{"floor", 3}}, "Étage 3 sur {total}."},
      {"}{n}{", {{"n", "v"}}, "}v{"},
      {"{{{n}", {{"n", "v"}}, "{{v"},
      {"{n}{m}x", {{"n", nullptr}, {"m", "M"}}, "{n}Mx"},
      {"{n}", {{"n", "first"}, {"n", "last"}}, "last"},
      {"{n-1} {n}", {{"n", "v"}}, "{n-1} v"},
      {"", {{"n", "v"}}, ""},
      {"a{", {}, "a{"},
  };
  for (const auto& c : cases) EXPECT_EQ(i18n::fillPlaceholders(c.tmpl, c.vars), c.expected) << c.tmpl;
}

TEST_F(I18nTest, ReadsTheLanguageAtEveryCall) {
  platform.storage.items["zelmor_settings_v1"] = R"({"language":"en"})";
  EXPECT_EQ(t("ui.two", {{"a", 1}, {"b", 2}}), "1/2");
  platform.storage.items["zelmor_settings_v1"] = "garbage";
  EXPECT_EQ(t("ui.two", {{"a", 1}, {"b", 2}}), "1-2-1");
}

}  // namespace
