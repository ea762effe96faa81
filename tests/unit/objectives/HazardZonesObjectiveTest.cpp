// Hazard waves: zones spawned around the player with their four draws, the telegraph then
// the single strike on world time, spent even when absorbed, the hold and the status.
#include "FakeFloorFixture.hpp"
#include "objectives/HazardZonesObjective.hpp"
#include "objectives/ObjectiveHelpers.hpp"

namespace {

using objectives::HazardZonesObjective;
using objtest::Clock;
using HazardState = objectives::HazardState;

class HazardZonesObjectiveTest : public objtest::FakeFloorFixture {
 protected:
  std::unique_ptr<HazardZonesObjective> make(int floor) {
    onFloor(floor);
    // each zone: the next timer 2.0 s, straight below the player, 220 px away, radius 75
    scriptDraws({0.5, 0.25, 0.5, 0.5});
    return std::make_unique<HazardZonesObjective>(this->floor(), floor);
  }
};

TEST_F(HazardZonesObjectiveTest, ZonesComeAfterOnePointTwoSecondsWithTheirFourDraws) {
  auto obj = make(8);
  int* draws = countDraws();
  EXPECT_EQ(obj->intro, "Survivez aux vagues de danger");
  for (int i = 0; i < 9; ++i) obj->update(0.125);  // 1.125 s
  EXPECT_TRUE(obj->hazards.empty());
  EXPECT_EQ(*draws, 0);
  obj->update(0.125);
  ASSERT_EQ(obj->hazards.size(), 1u);
  EXPECT_EQ(*draws, 4);
  const auto& z = obj->hazards[0];
  const core::Vec2 expected = objectives::objectivePointAroundPlayer(floor(), core::PI / 2, 220, 95);
  EXPECT_NEAR(z.x, expected.x, 1e-9);
  EXPECT_NEAR(z.y, expected.y, 1e-9);
  EXPECT_NEAR(z.y, 220, 1e-9);
  EXPECT_EQ(z.radius, 75);
  EXPECT_EQ(z.state, HazardState::TELEGRAPH);
  EXPECT_FALSE(z.hit);
  EXPECT_DOUBLE_EQ(obj->spawnTimer, 2.0);
  // the next one 2.0 s later
  for (int i = 0; i < 15; ++i) obj->update(0.125);
  EXPECT_EQ(*draws, 4);
  obj->update(0.125);
  EXPECT_EQ(*draws, 8);
}

TEST_F(HazardZonesObjectiveTest, TelegraphThenOneStrikeOnWorldTime) {
  struct Case {
    Clock clock;
    int framesAfterSpawn;  // the spawn frame counts as the first
    std::string_view state;
  };
  const std::vector<Case> cases = {
      {{0.125, 1}, 8, HazardState::TELEGRAPH},    {{0.125, 1}, 9, HazardState::ACTIVE},
      {{0.125, 1}, 11, HazardState::ACTIVE},      {{0.125, 1}, 12, HazardState::DONE},
      {{0.125, 0.4}, 21, HazardState::TELEGRAPH}, {{0.125, 0.4}, 24, HazardState::ACTIVE},
      {{0.125, 0.4}, 30, HazardState::DONE},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    auto obj = make(8);
    const double dt = cases[n].clock.dt();
    while (obj->hazards.empty()) obj->update(dt);
    obj->spawnTimer = 100;  // this zone alone
    for (int i = 1; i < cases[n].framesAfterSpawn; ++i) obj->update(dt);
    if (cases[n].state == HazardState::DONE) {
      EXPECT_TRUE(obj->hazards.empty()) << "case " << n;
    } else {
      ASSERT_EQ(obj->hazards.size(), 1u) << "case " << n;
      EXPECT_EQ(obj->hazards[0].state, cases[n].state) << "case " << n;
    }
  }
}

TEST_F(HazardZonesObjectiveTest, AZoneStrikesOnceAndNeverInTheFrameItTurnsActive) {
  struct Case {
    int insideFrom, insideTo;  // frames after the spawn in which the player stands inside
    bool invulnerable;
    double damage;  // landed
    bool hit;       // the zone spent: its one strike asked
  };
  for (const Case c : {Case{1, 12, false, 32, true}, Case{9, 9, false, 0, false}, Case{10, 10, false, 32, true},
                       Case{11, 11, false, 32, true}, Case{1, 8, false, 0, false}, Case{10, 12, true, 0, true}}) {
    auto obj = make(8);
    while (obj->hazards.empty()) obj->update(0.125);
    obj->spawnTimer = 100;
    const core::Vec2 zone{obj->hazards[0].x, obj->hazards[0].y};
    const double full = player().health;
    player().shielded = c.invulnerable;
    bool spent = false;
    for (int f = 2; f <= 12; ++f) {
      movePlayer(f >= c.insideFrom && f <= c.insideTo ? zone : core::Vec2{zone.x + 400, zone.y});
      obj->update(0.125);
      if (!obj->hazards.empty()) spent = obj->hazards[0].hit;
    }
    EXPECT_NEAR(full - player().health, c.damage, 1e-9) << c.insideFrom << "-" << c.insideTo;
    EXPECT_EQ(spent, c.hit) << c.insideFrom << "-" << c.insideTo;
    EXPECT_EQ(player().hits, c.hit ? std::vector<double>{32} : std::vector<double>{})
        << c.insideFrom << "-" << c.insideTo;
  }
}

TEST_F(HazardZonesObjectiveTest, TheHoldCompletesAndStopsTheWaves) {
  auto obj = make(8);
  EXPECT_EQ(obj->duration, 92);
  auto s = obj->hudStatus();
  EXPECT_EQ(s.title, "Survivre aux vagues");
  EXPECT_EQ(s.detail, "1:32 à tenir");
  EXPECT_TRUE(s.danger);
  for (int i = 0; i < 183; ++i) obj->update(0.5);
  EXPECT_FALSE(obj->completed);
  obj->update(0.5);
  EXPECT_TRUE(obj->completed);
  int* draws = countDraws();
  const std::size_t hits = player().hits.size();
  for (int i = 0; i < 20; ++i) obj->update(0.5);
  EXPECT_EQ(*draws, 0);
  EXPECT_EQ(obj->t, 92);
  EXPECT_EQ(player().hits.size(), hits);
}

TEST_F(HazardZonesObjectiveTest, TelegraphsBlinkAndActiveZonesFade) {
  auto obj = make(8);
  while (obj->hazards.empty()) obj->update(0.125);
  obj->spawnTimer = 100;
  auto strokes = [&] {
    std::vector<std::string> out;
    for (const auto& c : drawnBy([&](platform::Canvas2D& ctx) { obj->draw(ctx); }))
      if (c.name == "strokeStyle") out.push_back(c.text);
    return out;
  };
  platform.clock.nowMs = 1000;  // an even period of 100 ms
  EXPECT_EQ(strokes(), std::vector<std::string>{"rgba(255, 90, 60, 0.7)"});
  platform.clock.nowMs = 1150;
  EXPECT_EQ(strokes(), std::vector<std::string>{"rgba(255, 90, 60, 0.3)"});
  for (int i = 0; i < 8; ++i) obj->update(0.125);  // active, 0.3 s left
  // the alpha the zone is drawn with: its first setting, or the one in force (not set again)
  double alpha = -1;
  const auto calls = drawnBy([&](platform::Canvas2D& ctx) {
    alpha = ctx.globalAlpha();
    obj->draw(ctx);
  });
  for (const auto& c : calls)
    if (c.name == "globalAlpha") {
      alpha = c.numbers[0];
      break;
    }
  EXPECT_NEAR(alpha, 1, 1e-9);
}

}  // namespace
