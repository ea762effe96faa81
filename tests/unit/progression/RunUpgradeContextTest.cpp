// The run's upgrade context over a real player and weapon list: the weapon each kind builds,
// the tunables it hands out, and the one-time marks kept by weapon.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "input/Input.hpp"
#include "player/PlayerController.hpp"
#include "progression/RunUpgradeContext.hpp"
#include "progression/XPSystem.hpp"
#include "support/FakePlatform.hpp"
#include "support/WeaponLookup.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

using weapons::WeaponKind;

// Drives the upgrade context against a real player, weapon list and XP system, then reads those
// objects directly to see that each call reached them. The context keeps working on the fixture's
// own objects, so a change made on either side shows on the other. The platform is declared first
// because the input and the XP system are built from platform::current(), and the context comes
// last because it takes all the rest. Weapons are addressed by their place in the list, so tests
// that erase or add must follow how places shift.
struct RunContext : ::testing::Test {
  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  weapons::WeaponList list;
  progression::XPSystem xp{platform::current().random, nullptr};
  bool emberCore = false;
  progression::RunUpgradeContext ctx{player, list, &xp, platform.random, &emberCore};
};

// Each kind builds its own weapon on the player, found again by its type and its kind.
TEST_F(RunContext, EachKindAddsItsWeaponAndHandsOutThatWeaponsTunables) {
  // The weapon type is a template argument and cannot be stored in a row, so each row wraps its
  // own lookup in a function.
  struct Case {
    WeaponKind kind;
    std::function<weapons::Weapon*(const weapons::WeaponList&)> find;
  } cases[] = {
      {WeaponKind::Pistol,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::Pistol>(l); }},
      {WeaponKind::Melee,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::MeleeWeapon>(l); }},
      {WeaponKind::Shield,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::ShieldWeapon>(l); }},
      {WeaponKind::Tesla,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::TeslaWeapon>(l); }},
      {WeaponKind::Orbital,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::OrbitalWeapon>(l); }},
      {WeaponKind::Molotov,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::MolotovWeapon>(l); }},
      {WeaponKind::Mines,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::MineWeapon>(l); }},
      {WeaponKind::Ricochet,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::RicochetWeapon>(l); }},
      {WeaponKind::VortexMines,
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::VortexMineWeapon>(l); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The size before the call is also the place the new weapon will take, used below as its
    // index.
    const std::size_t before = list.size();
    EXPECT_FALSE(ctx.holds(c.kind));
    ctx.addWeapon(c.kind);
    ASSERT_EQ(list.size(), before + 1);
    EXPECT_EQ(list.back()->kind(), c.kind);
    // The list keeps growing through the loop, so this match also shows that no weapon added
    // earlier answers to the same type.
    EXPECT_EQ(c.find(list), list.back().get());
    // Comparing addresses proves that the context hands out the weapon's own tunables and not a
    // copy.
    EXPECT_EQ(&ctx.weapon(before), &list.back()->tunables());
    EXPECT_TRUE(ctx.holds(c.kind));
  }
}

// The Tesla stands first so that held() has to search by kind. It finds weapons pushed straight
// into the list, gives null for a kind not carried, and a range written through it lands on the
// fists.
TEST_F(RunContext, TheTunablesHandedOutAreTheWeaponsOwn) {
  list.push_back(std::make_shared<weapons::TeslaWeapon>(player));
  list.push_back(std::make_shared<weapons::MeleeWeapon>(player, weapons::MeleeVariantId::Fists));
  auto* fists = testing_support::findWeapon<weapons::MeleeWeapon>(list);
  ASSERT_NE(ctx.held<WeaponKind::Melee>(), nullptr);
  EXPECT_EQ(ctx.held<WeaponKind::Melee>()->variant, weapons::MeleeVariantId::Fists);
  ctx.held<WeaponKind::Melee>()->range = 70;
  EXPECT_EQ(fists->range, 70);
  EXPECT_EQ(ctx.held<WeaponKind::Pistol>(), nullptr);
}

// The first mark of a name returns true and a repeat returns false, separately for each weapon.
// After the erase the second weapon moves to place 0 and the new one takes place 1. That place was
// marked "tech3" before, so marks kept by index would refuse it.
TEST_F(RunContext, AMarkIsKeptPerWeaponAndPerRun) {
  ctx.addWeapon(WeaponKind::Mines);
  ctx.addWeapon(WeaponKind::Mines);
  EXPECT_TRUE(ctx.markWeapon(0, "tech3"));
  EXPECT_FALSE(ctx.markWeapon(0, "tech3"));
  EXPECT_TRUE(ctx.markWeapon(1, "tech3"));
  EXPECT_TRUE(ctx.markWeapon(0, "brutal3"));
  // a weapon built where a dropped one stood is a new weapon
  list.erase(list.begin());
  ctx.addWeapon(WeaponKind::Mines);
  EXPECT_TRUE(ctx.markWeapon(1, "tech3"));
  EXPECT_TRUE(ctx.markRun("survie3"));
  EXPECT_FALSE(ctx.markRun("survie3"));
}

TEST_F(RunContext, StatsHitPointsAndTheRestReachThePlayerAndTheRun) {
  // Tripling the starting rate overshoots the cap, so 2.5 is what remains.
  ctx.bumpStat(progression::Stat::FireRate, 3);
  EXPECT_EQ(player.stats.fireRate, 2.5);
  EXPECT_EQ(ctx.stat(progression::Stat::FireRate), 2.5);
  EXPECT_EQ(ctx.statCap(progression::Stat::Armor), 0.6);
  player.health.hp = 40;
  // A raised maximum also gives the same amount of current hit points: 40 of 100 becomes 60 of
  // 120.
  ctx.addMaxHp(20);
  EXPECT_EQ(player.health.maxHp, 120);
  EXPECT_EQ(player.health.hp, 60);
  ctx.healFully();
  EXPECT_EQ(player.health.hp, 120);
  ctx.playerTunables().relicCritChance = 0.3;
  EXPECT_EQ(player.critChance(), 0.3);
  ctx.scaleMagnetRadius(2);
  EXPECT_EQ(xp.magnetRadius, 140);
  ctx.takeEmberCore();
  EXPECT_TRUE(emberCore);
  // The class is set after the context was built, so classId() and classKind() have to read it
  // from the player at the time of the call.
  player.setClass("tank");
  EXPECT_EQ(ctx.classId(), "tank");
  ASSERT_NE(ctx.classKind(), nullptr);
  EXPECT_TRUE(ctx.classKind()->shieldCharge);
}

}  // namespace
