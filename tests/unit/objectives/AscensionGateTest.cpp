// The ascension gate: its placement and opening, the timeline of securing, leaving, the rare
// cache, the warning and the collapse, its status, and its drawing.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeFloorFixture.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "support/FakeCanvas.hpp"

namespace {

using objectives::AscensionGate;

class AscensionGateTest : public objtest::FakeFloorFixture {
 protected:
  AscensionGateTest() { onFloor(1); }
  std::unique_ptr<AscensionGate> open() { return std::make_unique<AscensionGate>(floor(), 1); }
  void stand(AscensionGate& gate, bool inside) { movePlayer({gate.gate.x + (inside ? 20 : 200), gate.gate.y}); }
};

TEST_F(AscensionGateTest, OpensBetweenTheDistancesAnnouncesItselfAndThrowsAHorde) {
  int opened = 0;
  for (const core::Vec2 from : {core::Vec2{0, 0}, core::Vec2{900, 300}, core::Vec2{-600, -900}}) {
    movePlayer(from);
    AscensionGate gate(floor(), 1);
    ++opened;
    const double d = objtest::distance({gate.gate.x, gate.gate.y}, from);
    EXPECT_GE(d, 520);
    EXPECT_LE(d, 1100);
    const auto inner = arena::arenaPoints(floor().plan().floor, objectives::objectiveArenaRadius(floor()) - 92);
    EXPECT_TRUE(arena::pointInPolygon(gate.gate.x, gate.gate.y, inner));
    EXPECT_EQ(gate.gate.radius, 56);
    // the last horde, the banner with the gate's time, the toast and the shake: once per gate
    EXPECT_EQ(floor().hordes, opened);
    EXPECT_EQ(floor().gateBanners, std::vector<double>(opened, 20));
    EXPECT_EQ(floor().toastsWith("PORTE D'ASCENSION OUVERTE"), opened);
    EXPECT_EQ(floor().shakes, std::vector<double>(opened, 0.45));
  }
  EXPECT_EQ(floor().toasts.back().durationMs, 3200);
  EXPECT_EQ(floor().toasts.back().iconId, "ui.ascension");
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
    onFloor(1);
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
    EXPECT_EQ(player().dead(), c.dead) << c.what;
    EXPECT_EQ(floor().rareCaches, c.caches) << c.what;
    EXPECT_EQ(floor().toastsWith("CACHE RARE CHARGÉ"), c.caches) << c.what;
    EXPECT_EQ(floor().toastsWith("SORTIE SÉCURISÉE"), c.secured ? 1 : 0) << c.what;
  }
}

TEST_F(AscensionGateTest, TheWarningComesOnceAtFiveSecondsLeft) {
  auto gate = open();
  stand(*gate, false);
  for (int i = 0; i < 59; ++i) gate->update(0.25);  // 14.75 s
  EXPECT_FALSE(gate->warnedFinal);
  EXPECT_FALSE(gate->hudStatus().danger);
  EXPECT_EQ(floor().toastsWith("LA PORTE S'EFFONDRE"), 0);
  gate->update(0.25);  // 15 s: 5 left
  EXPECT_TRUE(gate->warnedFinal);
  EXPECT_TRUE(gate->hudStatus().danger);
  EXPECT_EQ(floor().toastsWith("LA PORTE S'EFFONDRE"), 1);
  EXPECT_EQ(floor().toasts.back().iconId, "ui.warning");
  for (int i = 0; i < 8; ++i) gate->update(0.25);
  EXPECT_EQ(floor().toastsWith("LA PORTE S'EFFONDRE"), 1);
}

TEST_F(AscensionGateTest, TheCollapseDrainsMoreThanAnyPlayerHas) {
  auto gate = open();
  stand(*gate, false);
  for (int i = 0; i < 79; ++i) gate->update(0.25);
  EXPECT_FALSE(gate->failed);
  EXPECT_TRUE(floor().drains.empty());
  // the frame that ends the time cannot also secure
  stand(*gate, true);
  gate->activateProgress = 2.4;
  gate->update(0.25);
  EXPECT_TRUE(gate->failed);
  EXPECT_FALSE(gate->secured);
  ASSERT_EQ(floor().drains.size(), 1u);
  EXPECT_GE(floor().drains[0], 99999);  // drained, never hit: no window or armour holds it off
  EXPECT_TRUE(player().hits.empty());
  EXPECT_EQ(floor().toastsWith("PORTE PERDUE"), 1);
  ASSERT_FALSE(floor().bursts.empty());
  EXPECT_EQ(floor().bursts.back().at.x, gate->gate.x);
  EXPECT_EQ(floor().shakes.back(), 0.8);
  // a failed gate ignores what follows
  gate->update(0.25);
  EXPECT_FALSE(gate->secured);
  EXPECT_EQ(gate->timeRemaining, 0);
  EXPECT_EQ(floor().drains.size(), 1u);
}

TEST_F(AscensionGateTest, ACompletedGateReturnsAtOnce) {
  auto gate = open();
  stand(*gate, true);
  for (int i = 0; i < 10; ++i) gate->update(0.25);
  stand(*gate, false);
  gate->update(0.25);
  ASSERT_TRUE(gate->completed);
  const double left = gate->timeRemaining;
  const std::size_t toasts = floor().toasts.size();
  for (int i = 0; i < 100; ++i) gate->update(0.25);
  EXPECT_EQ(gate->timeRemaining, left);
  EXPECT_TRUE(floor().drains.empty());
  EXPECT_EQ(floor().toasts.size(), toasts);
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
  EXPECT_TRUE(gate->isGate());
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
  arena::Camera& camera = floor().view;
  camera.x = 0;
  camera.y = 0;
  gate->gate.x = 600;
  gate->gate.y = 0;
  canvas.flush();
  gate->drawHUD(canvas, camera);
  EXPECT_EQ(count("fillText"), 1);
  gate->gate.x = 200;
  canvas.flush();
  gate->drawHUD(canvas, camera);
  EXPECT_EQ(count("fillText"), 0);
  // in view but under the HUD's panels, as the floor reads them: it gets its arrow
  gate->gate.x = 0;
  gate->gate.y = -200;  // 100 px from the view's top
  floor().topInset = 140;
  canvas.flush();
  gate->drawHUD(canvas, camera);
  EXPECT_EQ(count("fillText"), 1);
  floor().topInset = 0;
  canvas.flush();
  gate->drawHUD(canvas, camera);
  EXPECT_EQ(count("fillText"), 0);
  gate->gate.y = 0;

  // guidance: 600 px away, a dashed line and chevrons at 105, 230, 355 and 480
  movePlayer({0, 0});
  gate->gate.x = 600;
  canvas.flush();
  gate->drawGuidancePath(canvas, 1.0);
  EXPECT_EQ(count("stroke"), 5);
  EXPECT_EQ(count("translate"), 4);
  // closer than the player's radius + 56 + 36: nothing
  gate->gate.x = player().radius() + 56 + 35;
  canvas.flush();
  gate->drawGuidancePath(canvas, 1.0);
  EXPECT_EQ(count("stroke"), 0);
}

}  // namespace
