#pragma once
// The heavy scene on the in-memory platform, with the two pieces of work that the frame
// benchmarks time: one running update, and the recording of one frame into the command buffer.
// The native benchmark and the page's WebAssembly build of the same fixture time exactly these
// calls, so that their figures compare the compiled code alone: on the page's own platform the
// update also writes the HUD into the real document and the recording makes real canvases.
#include <cstdint>
#include <memory>
#include <string>

#include "bench/HeavyScene.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"

namespace bench {

struct HeavyGame {
  // `markup` is the page's index.html, for the elements that the interface binds to.
  explicit HeavyGame(const std::string& markup, const SceneCounts& scene = {});

  // The timed work: one update of a 60th of a second.
  void update();
  // Puts the scene back after an update; not timed.
  void topUp();
  // The timed work: the frame recorded, then the buffer emptied as the in-memory canvas's
  // flush does (it keeps no frame); the animation clock moves a 60th of a second.
  void record();
  // The same, answering a hash of the frame's command buffer (its numbers and the strings sent
  // with it): two builds that record a frame alike answer alike.
  std::uint64_t recordHashed();

  SceneCounts counts;
  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;
  int frame = 0;
  double time = 10;
};

}  // namespace bench
