// Mirror: the phantom replays the player's path 2.6 s late on world time, is harmless and
// unseen before that, strikes 16 every 0.8 s on contact, and the hold completes it.
#include <cmath>

#include "ObjectiveFixture.hpp"
#include "objectives/MirrorObjective.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::MirrorObjective;
using objtest::Clock;

class MirrorObjectiveTest : public objtest::ObjectiveFixture {
 protected:
  std::unique_ptr<MirrorObjective> make(int floor) {
    toFloor(floor);
    probe::player(*game).facing = {1, 0};
    return std::make_unique<MirrorObjective>(probe::floor(*game), floor);
  }
  // One frame: the player's health window runs on as the game's own step would run it.
  void frame(MirrorObjective& obj, double dt) {
    obj.update(dt);
    probe::player(*game).health.update(dt);
  }
};

TEST_F(MirrorObjectiveTest, StandingStillThePhantomComesToRestOnThePlayerAndStrikes) {
  struct Case {
    Clock clock;
    int frames;
    bool active;
    int hits;
  };
  // at 0.125 s a frame: the phantom exists from 2.625 s and strikes at once, then every
  // seventh frame (0.875 s, the first frame past its 0.8 s cooldown)
  const std::vector<Case> cases = {
      {{0.125, 1}, 20, false, 0},  {{0.125, 1}, 21, true, 1},   {{0.125, 1}, 27, true, 1},
      {{0.125, 1}, 28, true, 2},   {{0.125, 1}, 35, true, 3},   {{0.125, 0.4}, 51, false, 0},
      {{0.125, 0.4}, 54, true, 1}, {{0.125, 0.4}, 80, true, 2},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    toFloor(11);
    movePlayer({100, 50});
    auto fresh = std::make_unique<MirrorObjective>(probe::floor(*game), 11);  // started where the player stands
    probe::player(*game).health.hp = probe::player(*game).health.maxHp;
    probe::player(*game).health.invincibleTimer = 0;
    const double full = probe::player(*game).health.hp;
    for (int i = 0; i < cases[n].frames; ++i) frame(*fresh, cases[n].clock.dt());
    EXPECT_EQ(fresh->phantomActive(), cases[n].active) << "case " << n;
    EXPECT_NEAR(fresh->phantom.x, 100, 1e-9);
    EXPECT_NEAR(fresh->phantom.y, 50, 1e-9);
    EXPECT_NEAR(full - probe::player(*game).health.hp, 16 * cases[n].hits, 1e-9) << "case " << n;
  }
}

TEST_F(MirrorObjectiveTest, ThePhantomFollowsThePathTwoPointSixSecondsLate) {
  auto obj = make(11);
  const double dt = 1.0 / 60;
  for (int i = 1; i <= 360; ++i) {
    const double t = i * dt;
    // a straight walk at 100 px/s, turning from east to south at 3 s
    movePlayer({100 * t, 0});
    probe::player(*game).facing = t < 3 ? core::Vec2{1, 0} : core::Vec2{0, 1};
    obj->update(dt);
  }
  // at 6 s the phantom stands where the player stood at 3.4 s, between samples
  EXPECT_NEAR(obj->phantom.x, 340, 1e-6);
  EXPECT_NEAR(obj->phantom.y, 0, 1e-9);
  EXPECT_NEAR(std::hypot(obj->phantom.dirX, obj->phantom.dirY), 1, 1e-12);
  EXPECT_EQ(obj->phantom.dirY, 1);
  // the history keeps only what the phantom still needs
  // (trimmed when a sample is taken, at most 0.08 s ago)
  EXPECT_GE(obj->history[1].t, obj->t - 2.6 - 0.5 - 0.08);
  EXPECT_LE(obj->history[0].t, obj->t - 2.6);
  EXPECT_LT(obj->history.size(), 50u);
  // the trail keeps 0.72 s of points, every 0.055 s
  EXPECT_FALSE(obj->phantomTrail.empty());
  for (const auto& p : obj->phantomTrail) EXPECT_LT(p.age, 0.72);
  EXPECT_LE(obj->phantomTrail.size(), 14u);
}

TEST_F(MirrorObjectiveTest, DirectionsBetweenSamplesAreNormalised) {
  auto obj = make(11);
  obj->history = {{0, 0, 1, 0, 0}, {10, 0, 0, 1, 1}};
  obj->t = 3.1;  // target 0.5: halfway
  obj->recordTimer = 1;
  obj->update(0);
  EXPECT_NEAR(obj->phantom.x, 5, 1e-12);
  EXPECT_NEAR(obj->phantom.dirX, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(obj->phantom.dirY, std::sqrt(0.5), 1e-12);
  // opposite directions cancel: a zero direction stays zero instead of dividing by it
  obj->history = {{0, 0, 1, 0, 0}, {10, 0, -1, 0, 1}};
  obj->update(0);
  EXPECT_EQ(obj->phantom.dirX, 0);
  EXPECT_EQ(obj->phantom.dirY, 0);
}

TEST_F(MirrorObjectiveTest, UnseenBeforeTheDelayThenDrawn) {
  auto obj = make(11);
  obj->update(2.5);
  auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->draw(ctx); });
  EXPECT_TRUE(calls.empty());
  obj->update(0.2);
  calls = drawnBy([&](platform::Canvas2D& ctx) { obj->draw(ctx); });
  EXPECT_FALSE(calls.empty());
}

TEST_F(MirrorObjectiveTest, TheHoldCompletesAndNothingStrikesAfterwards) {
  auto obj = make(11);  // 76 + 18
  EXPECT_EQ(obj->duration, 94);
  EXPECT_EQ(obj->intro, "Ne croisez pas votre reflet");
  auto s = obj->hudStatus();
  EXPECT_EQ(s.title, "Éviter le reflet");
  EXPECT_EQ(s.detail, "1:34 à tenir");
  EXPECT_TRUE(s.danger);
  probe::player(*game).health.invincibleTimer = 1e9;  // the phantom rests on a player who stands still
  for (int i = 0; i < 187; ++i) obj->update(0.5);
  EXPECT_FALSE(obj->completed);
  obj->update(0.5);
  EXPECT_TRUE(obj->completed);
  probe::player(*game).health.invincibleTimer = 0;
  const double hp = probe::player(*game).health.hp;
  obj->hitCooldown = 0;
  movePlayer({obj->phantom.x, obj->phantom.y});
  frame(*obj, 0.5);
  EXPECT_EQ(probe::player(*game).health.hp, hp);
}

}  // namespace
