// Rifts: their number and placement by floor, the closing timeline on world time, the walkers
// they send under the enemy cap, the status and the arrows.
#include <cmath>

#include "FakeFloorFixture.hpp"
#include "core/Events.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "objectives/RiftObjective.hpp"

namespace {

using objectives::RiftObjective;
using objtest::Clock;

class RiftObjectiveTest : public objtest::FakeFloorFixture {
 protected:
  std::unique_ptr<RiftObjective> make(int floor) {
    onFloor(floor);
    return std::make_unique<RiftObjective>(this->floor(), floor);
  }
  // Stands on the rift (or 200 px beside it) for `frames` frames.
  void stay(RiftObjective& obj, int rift, bool inside, int frames, double dt) {
    const auto& r = obj.rifts[rift];
    for (int i = 0; i < frames; ++i) {
      movePlayer({r.x + (inside ? 0 : 200), r.y});
      obj.update(dt);
    }
  }
};

TEST_F(RiftObjectiveTest, CountAndArrowsFollowTheFloor) {
  struct Case {
    int floor, rifts;
    bool arrows;
  };
  for (const Case c : {Case{1, 3, true}, Case{2, 3, true}, Case{4, 4, true}, Case{5, 4, true}, Case{7, 5, true},
                       Case{8, 5, true}, Case{16, 5, false}}) {
    auto obj = make(c.floor);
    EXPECT_EQ(int(obj->rifts.size()), c.rifts) << "floor " << c.floor;
    EXPECT_EQ(obj->showIndicators, c.arrows) << "floor " << c.floor;
    EXPECT_EQ(obj->intro, "Fermez les failles");
  }
}

TEST_F(RiftObjectiveTest, RiftsRingThePlayerWithTheirFourDrawsEach) {
  onFloor(1);
  int* draws = countDraws();
  scriptDraws({0.5, 0.0, 0.25, 0.5});
  RiftObjective obj(floor(), 1);
  EXPECT_EQ(*draws, 12);
  for (int i = 0; i < 3; ++i) {
    const auto& r = obj.rifts[i];
    const double angle = i / 3.0 * core::TAU + 0.4;
    const core::Vec2 expected = objectives::objectivePointAroundPlayer(floor(), angle, 500, 160);
    EXPECT_NEAR(r.x, expected.x, 1e-9);
    EXPECT_NEAR(r.y, expected.y, 1e-9);
    EXPECT_NEAR(objtest::distance({r.x, r.y}, {0, 0}), 500, 1e-9);
    EXPECT_DOUBLE_EQ(r.spawnTimer, 3.5);
    EXPECT_DOUBLE_EQ(r.spin, core::PI);
    EXPECT_EQ(r.progress, 0);
    EXPECT_FALSE(r.closed);
  }
}

TEST_F(RiftObjectiveTest, ClosingTimelinesOnWorldTime) {
  struct Segment {
    bool inside;
    int frames;
  };
  struct Case {
    Clock clock;
    std::vector<Segment> timeline;
    double progress;
    bool closed;
  };
  const std::vector<Case> cases = {
      {{0.125, 1}, {{true, 31}}, 3.875, false},
      {{0.125, 1}, {{true, 32}}, 4, true},
      // presence is kept while away and resumes on return: 3.875 then 0.125 more
      {{0.125, 1}, {{true, 31}, {false, 40}, {true, 1}}, 4, true},
      {{0.125, 1}, {{false, 100}}, 0, false},
      // a world time of 0.4 needs 2.5 times the frames
      {{0.125, 0.4}, {{true, 32}}, 1.6, false},
      {{0.125, 0.4}, {{true, 79}}, 3.95, false},
      {{0.125, 0.4}, {{true, 79}, {false, 10}, {true, 2}}, 4, true},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    auto obj = make(1);
    for (const Segment& s : cases[n].timeline) stay(*obj, 0, s.inside, s.frames, cases[n].clock.dt());
    const auto& r = obj->rifts[0];
    EXPECT_EQ(r.closed, cases[n].closed) << "case " << n;
    if (cases[n].closed) {
      // closed in the first frame that brought the presence to 4 s
      EXPECT_GE(r.progress, 4) << "case " << n;
      EXPECT_LT(r.progress, 4 + cases[n].clock.dt()) << "case " << n;
    } else {
      EXPECT_NEAR(r.progress, cases[n].progress, 1e-9) << "case " << n;
    }
    EXPECT_EQ(obj->closedCount, cases[n].closed ? 1 : 0) << "case " << n;
    EXPECT_FALSE(obj->completed);
  }
}

TEST_F(RiftObjectiveTest, ClosingEveryRiftCompletesWithOneEventEach) {
  auto obj = make(4);
  auto closed = record<core::ev::RiftClosed>();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(obj->completed);
    stay(*obj, i, true, 33, 0.125);
  }
  EXPECT_TRUE(obj->completed);
  EXPECT_EQ(closed->size(), 4u);
  const auto status = obj->hudStatus();
  EXPECT_EQ(status.detail, "4/4 failles fermées");
  EXPECT_DOUBLE_EQ(*status.progress, 1);
}

TEST_F(RiftObjectiveTest, OpenRiftsSendWalkersOnTheirTimer) {
  struct Case {
    int floor;
    std::size_t perSpawn;
  };
  for (const Case c : {Case{5, 1}, Case{16, 2}}) {
    auto obj = make(c.floor);
    for (auto& r : obj->rifts) r.spawnTimer = 100;
    obj->rifts[0].spawnTimer = 3;
    movePlayer({obj->rifts[0].x + 400, obj->rifts[0].y});
    for (int i = 0; i < 23; ++i) obj->update(0.125);  // 2.875 s
    EXPECT_TRUE(floor().enemyList.empty()) << "floor " << c.floor;
    obj->update(0.125);
    ASSERT_EQ(floor().enemyList.size(), c.perSpawn) << "floor " << c.floor;
    for (const auto& e : floor().enemyList)
      EXPECT_NEAR(objtest::distance({e->x, e->y}, {obj->rifts[0].x, obj->rifts[0].y}), 30, 1e-6);
    EXPECT_DOUBLE_EQ(obj->rifts[0].spawnTimer, 6);
    for (int i = 0; i < 47; ++i) obj->update(0.125);
    EXPECT_EQ(floor().enemyList.size(), c.perSpawn);
    obj->update(0.125);
    EXPECT_EQ(floor().enemyList.size(), 2 * c.perSpawn) << "six seconds later";
  }
}

TEST_F(RiftObjectiveTest, TheEnemyCapHoldsSpawnsBackUntilRoomIsMade) {
  auto obj = make(7);
  for (auto& r : obj->rifts) r.spawnTimer = 100;
  obj->rifts[0].spawnTimer = 0.1;
  movePlayer({obj->rifts[0].x + 400, obj->rifts[0].y});
  while (floor().enemyList.size() < floor().floorSpawner.maxEnemies)
    floor().enemyList.push_back(floor().floorSpawner.makeWalker(3000, 0, 0));
  for (int i = 0; i < 10; ++i) obj->update(0.125);
  EXPECT_EQ(floor().enemyList.size(), floor().floorSpawner.maxEnemies);
  EXPECT_LE(obj->rifts[0].spawnTimer, 0);
  floor().enemyList.pop_back();
  obj->update(0.125);
  // both walkers of the floor come, one above the cap
  EXPECT_EQ(floor().enemyList.size(), floor().floorSpawner.maxEnemies + 1);
  EXPECT_DOUBLE_EQ(obj->rifts[0].spawnTimer, 6);
}

TEST_F(RiftObjectiveTest, ClosedRiftsStopSpinningAndSpawning) {
  auto obj = make(1);
  stay(*obj, 0, true, 32, 0.125);
  ASSERT_TRUE(obj->rifts[0].closed);
  const double spin = obj->rifts[0].spin;
  floor().enemyList.clear();
  movePlayer({obj->rifts[0].x + 400, obj->rifts[0].y});
  obj->rifts[0].spawnTimer = -1;
  obj->update(0.125);
  EXPECT_EQ(obj->rifts[0].spin, spin);
  EXPECT_LT(obj->rifts[0].spawnTimer, 0);
}

TEST_F(RiftObjectiveTest, StatusCountsClosedRifts) {
  auto obj = make(5);
  auto s = obj->hudStatus();
  EXPECT_EQ(s.title, "Fermer les failles");
  EXPECT_EQ(s.detail, "0/4 failles fermées");
  EXPECT_DOUBLE_EQ(*s.progress, 0);
  EXPECT_FALSE(s.danger);
  stay(*obj, 2, true, 32, 0.125);
  s = obj->hudStatus();
  EXPECT_EQ(s.detail, "1/4 failles fermées");
  EXPECT_DOUBLE_EQ(*s.progress, 0.25);
}

TEST_F(RiftObjectiveTest, ArrowsPointAtOpenOffscreenRiftsOnEarlyFloorsOnly) {
  struct Case {
    int floor;
    int closeFirst;  // rifts closed before drawing
    int arrows;
  };
  for (const Case c : {Case{1, 0, 3}, Case{1, 1, 2}, Case{16, 0, 0}}) {
    auto obj = make(c.floor);
    for (int i = 0; i < c.closeFirst; ++i) stay(*obj, i, true, 32, 0.125);
    floor().view.x = 0;
    floor().view.y = 0;
    const auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, floor().view); });
    EXPECT_EQ(countText(calls, "⟲"), c.arrows) << "floor " << c.floor;
  }
  // a rift on screen gets none
  auto obj = make(1);
  floor().view.x = obj->rifts[0].x;
  floor().view.y = obj->rifts[0].y;
  const auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, floor().view); });
  EXPECT_EQ(countText(calls, "⟲"), 2);
}

}  // namespace
