#include "bench/HeavyGame.hpp"

#include <cstring>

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

std::uint64_t HeavyGame::recordHashed() {
  probe::render(*game, time);
  const platform::CommandBuffer& buffer = platform.canvas.buffer();
  // FNV-1a over the numbers' bytes and the new strings, each ended by a zero
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto add = [&](const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  };
  const auto numbers = buffer.data();
  add(numbers.data(), numbers.size_bytes());
  const auto& strings = buffer.strings();
  for (std::size_t i = buffer.shipped(); i < strings.size(); ++i) add(strings[i].c_str(), strings[i].size() + 1);
  probe::ctx(*game).flush();
  time += 1.0 / 60;
  return h;
}

void HeavyGame::record() {
  probe::render(*game, time);
  probe::ctx(*game).flush();
  time += 1.0 / 60;
}

}  // namespace bench
