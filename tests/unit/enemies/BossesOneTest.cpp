// The Eye, the Hive and the Mitosis: their fields, patterns, volleys, minions and the split.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "enemies/bosses/SniperBoss.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "enemies/bosses/SummonerBoss.hpp"
#include "unit/enemies/BossTestSupport.hpp"

namespace {

using enemies::BossBehavior;
using enemies::BossOptions;
using enemies::EnemyKind;
using testing_support::ONE_BEAT;
using testing_support::STEP;

template <class T>
std::shared_ptr<T> as(const enemies::BossPtr& b) {
  return std::dynamic_pointer_cast<T>(b);
}

// ---- the Eye ----

class EyeTest : public testing_support::BossFight {
 protected:
  std::shared_ptr<enemies::SniperBoss> eye(double x = 0, double y = 0, int floor = 6) {
    BossOptions o;
    o.x = x;
    o.y = y;
    return add(as<enemies::SniperBoss>(enemies::makeBoss(floor, o, beat)));
  }
};

TEST_F(EyeTest, DrawsItsCircleSideAfterTheEnemyDraws) {
  nextDraw = 0.7;
  auto e = eye();
  EXPECT_EQ(e->orbitDir, -1);
  EXPECT_EQ(draws, 6);
  nextDraw = 0.2;
  EXPECT_EQ(eye()->orbitDir, 1);
}

TEST_F(EyeTest, KeepsItsBandCirclingAndClosesInOrBacksOff) {
  struct Case {
    double dist;
    double radial;  // along the way to the player, in units of speed x dt
  };
  for (const Case& c : {Case{350, 0}, Case{500, 1}, Case{200, -1.4}}) {
    list.clear();
    nextDraw = 0.2;  // orbitDir +1
    auto e = eye(0, 0);
    e->entranceTimer = 0;
    player.px = c.dist;
    player.py = 0;
    frame(0.01);
    EXPECT_NEAR(e->x, c.radial * 120 * 0.01, 1e-9) << c.dist;
    EXPECT_NEAR(e->y, 0.8 * 120 * 0.01, 1e-9) << c.dist;  // side (-n.y, n.x) = (0, 1)
  }
}

TEST_F(EyeTest, AimsOnTheBeatFiresItsFanAndSideShotsThenCirclesTheOtherWay) {
  nextDraw = 0.2;
  auto e = eye(0, 0);
  skipEntrance(*e);
  player.px = 0;
  player.py = 380;  // inside its band: it only circles
  EXPECT_NEAR(until([&] { return e->behavior == BossBehavior::Telegraph; }), 2.5, STEP);
  const core::Vec2 aim = e->chargeDir;
  const double aimX = e->x, aimY = e->y;
  player.px = 2000;  // the aim stays locked
  EXPECT_NEAR(until([&] { return e->behavior != BossBehavior::Telegraph; }), 2 * ONE_BEAT, STEP);
  EXPECT_EQ(e->x, aimX);  // stood still
  EXPECT_EQ(e->y, aimY);
  EXPECT_EQ(e->orbitDir, -1);
  EXPECT_DOUBLE_EQ(e->behaviorTimer, 2.2 + 0.2 * 0.8);
  ASSERT_EQ(shots.size(), 5u);
  const double base = std::atan2(aim.y, aim.x);
  for (int i = 0; i < 3; ++i) {
    const auto& s = *shots[i];
    EXPECT_NEAR(std::atan2(s.dirY, s.dirX), base + (i - 1) * 0.14, 1e-12);
    EXPECT_EQ(s.speed, 520);
    EXPECT_EQ(s.damage, 13);
    EXPECT_EQ(s.lifetime, 2.5);
    EXPECT_EQ(s.color, "#ff6bd6");
    EXPECT_EQ(s.radius, 6);
  }
  for (int i = 3; i < 5; ++i) {
    const auto& s = *shots[i];
    const double side = i == 3 ? -core::PI / 2 : core::PI / 2;
    EXPECT_NEAR(s.dirX, std::cos(base + side), 1e-12);
    EXPECT_NEAR(s.dirY, std::sin(base + side), 1e-12);
    EXPECT_EQ(s.speed, 400);
    EXPECT_EQ(s.damage, 8);
    EXPECT_EQ(s.lifetime, 1.9);
    EXPECT_EQ(s.color, "#d890ff");
    EXPECT_EQ(s.radius, 5);
  }
}

TEST_F(EyeTest, EnragedItFiresFiveWideAndTakesItsOwnColourAfterTheEvent) {
  auto e = eye();
  e->entranceTimer = 0;
  e->hp = e->maxHp / 2;
  frame();
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#ff5f2e");
  EXPECT_EQ(e->color, "#ff4fd8");
  EXPECT_EQ(e->sides, 6);
  EXPECT_DOUBLE_EQ(e->speed, 162);
  e->chargeDir = {1, 0};
  e->fireVolley(&shots);
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_NEAR(std::atan2(shots[0]->dirY, shots[0]->dirX), -2 * 0.38, 1e-12);
  EXPECT_NEAR(std::atan2(shots[4]->dirY, shots[4]->dirX), 2 * 0.38, 1e-12);
  EXPECT_EQ(shots[0]->damage, 16);
  EXPECT_EQ(shots[5]->speed, 450);
  EXPECT_EQ(shots[5]->damage, 11);
  e->behavior = BossBehavior::Reposition;
  e->behaviorTimer = 0;
  frame();
  EXPECT_NEAR(e->behaviorTimer, ONE_BEAT, 1e-12);  // the next beat, not the second
}

// ---- the Hive ----

class HiveTest : public testing_support::BossFight {
 protected:
  std::shared_ptr<enemies::SummonerBoss> hive(int floor = 9) {
    BossOptions o;
    return add(as<enemies::SummonerBoss>(enemies::makeBoss(floor, o, beat)));
  }
  int minions() const { return static_cast<int>(list.size()) - 1; }
};

TEST_F(HiveTest, TakesRelaySupportAndSummonsAtItsFloorsLevel) {
  auto h = hive();
  EXPECT_TRUE(h->acceptsRelaySupport);
  EXPECT_EQ(h->minionLevel, 9);
  EXPECT_EQ(enemies::SummonerBoss(BossOptions{}, beat).minionLevel, 3);
}

TEST_F(HiveTest, StepsGoSummonSummonSpitOnTheBeat) {
  auto h = hive();
  skipEntrance(*h);
  std::vector<std::string> steps;
  std::vector<double> chases;
  for (int i = 0; i < 6; ++i) {
    chases.push_back(until([&] { return h->behavior != BossBehavior::Chase; }));
    steps.emplace_back(enemies::behaviorId(h->behavior));
    const double held = until([&] { return h->behavior == BossBehavior::Chase; });
    EXPECT_NEAR(held, steps.back() == "summon" ? 2 * ONE_BEAT : ONE_BEAT, STEP) << steps.back();
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"summon", "summon", "spit", "summon", "summon", "spit"}));
  EXPECT_NEAR(chases[0], 3.5, STEP);
  for (std::size_t i = 1; i < chases.size(); ++i) EXPECT_NEAR(chases[i], 3.7, 2 * STEP);  // 3.2 + 0.5
  EXPECT_EQ(minions(), 16);
  EXPECT_EQ(std::count(events.begin(), events.end(), "boss:summoned"), 4);
}

TEST_F(HiveTest, SummonsARelayAndWalkersAroundItWithADrawBeforeEach) {
  auto h = hive();
  h->x = 100;
  h->y = 50;
  const int before = draws;
  nextDraw = 0.5;
  h->summonMinions(&list);
  EXPECT_EQ(draws - before, 4 * 6);  // one draw, then the minion's five
  ASSERT_EQ(minions(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto& m = *list[i + 1];
    const double a = i / 4.0 * core::TAU + 0.25;
    EXPECT_NEAR(m.x, 100 + std::cos(a) * 70, 1e-9);
    EXPECT_NEAR(m.y, 50 + std::sin(a) * 70, 1e-9);
    EXPECT_EQ(m.kind, i == 0 ? EnemyKind::Relay : EnemyKind::Chaser);
    EXPECT_EQ(m.maxHp, i == 0 ? 115 : 80);  // floor 9
    EXPECT_EQ(m.speed, i == 0 ? 72 : 105);
    EXPECT_EQ(m.radius, i == 0 ? 13 : 10);
    EXPECT_EQ(m.color, i == 0 ? "#be7bff" : "#ffb52e");
    EXPECT_EQ(m.contactDamage, 9);
    EXPECT_EQ(m.xpValue, 1);
    EXPECT_FALSE(m.isElite);
  }
  EXPECT_EQ(events.back(), "boss:summoned");
  h->summonMinions(nullptr);
  EXPECT_EQ(minions(), 4);
}

TEST_F(HiveTest, EnragedItSummonsSixAndTheyActInTheSamePass) {
  auto h = hive(30);
  h->entranceTimer = 0;
  h->enrage();
  EXPECT_DOUBLE_EQ(h->speed, 74.25);
  EXPECT_EQ(h->sides, 9);
  h->behavior = BossBehavior::Summon;
  h->behaviorTimer = STEP;
  player.px = 5000;
  frame();
  ASSERT_EQ(minions(), 6);
  EXPECT_EQ(list[1]->maxHp, 262);
  EXPECT_EQ(list[2]->maxHp, 206);
  // each already took its first step toward the player
  const double a = 1 / 6.0 * core::TAU + 0.25;
  EXPECT_GT(list[2]->x, std::cos(a) * 70);
}

// ---- the Mitosis ----

class MitosisTest : public testing_support::BossFight {
 protected:
  std::shared_ptr<enemies::SplitterBoss> mitosis(double x = 0, double y = 0) {
    BossOptions o;
    o.x = x;
    o.y = y;
    return add(as<enemies::SplitterBoss>(enemies::makeBoss(12, o, beat)));
  }
  std::shared_ptr<enemies::SplitterBoss> second() const {
    return list.size() > 1 ? std::dynamic_pointer_cast<enemies::SplitterBoss>(list[1]) : nullptr;
  }
};

TEST_F(MitosisTest, SplitsOnceAtHalfIntoTwoQuarterHalves) {
  auto m = mitosis(100, 200);
  EXPECT_EQ(m->maxHp, 4360);
  EXPECT_EQ(m->sides, 8);
  EXPECT_EQ(m->color, "#3dff88");
  skipEntrance(*m);
  m->takeDamage(4360 * 0.9);  // from 100 % to 10 %
  EXPECT_FALSE(m->hasSplit);
  frame();
  ASSERT_TRUE(m->hasSplit);
  EXPECT_EQ(m->hp, 1090);  // a quarter, whatever it was
  EXPECT_EQ(m->enrageThreshold, 436);
  EXPECT_EQ(m->radius, 26);
  EXPECT_EQ(m->speed, 135);
  EXPECT_EQ(m->chargeSpeed, 540);
  EXPECT_EQ(m->pace, 0.7);
  EXPECT_EQ(m->sides, 4);
  EXPECT_FALSE(m->enraged);
  EXPECT_TRUE(enrages.empty());
  EXPECT_EQ(std::count(events.begin(), events.end(), "boss:split"), 1);

  auto half = second();
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(m->clone.lock(), half);
  EXPECT_EQ(m->pendingClone, nullptr);  // handed over
  EXPECT_FALSE(half->isBoss);
  EXPECT_TRUE(half->hasSplit);
  EXPECT_EQ(half->bossType, core::BossType::Mitosis);
  EXPECT_EQ(half->maxHp, 4360);
  EXPECT_EQ(half->hp, 1090);
  EXPECT_EQ(half->enrageThreshold, 436);
  EXPECT_EQ(half->entranceTimer, 0);
  EXPECT_EQ(half->radius, 26);
  EXPECT_EQ(half->speed, 135);
  EXPECT_EQ(half->xpValue, 0);
  EXPECT_EQ(half->sides, 4);
  EXPECT_EQ(half->behavior, BossBehavior::Chase);
  EXPECT_EQ(half->behaviorTimer, 0.7);
  EXPECT_EQ(m->totalHp() / m->maxHp, 0.5);

  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(std::count(events.begin(), events.end(), "boss:split"), 1);
  EXPECT_EQ(half->pendingClone, nullptr);  // no clone of its own, ever
}

TEST_F(MitosisTest, TheSplitPositionAndThePairedChargesAreStaggered) {
  auto m = mitosis(100, 200);
  skipEntrance(*m);
  m->hp = m->maxHp / 2;
  player.px = 100;
  player.py = 800;
  m->behaviorTimer = 10;  // stays in its chase
  frame();
  auto half = second();
  ASSERT_NE(half, nullptr);
  EXPECT_NEAR(half->x, m->x + 60, 1.5);  // made at the first half's spot plus (60, -40)
  EXPECT_NEAR(half->y, m->y - 40, 3);
  // the next frame: both chase, the sync timer is out: a pair of aims
  frame();
  EXPECT_EQ(m->behavior, BossBehavior::Telegraph);
  EXPECT_EQ(half->behavior, BossBehavior::Telegraph);
  EXPECT_DOUBLE_EQ(m->syncTimer, 3.2);
  EXPECT_NEAR(m->behaviorTimer, 0.58 - STEP, 1e-12);
  EXPECT_NEAR(half->behaviorTimer, 0.84 - STEP, 1e-12);
  const double firstStarts = until([&] { return m->behavior == BossBehavior::Charge; });
  const double secondStarts = firstStarts + until([&] { return half->behavior == BossBehavior::Charge; });
  EXPECT_NEAR(secondStarts - firstStarts, 0.26, STEP);
}

TEST_F(MitosisTest, BarCountsEachLivingHalfAtLeastZero) {
  auto m = mitosis();
  skipEntrance(*m);
  m->hp = m->maxHp / 2;
  frame();
  auto half = second();
  ASSERT_NE(half, nullptr);
  // overkill the first half: its negative remainder must not hide the second
  m->takeDamage(m->hp + 800);
  EXPECT_TRUE(m->dead);
  EXPECT_EQ(m->totalHp(), 1090);
  EXPECT_FALSE(m->fullyDead());
  half->takeDamage(1090);
  EXPECT_EQ(m->totalHp(), 0);
  EXPECT_TRUE(m->fullyDead());
}

TEST_F(MitosisTest, KillingTheSecondHalfFirstLeavesTheFirstOnTheBar) {
  auto m = mitosis();
  skipEntrance(*m);
  m->hp = m->maxHp / 2;
  frame();
  auto half = second();
  ASSERT_NE(half, nullptr);
  half->takeDamage(2000);
  EXPECT_EQ(m->totalHp(), 1090);
  EXPECT_FALSE(m->fullyDead());
  // the list drops the dead half; an expired clone counts as dead too
  list.erase(list.begin() + 1);
  half.reset();
  EXPECT_EQ(m->totalHp(), 1090);
  m->takeDamage(1090);
  EXPECT_TRUE(m->fullyDead());
}

TEST_F(MitosisTest, EachHalfEnragesOnItsOwnAtATenth) {
  auto m = mitosis();
  skipEntrance(*m);
  m->hp = m->maxHp / 2;
  frame();
  auto half = second();
  ASSERT_NE(half, nullptr);
  half->hp = 436;
  frame();
  EXPECT_TRUE(half->enraged);
  EXPECT_FALSE(m->enraged);
  EXPECT_EQ(half->color, "#8aff5f");
  EXPECT_EQ(half->chargeSpeed, 560);
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#ff5f2e");
}

TEST_F(MitosisTest, OneHitFromAboveHalfToDeadWinsWithoutASplit) {
  auto m = mitosis();
  skipEntrance(*m);
  m->takeDamage(m->maxHp);
  frame();
  EXPECT_FALSE(m->hasSplit);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_TRUE(m->fullyDead());
}

}  // namespace
