// The floor rules: the roll with its chance by floor, each rule's effect on its floor, the
// explosive rule's blasts, and the rule as the HUD shows it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/Bestiary.hpp"
#include "objectives/FloorModifiers.hpp"
#include "records/Settings.hpp"
#include "support/FakeFloorContext.hpp"
#include "support/FakePlatform.hpp"

namespace {

using objectives::FloorRule;
using objectives::rollFloorModifier;

TEST(FloorRuleRoll, ChanceByFloorAndTheDraws) {
  struct Case {
    int floor;
    std::vector<double> values;
    std::optional<FloorRule> rule;
    int draws;
  };
  const double chance4 = std::min(0.35 + 0.05 * 2, 0.6);
  // a draw exactly at the chance gives a rule
  const std::vector<Case> cases = {
      {1, {0.0, 0.0}, std::nullopt, 0},            // the first floor: no draw
      {3, {0.0, 0.0}, std::nullopt, 0},            // boss floors: no draw
      {6, {0.0, 0.0}, std::nullopt, 0},            //
      {9, {0.0, 0.0}, std::nullopt, 0},            //
      {2, {0.35, 0.0}, FloorRule::Frenzy, 2},      // 0.35 on floor 2
      {2, {0.3500001, 0.0}, std::nullopt, 1},      //
      {4, {chance4, 0.2}, FloorRule::Armored, 2},  // 0.45 on floor 4
      {4, {0.46, 0.2}, std::nullopt, 1},           //
      {5, {0.5, 0.4}, FloorRule::Goldrush, 2},     // 0.5 on floor 5
      {5, {0.51, 0.4}, std::nullopt, 1},           //
      {7, {0.6, 0.7}, FloorRule::Explosive, 2},    // 0.6 from floor 7 on
      {7, {0.61, 0.7}, std::nullopt, 1},           //
      {20, {0.6, 0.999}, FloorRule::Fog, 2},       //
      {20, {0.0, 0.0}, FloorRule::Frenzy, 2},      //
  };
  for (const Case& c : cases) {
    int draws = 0;
    const auto* def = rollFloorModifier(c.floor, [&] { return c.values[draws++]; });
    EXPECT_EQ(draws, c.draws) << "floor " << c.floor << " u " << c.values[0];
    EXPECT_EQ(def ? std::optional<FloorRule>(def->id) : std::nullopt, c.rule) << "floor " << c.floor;
  }
}

TEST(FloorRuleRoll, TheCatalogueInItsOrder) {
  std::vector<std::string> ids;
  for (const auto& def : objectives::FLOOR_MODIFIERS) {
    ids.emplace_back(objectives::floorRuleId(def.id));
    EXPECT_EQ(def.iconId, "modifier." + ids.back());
    EXPECT_EQ(&objectives::floorModifier(def.id), &def);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"frenzy", "armored", "goldrush", "explosive", "fog"}));
}

// ---- each rule on a floor of its own ----

void applyRule(FloorRule rule, fakes::FakeFloorContext& floor) { objectives::floorModifier(rule).apply(floor); }

TEST(FloorRuleEffects, EachRuleChangesItsPartOfTheFloor) {
  fakes::FakePlatform platform;
  fakes::FakeFloorContext floor(4);
  const double hpMult = floor.floorSpawner.hpMult;
  const double base = floor.floorSpawner.baseInterval;
  const double min = floor.floorSpawner.minInterval;
  applyRule(FloorRule::Frenzy, floor);
  EXPECT_EQ(floor.speedMult, 1.18);
  applyRule(FloorRule::Armored, floor);
  EXPECT_DOUBLE_EQ(floor.floorSpawner.hpMult, hpMult * 1.25);
  EXPECT_EQ(floor.xpMult, 1);
  applyRule(FloorRule::Goldrush, floor);
  EXPECT_EQ(floor.xpMult, 1.6);
  EXPECT_DOUBLE_EQ(floor.floorSpawner.baseInterval, base / 1.25);
  EXPECT_DOUBLE_EQ(floor.floorSpawner.minInterval, min / 1.25);
  EXPECT_FALSE(floor.fog);
  applyRule(FloorRule::Fog, floor);
  EXPECT_TRUE(floor.fog);
  // none of them subscribes anything but the explosive rule
  EXPECT_FALSE(floor.listener);
}

TEST(FloorRuleEffects, ArmoredEnemiesFromTheSpawnerHaveAQuarterMoreHitPoints) {
  fakes::FakePlatform platform;
  fakes::FakeFloorContext floor(4);
  const auto& walker = *enemies::findStandardDef("walker");
  const double plain = floor.floorSpawner.makeFromDef(walker, 0, 0, 0)->maxHp;
  applyRule(FloorRule::Armored, floor);
  const double armored = floor.floorSpawner.makeFromDef(walker, 0, 0, 0)->maxHp;
  EXPECT_NEAR(armored, std::floor(plain * 1.25), 1.0);
  EXPECT_GT(armored, plain);
}

TEST(FloorRuleEffects, TheExplosiveRuleKeepsItsListenerWithTheFloorAndAsksForEightWithin80Px) {
  fakes::FakePlatform platform;
  auto floor = std::make_unique<fakes::FakeFloorContext>(4);
  applyRule(FloorRule::Explosive, *floor);
  ASSERT_TRUE(floor->listener);
  floor->thePlayer.at = {100, 50};
  auto near = floor->floorSpawner.makeFromDef(*enemies::findStandardDef("walker"), 179, 50, 0);
  auto far = floor->floorSpawner.makeFromDef(*enemies::findStandardDef("walker"), 180, 50, 0);
  core::events.emit(core::ev::EnemyDied{near});
  core::events.emit(core::ev::EnemyDied{far});
  EXPECT_EQ(floor->thePlayer.hits, std::vector<double>{8});
  ASSERT_EQ(floor->bursts.size(), 2u);
  EXPECT_EQ(floor->bursts[0].at.x, 179);
  EXPECT_EQ(floor->bursts[0].count, 10);
  EXPECT_EQ(floor->bursts[0].color, "#ff9f2a");
  EXPECT_EQ(floor->bursts[0].maxSpeed, 170);
  // between runs nothing is hurt, the burst still shows
  floor->hasPlayer = false;
  core::events.emit(core::ev::EnemyDied{near});
  EXPECT_EQ(floor->thePlayer.hits.size(), 1u);
  EXPECT_EQ(floor->bursts.size(), 3u);
  // the floor gone, its listener is gone too
  floor.reset();
  core::events.emit(core::ev::EnemyDied{near});
}

TEST(FloorRuleEffects, WanderersExplodeOnDeathAndHurtOnlyANearPlayer) {
  fakes::FakePlatform platform;
  fakes::FakeFloorContext floor(4);
  applyRule(FloorRule::Explosive, floor);
  floor.thePlayer.at = {100, 50};
  struct Case {
    const char* what;
    const char* id;
    double distance;
    bool elite, boss, ally;
    bool bursts;
    bool hurts;
  };
  const std::vector<Case> cases = {
      {"a sprinter 79 px away", "sprinter", 79, false, false, false, true, true},
      {"a walker 79 px away", "walker", 79, false, false, false, true, true},
      {"a sprinter 80 px away", "sprinter", 80, false, false, false, true, false},
      {"a sprinter far away", "sprinter", 900, false, false, false, true, false},
      {"an elite", "sprinter", 10, true, false, false, false, false},
      {"a boss", "sprinter", 10, false, true, false, false, false},
      {"an ally", "sprinter", 10, false, false, true, false, false},
      {"a spitter", "spitter", 10, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    floor.bursts.clear();
    floor.thePlayer.hits.clear();
    auto e = floor.floorSpawner.makeFromDef(*enemies::findStandardDef(c.id), 100 + c.distance, 50, 0);
    e->isElite = c.elite;
    e->isBoss = c.boss;
    e->isAlly = c.ally;
    core::events.emit(core::ev::EnemyDied{e});
    ASSERT_EQ(floor.bursts.size(), c.bursts ? 1u : 0u) << c.what;
    if (c.bursts) {
      EXPECT_EQ(floor.bursts[0].at.x, 100 + c.distance) << c.what;
      EXPECT_EQ(floor.bursts[0].count, 10) << c.what;
      EXPECT_EQ(floor.bursts[0].color, "#ff9f2a") << c.what;
    }
    EXPECT_EQ(floor.thePlayer.hits, c.hurts ? std::vector<double>{8} : std::vector<double>{}) << c.what;
  }
  // every blast asks for its hit: the player's window decides whether it lands
  floor.thePlayer.hits.clear();
  auto walker = floor.floorSpawner.makeFromDef(*enemies::findStandardDef("walker"), 110, 50, 0);
  core::events.emit(core::ev::EnemyDied{walker});
  core::events.emit(core::ev::EnemyDied{walker});
  EXPECT_EQ(floor.thePlayer.hits, (std::vector<double>{8, 8}));
}

TEST(FloorRuleStatus, TheRuleAsTheHudShowsItInTheCurrentLanguage) {
  fakes::FakePlatform platform;
  const auto fr = objectives::floorRuleStatus(objectives::floorModifier(FloorRule::Goldrush));
  EXPECT_EQ(fr.iconId, "modifier.goldrush");
  EXPECT_EQ(fr.icon, "💰");
  EXPECT_EQ(fr.name, "Ruée d'or");
  EXPECT_EQ(fr.desc, "XP ×1,6 mais spawns +25 %");
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  const auto en = objectives::floorRuleStatus(objectives::floorModifier(FloorRule::Goldrush));
  EXPECT_EQ(en.name, "Gold Rush");
  EXPECT_EQ(en.desc, "XP ×1.6 but spawns +25%");
}

}  // namespace
