// The upgrade, synergy and relic rows on a fake context: what each row changes of the stats,
// the hit points, the player's tunables and the held weapons' tunables, and what it needs held.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/Relics.hpp"
#include "progression/Synergies.hpp"
#include "progression/UpgradePool.hpp"
#include "progression/UpgradeSystem.hpp"
#include "support/FakeUpgradeContext.hpp"

namespace {

using fakes::FakeUpgradeContext;
using weapons::WeaponKind;

// The order matters as well as the set: the synergy test hands out weapons in this order and
// describe prints them in held order, so UNTOUCHED_WEAPONS and the expected strings follow it. A
// kind added here shows up in those strings as soon as describe prints it, and it joins the
// "others" of the offer test.
constexpr WeaponKind EVERY_KIND[] = {WeaponKind::Pistol, WeaponKind::Melee,    WeaponKind::Shield,
                                     WeaponKind::Tesla,  WeaponKind::Orbital,  WeaponKind::Molotov,
                                     WeaponKind::Mines,  WeaponKind::Ricochet, WeaponKind::VortexMines};

// Gives the read lambdas direct access to the tunables of a held weapon of kind K. The reference
// points into the context, so it must not outlive it.
template <WeaponKind K>
weapons::TunablesOf<K>& first(FakeUpgradeContext& c) {
  // held returns a pointer that may be null. Throwing turns a missing weapon into a failed test
  // with a message instead of a null dereference, and it works here because the ASSERT macros need
  // a function returning void.
  auto* t = c.held<K>();
  if (!t) throw std::runtime_error("no such weapon held");
  return *t;
}

// Applies rows straight to a fake context, without an offer or a selection, and reads back one
// number per case. A row with several effects has several cases under the same id, such as the
// three for reach.
TEST(UpgradeRows, EachRowAsksTheContextForItsEffect) {
  using C = FakeUpgradeContext;
  struct Case {
    const char* id;
    const char* classId;
    // Weapons given before the first pick. Rows that improve a weapon need it here, while rows
    // such as molotov and mines start empty because their first pick adds it.
    std::vector<WeaponKind> held;
    // How often the row is applied in succession. For a row that adds its weapon, the first pick
    // leaves the starting values and the later ones improve them: molotov with 2 picks expects 55
    // * 1.2, one improvement, and orbital with 3 expects 3 blades from a start of 1.
    int picks;
    // Reduces the effect to one double. Flags become 1.0 or 0.0, and some cases pack two values
    // into one number by scaling the second: maxHp + hp / 1000 gives 125.125 when both the maximum
    // and the current hit points have risen to 125.
    std::function<double(C&)> read;
    // Written as the starting value times its factors where that shows the rule: 1.2 * 1.2 for two
    // damage picks says that they multiply, where adding would give 1.4.
    double expected;
  } cases[] = {
      {"damage", "bare", {}, 2, [](C& c) { return c.stats.damage; }, 1.2 * 1.2},
      {"fireRate", "bare", {}, 1, [](C& c) { return c.stats.fireRate; }, 1.15},
      {"moveSpeed", "bare", {}, 1, [](C& c) { return c.stats.moveSpeed; }, 1.1},
      {"projectileCount",
       "bare",
       {WeaponKind::Pistol},
       2,
       [](C& c) { return first<WeaponKind::Pistol>(c).projectileCount; },
       3},
      {"range", "bare", {WeaponKind::Pistol}, 1, [](C& c) { return first<WeaponKind::Pistol>(c).range; }, 540},
      {"sidearm", "bare", {}, 1, [](C& c) { return c.holds(WeaponKind::Pistol) ? 1.0 : 0.0; }, 1},
      {"maxHp", "bare", {}, 1, [](C& c) { return c.maxHp + c.hp / 1000; }, 125.125},
      {"magnet", "bare", {}, 2, [](C& c) { return c.magnetFactor; }, 1.3 * 1.3},
      {"armor", "bare", {}, 1, [](C& c) { return c.stats.armor; }, 0.08},
      // the first pick adds the weapon, the next ones improve it
      {"orbital", "bare", {}, 3, [](C& c) { return first<WeaponKind::Orbital>(c).blades; }, 3},
      {"molotov", "bare", {}, 2, [](C& c) { return first<WeaponKind::Molotov>(c).poolRadius; }, 55 * 1.2},
      {"molotov", "bare", {}, 2, [](C& c) { return first<WeaponKind::Molotov>(c).interval; }, 3.5 * 0.85},
      {"mines", "bare", {}, 2, [](C& c) { return first<WeaponKind::Mines>(c).maxMines; }, 3},
      {"mines", "bare", {}, 2, [](C& c) { return first<WeaponKind::Mines>(c).interval; }, 3.2 * 0.8},
      {"ricochet", "bare", {}, 2, [](C& c) { return first<WeaponKind::Ricochet>(c).bounces; }, 4},
      {"ricochet", "bare", {}, 2, [](C& c) { return first<WeaponKind::Ricochet>(c).damage; }, 26 * 1.2},
      {"tesla", "bare", {}, 1, [](C& c) { return first<WeaponKind::Tesla>(c).chainTargets; }, 3},
      {"damageRare", "bare", {}, 1, [](C& c) { return c.stats.damage; }, 1.5},
      {"heartRare", "bare", {}, 1, [](C& c) { return c.maxHp + c.hp / 1000; }, 150.150},
      {"armorRare", "bare", {}, 1, [](C& c) { return c.stats.armor; }, 0.15},
      {"orbitalSharp", "bare", {WeaponKind::Orbital}, 1, [](C& c) { return first<WeaponKind::Orbital>(c).damage; }, 12},
      {"orbitalSharp",
       "bare",
       {WeaponKind::Orbital},
       1,
       [](C& c) { return first<WeaponKind::Orbital>(c).rotationSpeed; },
       2.6 * 1.25},
      {"reach", "bare", {WeaponKind::Melee}, 1, [](C& c) { return first<WeaponKind::Melee>(c).range; }, 95 * 1.2},
      {"reach", "bare", {WeaponKind::Melee}, 1, [](C& c) { return first<WeaponKind::Melee>(c).arc; }, 2.4 * 1.15},
      {"reach", "bare", {WeaponKind::Melee}, 1, [](C& c) { return first<WeaponKind::Melee>(c).knockback; }, 34 * 1.2},
      {"mineBlast",
       "bare",
       {WeaponKind::Mines},
       1,
       [](C& c) { return first<WeaponKind::Mines>(c).blastRadius; },
       95 * 1.35},
      {"mineBlast", "bare", {WeaponKind::Mines}, 1, [](C& c) { return first<WeaponKind::Mines>(c).damage; }, 55 * 1.4},
      {"sawTeeth",
       "bare",
       {WeaponKind::Ricochet},
       1,
       [](C& c) { return first<WeaponKind::Ricochet>(c).speed; },
       460 * 1.25},
      {"napalm",
       "bare",
       {WeaponKind::Molotov},
       1,
       [](C& c) { return first<WeaponKind::Molotov>(c).poolDuration; },
       4.5},
      {"napalm", "bare", {WeaponKind::Molotov}, 1, [](C& c) { return first<WeaponKind::Molotov>(c).dps; }, 12 * 1.3},
      {"teslaConductors",
       "bare",
       {WeaponKind::Tesla},
       1,
       [](C& c) { return first<WeaponKind::Tesla>(c).chainTargets; },
       4},
      {"teslaSurge",
       "bare",
       {WeaponKind::Tesla},
       1,
       [](C& c) { return first<WeaponKind::Tesla>(c).interval; },
       1.9 * 1.1},
      {"brawlerGuard", "bare", {}, 1, [](C& c) { return c.tunables.brawlerSurroundedThreshold; }, 3},
      {"brawlerCounter", "bare", {}, 1, [](C& c) { return c.tunables.brawlerCounterEnabled ? 1.0 : 0.0; }, 1},
      {"lumberjackFelling",
       "blade",
       {WeaponKind::Melee},
       1,
       [](C& c) { return c.tunables.lumberjackSurgeDuration + c.tunables.lumberjackSurgeExtension / 10; },
       3.68},
      {"lumberjackHeavyBlade",
       "blade",
       {WeaponKind::Melee},
       1,
       [](C& c) { return first<WeaponKind::Melee>(c).swingRate; },
       1.3 * 0.92},
      {"gunnerStable",
       "gunner",
       {WeaponKind::Pistol},
       1,
       [](C& c) { return c.tunables.focusDamageMult + first<WeaponKind::Pistol>(c).range / 1000; },
       1.25 + 0.495},
      {"gunnerPriority",
       "gunner",
       {WeaponKind::Pistol},
       1,
       [](C& c) { return first<WeaponKind::Pistol>(c).prioritizeThreats ? 1.0 : 0.0; },
       1},
      {"vortexMines",
       "engineer",
       {WeaponKind::Tesla},
       2,
       [](C& c) { return first<WeaponKind::VortexMines>(c).duration; },
       2.5 + 0.45},
      {"engineerPolarization",
       "engineer",
       {WeaponKind::Tesla, WeaponKind::VortexMines},
       1,
       [](C& c) { return c.tunables.engineerVortexTeslaMult; },
       1.15},
      {"shieldImpact", "tank", {}, 1, [](C& c) { return c.tunables.shieldChargeKnockback; }, 48 * 1.15},
      {"shieldMomentum", "tank", {}, 1, [](C& c) { return c.tunables.shieldChargeWidthMult; }, 1.1},
      {"shieldBulwark", "tank", {}, 1, [](C& c) { return c.tunables.shieldChargeInvulnDuration; }, 2.5},
  };
  // A set, because several cases share an id and must count once against the number of rows.
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.picks));
    const progression::UpgradeDef* row = progression::findUpgrade(c.id);
    // An unknown id ends the whole test here, before the row is dereferenced below.
    ASSERT_NE(row, nullptr);
    // A new context for every case keeps the effects of one row out of the next reading.
    FakeUpgradeContext ctx(c.classId);
    for (WeaponKind k : c.held) ctx.give(k);
    // A row without requiresFn has no condition. It is asked before the picks, since sidearm and
    // tesla are no longer offerable once their own pick has added the weapon.
    EXPECT_TRUE(!row->requiresFn || row->requiresFn(ctx)) << "not offerable as set up";
    for (int i = 0; i < c.picks; ++i) row->apply(ctx);
    // The tolerance absorbs the rounding of repeated floating-point multiplication.
    EXPECT_NEAR(c.read(ctx), c.expected, 1e-9);
    covered.insert(c.id);
  }
  // Fails when a row is added to the pool without a case above, so a new upgrade has to come with
  // its expected effect.
  EXPECT_EQ(covered.size(), progression::UPGRADE_COUNT) << "a row without its case";
}

// Rows that improve a held weapon are offered only with it; the two that add one only without.
TEST(UpgradeRows, AWeaponRowIsOfferedOnlyWhenItsWeaponIsHeld) {
  struct Case {
    const char* id;
    const char* classId;
    // The kinds are given together: engineerPolarization is asked with both Tesla and VortexMines
    // held, then with neither.
    std::vector<WeaponKind> needs;
    bool offeredWith;  // false: offered only without them
  } cases[] = {
      {"projectileCount", "bare", {WeaponKind::Pistol}, true},
      {"range", "bare", {WeaponKind::Pistol}, true},
      {"sidearm", "bare", {WeaponKind::Pistol}, false},
      {"tesla", "bare", {WeaponKind::Tesla}, false},
      {"orbitalSharp", "bare", {WeaponKind::Orbital}, true},
      {"reach", "bare", {WeaponKind::Melee}, true},
      {"mineBlast", "bare", {WeaponKind::Mines}, true},
      {"sawTeeth", "bare", {WeaponKind::Ricochet}, true},
      {"napalm", "bare", {WeaponKind::Molotov}, true},
      {"teslaConductors", "bare", {WeaponKind::Tesla}, true},
      {"teslaSurge", "bare", {WeaponKind::Tesla}, true},
      {"lumberjackFelling", "blade", {WeaponKind::Melee}, true},
      {"lumberjackHeavyBlade", "blade", {WeaponKind::Melee}, true},
      {"gunnerStable", "gunner", {WeaponKind::Pistol}, true},
      {"gunnerPriority", "gunner", {WeaponKind::Pistol}, true},
      {"engineerPolarization", "engineer", {WeaponKind::Tesla, WeaponKind::VortexMines}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const progression::UpgradeDef* row = progression::findUpgrade(c.id);
    // Unlike in the effect test, a missing condition is a failure here, because a row with no
    // requiresFn would be open to everyone.
    ASSERT_TRUE(row && row->requiresFn);
    FakeUpgradeContext without(c.classId);
    FakeUpgradeContext with(c.classId);
    for (WeaponKind k : c.needs) with.give(k);
    // Asking in both directions rules out a condition that gives a constant answer: it would agree
    // with one of these two lines and fail the other.
    EXPECT_EQ(row->requiresFn(with), c.offeredWith);
    EXPECT_EQ(row->requiresFn(without), !c.offeredWith);
    // every other kind held does not stand in for the one it needs
    FakeUpgradeContext others(c.classId);
    // Gives the complement of needs. For projectileCount that is the eight kinds other than
    // Pistol, and the row must stay closed; for sidearm it is the same eight, and the row must
    // stay open.
    for (WeaponKind k : EVERY_KIND)
      if (std::find(c.needs.begin(), c.needs.end(), k) == c.needs.end()) others.give(k);
    EXPECT_EQ(row->requiresFn(others), !c.offeredWith);
  }
}

// What the player and every kind of weapon show of the rows' effects.
std::string describe(FakeUpgradeContext& c) {
  const player::PlayerTunables& t = c.tunables;
  std::ostringstream o;
  // Flags print a word only when set, so an untouched context has none. The stream's default six
  // significant digits hide binary rounding noise, which lets products such as 37.4 be compared as
  // text.
  o << "hp " << c.hp << '/' << c.maxHp << " armor " << c.stats.armor << " charge " << t.shieldChargeDamage << ','
    << t.shieldChargeKnockback << (t.vortexConductorEnabled ? " conductor" : "")
    << (t.mobileBastionEnabled ? " bastion" : "") << " relic " << t.relicProjectileSpeedMult << ',' << t.relicCritChance
    << (c.emberCore ? " ember" : "") << " |";
  // Walks the weapons in held order and prints every copy, so two weapons of one kind appear twice
  // and can be checked separately.
  for (std::size_t i = 0; i < c.weaponCount(); ++i) {
    weapons::Tunables& w = c.weapon(i);
    // tunablesAs gives a null pointer when the weapon is of another kind, so a weapon prints just
    // the fields of its own kind.
    if (auto* p = weapons::tunablesAs<WeaponKind::Pistol>(w)) o << " pistol " << p->range << ',' << p->projectileSpeed;
    if (auto* m = weapons::tunablesAs<WeaponKind::Melee>(w)) o << " melee " << m->range << ',' << m->knockback;
    if (auto* s = weapons::tunablesAs<WeaponKind::Shield>(w)) o << " shield " << s->range << ',' << s->knockback;
    if (auto* e = weapons::tunablesAs<WeaponKind::Tesla>(w)) o << " tesla " << e->chainTargets;
    if (auto* b = weapons::tunablesAs<WeaponKind::Orbital>(w)) o << " orbital " << b->blades;
    if (auto* f = weapons::tunablesAs<WeaponKind::Molotov>(w)) o << " molotov " << f->poolRadius << ',' << f->dps;
    if (auto* m = weapons::tunablesAs<WeaponKind::Mines>(w)) o << " mines " << m->maxMines;
    if (auto* r = weapons::tunablesAs<WeaponKind::Ricochet>(w)) o << " saw " << r->bounces;
    if (auto* v = weapons::tunablesAs<WeaponKind::VortexMines>(w)) o << " vortex " << v->maxMines;
  }
  return o.str();
}

// The weapon half of describe for one fresh weapon of each kind in EVERY_KIND order. It has no
// leading space because the strings joined to it end in "| ". A change to a starting value must be
// made here and in the full strings below.
constexpr const char* UNTOUCHED_WEAPONS =
    "pistol 450,520 melee 95,34 shield 48,30 tesla 3 orbital 1 molotov 55,12 mines 2 saw 3 vortex 1";

// One synergy active, with one weapon of every kind held: its effects, given twice, land once.
TEST(SynergyRows, EachSynergyGivesItsEffectsOnceToThePlayerAndTheKindsThatTakeThem) {
  struct Case {
    const char* synergy;
    // The class can decide who takes an effect: brutal3 lifts the charge values from 14,48 to
    // 15.4,52.8 for tank and leaves them alone for bare, while the melee change is the same for
    // both.
    const char* classId;
    // The complete description, so a change that lands on the wrong weapon or player value fails
    // the case too.
    std::string expected;
  } cases[] = {
      {"brutal3", "bare",
       "hp 100/100 armor 0 charge 14,48 relic 1,0 | pistol 450,520 melee 105,37.4 shield 48,30 tesla 3 orbital 1 "
       "molotov 55,12 mines 2 saw 3 vortex 1"},
      {"brutal3", "tank",
       "hp 100/100 armor 0 charge 15.4,52.8 relic 1,0 | pistol 450,520 melee 105,37.4 shield 48,30 tesla 3 orbital 1 "
       "molotov 55,12 mines 2 saw 3 vortex 1"},
      {"tactique3", "bare",
       "hp 100/100 armor 0 charge 14,48 relic 1,0 | pistol 495,572 melee 95,34 shield 48,30 tesla 3 orbital 1 "
       "molotov 55,12 mines 2 saw 3 vortex 1"},
      {"tech3", "bare",
       "hp 100/100 armor 0 charge 14,48 relic 1,0 | pistol 450,520 melee 95,34 shield 48,30 tesla 4 orbital 1 "
       "molotov 55,12 mines 3 saw 4 vortex 2"},
      {"survie3", "bare", std::string("hp 110/110 armor 0.05 charge 14,48 relic 1,0 | ") + UNTOUCHED_WEAPONS},
      {"incendiaire2", "bare",
       "hp 100/100 armor 0 charge 14,48 relic 1,0 | pistol 450,520 melee 95,34 shield 48,30 tesla 3 orbital 1 "
       "molotov 61.6,13.44 mines 2 saw 3 vortex 1"},
      {"conductorVortex", "engineer",
       std::string("hp 100/100 armor 0 charge 14,48 conductor relic 1,0 | ") + UNTOUCHED_WEAPONS},
      {"mobileBastion", "tank",
       std::string("hp 100/100 armor 0 charge 14,48 bastion relic 1,0 | ") + UNTOUCHED_WEAPONS},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.synergy) + " for " + c.classId);
    auto made = std::make_unique<FakeUpgradeContext>(c.classId);
    // Taken before made is moved into the system. Moving a unique_ptr hands over ownership without
    // moving the object, so the reference stays good for as long as the system lives.
    FakeUpgradeContext& ctx = *made;
    for (WeaponKind k : EVERY_KIND) ctx.give(k);
    progression::UpgradeSystem system(std::move(made));
    // Set directly, so the test does not depend on what it takes to unlock a synergy.
    system.activeSynergies = {c.synergy};
    system.applyActiveSynergyEffects();
    // The repeat must change nothing: under survie3 the hit points stay at 110/110, and under
    // tech3 the tesla stays at 4 targets.
    system.applyActiveSynergyEffects();
    EXPECT_EQ(describe(ctx), c.expected);
    covered.insert(c.synergy);
  }
  EXPECT_EQ(covered.size(), progression::SYNERGY_COUNT) << "a synergy without its case";
}

// A weapon added after the synergy gets its effect at the next test, and only that weapon.
TEST(SynergyRows, AWeaponAddedLaterGetsTheEffectOnceAndTheOthersKeepTheirs) {
  auto made = std::make_unique<FakeUpgradeContext>("bare");
  FakeUpgradeContext& ctx = *made;
  ctx.give<WeaponKind::Mines>();
  progression::UpgradeSystem system(std::move(made));
  system.activeSynergies = {"tech3"};
  system.applyActiveSynergyEffects();
  // A second weapon of a kind that already has the effect. Remembering the synergy as done, or the
  // kind as done, would leave this one at its starting 2 mines.
  ctx.give<WeaponKind::Mines>();
  system.applyActiveSynergyEffects();
  // By now both weapons have the effect, so this call must leave them at 3. The first would read 4
  // or more if it were raised again with the newcomer.
  system.applyActiveSynergyEffects();
  EXPECT_EQ(describe(ctx), "hp 100/100 armor 0 charge 14,48 relic 1,0 | mines 3 mines 3");
}

TEST(RelicRows, EachRelicAsksTheContextForItsEffect) {
  struct Case {
    const char* relic;
    std::string expected;
  } cases[] = {
      {"colossus-plating", "hp 115/115 armor 0.1 charge 14,48 relic 1,0 | pistol 450,520 pistol 450,520 tesla 3"},
      {"prism-lens", "hp 100/100 armor 0 charge 14,48 relic 1.15,0.1 | pistol 450,598 pistol 450,598 tesla 3"},
      {"ember-core", "hp 100/100 armor 0 charge 14,48 relic 1,0 ember | pistol 450,520 pistol 450,520 tesla 3"},
  };
  // The ids in the table are distinct and each is looked up below, so equal sizes mean that every
  // relic has its case.
  ASSERT_EQ(progression::RELICS.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relic);
    FakeUpgradeContext ctx;
    ctx.give<WeaponKind::Pistol>();
    // Two pistols show that a weapon effect reaches every copy: prism-lens must take both from 520
    // to 598. The tesla has to keep its 3 targets under all three relics.
    ctx.give<WeaponKind::Pistol>();
    ctx.give<WeaponKind::Tesla>();
    const auto row = std::find_if(progression::RELICS.begin(), progression::RELICS.end(),
                                  [&](const progression::RelicDef& r) { return r.id == c.relic; });
    // The end check comes first, so a relic id that is not found stops the test before the
    // iterator is dereferenced.
    ASSERT_TRUE(row != progression::RELICS.end() && row->apply);
    row->apply(ctx);
    EXPECT_EQ(describe(ctx), c.expected);
  }
}

}  // namespace
