// Each upgrade's effect, the tag counts and chips, the synergies (unlocked once, given once)
// and the build list.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "unit/progression/ProgressionFixture.hpp"

namespace {

using progression_test::TestRun;

weapons::WeaponController* pistolOf(TestRun& r) { return weapons::findWeapon<weapons::WeaponController>(r.weapons); }

TEST(UpgradeEffects, EachPickChangesItsFields) {
  struct Case {
    const char* id;
    int stacks;
    const char* classId;
    bool pistol;
    std::function<double(TestRun&)> field;
    double expected;
  } cases[] = {
      {"damage", 2, "bare", false, [](TestRun& r) { return r.player.stats.damage; }, 1.2 * 1.2},
      {"damageRare", 1, "bare", false, [](TestRun& r) { return r.player.stats.damage; }, 1.5},
      {"fireRate", 2, "bare", false, [](TestRun& r) { return r.player.stats.fireRate; }, 1.15 * 1.15},
      {"fireRate", 9, "bare", false, [](TestRun& r) { return r.player.stats.fireRate; }, 2.5},
      {"moveSpeed", 6, "bare", false, [](TestRun& r) { return r.player.stats.moveSpeed; }, 1.5},
      {"armor", 2, "bare", false, [](TestRun& r) { return r.player.stats.armor; }, 0.16},
      {"armor", 9, "bare", false, [](TestRun& r) { return r.player.stats.armor; }, 0.6},
      {"armorRare", 2, "bare", false, [](TestRun& r) { return r.player.stats.armor; }, 0.3},
      {"maxHp", 2, "bare", false, [](TestRun& r) { return r.player.health.maxHp; }, 150},
      {"magnet", 2, "bare", false, [](TestRun& r) { return r.xp.magnetRadius; }, 70 * 1.3 * 1.3},
      {"projectileCount", 2, "gunner", true, [](TestRun& r) { return pistolOf(r)->projectileCount; }, 3},
      {"range", 2, "gunner", true, [](TestRun& r) { return pistolOf(r)->range; }, 450 * 1.2 * 1.2},
      {"sidearm", 1, "bare", false, [](TestRun& r) { return static_cast<double>(r.weapons.size()); }, 1},
      {"gunnerStable", 2, "gunner", true, [](TestRun& r) { return r.player.focusDamageMult; }, 1.3},
      {"gunnerStable", 2, "gunner", true, [](TestRun& r) { return pistolOf(r)->range; }, 450 * 1.1 * 1.1},
      {"gunnerPriority", 1, "gunner", true, [](TestRun& r) { return pistolOf(r)->prioritizeThreats ? 1.0 : 0.0; }, 1},
      {"brawlerGuard", 1, "bare", false, [](TestRun& r) { return r.player.brawlerSurroundedThreshold; }, 3},
      {"brawlerCounter", 1, "bare", false, [](TestRun& r) { return r.player.brawlerCounterEnabled ? 1.0 : 0.0; }, 1},
      {"lumberjackFelling", 2, "blade", false, [](TestRun& r) { return r.player.lumberjackSurgeDuration; }, 4.2},
      {"lumberjackFelling", 2, "blade", false, [](TestRun& r) { return r.player.lumberjackSurgeExtension; }, 1.6},
      {"engineerPolarization", 1, "engineer", false, [](TestRun& r) { return r.player.engineerVortexTeslaMult; }, 1.15},
      // two picks: a third would be the third "brutal" one and bring the synergy in
      {"shieldImpact", 2, "tank", false, [](TestRun& r) { return r.player.shieldChargeDamage; }, 14 * 1.2 * 1.2},
      {"shieldImpact", 2, "tank", false, [](TestRun& r) { return r.player.shieldChargeKnockback; }, 48 * 1.15 * 1.15},
      {"shieldMomentum", 2, "tank", false, [](TestRun& r) { return r.player.shieldChargeDuration; },
       0.16 * 1.12 * 1.12},
      {"shieldMomentum", 2, "tank", false, [](TestRun& r) { return r.player.shieldChargeWidthMult; }, 1.1 * 1.1},
      {"shieldBulwark", 2, "tank", false, [](TestRun& r) { return r.player.shieldChargeInvulnDuration; }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.stacks));
    TestRun run(c.classId, c.pistol);
    run.pick(c.id, c.stacks);
    EXPECT_NEAR(c.field(run), c.expected, 1e-9);
    EXPECT_EQ(run.system->stackCount(c.id), c.stacks);
  }
}

TEST(UpgradeEffects, HitPointRowsRaiseTheMaximumAndHealWithinIt) {
  TestRun run;
  auto& h = run.player.health;
  h.hp = 90;
  run.pick("maxHp");  // 125 max, 115 hp
  EXPECT_EQ(h.maxHp, 125);
  EXPECT_EQ(h.hp, 115);
  h.hp = 124;
  run.pick("maxHp");
  EXPECT_EQ(h.hp, 149);
  h.hp = 10;
  run.pick("heartRare");  // 200, then the third "survie" pick's synergy adds 10 to both
  EXPECT_EQ(h.maxHp, 210);
  EXPECT_EQ(h.hp, 210);
}

TEST(UpgradeEffects, APickCountsAppliesAndMarksTheLastPick) {
  TestRun run;
  run.pick("maxHp");
  run.pick("damage", 2);
  ASSERT_EQ(run.system->taken.size(), 2u);
  EXPECT_EQ(run.system->taken[0], (std::pair<std::string, int>{"maxHp", 1}));
  EXPECT_EQ(run.system->taken[1], (std::pair<std::string, int>{"damage", 2}));
  EXPECT_EQ(run.system->lastPicked, "damage");
  EXPECT_EQ(run.system->stackCount("armor"), 0);
}

TEST(Synergies, TagCountsAddPicksAndTheChipsShowWhatThePickWouldComplete) {
  TestRun run;
  run.pick("damage", 2);
  run.pick("maxHp");
  const auto counts = run.system->tagCounts();
  EXPECT_EQ(counts.at("brutal"), 2);
  EXPECT_EQ(counts.at("survie"), 1);
  EXPECT_FALSE(counts.contains("tech"));

  auto chip = run.system->displayTags(*progression::findUpgrade("orbital"));
  ASSERT_EQ(chip.size(), 1u);
  EXPECT_EQ(chip[0].tag, "brutal");
  EXPECT_EQ(chip[0].label, "BRUTAL");
  EXPECT_EQ(chip[0].current, 2);
  EXPECT_EQ(chip[0].next, 3);
  EXPECT_EQ(chip[0].threshold, 3);
  EXPECT_TRUE(chip[0].willComplete);
  EXPECT_FALSE(chip[0].active);

  run.pick("damage");
  chip = run.system->displayUpgrade(*progression::findUpgrade("damage")).displayTags;
  EXPECT_EQ(chip[0].current, 3);
  EXPECT_EQ(chip[0].next, 3);
  EXPECT_TRUE(chip[0].active);
  EXPECT_FALSE(chip[0].willComplete);

  chip = run.system->displayTags(*progression::findUpgrade("molotov"));
  EXPECT_EQ(chip[0].next, 1);
  EXPECT_EQ(chip[0].threshold, 2);
  EXPECT_FALSE(chip[0].willComplete);
}

TEST(Synergies, AThresholdUnlocksItsSynergyOnceWithItsAnnouncement) {
  TestRun run;
  run.pick("damage", 2);
  EXPECT_TRUE(run.unlocked.empty());
  run.pick("damage");
  ASSERT_EQ(run.unlocked.size(), 1u);
  const auto& e = run.unlocked[0];
  EXPECT_EQ(e.id, "brutal3");
  EXPECT_EQ(e.icon, "💥");
  EXPECT_EQ(e.iconId, "synergy.brutal3");
  EXPECT_EQ(e.synergyName, "Synergie Brutal");
  EXPECT_EQ(e.desc, "Mêlée : portée +10, recul +10 %");
  EXPECT_EQ(e.label, "Synergie Brutal ×3 — Mêlée : portée +10, recul +10 %");
  run.pick("orbital", 2);
  EXPECT_EQ(run.unlocked.size(), 1u);
  EXPECT_EQ(run.system->activeSynergies, std::vector<std::string>{"brutal3"});

  // two incendiary picks of any incendiary rows
  TestRun fire;
  fire.pick("molotov");
  fire.pick("napalm");
  ASSERT_EQ(fire.unlocked.size(), 1u);
  EXPECT_EQ(fire.unlocked[0].id, "incendiaire2");
  EXPECT_EQ(fire.unlocked[0].label, "Synergie Incendiaire ×2 — Molotov : zone +12 %, dégâts +12 %");
}

TEST(Synergies, SurvivalGivesItsPlayerEffectOnceAndATankAlsoGetsTheBastion) {
  TestRun run("tank");
  auto& h = run.player.health;
  h.hp = 95;
  run.pick("shieldBulwark", 2);
  EXPECT_TRUE(run.unlocked.empty());
  run.pick("moveSpeed");
  ASSERT_EQ(run.unlocked.size(), 2u);
  EXPECT_EQ(run.unlocked[0].id, "survie3");
  EXPECT_EQ(run.unlocked[1].id, "mobileBastion");
  EXPECT_EQ(run.unlocked[1].label, "Bastion mobile — Charge réussie : laisse une zone protectrice.");
  EXPECT_EQ(h.maxHp, 110);
  EXPECT_EQ(h.hp, 105);
  EXPECT_NEAR(run.player.stats.armor, 0.05, 1e-12);
  EXPECT_TRUE(run.player.mobileBastionEnabled);
  EXPECT_TRUE(run.system->ctx.synergyEffects->contains("survie3"));
  EXPECT_TRUE(run.system->ctx.synergyEffects->contains("mobileBastion"));
  run.pick("maxHp");  // more survival picks give nothing more
  EXPECT_EQ(h.maxHp, 135);
  EXPECT_NEAR(run.player.stats.armor, 0.05, 1e-12);

  // Survival picks without the class: no bastion.
  TestRun bare;
  bare.pick("maxHp", 3);
  ASSERT_EQ(bare.unlocked.size(), 1u);
  EXPECT_FALSE(bare.player.mobileBastionEnabled);
}

TEST(Synergies, BrutalRaisesATanksShieldChargeOnce) {
  TestRun run("tank");
  run.pick("shieldImpact", 3);  // brutal ×3, itself ×1.2³ and ×1.15³
  EXPECT_NEAR(run.player.shieldChargeDamage, 14 * std::pow(1.2, 3) * 1.1, 1e-9);
  EXPECT_NEAR(run.player.shieldChargeKnockback, 48 * std::pow(1.15, 3) * 1.1, 1e-9);
  run.pick("damage");
  EXPECT_NEAR(run.player.shieldChargeDamage, 14 * std::pow(1.2, 3) * 1.1, 1e-9);
  EXPECT_TRUE(run.system->ctx.synergyEffects->contains("brutal3:tank"));

  TestRun bare;
  bare.pick("damage", 3);
  EXPECT_EQ(bare.player.shieldChargeDamage, 14);
}

TEST(Synergies, TacticalGivesEachPistolItsBonusOnceIncludingOnesAddedLater) {
  TestRun run("gunner", true);
  auto* first = pistolOf(run);
  run.pick("fireRate", 3);
  EXPECT_EQ(run.unlocked.size(), 1u);
  EXPECT_NEAR(first->range, 495, 1e-9);
  EXPECT_NEAR(first->projectileSpeed, 572, 1e-9);
  EXPECT_TRUE(first->synergyTactique3);
  run.pick("range");  // improving it later does not repeat the bonus
  EXPECT_NEAR(first->range, 495 * 1.2, 1e-9);
  EXPECT_NEAR(first->projectileSpeed, 572, 1e-9);

  // A pistol the pick itself adds gets the bonus of a synergy already active at that pick.
  TestRun bare;
  bare.pick("fireRate", 3);
  bare.pick("sidearm");
  ASSERT_EQ(bare.weapons.size(), 1u);
  auto* added = pistolOf(bare);
  EXPECT_NEAR(added->range, 495, 1e-9);
  EXPECT_NEAR(added->projectileSpeed, 572, 1e-9);
}

TEST(Synergies, RingsFollowTheTableOrderWhateverTheUnlockOrder) {
  const std::vector<std::string> active = {"survie3", "brutal3", "incendiaire2"};
  const auto rings = progression::getSynergyVisuals(active);
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[0].color, "#ff8a43");
  EXPECT_EQ(rings[0].radius, 24);
  EXPECT_EQ(rings[0].speed, -1.8);
  EXPECT_EQ(rings[1].color, "#5ce1e6");
  EXPECT_EQ(rings[2].color, "#ff4d3d");
  EXPECT_EQ(rings[2].radius, 31);
  EXPECT_TRUE(progression::getSynergyVisuals({}).empty());
}

TEST(UpgradeBuffList, CacheRowThenPicksInFirstPickOrderThenSynergies) {
  TestRun run;
  run.pick("armor", 8);  // reaches the cap at its eighth pick (0.64 held at 0.6)
  run.pick("magnet", 4);
  run.pick("maxHp");
  run.system->grantExtractionRareCache();
  const auto rows = run.system->buffList();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].id, "alert.extraction");
  EXPECT_EQ(rows[0].icon, "✦");
  EXPECT_EQ(rows[0].name, "Cache rare de sortie");
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[1].id, "armor");
  EXPECT_EQ(rows[1].name, "Garde haute");  // the class's name for it
  EXPECT_EQ(rows[1].count, 8);
  EXPECT_TRUE(rows[1].maxed);  // at the armour cap
  EXPECT_FALSE(rows[1].isNew);
  EXPECT_EQ(rows[2].id, "magnet");
  EXPECT_TRUE(rows[2].maxed);  // its fourth and last pick
  EXPECT_EQ(rows[3].id, "maxHp");
  EXPECT_FALSE(rows[3].maxed);
  EXPECT_TRUE(rows[3].isNew);
  EXPECT_EQ(rows[4].id, "synergy.survie3");
  EXPECT_EQ(rows[4].icon, "🛡️");
  EXPECT_EQ(rows[4].name, "Synergie Survie");
  EXPECT_TRUE(rows[4].maxed);
  EXPECT_FALSE(rows[4].isNew);
}

}  // namespace
