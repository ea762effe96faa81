// Benchmarks of the score service (not tests), run by scripts/bench-server.sh:
//   score_bench --store sqlite|postgres --burst 256 [--rounds 3]
//     that many clients connect at the same moment, each submits a run and then asks for the
//     top list on its connection; every request's time from the common start (the first one
//     includes connecting), the failed ones, and those over one second.
//   score_bench --store sqlite|postgres --growth 10000,100000 [--samples 400] [--count 4000]
//     for each size, a board seeded with that many runs: the store's own submissions with their
//     rank (no HTTP), one client's submissions and top lists one after another over HTTP, then
//     the submission throughput of 16
//     clients (`count` submissions) on one service process and on two.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

std::string runBody(int i) {
  nlohmann::ordered_json body{{"name", "bench" + std::to_string(i % 100)},
                              {"floor", 1 + (i * 7) % 30},
                              {"kills", (i * 37) % 900},
                              {"eliteKills", i % 13},
                              {"bossKills", i % 3},
                              {"time", 60 + i % 1800},
                              {"dev", false}};
  return body.dump();
}

// The first failure of a run is told, as the reason or the status.
void tellFailure(const httplib::Result& r) {
  static std::once_flag told;
  std::call_once(told, [&] {
    if (r) std::fprintf(stderr, "first failure: status %d\n", r->status);
    else std::fprintf(stderr, "first failure: %s\n", httplib::to_string(r.error()).c_str());
  });
}

bool answered(const httplib::Result& r, int status) {
  if (r && r->status == status) return true;
  tellFailure(r);
  return false;
}
bool submitted(const httplib::Result& r) { return answered(r, 201); }
bool listed(const httplib::Result& r) { return answered(r, 200); }

struct Services {
  std::vector<std::unique_ptr<servertest::ServiceProcess>> running;
  std::vector<int> ports;
  bool start(int count, const servertest::TestStore& store) {
    for (int s = 0; s < count; ++s) {
      std::vector<std::string> args{"--port", "0"};
      for (const std::string& a : store.serviceArgs()) args.push_back(a);
      // KL_SCORES_ARGS adds the service's own settings, to compare them.
      if (const char* extra = std::getenv("KL_SCORES_ARGS")) {
        std::stringstream words(extra);
        for (std::string w; words >> w;) args.push_back(w);
      }
      auto p = std::make_unique<servertest::ServiceProcess>();
      std::string error;
      if (!p->start(KL_SCORES_BIN, args, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
      ports.push_back(p->port());
      running.push_back(std::move(p));
    }
    return true;
  }
};

int burst(servertest::TestStore& store, const char* kind, int clients, int rounds) {
  store.reset();
  store.seed(1000);
  Services services;
  if (!services.start(1, store)) return 1;
  std::vector<double> latencies;
  int failed = 0;
  for (int round = 0; round < rounds; ++round) {
    std::mutex lock;
    std::condition_variable go;
    bool started = false;
    Clock::time_point t0;
    std::vector<std::vector<double>> perClient(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", services.ports[0]);
        client.set_keep_alive(true);
        client.set_connection_timeout(30);
        client.set_read_timeout(30);
        {
          std::unique_lock wait(lock);
          go.wait(wait, [&] { return started; });
        }
        auto& mine = perClient[static_cast<std::size_t>(c)];
        if (!submitted(client.Post("/api/scores", runBody(round * clients + c), "application/json"))) ++failures;
        mine.push_back(msSince(t0));
        auto t1 = Clock::now();
        if (!listed(client.Get("/api/scores?sort=floor&limit=8"))) ++failures;
        mine.push_back(msSince(t1));
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every thread waits at the start
    {
      std::lock_guard hold(lock);
      started = true;
      t0 = Clock::now();
    }
    go.notify_all();
    for (auto& t : threads) t.join();
    std::vector<double> thisRound;
    for (auto& v : perClient) thisRound.insert(thisRound.end(), v.begin(), v.end());
    if (std::getenv("KL_BENCH_ROUNDS"))
      std::printf("  round %d: p50 %7.1f ms, p99 %7.1f ms, max %7.1f ms\n", round + 1, percentile(thisRound, 0.5),
                  percentile(thisRound, 0.99), percentile(thisRound, 1.0));
    latencies.insert(latencies.end(), thisRound.begin(), thisRound.end());
    failed += failures;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::size_t slow =
      static_cast<std::size_t>(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > 1000; }));
  std::printf(
      "%-8s burst %3d clients x %d rounds: %5zu requests, p50 %7.1f ms, p99 %7.1f ms, max %7.1f ms, over 1 s "
      "%zu, failed %d\n",
      kind, clients, rounds, latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
      percentile(latencies, 1.0), slow, failed);
  return failed == 0 ? 0 : 1;
}

// Submissions from `clients` threads, each on its own kept-alive connection; submissions a second.
double throughput(const std::vector<int>& ports, int clients, int count, int offset, int& failed) {
  std::atomic<int> next{0}, failures{0};
  auto t0 = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      for (int i = next++; i < count; i = next++) {
        if (!submitted(client.Post("/api/scores", runBody(offset + i), "application/json"))) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  failed += failures;
  return count / std::chrono::duration<double>(Clock::now() - t0).count();
}

int growth(servertest::TestStore& store, const char* kind, const std::vector<long long>& sizes, int samples,
           int count) {
  std::printf("%-8s %9s %8s %8s | %9s %9s | %10s %10s | %9s %9s | %12s %12s %6s\n", kind, "runs", "seed s", "start s",
              "store p50", "store p99", "submit p50", "submit p99", "top p50", "top p99", "1 service/s", "2 services/s",
              "ratio");
  int failed = 0;
  for (long long size : sizes) {
    store.reset();
    auto t0 = Clock::now();
    store.seed(size);
    double seedS = msSince(t0) / 1000;
    // The store's own cost of a submission with its rank, without the HTTP around it.
    std::vector<double> stores;
    {
      auto direct = store.open();
      for (int i = 0; i < samples + 20; ++i) {
        auto t = Clock::now();
        nlohmann::json body = nlohmann::json::parse(runBody(i));
        direct->add({body["name"], body["floor"], body["kills"], body["eliteKills"], body["bossKills"], body["time"]},
                    1'800'000'000'000 + i);
        if (i >= 20) stores.push_back(msSince(t));
      }
    }
    t0 = Clock::now();
    Services one;
    if (!one.start(1, store)) return 1;
    double startS = msSince(t0) / 1000;
    std::vector<double> submits, tops;
    {
      httplib::Client client("127.0.0.1", one.ports[0]);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      for (int i = 0; i < samples + 20; ++i) {
        auto t = Clock::now();
        if (!submitted(client.Post("/api/scores", runBody(i), "application/json"))) ++failed;
        if (i >= 20) submits.push_back(msSince(t));  // the first ones warm the caches
      }
      for (int i = 0; i < samples + 20; ++i) {
        static const char* SORTS[] = {"floor", "kills", "eliteKills"};
        auto t = Clock::now();
        if (!listed(client.Get((std::string("/api/scores?limit=8&sort=") + SORTS[i % 3]).c_str()))) ++failed;
        if (i >= 20) tops.push_back(msSince(t));
      }
    }
    const int clients = 16;
    double single = throughput(one.ports, clients, count, 1000, failed);
    Services second;
    if (!second.start(1, store)) return 1;
    std::vector<int> both{one.ports[0], second.ports[0]};
    double twice = throughput(both, clients, count, 5000, failed);
    std::printf(
        "%-8s %9lld %8.1f %8.2f | %6.2f ms %6.2f ms | %7.2f ms %7.2f ms | %6.2f ms %6.2f ms | %12.0f %12.0f %6.2f\n",
        kind, size, seedS, startS, percentile(stores, 0.5), percentile(stores, 0.99), percentile(submits, 0.5),
        percentile(submits, 0.99), percentile(tops, 0.5), percentile(tops, 0.99), single, twice, twice / single);
    std::fflush(stdout);
  }
  if (failed) std::printf("%-8s %d requests failed\n", kind, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind, sizesText;
  int clients = 0, rounds = 3, samples = 400, count = 4000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--store") kind = argv[i + 1];
    else if (flag == "--burst") clients = std::atoi(argv[i + 1]);
    else if (flag == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (flag == "--growth") sizesText = argv[i + 1];
    else if (flag == "--samples") samples = std::atoi(argv[i + 1]);
    else if (flag == "--count") count = std::atoi(argv[i + 1]);
  }
  std::vector<long long> sizes;
  std::stringstream list(sizesText);
  for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoll(item.c_str()));
  if ((kind != "sqlite" && kind != "postgres") || (clients < 1 && sizes.empty()) || rounds < 1 || samples < 1 ||
      count < 1) {
    std::fprintf(stderr,
                 "usage: %s --store sqlite|postgres (--burst N [--rounds N] | --growth N,N,... [--samples N])\n",
                 argv[0]);
    return 2;
  }

  servertest::PgCluster cluster;
  std::unique_ptr<servertest::TestStore> store;
  if (const int status = servertest::openNamedStore(kind, KL_SERVER_TEST_WORK, cluster, store); status >= 0)
    return status;
  return clients > 0 ? burst(*store, kind.c_str(), clients, rounds)
                     : growth(*store, kind.c_str(), sizes, samples, count);
}
