// Native benchmarks of the heavy frame: recording its drawing calls and one running update,
// on the in-memory platform (bench/HeavyGame; the page times the same fixture built to
// WebAssembly). Each reports the median of its iterations as well.
// `frame_bench --smoke` runs each for a few iterations only, so the test command keeps them
// working without spending its time on them; `frame_bench --hash-frames N` prints a hash of each
// of N frames' drawing calls instead, to show that a change records the same frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/HeavyGame.hpp"
#include "support/PageLoader.hpp"

namespace {

// The page's markup, read once.
const std::string& markup() {
  static const std::string HTML = uitest::readSourceFile("index.html");
  return HTML;
}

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
  bench::HeavyGame g(markup());
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.record();
    samples.push_back(msSince(t0));
  }
  state.counters["median_ms"] = median(samples);
}

void updateWith(benchmark::State& state, const bench::SceneCounts& counts) {
  bench::HeavyGame g(markup(), counts);
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.update();
    samples.push_back(msSince(t0));
    state.PauseTiming();
    g.topUp();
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

// Prints a hash of each of `frames` frames' command buffers, the scene updated between them:
// what a change to the drawing code records differently shows as the first frame that differs.
int hashFrames(int frames) {
  bench::HeavyGame g(markup());
  for (int i = 0; i < frames; ++i) {
    g.update();
    g.topUp();
    std::printf("%d %016llx\n", i, static_cast<unsigned long long>(g.recordHashed()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else if (std::strcmp(argv[i], "--hash-frames") == 0 && i + 1 < argc) return hashFrames(std::atoi(argv[++i]));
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
