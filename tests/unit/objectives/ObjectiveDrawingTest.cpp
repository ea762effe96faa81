// Every kind draws in the middle of its floor and leaves the canvas as it found it: each
// save restored, no dash pattern left behind, and its arrows only for targets off screen.
#include <string>

#include "ObjectiveFixture.hpp"
#include "ScriptedPlayer.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "support/GameProbe.hpp"

namespace {

class ObjectiveDrawingTest : public objtest::ObjectiveFixture {};

struct KindCase {
  const char* id;
  int floor;
  const char* arrowLabel;  // none for the kinds that draw no arrows
};

TEST_F(ObjectiveDrawingTest, EachKindDrawsAndLeavesTheCanvasClean) {
  const KindCase cases[] = {
      {"rift", 5, "⟲"},   {"relay", 4, "1"},       {"zone", 2, nullptr},      {"word", 7, "?"},
      {"escort", 1, "1"}, {"mirror", 11, nullptr}, {"inverted", 10, nullptr}, {"hazard", 8, nullptr},
  };
  for (const KindCase& c : cases) {
    toFloor(c.floor);
    seedDraws(99);
    auto objective = objectives::findObjectiveDef(c.id)->make(probe::floor(*game), c.floor);
    // three seconds on the spot: the phantom exists, a danger zone is announced
    for (int i = 0; i < 180; ++i) objective->update(1.0 / 60);
    const auto world = drawnBy([&](platform::Canvas2D& ctx) { objective->draw(ctx); });
    EXPECT_FALSE(world.empty()) << c.id;
    int depth = 0;
    std::vector<double> dash;
    for (const auto& call : world) {
      if (call.name == "save") ++depth;
      if (call.name == "restore") --depth;
      EXPECT_GE(depth, 0) << c.id;
      if (call.name == "setLineDash") dash = call.numbers;
    }
    EXPECT_EQ(depth, 0) << c.id;
    EXPECT_TRUE(dash.empty()) << c.id << " leaves a dash pattern";

    probe::camera(*game).x = probe::player(*game).x;
    probe::camera(*game).y = probe::player(*game).y;
    const auto hud = drawnBy([&](platform::Canvas2D& ctx) { objective->drawHUD(ctx, probe::camera(*game)); });
    if (c.arrowLabel) EXPECT_GE(countText(hud, c.arrowLabel), 1) << c.id;
    else EXPECT_TRUE(hud.empty()) << c.id;
  }
}

}  // namespace
