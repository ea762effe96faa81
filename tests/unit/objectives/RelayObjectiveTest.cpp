// Relays: their number and placement, the synchronisation timeline with its decay on world
// time, the order, the toasts and hordes between relays, the status and the arrow.
#include "ObjectiveFixture.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "objectives/RelayObjective.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::RelayObjective;
using objtest::Clock;

class RelayObjectiveTest : public objtest::ObjectiveFixture {
 protected:
  std::unique_ptr<RelayObjective> make(int floor) {
    toFloor(floor);
    seedDraws(7);
    return std::make_unique<RelayObjective>(probe::floor(*game), floor);
  }
  void stay(RelayObjective& obj, int relay, bool inside, int frames, double dt) {
    const auto& r = obj.relays[relay];
    for (int i = 0; i < frames; ++i) {
      movePlayer({r.x + (inside ? 60 : 80), r.y});
      obj.update(dt);
    }
  }
};

TEST_F(RelayObjectiveTest, CountAndPlacementFollowTheirRules) {
  struct Case {
    int floor;
    std::size_t relays;
  };
  for (const Case c : {Case{4, 3}, Case{8, 3}, Case{10, 4}, Case{22, 4}}) {
    auto obj = make(c.floor);
    ASSERT_EQ(obj->relays.size(), c.relays) << "floor " << c.floor;
    for (std::size_t i = 0; i < obj->relays.size(); ++i) {
      const core::Vec2 p{obj->relays[i].x, obj->relays[i].y};
      const double d = objtest::distance(p, {0, 0});
      EXPECT_GE(d, 480) << "floor " << c.floor;
      EXPECT_LE(d, 920) << "floor " << c.floor;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GE(objtest::distance(p, {obj->relays[j].x, obj->relays[j].y}), 360) << "floor " << c.floor;
      EXPECT_FALSE(obj->relays[i].synced);
    }
    EXPECT_EQ(obj->currentIndex, 0);
    EXPECT_EQ(obj->intro, "Synchronisez les relais de la tour");
  }
}

TEST_F(RelayObjectiveTest, SpinIsTheDrawAfterEachPlacement) {
  toFloor(4);
  // the first attempt passes: straight above the player at 700 px, then the spin's draw
  const double rMax = objectives::objectiveArenaRadius(probe::floor(*game)) - 116;
  const double u2 = (700 / rMax) * (700 / rMax);
  scriptDraws({0.75, u2, 0.125});
  RelayObjective obj(probe::floor(*game), 4);
  EXPECT_NEAR(obj.relays[0].x, 0, 1e-9);
  EXPECT_NEAR(obj.relays[0].y, -700, 1e-9);
  EXPECT_DOUBLE_EQ(obj.relays[0].spin, core::PI / 4);
}

TEST_F(RelayObjectiveTest, SynchronisationTimelinesOnWorldTime) {
  struct Segment {
    bool inside;
    int frames;
  };
  struct Case {
    Clock clock;
    std::vector<Segment> timeline;
    double progress;
    int currentIndex;
  };
  const std::vector<Case> cases = {
      {{0.125, 1}, {{true, 16}}, 2.0, 0},
      // 2.0 s, then 1 s away loses 1.2 s: resumes from 0.8
      {{0.125, 1}, {{true, 16}, {false, 8}}, 0.8, 0},
      {{0.125, 1}, {{true, 16}, {false, 8}, {true, 13}}, 0, 1},
      {{0.125, 1}, {{true, 8}, {false, 40}}, 0, 0},
      {{0.125, 1}, {{true, 19}}, 2.375, 0},
      {{0.125, 1}, {{true, 20}}, 0, 1},
      {{0.125, 0.4}, {{true, 40}}, 2.0, 0},
      {{0.125, 0.4}, {{true, 40}, {false, 20}}, 0.8, 0},
      {{0.125, 0.4}, {{true, 47}}, 2.35, 0},
      {{0.125, 0.4}, {{true, 50}}, 0, 1},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    auto obj = make(4);
    for (const Segment& s : cases[n].timeline) stay(*obj, 0, s.inside, s.frames, cases[n].clock.dt());
    EXPECT_EQ(obj->currentIndex, cases[n].currentIndex) << "case " << n;
    EXPECT_EQ(obj->relays[0].synced, cases[n].currentIndex == 1) << "case " << n;
    if (cases[n].currentIndex == 0) EXPECT_NEAR(obj->relays[0].progress, cases[n].progress, 1e-9) << "case " << n;
    else EXPECT_DOUBLE_EQ(obj->relays[0].progress, 2.4) << "case " << n;
  }
}

TEST_F(RelayObjectiveTest, OnlyTheCurrentRelayReacts) {
  auto obj = make(4);
  stay(*obj, 1, true, 40, 0.125);
  EXPECT_EQ(obj->relays[1].progress, 0);
  EXPECT_EQ(obj->currentIndex, 0);
}

TEST_F(RelayObjectiveTest, EachRelayButTheLastAnnouncesItselfAndReleasesAHorde) {
  auto obj = make(4);
  takeToast();
  std::vector<std::size_t> enemiesAfter;
  std::vector<std::string> toasts;
  for (int i = 0; i < 3; ++i) {
    probe::camera(*game).trauma = 0;
    stay(*obj, i, true, 20, 0.125);
    EXPECT_TRUE(obj->relays[i].synced);
    EXPECT_GE(probe::camera(*game).trauma, 0.28);
    enemiesAfter.push_back(probe::enemies(*game).size());
    toasts.push_back(takeToast());
  }
  EXPECT_NE(toasts[0].find("RELAIS 1/3 SYNCHRONISÉ"), std::string::npos);
  EXPECT_NE(toasts[1].find("RELAIS 2/3 SYNCHRONISÉ"), std::string::npos);
  EXPECT_EQ(toasts[2], "");
  EXPECT_GT(enemiesAfter[0], 0u);
  EXPECT_GT(enemiesAfter[1], enemiesAfter[0]);
  EXPECT_EQ(enemiesAfter[2], enemiesAfter[1]);
  EXPECT_TRUE(obj->completed);
  EXPECT_EQ(obj->currentRelay(), nullptr);
}

TEST_F(RelayObjectiveTest, StatusCountsTheRelayInProgressAndNeverPassesTheTotal) {
  auto obj = make(4);
  auto s = obj->hudStatus();
  EXPECT_EQ(s.title, "Synchroniser les relais");
  EXPECT_EQ(s.detail, "Relais 1/3");
  EXPECT_DOUBLE_EQ(*s.progress, 0);
  stay(*obj, 0, true, 20, 0.125);
  stay(*obj, 1, true, 12, 0.125);  // 1.5 of 2.4 s
  s = obj->hudStatus();
  EXPECT_EQ(s.detail, "Relais 2/3");
  EXPECT_NEAR(*s.progress, (1 + 1.5 / 2.4) / 3, 1e-12);
  stay(*obj, 1, true, 8, 0.125);
  stay(*obj, 2, true, 20, 0.125);
  ASSERT_TRUE(obj->completed);
  s = obj->hudStatus();
  EXPECT_EQ(s.detail, "Relais 3/3");
  EXPECT_DOUBLE_EQ(*s.progress, 1);
}

TEST_F(RelayObjectiveTest, TheArrowNamesTheNextRelayWhileItIsOffscreen) {
  auto obj = make(4);
  stay(*obj, 0, true, 20, 0.125);
  probe::camera(*game).x = obj->relays[0].x;
  probe::camera(*game).y = obj->relays[0].y;
  auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, probe::camera(*game)); });
  EXPECT_EQ(countText(calls, "2"), 1);
  EXPECT_EQ(countText(calls, "1"), 0);
  probe::camera(*game).x = obj->relays[1].x;
  probe::camera(*game).y = obj->relays[1].y;
  calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, probe::camera(*game)); });
  EXPECT_EQ(countText(calls, "2"), 0);
}

}  // namespace
