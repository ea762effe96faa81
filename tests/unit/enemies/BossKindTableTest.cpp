// The seven boss kinds as one table: what each row makes of the boss that the floor rotation
// builds for it, from its hit points to its enraged shape.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "i18n/I18n.hpp"
#include "unit/enemies/BossTestSupport.hpp"

namespace {

using enemies::BossKind;
using enemies::BossOptions;

struct KindCase {
  const BossKind& kind;
  int floor;  // the first floor whose boss it is
};

const KindCase KINDS[] = {
    {enemies::COLOSSUS_KIND, 3}, {enemies::EYE_KIND, 6},      {enemies::HIVE_KIND, 9},    {enemies::MITOSIS_KIND, 12},
    {enemies::PRISM_KIND, 15},   {enemies::CITADEL_KIND, 18}, {enemies::ANCHOR_KIND, 21},
};

class BossKindTableTest : public testing_support::BossFight {
 protected:
  static BossOptions options() {
    BossOptions o;
    o.level = 7;
    o.hpMult = 1.3;
    return o;
  }
};

TEST_F(BossKindTableTest, EachRowMakesTheBossOfItsFloor) {
  const double colossusHp = enemies::Boss::baseHitPoints(7, 1.3);
  std::set<core::BossType> types;
  std::set<std::string> names;
  for (const auto& [kind, floor] : KINDS) {
    SCOPED_TRACE(std::string(core::bossTypeName(kind.bossType)));
    auto boss = enemies::makeBoss(floor, options(), beat);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->bossType, kind.bossType);
    // Its name is the text of its key, not the key.
    EXPECT_EQ(boss->name, i18n::t(kind.nameKey));
    EXPECT_NE(boss->name, kind.nameKey);
    types.insert(boss->bossType);
    names.insert(boss->name);
    // The hit points scale the Colossus's at the same level and floor.
    EXPECT_EQ(boss->maxHp, std::round(colossusHp * kind.hpFactor));
    EXPECT_EQ(boss->hp, boss->maxHp);
    EXPECT_EQ(boss->color, kind.color);
    EXPECT_EQ(boss->sides, kind.sides);
    EXPECT_EQ(boss->speed, kind.speed);
    EXPECT_EQ(boss->behavior, kind.behavior);
    EXPECT_FALSE(enemies::behaviorId(boss->behavior).empty());
    EXPECT_EQ(boss->telegraphWidth, kind.telegraphWidth);
    EXPECT_EQ(boss->behaviorTimer, kind.behaviorTimer);
    EXPECT_TRUE(boss->isBoss);
  }
  // Seven bosses, none built twice, each with a name of its own.
  EXPECT_EQ(types.size(), std::size(KINDS));
  EXPECT_EQ(names.size(), std::size(KINDS));
}

TEST_F(BossKindTableTest, EachRowGivesTheEnragedShapeAndAFasterBody) {
  for (const auto& [kind, floor] : KINDS) {
    SCOPED_TRACE(std::string(core::bossTypeName(kind.bossType)));
    auto boss = add(enemies::makeBoss(floor, options(), beat));
    const double calm = boss->speed;
    boss->enrage();
    if (&kind == &enemies::MITOSIS_KIND) {
      // The Mitosis splits at its first enrage; the next one takes the enraged shape.
      EXPECT_FALSE(boss->enraged);
      boss->enrage();
    }
    EXPECT_TRUE(boss->enraged);
    EXPECT_EQ(boss->sides, kind.sidesEnraged);
    EXPECT_GT(boss->speed, calm);
  }
  EXPECT_EQ(enrages.size(), std::size(KINDS));
}

}  // namespace
