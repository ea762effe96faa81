#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "i18n/Dict.hpp"
#include "i18n/I18n.hpp"
#include "i18n/TextTables.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/SourceDir.hpp"

namespace {

core::js::Json readTable(const std::string& file) {
  std::ifstream in(std::string(KL_SOURCE_DIR) + "/src/i18n/data/" + file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = core::js::parseJson(ss.str());
  EXPECT_TRUE(parsed && parsed->is_object()) << file;
  return parsed ? *parsed : core::js::Json::object();
}

std::multiset<std::string> placeholders(const std::string& text) {
  static const std::regex PH(R"(\{[A-Za-z0-9_]+\})");
  std::multiset<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), PH), end; it != end; ++it) out.insert(it->str());
  return out;
}

TEST(TextTables, CompiledTableMatchesTheDataFiles) {
  // The compiled table is generated from the JSON; a stale one fails here.
  std::vector<std::tuple<std::string, std::string, std::string>> fromData;
  const auto ui = readTable("ui.json");
  const auto content = readTable("content.json");
  for (const auto* table : {&ui, &content})
    for (const auto& [key, entry] : table->items())
      fromData.emplace_back(key, entry.value("fr", "<missing>"), entry.value("en", "<missing>"));
  std::vector<std::tuple<std::string, std::string, std::string>> compiled;
  for (const auto& row : i18n::textRows()) compiled.emplace_back(row.key, row.fr, row.en);
  EXPECT_EQ(compiled, fromData) << "run: node src/i18n/data/generate.mjs";

  std::size_t uiKeys = 0;
  for (const auto& [key, entry] : ui.items()) {
    EXPECT_TRUE(key.starts_with("ui.")) << key;
    ++uiKeys;
  }
  EXPECT_EQ(uiKeys, 159u);  // with "ui.runAbandoned" and the failed reset's "ui.resetFailed"
  EXPECT_EQ(content.size(), 307u);
}

TEST(TextTables, EveryKeyHasBothLanguagesAndTheSamePlaceholders) {
  const auto& d = i18n::dict();
  ASSERT_EQ(d.fr.size(), d.en.size());
  EXPECT_EQ(d.fr.size(), 159u + 307u);
  for (const auto& [key, fr] : d.fr) {
    auto en = d.en.find(key);
    ASSERT_NE(en, d.en.end()) << key;
    EXPECT_FALSE(fr.empty()) << key;
    EXPECT_FALSE(en->second.empty()) << key;
    EXPECT_EQ(placeholders(fr), placeholders(en->second)) << key;
    for (const std::string* text : {&fr, &en->second})
      EXPECT_EQ(text->find_first_of("<>&\""), std::string::npos) << key << ": " << *text;
  }
}

TEST(TextTables, LookupsReadTheGameTables) {
  fakes::FakePlatform platform;
  using i18n::t;
  EXPECT_EQ(t("ui.floorLabel", {{"floor", 7}}), "ÉTAGE 7");
  EXPECT_EQ(t("upgrade.fireRate.desc"), "Cadence de tir +15 % (plafond ×2,5)");
  EXPECT_EQ(t("classUpgrade.tank.armorRare", {}, ""), "Mur d'acier");
  // A pair without a class-specific name: an empty fallback is an empty text, no fallback the key.
  EXPECT_EQ(t("classUpgrade.tank.napalm", {}, ""), "");
  EXPECT_EQ(t("classUpgrade.tank.napalm"), "classUpgrade.tank.napalm");
  EXPECT_EQ(t("toast.alliedElites", {{"count", 2}}), "🤝 2 ÉLITE(S) RALLIÉ(S) !");
  EXPECT_EQ(t("sector.tower-core"), "Cœur de la Tour");
  EXPECT_EQ(t("archive.sector-tower-heart.title"), "Cœur de la Tour");

  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  EXPECT_EQ(t("ui.floorLabel", {{"floor", 7}}), "FLOOR 7");
  EXPECT_EQ(t("upgrade.fireRate.desc"), "Fire rate +15% (cap ×2.5)");
  EXPECT_EQ(t("classUpgrade.tank.armorRare", {}, ""), "Steel Wall");
  EXPECT_EQ(t("objective.escort.detail", {{"current", 1}, {"total", 3}, {"distance", 40}}), "Point 1/3 · 40 px");
}

}  // namespace
