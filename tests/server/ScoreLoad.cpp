// Load check of the score service (a benchmark, not a test): submissions, then top-list reads,
// from many clients at once over loopback; prints throughput and latency and fails when a
// submission is lost (the rows in the database must equal the accepted submissions).
//   score_load --store sqlite|postgres [--count 5000] [--clients 16] [--services 1]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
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

// Filled once the client threads are joined. The latencies are grouped by client rather than in
// order of time, and include those of failed requests.
struct PhaseResult {
  double seconds = 0;
  std::vector<double> latenciesMs;
  int failures = 0;
};

// Takes the nearest measured value, without interpolating: 5000 latencies at p 0.99 give 4949.01 +
// 0.5, cut to index 4949. The vector is a copy because sorting reorders it.
double percentile(std::vector<double> v, double p) {
  // With no values, size() - 1 below would wrap around to a huge index.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): p is a fraction, never negative
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The rate counts failed requests too, since each one leaves a latency.
void report(const char* store, const char* phase, int services, int clients, const PhaseResult& r) {
  std::size_t n = r.latenciesMs.size();
  std::printf(
      "%-10s %-8s services %d clients %2d: %5zu requests in %6.3f s = %8.0f req/s, p50 %6.2f ms, p99 %6.2f ms, "
      "max %6.2f ms, failed %d\n",
      store, phase, services, clients, n, r.seconds, r.seconds > 0 ? static_cast<double>(n) / r.seconds : 0,
      percentile(r.latenciesMs, 0.5), percentile(r.latenciesMs, 0.99), percentile(r.latenciesMs, 1.0), r.failures);
}

// Runs `count` requests split over `clients` threads, each with its own kept-alive connection.
template <typename Request>
PhaseResult runPhase(int count, int clients, const std::vector<int>& ports, Request request) {
  PhaseResult result;
  // One list per client lets the threads record without a lock; the outer vector keeps its size
  // while they run.
  std::vector<std::vector<double>> perClient(static_cast<std::size_t>(clients));
  std::atomic<int> next{0}, failures{0};
  auto start = Clock::now();
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(clients));
  for (int c = 0; c < clients; ++c) {
    // The client number is captured by value because the loop goes on changing it; what is
    // captured by reference outlives the threads, which are joined below.
    threads.emplace_back([&, c] {
      // A client stays with one service for the whole phase: 16 clients over 2 ports make 8 each.
      httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      // Each index is claimed by exactly one thread, so a faster client simply takes more of them.
      for (int i = next++; i < count; i = next++) {
        auto t0 = Clock::now();
        bool ok = request(client, i);
        perClient[static_cast<std::size_t>(c)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok) ++failures;
      }
    });
  }
  // The lists may be merged only after every thread has ended.
  for (auto& t : threads) t.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& v : perClient) result.latenciesMs.insert(result.latenciesMs.end(), v.begin(), v.end());
  result.failures = failures;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string storeKind;
  int count = 5000, clients = 16, services = 1;
  // Flags come in pairs with their values, so a last flag without one is not read.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--store") storeKind = argv[i + 1];
    else if (flag == "--count") count = std::atoi(argv[i + 1]);
    else if (flag == "--clients") clients = std::atoi(argv[i + 1]);
    else if (flag == "--services") services = std::atoi(argv[i + 1]);
  }
  // atoi gives 0 for text that is no number, which is refused here as well.
  if ((storeKind != "sqlite" && storeKind != "postgres") || count < 1 || clients < 1 || services < 1) {
    std::fprintf(stderr, "usage: %s --store sqlite|postgres [--count N] [--clients N] [--services N]\n", argv[0]);
    return 2;
  }

  // Declared before the store and the processes, so it is destroyed after both.
  servertest::PgCluster cluster;
  std::unique_ptr<servertest::TestStore> store;
  // A status of 0 or more ends the program with that exit code; a negative one means carry on.
  if (const int status = servertest::openNamedStore(storeKind, KL_SERVER_TEST_WORK, cluster, store); status >= 0)
    return status;

  std::vector<std::unique_ptr<servertest::ServiceProcess>> running;
  std::vector<int> ports;
  for (int s = 0; s < services; ++s) {
    // Port 0 leaves the choice of a free port to the system; the real one is read back after the
    // start.
    std::vector<std::string> args{"--port", "0", "--workers", std::to_string(clients), "--rate-per-minute", "0"};
    for (const std::string& a : store->serviceArgs()) args.push_back(a);
    auto p = std::make_unique<servertest::ServiceProcess>();
    std::string error;
    if (!p->start(KL_SCORES_BIN, args, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    ports.push_back(p->port());
    running.push_back(std::move(p));
  }

  // Each submission writes only its own slot, so no lock is needed; a failed one leaves its 0.
  std::vector<std::int64_t> totals(static_cast<std::size_t>(count), 0);
  PhaseResult submit = runPhase(count, clients, ports, [&](httplib::Client& client, int i) {
    // The caps keep each run consistent: i = 73 has 1 kill, so its 8 elite kills become 1, and i =
    // 1 is on floor 2, where 2 * (2 / 3) allows no boss kill.
    nlohmann::ordered_json body{{"name", "load" + std::to_string(i % 1000)},
                                {"floor", 1 + i % 40},
                                {"kills", (i * 37) % 900},
                                {"eliteKills", std::min(i % 13, (i * 37) % 900)},
                                {"bossKills", std::min(i % 3, 2 * ((1 + i % 40) / 3))},
                                {"time", 60 + i % 1800},
                                {"dev", false}};
    auto r = client.Post("/api/scores", body.dump(), "application/json");
    if (!r || r->status != 201) return false;
    // Parsing without exceptions turns a malformed body into a non-object, counted as a failure
    // instead of ending the thread with a throw.
    auto answer = nlohmann::json::parse(r->body, nullptr, false);
    if (!answer.is_object() || !answer["total"].is_number_integer()) return false;
    totals[static_cast<std::size_t>(i)] = answer["total"].get<std::int64_t>();
    return true;
  });
  const char* sorts[] = {"floor", "kills", "eliteKills"};
  // Starts after all submissions are answered, so the reads meet the full board.
  PhaseResult read = runPhase(count, clients, ports, [&](httplib::Client& client, int i) {
    auto r = client.Get((std::string("/api/scores?sort=") + sorts[i % 3] + "&limit=8").c_str());
    return r && r->status == 200 && r->body.size() > 20;
  });
  // The services are stopped before the rows are counted.
  for (auto& p : running) p->stop();

  report(storeKind.c_str(), "submit", services, clients, submit);
  report(storeKind.c_str(), "top", services, clients, read);

  std::int64_t accepted = count - submit.failures;
  std::int64_t stored = store->count();
  std::set<std::int64_t> distinct(totals.begin(), totals.end());
  // Removes the mark of failed submissions, which is no real total.
  distinct.erase(0);
  // As many distinct totals as accepted runs, the largest equal to that number, means 1 to N
  // without gap or repeat; this relies on a store that began empty. A run stored without a good
  // answer shows as a mismatch too.
  bool complete = stored == accepted && static_cast<std::int64_t>(distinct.size()) == accepted &&
                  (distinct.empty() || *distinct.rbegin() == accepted);
  std::printf("%-10s accepted %lld, stored %lld, distinct totals %zu: %s\n", storeKind.c_str(),
              static_cast<long long>(accepted), static_cast<long long>(stored), distinct.size(),
              complete ? "nothing lost" : "MISMATCH");
  // Failed requests in either phase also give 1, even when the rows add up.
  return complete && submit.failures == 0 && read.failures == 0 ? 0 : 1;
}
