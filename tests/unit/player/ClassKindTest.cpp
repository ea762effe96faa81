// What each class row gives the player, and what an id that no row has gives.
#include <string>

#include <gtest/gtest.h>

#include "input/Input.hpp"
#include "player/ClassKind.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"

namespace {

using player::ClassPassive;
using player::ClassRig;
using player::PlayerClass;

// The id text is what the start hook, the menu and the stored unlocks carry.
TEST(ClassKind, EachClassCarriesItsIdPassiveDashAndRig) {
  struct Case {
    PlayerClass playerClass;
    const char* id;
    ClassPassive passive;
    const char* passiveLine;
    ClassRig rig;
    bool shieldCharge;
  };
  const Case cases[] = {
      {PlayerClass::Bare, "bare", ClassPassive::Brawler, "passive.brawler", ClassRig::Fists, false},
      {PlayerClass::Blade, "blade", ClassPassive::Lumberjack, "passive.lumberjack", ClassRig::Axe, false},
      {PlayerClass::Gunner, "gunner", ClassPassive::Focus, "passive.focus", ClassRig::Barrel, false},
      {PlayerClass::Engineer, "engineer", ClassPassive::Tesla, "passive.tesla", ClassRig::Coils, false},
      {PlayerClass::Tank, "tank", ClassPassive::Shield, "passive.shield", ClassRig::Shield, true},
  };
  fakes::FakePlatform platform;
  // Input is built from platform::current(), so the fake platform is declared first and also
  // outlives it.
  input::Input in{platform::current(), 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const player::ClassKind* kind = player::findClassKind(c.id);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::string(kind->id), c.id);
    EXPECT_EQ(kind->playerClass, c.playerClass);
    // The enum's value is the index into CLASS_DEFS, so the rows must keep the enum's order.
    // Comparing addresses also shows that the lookup returns the table's own row, not a copy.
    EXPECT_EQ(&player::CLASS_DEFS[static_cast<std::size_t>(c.playerClass)], kind);
    EXPECT_EQ(kind->passive, c.passive);
    EXPECT_EQ(kind->rig, c.rig);
    // A new controller for each row, so nothing set by the previous class can carry over.
    player::PlayerController p{in};
    p.setClass(c.id);
    EXPECT_EQ(p.usesShieldCharge(), c.shieldCharge);
    ASSERT_TRUE(p.classPassiveBuff());
    EXPECT_EQ(p.classPassiveBuff()->id, c.passiveLine);
  }
}

TEST(ClassKind, AnUnknownIdStartsAsTheFirstRowButGivesThePlayerNoClassRules) {
  // The two lookups differ on a miss: findClass falls back to the bare row, while findClassKind
  // returns null and lets its caller notice.
  EXPECT_EQ(std::string(player::findClass("ghost").id), "bare");
  EXPECT_EQ(player::findClassKind("ghost"), nullptr);

  fakes::FakePlatform platform;
  input::Input in{platform::current(), 0};
  player::PlayerController p{in};
  p.setClass("ghost");
  EXPECT_FALSE(p.usesShieldCharge());
  EXPECT_FALSE(p.classPassiveBuff());
  // Brawler belongs to the very row findClass falls back to, so this fails if setClass ever takes
  // that fallback.
  EXPECT_FALSE(p.hasPassive(ClassPassive::Brawler));
  // With 0 experience against a cost of 10 the indicator shows cooling though no dash has run.
  EXPECT_TRUE(p.dashIndicatorCooling(0, 10));  // an ordinary dash that costs experience
}

}  // namespace
