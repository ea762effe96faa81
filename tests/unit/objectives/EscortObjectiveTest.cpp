// Escort: waypoints by floor and their placement, the survivor's walk on world time, the
// checkpoints with their heal and toast, enemy contact, the loss and fresh start, the distance
// left kept after every move, the status and the arrow.
#include "ObjectiveFixture.hpp"
#include "objectives/EscortObjective.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::EscortObjective;
using objtest::Clock;

class EscortObjectiveTest : public objtest::ObjectiveFixture {
 protected:
  std::unique_ptr<EscortObjective> make(int floor) {
    toFloor(floor);
    seedDraws(11);
    return std::make_unique<EscortObjective>(probe::floor(*game), floor);
  }
  // A straight route north of the player: 300, 600 and 900 px above the survivor's start.
  std::unique_ptr<EscortObjective> straight() {
    auto obj = make(1);
    obj->waypoints = {{0, -340}, {0, -640}, {0, -940}};
    obj->spawnEscort();
    return obj;
  }
  std::shared_ptr<enemies::Enemy> enemyAt(core::Vec2 p) {
    auto e = probe::spawner(*game)->makeWalker(p.x, p.y, 0);
    probe::enemies(*game).push_back(e);
    return e;
  }
};

TEST_F(EscortObjectiveTest, WaypointCountAndPlacementFollowTheFloor) {
  struct Case {
    int floor, points;
  };
  for (const Case c : {Case{1, 3}, Case{15, 3}, Case{16, 4}, Case{20, 4}, Case{31, 5}}) {
    auto obj = make(c.floor);
    ASSERT_EQ(int(obj->waypoints.size()), c.points) << "floor " << c.floor;
    EXPECT_EQ(obj->pointCount, c.points);
    for (std::size_t i = 0; i < obj->waypoints.size(); ++i) {
      const double d = objtest::distance(obj->waypoints[i], {0, 0});
      EXPECT_GE(d, 420) << "floor " << c.floor;
      EXPECT_LE(d, 1450) << "floor " << c.floor;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GE(objtest::distance(obj->waypoints[i], obj->waypoints[j]), 520) << "floor " << c.floor;
    }
    EXPECT_EQ(obj->intro, "Escortez le survivant");
  }
}

TEST_F(EscortObjectiveTest, TheSurvivorStartsAboveThePlayer) {
  toFloor(1);
  movePlayer({120, 80});
  seedDraws(3);
  EscortObjective obj(probe::floor(*game), 1);
  EXPECT_EQ(obj.escort.x, 120);
  EXPECT_EQ(obj.escort.y, 40);
  EXPECT_EQ(obj.escort.hp, 100);
  EXPECT_EQ(obj.escort.maxHp, 100);
  EXPECT_EQ(obj.escort.radius, 13);
  EXPECT_EQ(obj.escort.speed, 78);
  EXPECT_EQ(obj.currentPoint, 0);
  EXPECT_DOUBLE_EQ(obj.segmentDistance, objtest::distance({120, 40}, obj.waypoints[0]));
  EXPECT_DOUBLE_EQ(obj.distanceLeft, obj.segmentDistance);
}

TEST_F(EscortObjectiveTest, WalkTimelinesOnWorldTime) {
  // 300 px per leg; a waypoint counts as reached under 30 px, in the frame after the move
  struct Case {
    Clock clock;
    int frames;
    int currentPoint;
    bool completed;
  };
  const std::vector<Case> cases = {
      {{0.5, 1}, 1, 0, false},   // 39 px walked
      {{0.5, 1}, 7, 0, false},   // 273 px: 27 px left, reached next frame
      {{0.5, 1}, 8, 1, false},   // reached: the frame is spent on the checkpoint
      {{0.5, 1}, 16, 1, false},  // the second leg is 327 px: 15 px left
      {{0.5, 1}, 17, 2, false},   {{0.5, 1}, 200, 3, true},   {{0.5, 0.4}, 17, 0, false},  // 265.2 px
      {{0.5, 0.4}, 19, 1, false}, {{0.5, 0.4}, 500, 3, true},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    auto obj = straight();
    for (int i = 0; i < cases[n].frames; ++i) obj->update(cases[n].clock.dt());
    EXPECT_EQ(obj->currentPoint, cases[n].currentPoint) << "case " << n;
    EXPECT_EQ(obj->completed, cases[n].completed) << "case " << n;
    if (!obj->completed)
      EXPECT_NEAR(obj->distanceLeft, objtest::distance({obj->escort.x, obj->escort.y}, obj->extraction()), 1e-9)
          << "case " << n;
    else EXPECT_EQ(obj->distanceLeft, 0) << "case " << n;
  }
}

TEST_F(EscortObjectiveTest, DistanceLeftIsKeptAfterEveryMove) {
  auto obj = straight();
  for (int i = 0; i < 5; ++i) {
    obj->update(0.5);
    EXPECT_NEAR(obj->distanceLeft, 300 - 39 * (i + 1), 1e-9) << "frame " << i;
  }
  const auto s = obj->hudStatus();
  EXPECT_EQ(s.detail, "Point 1/3 · 105 px");
  EXPECT_NEAR(*s.progress, (300 - 105) / 300.0 / 3, 1e-12);
}

TEST_F(EscortObjectiveTest, CheckpointsHealAndAnnounceAndTheLastCompletesSilently) {
  auto obj = straight();
  takeToast();
  obj->escort.hp = 90;
  for (int i = 0; i < 8; ++i) obj->update(0.5);
  ASSERT_EQ(obj->currentPoint, 1);
  EXPECT_EQ(obj->escort.hp, 100);  // 90 + 18, held at 100
  EXPECT_NE(takeToast().find("POINT 1/3 SÉCURISÉ"), std::string::npos);
  EXPECT_NEAR(obj->segmentDistance, objtest::distance({obj->escort.x, obj->escort.y}, {0, -640}), 1e-9);
  obj->escort.hp = 50;
  for (int i = 0; i < 9; ++i) obj->update(0.5);
  ASSERT_EQ(obj->currentPoint, 2);
  EXPECT_EQ(obj->escort.hp, 68);
  EXPECT_NE(takeToast().find("POINT 2/3 SÉCURISÉ"), std::string::npos);
  while (!obj->completed) obj->update(0.5);
  EXPECT_EQ(takeToast(), "");
  EXPECT_EQ(obj->distanceLeft, 0);
  const auto s = obj->hudStatus();
  EXPECT_EQ(s.detail, "Point 3/3 · 0 px");
  EXPECT_GE(*s.progress, 1);  // a full bar: the HUD clamps
}

TEST_F(EscortObjectiveTest, EnemiesHitOncePerFrameWithACooldown) {
  auto obj = straight();
  // two live enemies on the survivor's path, a dead one and an ally ahead of them
  auto dead = enemyAt({0, -40});
  dead->dead = true;
  auto ally = enemyAt({0, -40});
  ally->isAlly = true;
  enemyAt({0, -45});
  enemyAt({0, -45});
  struct Step {
    double dt;
    double hp;
  };
  // one hit in the first frame, then none until the 0.4 s cooldown has run out
  for (const Step s : {Step{0.25, 88}, Step{0.25, 88}, Step{0.25, 76}, Step{0.125, 76}}) {
    for (auto& e : probe::enemies(*game)) {
      e->x = obj->escort.x;
      e->y = obj->escort.y - 5;
    }
    obj->update(s.dt);
    EXPECT_DOUBLE_EQ(obj->escort.hp, s.hp);
  }
}

TEST_F(EscortObjectiveTest, ALostSurvivorReturnsBesideThePlayerForTheSameWaypoint) {
  auto obj = straight();
  for (int i = 0; i < 8; ++i) obj->update(0.5);
  ASSERT_EQ(obj->currentPoint, 1);
  takeToast();
  movePlayer({200, 100});
  obj->escort.hp = 12;
  auto e = enemyAt({obj->escort.x, obj->escort.y});
  obj->hitCooldown = 0;
  obj->update(0.016);
  EXPECT_NE(takeToast().find("Escorte perdue — nouvelle tentative"), std::string::npos);
  EXPECT_EQ(obj->escort.hp, 100);
  EXPECT_EQ(obj->escort.x, 200);
  EXPECT_EQ(obj->escort.y, 60);
  EXPECT_EQ(obj->currentPoint, 1);
  EXPECT_EQ(obj->extraction().y, -640);
  EXPECT_EQ(obj->hudStatus().detail.substr(0, 9), "Point 2/3");
  EXPECT_DOUBLE_EQ(obj->segmentDistance, objtest::distance({200, 60}, {0, -640}));
}

TEST_F(EscortObjectiveTest, TheArrowNamesTheCurrentWaypointUntilDone) {
  auto obj = straight();
  obj->waypoints = {{0, -1000}, {800, -1000}, {0, -400}};
  obj->spawnEscort();
  probe::camera(*game).x = 0;
  probe::camera(*game).y = 0;
  auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, probe::camera(*game)); });
  EXPECT_EQ(countText(calls, "1"), 1);
  obj->completed = true;
  calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, probe::camera(*game)); });
  EXPECT_EQ(countText(calls, "1"), 0);
}

}  // namespace
