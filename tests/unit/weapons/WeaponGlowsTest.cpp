// The glowing figures of the saws, the mines, the vortex mines and the shield's sweep: on a
// frame with a glow layer they are drawn sharp, and their blur is drawn in the layer alone.
#include <algorithm>
#include <functional>
#include <string>

#include "WeaponTestSupport.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakeCanvas.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

using fakes::CanvasCall;

int count(const std::vector<CanvasCall>& calls, int canvas, std::initializer_list<const char*> names) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const CanvasCall& c) {
    return c.canvas == canvas && std::any_of(names.begin(), names.end(), [&](const char* n) { return c.name == n; });
  }));
}

class WeaponGlowsTest : public weapontest::WeaponTest {};

TEST_F(WeaponGlowsTest, EachFigureIsSharpOnTheFrameAndBlurredInTheGlowLayer) {
  weapons::RicochetWeapon saws(player);
  deployed.saws.push_back({40, 20, {}, {}, 2, 0.3});
  weapons::MineWeapon mines(player);
  deployed.mines.push_back({10, 10, 0.2, std::nullopt, 0});  // arming
  deployed.mines.push_back({60, 10, 0, std::nullopt, 1});    // armed
  deployed.mines.push_back({90, 10, 0, 0.1, 1});             // blowing
  weapons::VortexMineWeapon vortex(player);
  // wholly on the frame, which leaves out what lands outside it
  deployed.vortexMines.push_back({330, 330, 0.3, 2, 0.1, 0});  // arming
  deployed.vortexMines.push_back({380, 330, 0, 2, 1.2, 0.4});  // pulling
  weapons::ShieldWeapon shield(player);
  shield.swingTimer = 0.06;
  shield.swingAngle = 0.5;

  const struct {
    const char* name;
    std::function<void(platform::Canvas2D&)> draw;
  } cases[] = {
      {"ricochet", [&](platform::Canvas2D& c) { saws.draw(c, deployed); }},
      {"mines", [&](platform::Canvas2D& c) { mines.draw(c, deployed); }},
      {"vortex", [&](platform::Canvas2D& c) { vortex.draw(c, deployed); }},
      {"shield", [&](platform::Canvas2D& c) { shield.draw(c, deployed); }},
  };
  for (const auto& row : cases) {
    fakes::FakeCanvasBackend backend;
    auto& frame = backend.mainCanvas();
    auto layer = backend.createOffscreen(200, 150);
    platform::GlowSprites sprites(backend);
    frame.setGlowSprites(&sprites);
    sprites.setGlowLayer(layer.get(), &frame, 0.25);
    row.draw(frame);
    const auto calls = backend.pending();
    const int drawn = count(calls, 0, {"fill", "stroke", "fillRect"});
    EXPECT_GT(drawn, 0) << row.name;
    EXPECT_EQ(count(calls, 0, {"shadowBlur"}), 0) << row.name;
    // every figure again in the layer, with a blur
    EXPECT_EQ(count(calls, layer->id(), {"fill", "stroke", "fillRect"}), drawn - (row.name == std::string("ricochet")))
        << row.name;  // the saw's dark hub does not glow
    EXPECT_GT(count(calls, layer->id(), {"shadowBlur"}), 0) << row.name;
  }
}

}  // namespace
