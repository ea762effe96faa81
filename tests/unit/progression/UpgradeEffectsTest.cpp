// Each upgrade's effect, the tag counts and chips, the synergies (unlocked once, given once)
// and the build list.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "support/WeaponLookup.hpp"
#include "unit/progression/ProgressionFixture.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

using progression_test::TestRun;

// Picks upgrades on a prepared run and reads the resulting fields on the player, the weapons and
// the XP system. A pick counts the row, applies it, then lets the tag totals unlock synergies,
// whose announcements gather in the run's unlocked list. Synergy effects are handed out on each
// pass but guarded by marks, per run for player effects and per weapon for weapon effects, so
// repeated passes add nothing. Expected values therefore depend on the number and order of picks:
// one pick too many with the same tag brings a synergy's bonus into the figure.
weapons::Pistol* pistolOf(TestRun& r) { return testing_support::findWeapon<weapons::Pistol>(r.weapons); }

TEST(UpgradeEffects, EachPickChangesItsFields) {
  // Flags are read as 1.0 or 0.0 so that one numeric comparison serves each row. The pistol field
  // says whether the run starts with a pistol, which the rows that read pistolOf() need.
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
  // Some rows compound and others add: two "damage" picks give 1.2 × 1.2 = 1.44, two "armor" picks
  // 0.08 + 0.08 = 0.16. The long runs test the caps: nine "fireRate" picks would reach about 3.52
  // and stop at 2.5, nine "armor" picks would pass 0.7 and stop at 0.6.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.stacks));
    // A fresh run for each row keeps one row's picks out of the tag totals of the next.
    TestRun run(c.classId, c.pistol);
    run.pick(c.id, c.stacks);
    EXPECT_NEAR(c.field(run), c.expected, 1e-9);
    // Picks are counted even when the stat is already at its cap and no longer moves.
    EXPECT_EQ(run.system->stackCount(c.id), c.stacks);
  }
}

TEST(UpgradeEffects, HitPointRowsRaiseTheMaximumAndHealWithinIt) {
  TestRun run;
  // A reference to the live health, so the checks see the picks made after it and the values set
  // here are what those picks start from.
  auto& h = run.player.health;
  h.hp = 90;
  run.pick("maxHp");  // 125 max, 115 hp
  EXPECT_EQ(h.maxHp, 125);
  EXPECT_EQ(h.hp, 115);
  // 124 + 25 = 149 stays just under the new maximum of 150, so the gain shows in full.
  h.hp = 124;
  run.pick("maxHp");
  EXPECT_EQ(h.hp, 149);
  // A low start tells a full heal from a plain gain: from 10, adding only the 50 points of maximum
  // would end at 70 with the synergy, not at 210.
  h.hp = 10;
  run.pick("heartRare");  // 200, then the third "survie" pick's synergy adds 10 to both
  EXPECT_EQ(h.maxHp, 210);
  EXPECT_EQ(h.hp, 210);
}

// Repeated picks of a row raise the count of its one entry, and entries stay in the order of their
// first pick. A row never picked counts as 0.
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
  // A tag without picks has no entry at all, so reading it with at() would throw; callers have to
  // test for it first.
  EXPECT_FALSE(counts.contains("tech"));

  // The chip previews a pick without making it. With two "brutal" picks taken, "orbital" would
  // bring the total from 2 to 3, which meets the threshold, so willComplete is set while active is
  // still false.
  auto chip = run.system->displayTags(*progression::findUpgrade("orbital"));
  ASSERT_EQ(chip.size(), 1u);
  EXPECT_EQ(chip[0].tag, "brutal");
  EXPECT_EQ(chip[0].label, "BRUTAL");
  EXPECT_EQ(chip[0].current, 2);
  EXPECT_EQ(chip[0].next, 3);
  EXPECT_EQ(chip[0].threshold, 3);
  EXPECT_TRUE(chip[0].willComplete);
  EXPECT_FALSE(chip[0].active);

  // Once the threshold is met, next stays at 3 instead of moving on to 4, and the chip turns from
  // willComplete to active. displayUpgrade() carries the same chips as displayTags().
  run.pick("damage");
  chip = run.system->displayUpgrade(*progression::findUpgrade("damage")).displayTags;
  EXPECT_EQ(chip[0].current, 3);
  EXPECT_EQ(chip[0].next, 3);
  EXPECT_TRUE(chip[0].active);
  EXPECT_FALSE(chip[0].willComplete);

  // This tag has its own threshold of 2: a first pick goes from 0 to 1 and completes nothing.
  chip = run.system->displayTags(*progression::findUpgrade("molotov"));
  EXPECT_EQ(chip[0].next, 1);
  EXPECT_EQ(chip[0].threshold, 2);
  EXPECT_FALSE(chip[0].willComplete);
}

TEST(Synergies, AThresholdUnlocksItsSynergyOnceWithItsAnnouncement) {
  TestRun run;
  run.pick("damage", 2);
  EXPECT_TRUE(run.unlocked.empty());
  // The third pick is the one that crosses the threshold; the check before it shows that two are
  // not enough.
  run.pick("damage");
  ASSERT_EQ(run.unlocked.size(), 1u);
  const auto& e = run.unlocked[0];
  EXPECT_EQ(e.id, "brutal3");
  EXPECT_EQ(e.icon, "💥");
  EXPECT_EQ(e.iconId, "synergy.brutal3");
  EXPECT_EQ(e.synergyName, "Synergie Brutal");
  EXPECT_EQ(e.desc, "Mêlée : portée +10, recul +10 %");
  // The label is put together from the name, the threshold and the description, so a change to any
  // of those texts changes this one too.
  EXPECT_EQ(e.label, "Synergie Brutal ×3 — Mêlée : portée +10, recul +10 %");
  // These two bring the "brutal" total to five. Passing the threshold further neither announces
  // the synergy again nor lists it twice.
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
  // Five points below the maximum, so the synergy's + 10 shows on both figures: 95 of 100 becomes
  // 105 of 110.
  h.hp = 95;
  run.pick("shieldBulwark", 2);
  EXPECT_TRUE(run.unlocked.empty());
  // Third survival pick, from a different row than the first two. It unlocks both synergies at
  // once, the general one ahead of the tank's own.
  run.pick("moveSpeed");
  ASSERT_EQ(run.unlocked.size(), 2u);
  EXPECT_EQ(run.unlocked[0].id, "survie3");
  EXPECT_EQ(run.unlocked[1].id, "mobileBastion");
  EXPECT_EQ(run.unlocked[1].label, "Bastion mobile — Charge réussie : laisse une zone protectrice.");
  EXPECT_EQ(h.maxHp, 110);
  EXPECT_EQ(h.hp, 105);
  EXPECT_NEAR(run.player.stats.armor, 0.05, 1e-12);
  EXPECT_TRUE(run.player.mobileBastionEnabled);
  // markRun() also writes: on a free name it would return true and take the mark. Asked after the
  // unlock, it shows that the synergy had claimed the name itself.
  EXPECT_FALSE(run.context->markRun("survie3"));  // marked already: a second mark is refused
  EXPECT_FALSE(run.context->markRun("mobileBastion"));
  run.pick("maxHp");  // more survival picks give nothing more
  // 110 + 25 = 135, the row's own gain alone; a repeated synergy would have made it 145 and armour
  // 0.1.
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
  // The row's three factors and the synergy's × 1.1 multiply: the damage is 14 × 1.728 × 1.1,
  // about 26.61.
  run.pick("shieldImpact", 3);  // brutal ×3, itself ×1.2³ and ×1.15³
  EXPECT_NEAR(run.player.shieldChargeDamage, 14 * std::pow(1.2, 3) * 1.1, 1e-9);
  EXPECT_NEAR(run.player.shieldChargeKnockback, 48 * std::pow(1.15, 3) * 1.1, 1e-9);
  // A fourth "brutal" pick that does not touch the charge itself, so a change in its damage could
  // only be the synergy applied twice.
  run.pick("damage");
  EXPECT_NEAR(run.player.shieldChargeDamage, 14 * std::pow(1.2, 3) * 1.1, 1e-9);
  EXPECT_FALSE(run.context->markRun("brutal3:tank"));  // marked already

  // The same threshold without the tank class leaves the charge at its base of 14.
  TestRun bare;
  bare.pick("damage", 3);
  EXPECT_EQ(bare.player.shieldChargeDamage, 14);
}

TEST(Synergies, TacticalGivesEachPistolItsBonusOnceIncludingOnesAddedLater) {
  TestRun run("gunner", true);
  // The plain pointer stays good through later picks, as the list holds its weapons by shared
  // pointer and nothing is removed from it here.
  auto* first = pistolOf(run);
  // The third pick gives the pistol × 1.1 on range and projectile speed: 450 becomes 495 and 520
  // becomes 572.
  run.pick("fireRate", 3);
  EXPECT_EQ(run.unlocked.size(), 1u);
  EXPECT_NEAR(first->range, 495, 1e-9);
  EXPECT_NEAR(first->projectileSpeed, 572, 1e-9);
  run.system->applyActiveSynergyEffects();  // given once: a second pass adds nothing
  EXPECT_NEAR(first->range, 495, 1e-9);
  // 495 × 1.2 = 594. Were the bonus given again after the improvement, the range would be 653.4.
  run.pick("range");  // improving it later does not repeat the bonus
  EXPECT_NEAR(first->range, 495 * 1.2, 1e-9);
  EXPECT_NEAR(first->projectileSpeed, 572, 1e-9);

  // A pistol the pick itself adds gets the bonus of a synergy already active at that pick.
  TestRun bare;
  // The synergy unlocks here with no pistol to receive it. The bonus is marked on each weapon and
  // not on the run, which leaves it open for the pistol that "sidearm" adds.
  bare.pick("fireRate", 3);
  bare.pick("sidearm");
  ASSERT_EQ(bare.weapons.size(), 1u);
  auto* added = pistolOf(bare);
  EXPECT_NEAR(added->range, 495, 1e-9);
  EXPECT_NEAR(added->projectileSpeed, 572, 1e-9);
}

// The order of the rings has to hold for a given set of synergies whatever order they were
// unlocked in. A speed may be negative, and an empty set gives no rings.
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
  // Granted last yet listed first: the cache row does not follow the order of events. It also
  // leaves the "new" mark on "maxHp", the last real pick.
  run.system->grantExtractionRareCache();
  const auto rows = run.system->buffList();
  // One cache row, three picked rows and one synergy. Repeated picks show in a row's count, not as
  // more rows.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].id, "alert.extraction");
  EXPECT_EQ(rows[0].icon, "✦");
  EXPECT_EQ(rows[0].name, "Cache rare de sortie");
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[1].id, "armor");
  EXPECT_EQ(rows[1].name, "Garde haute");  // the class's name for it
  EXPECT_EQ(rows[1].count, 8);
  // A row is maxed either because its stat can go no higher, as here, or because its picks are
  // used up, as with "magnet" below.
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

namespace {

// The caller names the type, since it cannot be deduced from the run. Unnamed namespaces in one
// source file are the same namespace, so this must not clash with names declared in the first one.
template <class W>
W* weaponOf(progression_test::TestRun& r) {
  return testing_support::findWeapon<W>(r.weapons);
}

// The first pick only builds the weapon, so n picks give n − 1 improvements. Three "molotov" picks
// multiply the interval by 0.85 twice, and two "mines" picks raise the two mines of a new weapon
// to 3.
TEST(UpgradeEffects, WeaponRowsAddTheirWeaponFirstThenImproveIt) {
  using progression_test::TestRun;
  struct Case {
    const char* id;
    int stacks;
    std::function<double(TestRun&)> field;
    double expected;
  } cases[] = {
      {"orbital", 1, [](TestRun& r) { return weaponOf<weapons::OrbitalWeapon>(r)->blades; }, 1},
      {"orbital", 3, [](TestRun& r) { return weaponOf<weapons::OrbitalWeapon>(r)->blades; }, 3},
      // the second "incendiaire" pick also brings its synergy's × 1.12
      {"molotov", 2, [](TestRun& r) { return weaponOf<weapons::MolotovWeapon>(r)->poolRadius; }, 55 * 1.2 * 1.12},
      {"molotov", 3, [](TestRun& r) { return weaponOf<weapons::MolotovWeapon>(r)->interval; }, 3.5 * 0.85 * 0.85},
      {"mines", 2, [](TestRun& r) { return weaponOf<weapons::MineWeapon>(r)->maxMines; }, 3},
      {"mines", 2, [](TestRun& r) { return weaponOf<weapons::MineWeapon>(r)->interval; }, 3.2 * 0.8},
      {"ricochet", 2, [](TestRun& r) { return weaponOf<weapons::RicochetWeapon>(r)->bounces; }, 4},
      {"ricochet", 2, [](TestRun& r) { return weaponOf<weapons::RicochetWeapon>(r)->damage; }, 26 * 1.2},
      {"tesla", 1, [](TestRun& r) { return weaponOf<weapons::TeslaWeapon>(r)->chainTargets; }, 3},
      {"vortexMines", 2, [](TestRun& r) { return weaponOf<weapons::VortexMineWeapon>(r)->radius; }, 135 * 1.1},
      {"vortexMines", 3, [](TestRun& r) { return weaponOf<weapons::VortexMineWeapon>(r)->duration; }, 2.5 + 0.9},
      {"vortexMines", 3, [](TestRun& r) { return weaponOf<weapons::VortexMineWeapon>(r)->interval; },
       8.5 * 0.95 * 0.95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.stacks));
    TestRun run("engineer");
    run.pick(c.id, c.stacks);
    EXPECT_EQ(run.weapons.size(), 1u);  // one weapon, however many picks
    EXPECT_NEAR(c.field(run), c.expected, 1e-9);
  }
}

// Each row is refused until its weapon is held, then changes that weapon. "napalm" after "molotov"
// is also the second incendiary pick, hence the extra × 1.12 on its burn: 12 × 1.3 × 1.12.
TEST(UpgradeEffects, RowsThatImproveAHeldWeaponWaitForIt) {
  using progression_test::TestRun;
  struct Case {
    const char* needs;  // the row that adds the weapon
    const char* id;
    std::function<double(TestRun&)> field;
    double expected;
  } cases[] = {
      {"orbital", "orbitalSharp", [](TestRun& r) { return weaponOf<weapons::OrbitalWeapon>(r)->damage; }, 8 * 1.5},
      {"orbital", "orbitalSharp", [](TestRun& r) { return weaponOf<weapons::OrbitalWeapon>(r)->rotationSpeed; },
       2.6 * 1.25},
      {"mines", "mineBlast", [](TestRun& r) { return weaponOf<weapons::MineWeapon>(r)->blastRadius; }, 95 * 1.35},
      {"mines", "mineBlast", [](TestRun& r) { return weaponOf<weapons::MineWeapon>(r)->damage; }, 55 * 1.4},
      {"ricochet", "sawTeeth", [](TestRun& r) { return weaponOf<weapons::RicochetWeapon>(r)->speed; }, 460 * 1.25},
      {"molotov", "napalm", [](TestRun& r) { return weaponOf<weapons::MolotovWeapon>(r)->poolDuration; }, 4.5},
      {"molotov", "napalm", [](TestRun& r) { return weaponOf<weapons::MolotovWeapon>(r)->dps; }, 12 * 1.3 * 1.12},
      {"tesla", "teslaConductors", [](TestRun& r) { return weaponOf<weapons::TeslaWeapon>(r)->chainTargets; }, 4},
      {"tesla", "teslaSurge", [](TestRun& r) { return weaponOf<weapons::TeslaWeapon>(r)->damage; }, 26},
      {"tesla", "teslaSurge", [](TestRun& r) { return weaponOf<weapons::TeslaWeapon>(r)->interval; }, 1.9 * 1.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TestRun run;
    EXPECT_FALSE(run.eligible(c.id));
    run.pick(c.needs);
    EXPECT_TRUE(run.eligible(c.id));
    run.pick(c.id);
    EXPECT_NEAR(c.field(run), c.expected, 1e-9);
  }
  TestRun run;
  run.pick("tesla");
  // Unlike "orbital" or "mines", which improve their weapon on later picks, "tesla" is not offered
  // again once held; its improvements come from rows of their own.
  EXPECT_FALSE(run.eligible("tesla"));
}

TEST(UpgradeEffects, ReachGrowsTheMeleeWeaponUpToItsCaps) {
  using progression_test::TestRun;
  TestRun blade("blade");
  // The axe is added by hand, since a run made for a class does not bring that class's weapon with
  // it.
  blade.weapons.push_back(std::make_shared<weapons::MeleeWeapon>(blade.player, weapons::MeleeVariantId::Blade));
  auto* axe = weaponOf<weapons::MeleeWeapon>(blade);
  blade.pick("reach", 2);
  // 95 × 1.44 = 136.8, still under the cap of 150. The third pick would give 164.16, so from there
  // on the range stays at 150.
  EXPECT_NEAR(axe->range, std::min(95 * 1.44, 150.0), 1e-9);
  EXPECT_NEAR(axe->arc, 2.4 * 1.15 * 1.15, 1e-9);
  EXPECT_NEAR(axe->knockback, 34 * 1.44, 1e-9);
  blade.pick("reach");               // the third "brutal" pick: the synergy's × 1.1 follows
  EXPECT_NEAR(axe->arc, 3.2, 1e-9);  // 2.4 × 1.15³ is past the widest arc
  EXPECT_NEAR(axe->range, 150, 1e-9);
  // Knockback has no cap in play here, so both the third × 1.2 and the synergy's × 1.1 show in
  // full.
  EXPECT_NEAR(axe->knockback, 34 * 1.728 * 1.1, 1e-9);
  EXPECT_FALSE(blade.eligible("reach"));  // its third and last pick, and at both caps
  blade.pick("lumberjackHeavyBlade", 2);
  EXPECT_NEAR(axe->damage, 20 * 1.25 * 1.25, 1e-9);
  // The heavy blade trades speed for damage: each pick multiplies damage by 1.25 and the swing
  // rate by 0.92.
  EXPECT_NEAR(axe->swingRate, 1.3 * 0.92 * 0.92, 1e-9);
  EXPECT_TRUE(blade.eligible("lumberjackFelling"));

  // The fists take "reach" until both their range and arc reach the caps; never the heavy blade.
  TestRun bare("bare");
  bare.weapons.push_back(std::make_shared<weapons::MeleeWeapon>(bare.player, weapons::MeleeVariantId::Fists));
  auto* fists = weaponOf<weapons::MeleeWeapon>(bare);
  fists->range = 90;
  fists->arc = 3.1;
  EXPECT_TRUE(bare.eligible("reach"));
  // Only the arc changes between the two checks, so it alone decides. 3.195 already counts as
  // being at the cap of 3.2, while 3.1 does not.
  fists->arc = 3.195;
  EXPECT_FALSE(bare.eligible("reach"));
  EXPECT_FALSE(bare.eligible("lumberjackHeavyBlade"));
  // pick() applies a row without asking eligible(), which has just refused this one.
  bare.pick("reach");
  EXPECT_TRUE(bare.system->buffList()[0].maxed);  // held at the caps
}

TEST(Synergies, WeaponSynergiesReachEachFittingWeaponOnce) {
  using progression_test::TestRun;
  TestRun run("engineer");
  run.weapons.push_back(std::make_shared<weapons::TeslaWeapon>(run.player));
  run.weapons.push_back(std::make_shared<weapons::MeleeWeapon>(run.player, weapons::MeleeVariantId::Blade));
  run.pick("mines");
  run.pick("ricochet");
  EXPECT_TRUE(run.unlocked.empty());
  run.pick("teslaConductors");  // the third "tech" pick
  ASSERT_EQ(run.unlocked.size(), 1u);
  EXPECT_EQ(run.unlocked[0].id, "tech3");
  auto* tesla = weaponOf<weapons::TeslaWeapon>(run);
  // 3 targets to begin with, one more from the row just picked and one from the synergy that same
  // pick unlocks. The mines and the saw, picked once each, owe their extra mine and bounce to the
  // synergy alone.
  EXPECT_EQ(tesla->chainTargets, 3 + 1 + 1);
  EXPECT_EQ(weaponOf<weapons::MineWeapon>(run)->maxMines, 3);
  EXPECT_EQ(weaponOf<weapons::RicochetWeapon>(run)->bounces, 4);
  run.pick("mines");  // improving it again repeats nothing of the synergy
  EXPECT_EQ(weaponOf<weapons::MineWeapon>(run)->maxMines, 4);

  // vortex mines taken after the synergy hold two at once from their first pick, and the
  // engineer's conductor synergy comes at that pick whatever the counts
  run.pick("vortexMines");
  // A new vortex weapon holds one; the synergy, active before it was built, adds the second.
  EXPECT_EQ(weaponOf<weapons::VortexMineWeapon>(run)->maxMines, 2);
  ASSERT_EQ(run.unlocked.size(), 2u);
  EXPECT_EQ(run.unlocked[1].id, "conductorVortex");
  EXPECT_EQ(run.unlocked[1].label, "Conducteur vortex — Tesla : les impacts attirent les ennemis proches.");
  EXPECT_TRUE(run.player.vortexConductorEnabled);
  // The later pass for the vortex mines leaves the Tesla as it was, because its own mark is
  // already set.
  EXPECT_EQ(tesla->chainTargets, 5);

  // brutal: the melee range + 10 within its cap, knockback × 1.1, once
  run.pick("damage", 3);
  auto* axe = weaponOf<weapons::MeleeWeapon>(run);
  EXPECT_NEAR(axe->range, 105, 1e-9);
  EXPECT_NEAR(axe->knockback, 34 * 1.1, 1e-9);
  // Set below the cap on purpose: a repeated + 10 would be held at 150 and show as a change, while
  // a range already at 150 would hide it.
  axe->range = 145;
  run.pick("damage");
  EXPECT_NEAR(axe->range, 145, 1e-9);

  // incendiary: the molotov's pool and burn × 1.12 once
  TestRun fire;
  // The second pick does two things: it widens the pool by 1.2 and completes the incendiary pair.
  // The burn has no gain from the row, so its × 1.12 is the synergy alone.
  fire.pick("molotov", 2);
  auto* molotov = weaponOf<weapons::MolotovWeapon>(fire);
  EXPECT_NEAR(molotov->poolRadius, 55 * 1.2 * 1.12, 1e-9);
  EXPECT_NEAR(molotov->dps, 12 * 1.12, 1e-9);
  fire.system->applyActiveSynergyEffects();  // given once: a second pass adds nothing
  EXPECT_NEAR(molotov->dps, 12 * 1.12, 1e-9);
}

}  // namespace
