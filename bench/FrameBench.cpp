// Native benchmarks of the heavy frame: recording its drawing calls and one running update,
// on the in-memory platform (bench/HeavyGame; the page times the same fixture built to
// WebAssembly). Each reports the median of its iterations as well.
// `frame_bench --smoke` runs each for a few iterations only, so the test command keeps them
// working without spending its time on them; `frame_bench --hash-frames N` prints a hash of each
// of N frames' drawing calls instead, to show that a change records the same frames, and
// `frame_bench --op-counts N` the calls a frame by name and canvas.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/HeavyGame.hpp"
#include "support/FakeCanvas.hpp"
#include "support/PageLoader.hpp"
#include "tests/support/GameProbe.hpp"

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

// Prints the calls of `frames` frames a frame, by name and canvas, and how many of the state
// settings set again what the canvas already holds there (through its saves and restores).
int opCounts(int frames) {
  bench::HeavyGame g(markup());
  g.platform.canvas.keepFrames = 1;
  struct Row {
    double calls = 0, again = 0;
  };
  std::map<std::string, Row> rows;
  for (int i = 0; i < frames; ++i) {
    g.update();
    g.topUp();
    probe::render(*g.game, g.time);
    const auto calls = fakes::decode(g.platform.canvas.buffer());
    probe::ctx(*g.game).flush();
    g.time += 1.0 / 60;
    // the state each canvas holds, name -> value, with its saved copies
    std::map<int, std::vector<std::map<std::string, std::string>>> state;
    for (const auto& c : calls) {
      auto& stack = state[c.canvas];
      if (stack.empty()) stack.emplace_back();
      // the page's canvas, the render pipeline's six layers by number, and the sprites
      const std::string where = c.canvas == 0 ? "main" : c.canvas <= 6 ? "layer" + std::to_string(c.canvas) : "sprite";
      Row& r = rows[c.name + " @" + where];
      r.calls += 1;
      if (c.name == "save") stack.push_back(stack.back());
      else if (c.name == "restore") {
        if (stack.size() > 1) stack.pop_back();
      } else if (c.name == "resize") stack.assign(1, {});
      static constexpr const char* STATES[] = {"fillStyle",
                                               "strokeStyle",
                                               "lineWidth",
                                               "lineCap",
                                               "lineJoin",
                                               "setLineDash",
                                               "lineDashOffset",
                                               "miterLimit",
                                               "globalAlpha",
                                               "globalCompositeOperation",
                                               "shadowBlur",
                                               "shadowColor",
                                               "shadowOffset",
                                               "font",
                                               "textAlign",
                                               "textBaseline",
                                               "imageSmoothingEnabled",
                                               "imageSmoothingQuality"};
      for (const char* s : STATES) {
        if (c.name != s) continue;
        std::string v = c.text;
        for (double n : c.numbers) v += "," + std::to_string(n);
        auto& cur = stack.back()[c.name];
        if (cur == v) r.again += 1;
        cur = v;
      }
      if (c.name == "fillGradient") stack.back()["fillStyle"] = "";
      if (c.name == "strokeGradient") stack.back()["strokeStyle"] = "";
    }
  }
  double total = 0;
  std::vector<std::pair<std::string, Row>> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second.calls > b.second.calls; });
  for (auto& [name, r] : sorted) {
    total += r.calls;
    std::printf("%9.1f %8.1f  %s\n", r.calls / frames, r.again / frames, name.c_str());
  }
  std::printf("%9.1f calls a frame\n", total / frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else if (std::strcmp(argv[i], "--hash-frames") == 0 && i + 1 < argc) return hashFrames(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--op-counts") == 0 && i + 1 < argc) return opCounts(std::atoi(argv[++i]));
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
