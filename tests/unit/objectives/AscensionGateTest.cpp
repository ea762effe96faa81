// The ascension gate: its placement and opening, the timeline of securing, leaving, the rare
// cache, the warning and the collapse, its status, and its drawing.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedGameFixture.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "support/FakeCanvas.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::AscensionGate;

class AscensionGateTest : public ::testing::Test, public objtest::ScriptedGameFixture {
 protected:
  std::unique_ptr<AscensionGate> open() {
    auto gate = std::make_unique<AscensionGate>(probe::floor(*game), probe::run(*game).floor);
    // sturdy, but not beyond the collapse's drain
    probe::player(*game).health.maxHp = 1e4;
    probe::player(*game).health.hp = 1e4;
    return gate;
  }
  void stand(AscensionGate& gate, bool inside) {
    probe::player(*game).x = gate.gate.x + (inside ? 20 : 200);
    probe::player(*game).y = gate.gate.y;
  }
  std::string toast() { return platform.dom.allText(probe::ui(*game)->toasts.toast); }
};

TEST_F(AscensionGateTest, OpensBetweenTheDistancesAnnouncesItselfAndThrowsAHorde) {
  int hordeEvents = 0;
  core::events.on<core::ev::HordeSpawned>([&](const core::ev::HordeSpawned&) { ++hordeEvents; });
  probe::camera(*game).trauma = 0;
  for (const core::Vec2 from : {core::Vec2{0, 0}, core::Vec2{900, 300}, core::Vec2{-600, -900}}) {
    probe::player(*game).x = from.x;
    probe::player(*game).y = from.y;
    probe::enemies(*game).clear();
    AscensionGate gate(probe::floor(*game), 1);
    const double d = std::hypot(gate.gate.x - from.x, gate.gate.y - from.y);
    EXPECT_GE(d, 520);
    EXPECT_LE(d, 1100);
    const auto inner =
        arena::arenaPoints(probe::plan(*game).floor, objectives::objectiveArenaRadius(probe::floor(*game)) - 92);
    EXPECT_TRUE(arena::pointInPolygon(gate.gate.x, gate.gate.y, inner));
    EXPECT_EQ(gate.gate.radius, 56);
    EXPECT_FALSE(probe::enemies(*game).empty());  // the last horde
  }
  EXPECT_EQ(hordeEvents, 0);
  EXPECT_NE(toast().find("PORTE D'ASCENSION OUVERTE"), std::string::npos);
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->toasts.synergyUnlock, "ascension"));
  EXPECT_GE(probe::camera(*game).trauma, 0.45);
}

TEST_F(AscensionGateTest, TimelinesOfInsideAndOutside) {
  struct Segment {
    double seconds;
    bool inside;
  };
  struct Case {
    const char* what;
    std::vector<Segment> timeline;
    double activate, cache;
    bool secured, completed, failed, dead;
    int caches;
  };
  const std::vector<Case> cases = {
      {"untouched until the end", {{20, false}}, 0, 0, false, false, true, true, 0},
      {"inside 2.5 s secures", {{2.5, true}}, 2.5, 0, true, false, false, false, 0},
      {"secured, then a step out completes without the cache",
       {{2.5, true}, {0.25, false}},
       2.5,
       0,
       true,
       true,
       false,
       false,
       0},
      {"secured, then 4 s more charge the cache", {{6.5, true}}, 2.5, 4, true, true, false, false, 1},
      {"a moment outside loses 1.5 s per second", {{1, true}, {0.5, false}}, 0.25, 0, false, false, false, false, 0},
      {"the loss stops at 0", {{1, true}, {2, false}}, 0, 0, false, false, false, false, 0},
      {"the cache charges while inside", {{2.5, true}, {1, true}}, 2.5, 1, true, false, false, false, 0},
      // the collapse is tested first: the frame that ends the time neither charges nor completes
      {"secured at 17 s and staying inside dies at 20 s",
       {{14.5, false}, {5.5, true}},
       2.5,
       2.75,
       true,
       false,
       true,
       true,
       0},
      {"stepping out before the end completes",
       {{14.5, false}, {5, true}, {0.25, false}},
       2.5,
       2.5,
       true,
       true,
       false,
       false,
       0},
      {"stepping out in the last frame is too late",
       {{14.5, false}, {5.25, true}, {0.25, false}},
       2.5,
       2.75,
       true,
       false,
       true,
       true,
       0},
  };
  for (const Case& c : cases) {
    probe::upgrades(*game).extractionRareCaches = 0;
    auto gate = open();
    for (const Segment& s : c.timeline) {
      stand(*gate, s.inside);
      for (int i = 0; i < int(std::lround(s.seconds / 0.25)); ++i) gate->update(0.25);
    }
    EXPECT_DOUBLE_EQ(gate->activateProgress, c.activate) << c.what;
    EXPECT_DOUBLE_EQ(gate->cacheProgress, c.cache) << c.what;
    EXPECT_EQ(gate->secured, c.secured) << c.what;
    EXPECT_EQ(gate->completed, c.completed) << c.what;
    EXPECT_EQ(gate->failed, c.failed) << c.what;
    EXPECT_EQ(probe::player(*game).health.isDead(), c.dead) << c.what;
    EXPECT_EQ(probe::upgrades(*game).extractionRareCaches, c.caches) << c.what;
    probe::player(*game).health.hp = 1e4;
  }
}

TEST_F(AscensionGateTest, TheWarningComesOnceAtFiveSecondsLeft) {
  auto gate = open();
  stand(*gate, false);
  for (int i = 0; i < 59; ++i) gate->update(0.25);  // 14.75 s
  EXPECT_FALSE(gate->warnedFinal);
  EXPECT_FALSE(gate->hudStatus().danger);
  gate->update(0.25);  // 15 s: 5 left
  EXPECT_TRUE(gate->warnedFinal);
  EXPECT_TRUE(gate->hudStatus().danger);
  EXPECT_NE(toast().find("LA PORTE S'EFFONDRE"), std::string::npos);
  probe::ui(*game)->showToast("autre chose");
  for (int i = 0; i < 8; ++i) gate->update(0.25);
  EXPECT_EQ(toast(), "autre chose");
}

TEST_F(AscensionGateTest, TheCollapseKillsThroughInvulnerabilityAndArmour) {
  auto gate = open();
  probe::player(*game).health.hp = 40;
  probe::player(*game).stats.armor = 0.6;
  stand(*gate, false);
  int died = 0;
  core::events.on<core::ev::PlayerDied>([&](const core::ev::PlayerDied&) { ++died; });
  for (int i = 0; i < 79; ++i) gate->update(0.25);
  EXPECT_FALSE(gate->failed);
  probe::player(*game).health.grantInvincibility(5);
  // the frame that ends the time cannot also secure
  stand(*gate, true);
  gate->activateProgress = 2.4;
  gate->update(0.25);
  EXPECT_TRUE(gate->failed);
  EXPECT_FALSE(gate->secured);
  EXPECT_TRUE(probe::player(*game).health.isDead());
  EXPECT_NE(toast().find("PORTE PERDUE"), std::string::npos);
  // a failed gate ignores what follows
  gate->update(0.25);
  EXPECT_FALSE(gate->secured);
  EXPECT_EQ(gate->timeRemaining, 0);
}

TEST_F(AscensionGateTest, ACompletedGateReturnsAtOnce) {
  auto gate = open();
  stand(*gate, true);
  for (int i = 0; i < 10; ++i) gate->update(0.25);
  stand(*gate, false);
  gate->update(0.25);
  ASSERT_TRUE(gate->completed);
  const double left = gate->timeRemaining;
  for (int i = 0; i < 100; ++i) gate->update(0.25);
  EXPECT_EQ(gate->timeRemaining, left);
  EXPECT_FALSE(probe::player(*game).health.isDead());
}

TEST_F(AscensionGateTest, StatusAndItsDetailLine) {
  auto gate = open();
  struct Case {
    double activate, cache, remaining;
    bool secured;
    const char* detail;
    double progress, countdown;
    bool danger;
  };
  const std::vector<Case> cases = {
      {0, 0, 20, false, "Rejoignez la porte d'ascension", 0, 20, false},
      {1, 0, 12.2, false, "Stabilisation : 2s", 0.4, 13, false},
      {2.4, 0, 5.01, false, "Stabilisation : 1s", 0.96, 6, false},
      {2.5, 0, 5, true, "Sortie sécurisée : quittez ou chargez le cache rare", 0, 5, true},
      {2.5, 1.5, 4.2, true, "Cache rare : 3s à tenir", 0.375, 5, true},
      {2.5, 3.9, 0.5, true, "Cache rare : 1s à tenir", 0.975, 1, true},
  };
  for (const Case& c : cases) {
    gate->activateProgress = c.activate;
    gate->cacheProgress = c.cache;
    gate->timeRemaining = c.remaining;
    gate->secured = c.secured;
    const objectives::ObjectiveStatus s = gate->hudStatus();
    EXPECT_EQ(s.title, "PORTE D'ASCENSION");
    EXPECT_EQ(s.detail, c.detail);
    EXPECT_EQ(*gate->hudText(), c.detail);
    EXPECT_NEAR(*s.progress, c.progress, 1e-12) << c.detail;
    EXPECT_EQ(*s.countdown, c.countdown) << c.detail;
    EXPECT_EQ(s.danger, c.danger) << c.detail;
  }
  EXPECT_TRUE(gate->intro.empty());
  EXPECT_TRUE(gate->usesRealTime());
}

TEST_F(AscensionGateTest, TheArrowShowsOnlyForAnOffScreenGateAndThePathOnlyFromAfar) {
  auto gate = open();
  auto& canvas = platform.canvas.mainCanvas();
  auto count = [&](const char* name) {
    int n = 0;
    for (const auto& call : platform.canvas.pending())
      if (call.name == name) ++n;
    return n;
  };
  probe::camera(*game).x = 0;
  probe::camera(*game).y = 0;
  gate->gate.x = 600;
  gate->gate.y = 0;
  canvas.flush();
  gate->drawHUD(canvas, probe::camera(*game));
  EXPECT_EQ(count("fillText"), 1);
  gate->gate.x = 200;
  canvas.flush();
  gate->drawHUD(canvas, probe::camera(*game));
  EXPECT_EQ(count("fillText"), 0);

  // guidance: 600 px away, a dashed line and chevrons at 105, 230, 355 and 480
  probe::player(*game).x = 0;
  probe::player(*game).y = 0;
  gate->gate.x = 600;
  canvas.flush();
  gate->drawGuidancePath(canvas, 1.0);
  EXPECT_EQ(count("stroke"), 5);
  EXPECT_EQ(count("translate"), 4);
  // closer than the player's radius + 56 + 36: nothing
  gate->gate.x = probe::player(*game).radius + 56 + 35;
  canvas.flush();
  gate->drawGuidancePath(canvas, 1.0);
  EXPECT_EQ(count("stroke"), 0);
}

}  // namespace
