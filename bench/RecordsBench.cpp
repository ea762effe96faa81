// Native benchmarks of the stored records at widths far beyond what the game writes: every
// read and write should grow with the stored text alone. Each runs at 3,000, 10,000 and
// 30,000 members and prints the fitted growth (Google Benchmark's complexity report).
// `records_bench --smoke` runs each for a few iterations only.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "support/FakePlatform.hpp"

namespace {

// A floor-times record of n floors, each held in 100 s.
std::string floorRecordsText(int n) {
  std::string out = "{";
  for (int i = 1; i <= n; ++i) {
    if (i > 1) out += ',';
    out += '"' + std::to_string(i) + R"(":{"name":"holder","time":100})";
  }
  return out + "}";
}

// A board of n runs, best first.
std::string boardText(int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += R"({"name":"r","floor":)" + std::to_string(n - i) +
           R"(,"kills":3,"eliteKills":0,"bossKills":0,"time":60,"dev":false,"date":)" + std::to_string(1000 + i) + "}";
  }
  return out + "]";
}

// A list of n ids.
std::string idsText(int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ",\"id-" : "\"id-") + std::to_string(i) + '"';
  return out + "]";
}

void submitFloorTime(benchmark::State& state) {
  fakes::FakePlatform platform;
  records::Leaderboard board(platform.storage, platform.clock);
  const int n = static_cast<int>(state.range(0));
  const std::string text = floorRecordsText(n);
  for (auto _ : state) {
    state.PauseTiming();
    platform.storage.items[std::string(records::FLOOR_RECORDS_KEY)] = text;
    state.ResumeTiming();
    benchmark::DoNotOptimize(board.submitFloorTime(n / 2, "new", 50));
  }
  state.SetComplexityN(n);
}

void bestFloorTime(benchmark::State& state) {
  fakes::FakePlatform platform;
  records::Leaderboard board(platform.storage, platform.clock);
  const int n = static_cast<int>(state.range(0));
  platform.storage.items[std::string(records::FLOOR_RECORDS_KEY)] = floorRecordsText(n);
  for (auto _ : state) benchmark::DoNotOptimize(board.bestFloorTime(n / 2));
  state.SetComplexityN(n);
}

void liveRank(benchmark::State& state) {
  fakes::FakePlatform platform;
  records::Leaderboard board(platform.storage, platform.clock);
  const int n = static_cast<int>(state.range(0));
  platform.storage.items[std::string(records::LEADERBOARD_KEY)] = boardText(n);
  for (auto _ : state) benchmark::DoNotOptimize(board.liveRank(n / 2, 3));
  state.SetComplexityN(n);
}

void addRun(benchmark::State& state) {
  fakes::FakePlatform platform;
  records::Leaderboard board(platform.storage, platform.clock);
  const int n = static_cast<int>(state.range(0));
  const std::string text = boardText(n);
  platform.clock.epoch = 1000;  // the new run's date is taken n times over
  for (auto _ : state) {
    state.PauseTiming();
    platform.storage.items[std::string(records::LEADERBOARD_KEY)] = text;
    state.ResumeTiming();
    records::RunEntry e;
    e.floor = n / 2;
    benchmark::DoNotOptimize(board.add(e));
  }
  state.SetComplexityN(n);
}

void unlockAmongIds(benchmark::State& state) {
  fakes::FakePlatform platform;
  records::ArchiveJournal archives(platform.storage);
  records::MetaProgression progression(platform.storage);
  const int n = static_cast<int>(state.range(0));
  const std::string ids = idsText(n);
  const std::string meta = R"({"fragments":1000,"lifetime":1000,"unlocked":)" + ids + "}";
  for (auto _ : state) {
    state.PauseTiming();
    platform.storage.items[std::string(records::ARCHIVES_KEY)] = ids;
    platform.storage.items[std::string(records::META_KEY)] = meta;
    state.ResumeTiming();
    benchmark::DoNotOptimize(archives.unlock("boss-eye"));
    benchmark::DoNotOptimize(progression.tryUnlock("class:tank"));
  }
  state.SetComplexityN(n);
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else args.push_back(argv[i]);
  }
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"submit_floor_time", submitFloorTime},
      {"best_floor_time", bestFloorTime},
      {"live_rank", liveRank},
      {"add_run", addRun},
      {"unlock_among_ids", unlockAmongIds},
  };
  for (const auto& [name, fn] : benches) {
    auto* b = benchmark::RegisterBenchmark(name, fn);
    b->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(10000)->Arg(30000)->Complexity(benchmark::oN);
    if (smoke) b->Iterations(2);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
