// The relic offer after a boss, each relic's effect, and the ember core's chain of fire waves.
#include <cmath>

#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "progression/Relics.hpp"
#include "progression/RunUpgradeContext.hpp"
#include "records/Settings.hpp"
#include "support/WeaponLookup.hpp"
#include "unit/progression/ProgressionFixture.hpp"

namespace {

using progression_test::ScriptedRandom;

// Checks which relics an offer holds for given random values, what taking a relic does to a live
// player and its weapons, and how kills spread under the ember core. RelicEffects applies table
// rows through a run context and reads the player afterwards. EmberCore wires the global event bus
// by hand: a killing blow raises EnemyDied, the listener calls emberCoreOnKill, which draws from
// the run's random source, and the enemies its wave kills raise EnemyDied again. The fixture adds
// its listeners in its constructor, so they stand before the first kill.
std::vector<std::string> ids(const std::vector<progression::RelicDef>& relics) {
  std::vector<std::string> out;
  out.reserve(relics.size());
  for (const auto& r : relics) out.push_back(r.id);
  return out;
}

TEST(Relics, TheBossFeaturesItsRelicFirstInThePoolAndEveryOfferHoldsAllThree) {
  struct Case {
    core::BossType bossType;
    std::vector<std::string> offer;
  } cases[] = {
      {core::BossType::Colossus, {"colossus-plating", "prism-lens", "ember-core"}},
      {core::BossType::Hive, {"ember-core", "colossus-plating", "prism-lens"}},
      {core::BossType::Eye, {"prism-lens", "colossus-plating", "ember-core"}},
      {core::BossType::Anchor, {"ember-core", "colossus-plating", "prism-lens"}},
      {core::BossType::Citadel, {"colossus-plating", "prism-lens", "ember-core"}},
  };
  for (const auto& c : cases) {
    ScriptedRandom random{{0.1, 0.1, 0.1}};
    EXPECT_EQ(ids(progression::pickBossRelics(c.bossType, random.source())), c.offer) << core::bossTypeName(c.bossType);
    // One draw per place, even for the last, where a single relic remains and the value cannot
    // change the result.
    EXPECT_EQ(random.draws, 3u);
  }
  ScriptedRandom random{{0.1, 0.1, 0.1}};
  EXPECT_EQ(ids(progression::pickRelics(random.source())),
            (std::vector<std::string>{"colossus-plating", "prism-lens", "ember-core"}));
  // 0.99 × 3 gives place 2 (ember-core), 0.99 × 2 gives place 1 (prism-lens), and colossus-plating
  // is what remains.
  ScriptedRandom last{{0.99, 0.99, 0.99}};
  EXPECT_EQ(ids(progression::pickRelics(last.source())),
            (std::vector<std::string>{"ember-core", "prism-lens", "colossus-plating"}));
  ScriptedRandom small{{0.6}};
  const std::vector<progression::RelicDef> two(progression::RELICS.begin(), progression::RELICS.begin() + 2);
  EXPECT_EQ(ids(progression::pickRelics(small.source(), two)),
            (std::vector<std::string>{"prism-lens", "colossus-plating"}));
  EXPECT_EQ(small.draws, 2u);
}

TEST(Relics, TheDisplayedCopyIsInTheCurrentLanguageAndKeepsTheEffect) {
  fakes::FakePlatform platform;
  const auto fr = progression::displayRelic(progression::RELICS[2]);
  EXPECT_EQ(fr.name, "Cœur incandescent");
  EXPECT_EQ(fr.iconId, "relic.ember-core");
  // The Settings object is gone after this statement, so the language has to be kept outside it
  // for the next displayRelic() to answer in English.
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  const auto en = progression::displayRelic(progression::RELICS[2]);
  EXPECT_EQ(en.name, "Ember Core");
  EXPECT_EQ(en.desc, "18% chance for an elimination to trigger a fire wave.");
  EXPECT_EQ(en.apply, progression::RELICS[2].apply);
}

// Member order matters: platform::current() is read for the input, the player takes the input, and
// the context works on the player, list and flag declared before it. Weapons pushed later are
// still reached through it.
class RelicEffects : public ::testing::Test {
 protected:
  // An id absent from the table applies nothing and reports nothing; it shows only in the values
  // checked afterwards.
  void take(const char* id) {
    for (const auto& r : progression::RELICS)
      if (r.id == id) r.apply(ctx);
  }
  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  weapons::WeaponList weapons;
  bool emberCore = false;
  progression::RunUpgradeContext ctx{player, weapons, nullptr, platform.random, &emberCore};
};

// Each plating adds 15 to maximum and current hit points and 0.1 to armour: 95 of 100 becomes 110
// of 115. Armour stops at 0.6, so 0.55 gains only 0.05.
TEST_F(RelicEffects, PlatingAddsHitPointsAndArmourWithinTheCaps) {
  player.health.hp = 95;
  take("colossus-plating");
  EXPECT_EQ(player.health.maxHp, 115);
  EXPECT_EQ(player.health.hp, 110);
  take("colossus-plating");
  EXPECT_EQ(player.health.maxHp, 130);
  EXPECT_EQ(player.health.hp, 125);
  EXPECT_NEAR(player.stats.armor, 0.2, 1e-12);
  player.health.hp = 130;
  player.stats.armor = 0.55;
  take("colossus-plating");
  EXPECT_EQ(player.health.hp, 145);  // never above the new maximum
  EXPECT_EQ(player.health.maxHp, 145);
  EXPECT_DOUBLE_EQ(player.stats.armor, 0.6);
}

TEST_F(RelicEffects, TheLensSpeedsEveryPistolAndTheOnesBuiltLaterAndAddsCriticalChance) {
  weapons.push_back(std::make_shared<weapons::Pistol>(player));
  weapons.push_back(std::make_shared<weapons::Pistol>(player));
  take("prism-lens");
  take("prism-lens");
  for (auto* p : testing_support::findWeapons<weapons::Pistol>(weapons))
    EXPECT_NEAR(p->projectileSpeed, 520 * 1.15 * 1.15, 1e-9);
  EXPECT_NEAR(player.relicCritChance, 0.2, 1e-12);
  // This pistol never enters the list, so its speed can only come from the player it is built on.
  weapons::Pistol later(player);
  EXPECT_NEAR(later.projectileSpeed, 520 * 1.15 * 1.15, 1e-9);
}

TEST_F(RelicEffects, TheEmberCoreSetsTheFlagAndASecondChangesNothing) {
  take("ember-core");
  EXPECT_TRUE(emberCore);
  take("ember-core");
  EXPECT_TRUE(emberCore);
  EXPECT_EQ(player.health.maxHp, 100);
}

// A floor of enemies whose deaths run the ember core as the game object's kill listener does.
class EmberCore : public ::testing::Test {
 protected:
  EmberCore() {
    core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
      ++deaths;
      if (e.enemy)
        progression::emberCoreOnKill(relic, *e.enemy, enemies,
                                     [this](double, double, int n, const std::string& c, double v) {
                                       bursts.push_back({n, c, v});
                                     });
    });
    core::events.on<core::ev::RelicEmberBurst>([this](const core::ev::RelicEmberBurst& e) { waves.push_back(e); });
  }
  // The default 18 hit points equal one wave's damage, so a default enemy dies to a single wave.
  std::shared_ptr<enemies::Enemy> add(double x, double y, double hp = 18, bool boss = false) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.hp = hp;
    auto e = std::make_shared<enemies::Enemy>(o);
    e->isBoss = boss;
    enemies.push_back(e);
    return e;
  }
  // The run source from here on: always `value`, counted.
  void runRandom(double value) {
    // The counter is not reset here; a test that changes the value midway clears draws itself.
    core::setRunRandom([this, value] {
      ++draws;
      return value;
    });
  }
  void kill(const std::shared_ptr<enemies::Enemy>& e) { e->takeDamage(1000); }

  struct Burst {
    int count;
    std::string color;
    double speed;
  };
  fakes::FakePlatform platform;
  enemies::EnemyList enemies;
  // Read at each death, so a test can drop the relic midway.
  bool relic = true;
  int deaths = 0, draws = 0;
  std::vector<Burst> bursts;
  std::vector<core::ev::RelicEmberBurst> waves;
};

TEST_F(EmberCore, AChainRunsThroughAHundredEnemiesEachKilledOnce) {
  // A line 100 px apart: each wave reaches the next enemy, which dies and sets off the next.
  for (int i = 0; i < 100; ++i) add(i * 100.0, 0);
  runRandom(0.1);
  kill(enemies[0]);
  // Each wave also covers the enemy behind it, 100 px back; a count of exactly 100 shows the dead
  // are not hit again.
  EXPECT_EQ(deaths, 100);
  EXPECT_EQ(draws, 100);
  EXPECT_EQ(waves.size(), 100u);
  for (const auto& e : enemies) EXPECT_TRUE(e->dead);
  EXPECT_EQ(waves[99].x, 9900);
  EXPECT_EQ(waves[0].radius, 150);
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts[0].count, 14);
  EXPECT_EQ(bursts[0].color, "#ff8b38");
  EXPECT_EQ(bursts[0].speed, 190);
}

// Reach is inclusive and measured between centres: 150 is hit, 150.01 is not. Damage does not fall
// with distance, as 40 drops to 22 at 150 px and 19 to 1 at 100 px.
TEST_F(EmberCore, AWaveHitsEveryLiveNonBossWithinReachForEighteenFlat) {
  auto source = add(0, 0);
  auto edge = add(150, 0, 40);
  auto beyond = add(150.01, 0, 40);
  auto boss = add(0, 10, 40, true);
  auto sturdy = add(0, -100, 19);
  std::vector<core::DamageSource> sources;
  core::events.on<core::ev::EnemyHit>([&](const core::ev::EnemyHit& h) { sources.push_back(h.source); });
  runRandom(0.17);
  kill(source);
  EXPECT_EQ(waves.size(), 1u);
  EXPECT_EQ(edge->hp, 22);
  EXPECT_EQ(beyond->hp, 40);
  EXPECT_EQ(boss->hp, 40);
  EXPECT_EQ(sturdy->hp, 1);
  ASSERT_EQ(sources.size(), 3u);  // the killing blow, then the edge and the sturdy one
  EXPECT_EQ(sources[1], core::DamageSource::Fire);
}

TEST_F(EmberCore, NoWaveAtOrAboveTheChanceForABossOrWithoutTheRelic) {
  auto a = add(0, 0);
  auto near = add(50, 0);
  auto boss = add(0, 0, 10, true);
  // The chance is a strict "below 0.18": this value costs a draw and yields no wave, while 0.17
  // above does.
  runRandom(0.18);
  kill(a);
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(waves.empty());
  EXPECT_FALSE(near->dead);

  runRandom(0);
  draws = 0;
  kill(boss);
  EXPECT_EQ(draws, 0);  // a boss draws nothing
  EXPECT_TRUE(waves.empty());

  relic = false;
  kill(near);
  EXPECT_EQ(draws, 0);
  EXPECT_TRUE(waves.empty());
}

}  // namespace
