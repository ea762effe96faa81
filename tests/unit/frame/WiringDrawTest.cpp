// What each frame draws of the run, read from the fake canvas's recorded calls: one thing put
// into the arena, the frame before without its colour and the frame after with it.
#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "audio/RhythmClock.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringDrawTest : public GameTest {};

TEST_F(WiringDrawTest, WhatIsInTheArenaIsOnTheCanvas) {
  struct Case {
    const char* what;
    const char* colour;  // a colour only that thing draws
    std::function<void(WiringDrawTest&)> put;
  };
  const Case cases[] = {
      {"a supply cache", "rgba(13, 47, 61, 0.94)",
       [](WiringDrawTest& t) {
         arena::ArenaObjectOptions o;
         o.x = 150;
         o.radius = 20;
         o.destructible = true;
         o.hp = 10;
         probe::addArenaObject(t.g(), o);
       }},
      {"a seeder's pool", "rgba(156, 255, 62, 0.38)",
       [](WiringDrawTest& t) {
         probe::enemyHazards(t.g()).push_back(enemies::EnemyHazard{150, 0});
       }},
      {"a crystal", "rgba(255,255,255,0.55)",
       [](WiringDrawTest& t) { probe::floor(t.g()).crystals().emplace_back(150, 0, 1, 0); }},
      {"an enemy", "#123457",
       [](WiringDrawTest& t) {
         enemies::EnemyOptions o;
         o.x = 150;
         o.speed = 0;
         o.color = "#123457";
         probe::addEnemy(t.g(), o);
       }},
      {"the player's shot", "#ffd866",
       [](WiringDrawTest& t) {
         weapons::ProjectileOptions o;
         o.x = 150;
         o.lifetime = 5;
         probe::floor(t.g()).projectiles().push_back(std::make_shared<weapons::Projectile>(o, probe::rhythm(t.g())));
       }},
      {"an enemy shot", "rgba(255,255,255,0.5)",
       [](WiringDrawTest& t) {
         enemies::EnemyProjectileOptions o;
         o.x = 150;
         o.lifetime = 5;
         probe::floor(t.g()).enemyProjectiles().push_back(std::make_shared<enemies::EnemyProjectile>(o));
       }},
      {"sparks", "#ff9f5a",
       [](WiringDrawTest&) {
         core::events.emit(core::ev::BossImpact{150, 0});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    toughen();
    disarm();
    frames(1);
    ASSERT_EQ(drew(c.colour), 0);
    c.put(*this);
    frames(1);
    EXPECT_GT(drew(c.colour), 0);
  }
}

// While the music's swell holds from one frame to the next, a turning body at rest is copied
// unturned from a sprite painted at its angle; only a swell that changes turns the copy.
TEST_F(WiringDrawTest, ABodySwollenByAHeldBeatIsCopiedUnturned) {
  // the turned copies of the last frame: transforms with a turn in them, on any canvas
  auto turned = [&] {
    const auto& calls = lastFrame();
    return std::count_if(calls.begin(), calls.end(), [](const fakes::CanvasCall& c) {
      return (c.name == "transform" || c.name == "setTransform") && c.numbers.size() == 6 &&
             std::abs(c.numbers[1]) > 1e-9;
    });
  };
  auto renderAt = [&](double impact, double t) {
    probe::impact(g()) = impact;
    probe::render(g(), t);
    probe::ctx(g()).flush();
  };
  start();
  toughen();
  disarm();
  renderAt(0.5, 1);
  renderAt(0.5, 1.02);
  const long without = turned();
  enemies::EnemyOptions o;
  o.x = 150;
  o.speed = 0;
  o.kind = enemies::EnemyKind::Summoner;
  addEnemy(o)->spin = 0.7;
  renderAt(0.4, 1.04);
  EXPECT_GT(turned(), without);  // the swell changed: a turned copy
  renderAt(0.4, 1.06);
  EXPECT_EQ(turned(), without);
}

TEST_F(WiringDrawTest, ThePlayerAndHisSwingingShieldAreDrawn) {
  start("tank");
  toughen();
  frames(1);
  EXPECT_GT(drew("#f2efe9"), 0);  // the player's body
  // an enemy in the shield's reach draws a swing within a second
  enemies::EnemyOptions o;
  o.x = 40;
  o.speed = 0;
  o.hp = 1e6;
  addEnemy(o);
  bool swung = false;
  for (int f = 0; f < 60 && !swung; ++f) {
    frames(1);
    swung = drew("#dffcff") > 0;
  }
  EXPECT_TRUE(swung);
}

TEST_F(WiringDrawTest, TheSynergyRingsBreatheWithTheBeat) {
  start();
  toughen();
  upgrades().activeSynergies.push_back("tech3");
  // the ring's alpha, read after its colour, over a second of frames
  double least = 1, most = 0;
  for (int f = 0; f < 60; ++f) {
    frames(1);
    const auto& calls = lastFrame();
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
      if (calls[i].text == "#8e7dff" && calls[i + 1].name == "globalAlpha" && !calls[i + 1].numbers.empty()) {
        least = std::min(least, calls[i + 1].numbers[0]);
        most = std::max(most, calls[i + 1].numbers[0]);
      }
  }
  EXPECT_GT(most - least, 0.05) << least << " " << most;
}

TEST_F(WiringDrawTest, ATouchDrawsTheJoystickWhereTheThumbIs) {
  start();
  toughen();
  frames(1);
  ASSERT_EQ(drew("rgba(255,255,255,0.35)"), 0);
  platform::DomEvent touch{.type = "touchstart"};
  touch.changedTouches = {platform::TouchPoint{1, 120, 300}};
  platform.dom.fire(id("game"), touch);
  frames(1);
  EXPECT_GT(drew("rgba(255,255,255,0.35)"), 0);
}

TEST_F(WiringDrawTest, AFoggedFloorIsDrawnUnderItsFog) {
  start();
  toughen();
  frames(1);
  ASSERT_EQ(drew("rgba(5, 6, 10, 0.94)"), 0);
  floor().state().fogActive = true;
  frames(1);
  EXPECT_GT(drew("rgba(5, 6, 10, 0.94)"), 0);
}

}  // namespace
