// A game over while the window is dragged from one size to another: each size paints the glows
// and the hurt frame anew, so a cache that a long run has filled starts afresh in the middle of a
// frame. The page replays every frame on the canvases it was recorded for.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/GlowSpritesProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/RendererProbe.hpp"

namespace {

using Probe = platform::GlowSpritesProbe;

using frame::GameManager;
using frame::GameState;

class ResizeReplayTest : public gametest::GameTest {};

TEST_F(ResizeReplayTest, AGameOverDraggedFrom620x900To390x844ReplaysEveryFrameOnLiveCanvases) {
  platform.window.width = 620;
  platform.window.height = 900;
  platform.canvas.keepFrames = 4;
  GameManager& game = remake();
  game.startRun("bare", "Ada", "bulletTime");
  platform.timers.runFrame(16);
  // hurt to death: the hurt frame stays over the game over
  core::events.emit(core::ev::PlayerDamaged{0, 100});
  core::events.emit(core::ev::PlayerDied{});
  ASSERT_EQ(probe::state(game), GameState::GameOver);
  platform.timers.runFrame(16);

  // a long run's cache, a few sprites short of full
  platform::GlowSprites& sprites = arena::RendererProbe::glowSprites(probe::renderer(game));
  const auto full = static_cast<std::uint32_t>(platform::GlowSprites::MAX_SPRITES);
  auto& ctx = probe::ctx(game);
  for (std::uint32_t shape = 0x7000; sprites.size() + 3 < full; ++shape)
    Probe::stamp(sprites, ctx, {shape, 4, 8, "#ff2e6e", {}, {}}, 4, 0, 0, 0, 1, [](platform::Canvas2D& c) {
      c.setFillStyle("#ff2e6e");
      c.fillRect(-4, -4, 8, 8);
    });
  platform.canvas.flush();

  // dragged a pixel of width a frame; the height follows
  const std::size_t before = sprites.size();
  bool afresh = false;
  for (int step = 0; step <= 230; ++step) {
    const int shorter = step * 56 / 230;  // whole pixels of height
    platform.window.width = 620 - step;
    platform.window.height = 900 - shorter;
    platform.timers.runFrame(16);
    afresh = afresh || sprites.size() < before;
  }
  EXPECT_TRUE(afresh);  // the cache started afresh during the drag
  std::string faults;
  for (const std::string& f : platform.canvas.replayFaults) faults += f + "; ";
  EXPECT_TRUE(platform.canvas.replayFaults.empty()) << faults.substr(0, 2000);
}

}  // namespace
