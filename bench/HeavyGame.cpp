#include "bench/HeavyGame.hpp"

#include "tests/support/GameProbe.hpp"

namespace bench {

HeavyGame::HeavyGame(const std::string& markup, const SceneCounts& scene) : counts(scene) {
  platform.dom.loadMarkup(markup);
  platform.window.width = 1280;
  platform.window.height = 720;
  platform.canvas.keepFrames = 0;  // a flush only empties the buffer
  platform.clock.nowMs = 1000;
  game = std::make_unique<frame::GameManager>(platform.bundle, platform.dom.getElementById("game"));
  probe::handleResize(*game);
  stageHeavyScene(*game, counts);
  probe::impact(*game) = 0.3;
  probe::pulse(*game) = 0.5;
}

void HeavyGame::update() { probe::update(*game, 1.0 / 60); }

void HeavyGame::topUp() {
  if (++frame % SCENE_CYCLE == 0) stageHeavyScene(*game, counts);
  else topUpHeavyScene(*game, counts);
}

void HeavyGame::record() {
  probe::render(*game, time);
  probe::ctx(*game).flush();
  time += 1.0 / 60;
}

}  // namespace bench
