#include <gtest/gtest.h>

#include "core/JsSemantics.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::Settings;
using records::SettingsRecord;

class SettingsTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  Settings settings{platform.storage, platform.window};
  void store(const std::string& text) { platform.storage.items[std::string(Settings::KEY)] = text; }
};

TEST_F(SettingsTest, ReadsStoredValuesByTheFieldRules) {
  struct Case {
    const char* stored;
    double music, sfx;
    i18n::Language language;
  };
  const Case cases[] = {
      {R"({"musicVolume":2,"sfxVolume":"0.3","language":"de"})", 1, 0.3, i18n::Language::Fr},
      {"not json", 0.55, 0.5, i18n::Language::Fr},
      {"null", 0.55, 0.5, i18n::Language::Fr},
      {"[1,2]", 0.55, 0.5, i18n::Language::Fr},
      {R"({"musicVolume":-1,"sfxVolume":"abc","language":"en"})", 0, 0.5, i18n::Language::En},
      {R"({"musicVolume":"","sfxVolume":null})", 0, 0, i18n::Language::Fr},  // Number("") and Number(null) are 0
      {R"({"musicVolume":1e400,"language":"EN"})", 0.55, 0.5, i18n::Language::Fr},
      {R"({"sfxVolume":" 0.25 ","language":["en"]})", 0.55, 0.25, i18n::Language::Fr},
  };
  for (const auto& c : cases) {
    store(c.stored);
    SettingsRecord r = settings.load();
    EXPECT_DOUBLE_EQ(r.musicVolume, c.music) << c.stored;
    EXPECT_DOUBLE_EQ(r.sfxVolume, c.sfx) << c.stored;
    EXPECT_EQ(r.language, c.language) << c.stored;
  }
}

TEST_F(SettingsTest, MissingRecordGivesDefaults) { EXPECT_EQ(settings.load(), SettingsRecord{}); }

TEST_F(SettingsTest, UpdateWithOnlyALanguageKeepsTheVolumesAndAnnouncesTheWholeRecord) {
  store(R"({"musicVolume":0.2,"sfxVolume":0.9,"language":"fr"})");
  auto next = settings.update({.language = i18n::Language::En});
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, (SettingsRecord{0.2, 0.9, i18n::Language::En}));
  const std::string expected = R"({"musicVolume":0.2,"sfxVolume":0.9,"language":"en"})";
  EXPECT_EQ(platform.storage.items[std::string(Settings::KEY)], expected);
  ASSERT_EQ(platform.window.customEvents.size(), 1u);
  EXPECT_EQ(platform.window.customEvents[0].type, "settings:changed");
  EXPECT_EQ(platform.window.customEvents[0].detail, expected);
  EXPECT_EQ(Settings::parse(platform.window.customEvents[0].detail), *next);
}

TEST_F(SettingsTest, UpdateNormalisesThePatch) {
  auto next = settings.update({.musicVolume = 1.5, .sfxVolume = std::nan("")});
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, (SettingsRecord{1, 0.5, i18n::Language::Fr}));
  EXPECT_EQ(platform.storage.items[std::string(Settings::KEY)], R"({"musicVolume":1,"sfxVolume":0.5,"language":"fr"})");
}

TEST_F(SettingsTest, AFailedWriteAnnouncesNothing) {
  platform.storage.failWrites = true;
  EXPECT_FALSE(settings.update({.musicVolume = 0.1}));
  EXPECT_TRUE(platform.window.customEvents.empty());
  EXPECT_EQ(settings.load(), SettingsRecord{});
}

TEST_F(SettingsTest, ResetSaveKeepsOnlyTheSettingsTextAndForeignKeys) {
  const std::string odd = R"({"musicVolume":"0.40","language":"en" })";  // kept byte for byte
  store(odd);
  auto& items = platform.storage.items;
  items["zelmor_meta"] = "{}";
  items["zelmor_leaderboard_v1"] = "[]";
  items["zelmor_local_godmode"] = "1";
  items["other_key"] = "x";
  items["zelmorless"] = "y";
  EXPECT_TRUE(settings.resetSave());
  EXPECT_EQ(items,
            (std::map<std::string, std::string>{{"zelmor_settings_v1", odd}, {"other_key", "x"}, {"zelmorless", "y"}}));
  EXPECT_TRUE(platform.window.customEvents.empty());
}

// Every game key is tried even when one is refused, and the reset reports what is left.
TEST_F(SettingsTest, ResetSaveReportsARefusedRemoval) {
  auto& items = platform.storage.items;
  items["zelmor_meta"] = "{}";
  items["zelmor_player_name"] = "Kim";
  items["zelmor_\xed\xb0\x80"] = "odd";  // a name the page's storage holds with a lone surrogate
  platform.storage.refusedKeys.insert("zelmor_meta");
  EXPECT_FALSE(settings.resetSave());
  EXPECT_EQ(items, (std::map<std::string, std::string>{{"zelmor_meta", "{}"}}));
  platform.storage.refusedKeys.clear();
  EXPECT_TRUE(settings.resetSave());
  EXPECT_TRUE(items.empty());
}

TEST_F(SettingsTest, ResetSaveWithoutSettingsStoresNone) {
  platform.storage.items["zelmor_meta"] = "{}";
  EXPECT_TRUE(settings.resetSave());
  EXPECT_TRUE(platform.storage.items.empty());
}

}  // namespace
