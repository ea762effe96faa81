// Native benchmarks of the heavy frame: recording its drawing calls and one running update,
// on the in-memory platform. Each reports the median of its iterations as well.
// `frame_bench --smoke` runs each for a few iterations only, so the test command keeps them
// working without spending its time on them.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/HeavyScene.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "tests/support/GameProbe.hpp"

namespace {

struct Game {
  explicit Game(const bench::SceneCounts& scene = {}) : counts(scene) {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.window.width = 1280;
    platform.window.height = 720;
    platform.canvas.keepFrames = 0;  // a flush only empties the buffer
    platform.clock.nowMs = 1000;
    game = std::make_unique<frame::GameManager>(platform.dom.getElementById("game"));
    game->handleResize();
    bench::stageHeavyScene(*game, counts);
    probe::impact(*game) = 0.3;
    probe::pulse(*game) = 0.5;
  }
  bench::SceneCounts counts;
  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr int GROWTH_ENEMIES[] = {100, 250, 500, 1000, 2000};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void recordHeavyFrame(benchmark::State& state) {
  Game g;
  std::vector<double> samples;
  double t = 10;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.game->render(t);
    probe::ctx(*g.game).flush();
    samples.push_back(msSince(t0));
    t += 1.0 / 60;
  }
  state.counters["median_ms"] = median(samples);
}

void updateWith(benchmark::State& state, const bench::SceneCounts& counts) {
  Game g(counts);
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.game->update(1.0 / 60);
    samples.push_back(msSince(t0));
    state.PauseTiming();
    if (++frame % bench::SCENE_CYCLE == 0) bench::stageHeavyScene(*g.game, counts);
    else bench::topUpHeavyScene(*g.game, counts);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(samples);
}

void runningUpdate(benchmark::State& state) { updateWith(state, {}); }

// The same with the crowd of the benchmark's argument.
void updateGrowth(benchmark::State& state) {
  bench::SceneCounts counts;
  counts.enemies = static_cast<int>(state.range(0));
  updateWith(state, counts);
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else args.push_back(argv[i]);
  }
  auto* record = benchmark::RegisterBenchmark("record_heavy_frame", recordHeavyFrame);
  auto* update = benchmark::RegisterBenchmark("running_update", runningUpdate);
  // How the update grows with the crowd, the rest of the scene alike.
  auto* growth = benchmark::RegisterBenchmark("update_growth", updateGrowth);
  for (int enemies : GROWTH_ENEMIES) growth->Arg(enemies);
  for (auto* b : {record, update, growth}) {
    b->Unit(benchmark::kMillisecond);
    if (smoke) b->Iterations(3);
    else b->MinTime(b == growth ? 1.0 : 2.0);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
