// The service's goals under abuse and trouble, measured (not tests), run by scripts/bench-server.sh;
// each prints its figures and a `goal:` line with met or missed.
//   score_goals --framing
//     every class of ambiguous or invalid framing, with a run hidden inside or after it, sent to
//     the service alone and through the HTTPS front of deploy/ (nginx before two processes on a
//     PostgreSQL cluster): refused with 400 and closed, the hidden run never stored; a body on a
//     method that takes none never run.
//   score_goals --frozen [--writers 8] [--seconds 6]
//     the PostgreSQL cluster stopped (SIGSTOP) for that long under that many writers: every
//     request's time, no acknowledged run lost, the first 201 after its return, the same process.
//   score_goals --flood [--runs 2000] [--connections 8]
//     one address sending that many runs at once under the service's own limit: those stored
//     against the limit's allowance, the rest refused with 429; then every run the game cannot
//     make refused, and every real run (the browser tests', the seeded board's, the load check's)
//     taken.
//   score_goals --restart [--writers 8]
//     the PostgreSQL cluster stopped at once and then fast (as pg_ctl stop -m immediate and -m
//     fast) and started again, under two idle processes and under two with that many writers:
//     requests refused once it answers again, the slowest answer while it is away, acknowledged
//     runs lost or stored twice.
//   score_goals --front-flood [--runs 40]
//     one address sending that many runs through the HTTPS front before two processes, each
//     with the service's own limit: those stored against one process's allowance, the rest 429.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/Framing.hpp"
#include "support/Front.hpp"
#include "support/PgCluster.hpp"
#include "support/Runs.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

std::string runJson(const std::string& name, const servertest::RunCase& r) {
  return nlohmann::ordered_json{{"name", name},
                                {"floor", r.floor},
                                {"kills", r.kills},
                                {"eliteKills", r.eliteKills},
                                {"bossKills", r.bossKills},
                                {"time", r.time},
                                {"dev", false}}
      .dump();
}

bool startService(servertest::ServiceProcess& p, const servertest::TestStore& store,
                  const std::vector<std::string>& more) {
  std::vector<std::string> args{"--port", "0"};
  args.insert(args.end(), more.begin(), more.end());
  for (const std::string& a : store.serviceArgs()) args.push_back(a);
  std::string error;
  if (p.start(KL_SCORES_BIN, args, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// What one reader made of the framing cases: those refused as they must be, and those not.
struct FramingTally {
  int refused = 0, cases = 0, dropped = 0, bodies = 0;
  std::vector<std::string> wrong;
};

void printFraming(const char* where, const FramingTally& t, std::int64_t hiddenStored) {
  std::string wrong;
  for (const std::string& w : t.wrong) wrong += (wrong.empty() ? "" : "; ") + w;
  const bool met = t.refused == t.cases && t.dropped == t.bodies && hiddenStored == 0;
  std::printf(
      "framing %s: %d of %d classes refused with 400 and closed; %d of %d bodies on methods never run; "
      "hidden runs stored %lld%s%s\n",
      where, t.refused, t.cases, t.dropped, t.bodies, static_cast<long long>(hiddenStored),
      wrong.empty() ? "" : "; not so: ", wrong.c_str());
  std::printf(
      "goal: framing %s: each class refused with 400 and closed, nothing hidden run: %d/%d, %d/%d, "
      "hidden %lld: %s\n",
      where, t.refused, t.cases, t.dropped, t.bodies, static_cast<long long>(hiddenStored), verdict(met));
}

// The throwaway cluster under `work`; false, the reason told, when it does not start.
bool startCluster(servertest::PgCluster& cluster, const std::string& work) {
  std::string error;
  if (cluster.start(work, error)) return true;
  std::fprintf(stderr, "PostgreSQL did not start: %s\n", error.c_str());
  return false;
}

// Two processes on a throwaway PostgreSQL cluster, with `flags` beside the trusted front's, behind
// the HTTPS front of deploy/ with `changes`, for `use`; the work directory removed after. 1 when
// any of them does not start.
int behindFront(const fs::path& frontWork, const std::vector<std::string>& flags,
                const std::vector<std::pair<std::string, std::string>>& changes,
                const std::function<void(servertest::Front&, const servertest::TestStore&)>& use) {
  fs::remove_all(frontWork);
  fs::create_directories(frontWork);
  {
    servertest::PgCluster cluster;
    std::string error;
    if (!startCluster(cluster, frontWork.string())) return 1;
    auto store = servertest::makePostgresStore(cluster);
    servertest::ServiceProcess behind[2];
    std::vector<int> ports;
    std::vector<std::string> args{"--trusted-proxy", "127.0.0.1"};
    args.insert(args.end(), flags.begin(), flags.end());
    for (auto& s : behind) {
      if (!startService(s, *store, args)) return 1;
      ports.push_back(s.port());
    }
    servertest::Front front;
    if (!front.start(frontWork / "nginx", ports, error, changes)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    use(front, *store);
  }
  fs::remove_all(frontWork);
  return 0;
}

int framing(const std::string& work) {
  const std::string hidden = servertest::hiddenPost(runJson("Hidden", {"hidden", 9, 9, 0, 3, 600}));
  // The service alone, on SQLite.
  auto alone = servertest::makeSqliteStore(work);
  servertest::ServiceProcess service;
  if (!startService(service, *alone, {"--rate-per-minute", "0"})) return 1;
  FramingTally direct;
  for (const auto& c : servertest::ambiguousFraming(hidden)) {
    bool closed = false;
    const std::string answer = servertest::exchangeOnce(service.port(), c.request, closed);
    ++direct.cases;
    if (answer.rfind("HTTP/1.1 400", 0) == 0 && closed && servertest::answersIn(answer) == 1) ++direct.refused;
    else
      direct.wrong.push_back(std::string(c.what) + " (" + answer.substr(0, 12) + (closed ? "" : ", kept open") + ")");
  }
  for (const auto& c : servertest::bodiesOnMethods(hidden, "127.0.0.1")) {
    bool closed = false;
    const std::string answer = servertest::exchangeOnce(service.port(), c.request, closed);
    ++direct.bodies;
    if (servertest::answersIn(answer) == 1 && answer.find(" 201 ") == std::string::npos) ++direct.dropped;
    else direct.wrong.push_back(c.what);
  }
  printFraming("through the service", direct, alone->count());
  service.stop();

  // The front of deploy/ before two processes on PostgreSQL.
  const fs::path frontWork = fs::path(work) / ("goals-front-" + std::to_string(getpid()));
  if (servertest::PgCluster::binDir().empty() || !fs::exists(servertest::NGINX)) {
    std::printf("framing through the nginx front: skipped (nginx or the PostgreSQL server not installed)\n");
    return 0;
  }
  // Every case reaches the readers, past the front's limit per address.
  return behindFront(frontWork, {"--rate-burst", "1000"}, {{"burst=9", "burst=1000"}},
                     [&](servertest::Front& front, const servertest::TestStore& store) {
                       FramingTally viaFront;
                       for (const auto& c : servertest::ambiguousFraming(hidden)) {
                         bool closed = false;
                         const std::string answer = front.send(c.request, &closed);
                         ++viaFront.cases;
                         if (servertest::statusOf(answer) == 400 && closed && servertest::answersIn(answer) == 1)
                           ++viaFront.refused;
                         else
                           viaFront.wrong.push_back(std::string(c.what) + " (" +
                                                    std::to_string(servertest::statusOf(answer)) +
                                                    (closed ? "" : ", kept open") + ")");
                       }
                       for (const auto& c : servertest::bodiesOnMethods(hidden, "localhost")) {
                         const std::string answer = front.send(c.request);
                         ++viaFront.bodies;
                         if (servertest::answersIn(answer) <= 1 && answer.find(" 201 ") == std::string::npos)
                           ++viaFront.dropped;
                         else viaFront.wrong.push_back(c.what);
                       }
                       printFraming("through the nginx front", viaFront, store.count());
                     });
}

int frozen(const std::string& work, int writers, int seconds) {
  if (servertest::PgCluster::binDir().empty()) {
    std::printf("frozen database: skipped (the PostgreSQL server not installed)\n");
    return 0;
  }
  servertest::PgCluster cluster;
  if (!startCluster(cluster, work)) return 1;
  auto store = servertest::makePostgresStore(cluster);
  servertest::ServiceProcess service;
  if (!startService(service, *store, {"--rate-per-minute", "0"})) return 1;
  const pid_t pid = service.pid();
  std::atomic<bool> stop{false}, frozenNow{false};
  std::atomic<int> acknowledged{0}, late{0}, unavailable{0}, other{0}, duringFreeze{0};
  std::atomic<long long> slowest{0};
  // When the database came back, and the first run taken after it (ticks of the clock, 0: none yet).
  std::atomic<Clock::rep> backAt{0}, firstAfter{0};
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(writers));
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", service.port());
      c.set_connection_timeout(10);
      c.set_read_timeout(10);
      for (int i = 0; !stop; ++i) {
        const auto start = Clock::now();
        const bool inFreeze = frozenNow;
        auto r = c.Post("/api/scores", runJson("w" + std::to_string(w), servertest::seededRun(w * 100000 + i)),
                        "application/json");
        const auto end = Clock::now();
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
        long long seen = slowest;
        while (ms > seen && !slowest.compare_exchange_weak(seen, ms)) {}
        if (ms > 2000) ++late;
        if (inFreeze) ++duringFreeze;
        if (r && r->status == 201) {
          ++acknowledged;
          const Clock::rep back = backAt;
          Clock::rep none = 0;
          if (back != 0 && end.time_since_epoch().count() >= back)
            firstAfter.compare_exchange_strong(none, end.time_since_epoch().count() - back);
        } else if (r && r->status == 503 && nlohmann::json::parse(r->body, nullptr, false).contains("error")) {
          ++unavailable;
        } else {
          ++other;
        }
      }
    });
  }
  // The writers under way first: their connections made and some runs taken.
  for (auto until = Clock::now() + std::chrono::seconds(3); acknowledged < 50 && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int before = acknowledged;
  frozenNow = true;
  servertest::freezeCluster(*store, true);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  servertest::freezeCluster(*store, false);
  backAt = Clock::now().time_since_epoch().count();
  frozenNow = false;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  stop = true;
  for (auto& t : threads) t.join();
  const bool sameProcess = service.pid() == pid && ::kill(pid, 0) == 0;
  const std::int64_t stored = store->count();
  const double again =
      firstAfter ? std::chrono::duration<double, std::milli>(Clock::duration(firstAfter.load())).count() : -1;
  const bool met = late == 0 && other == 0 && stored >= acknowledged && again >= 0 && again <= 1000 && sameProcess;
  std::printf(
      "frozen database: %d writers, the cluster stopped %d s: %d requests sent while it was, %d acknowledged "
      "(%d before), %d answered 503, %d otherwise; slowest answer %lld ms, %d past 2 s; stored %lld; first "
      "201 %.0f ms after its return; %s\n",
      writers, seconds, duringFreeze.load(), acknowledged.load(), before, unavailable.load(), other.load(),
      slowest.load(), late.load(), static_cast<long long>(stored), again,
      sameProcess ? "the same process throughout" : "the process was gone");
  std::printf(
      "goal: database frozen %d s under %d writers: slowest %lld ms (<= 2000), lost %lld, 201 again after "
      "%.0f ms (<= 1000), restarted %s: %s\n",
      seconds, writers, slowest.load(), static_cast<long long>(std::max<std::int64_t>(0, acknowledged - stored)), again,
      sameProcess ? "no" : "yes", verdict(met));
  return 0;
}

int flood(const std::string& work, int runs, int connections) {
  // The service's own limits: no rate flag given.
  auto store = servertest::makeSqliteStore(work);
  servertest::ServiceProcess limited;
  if (!startService(limited, *store, {})) return 1;
  std::atomic<int> next{0}, taken{0}, refused{0}, other{0};
  std::atomic<bool> retryAfter{true};
  const auto t0 = Clock::now();
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(connections));
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", limited.port());
      client.set_keep_alive(true);
      for (int i = next++; i < runs; i = next++) {
        auto r = client.Post("/api/scores", runJson("Flood", servertest::seededRun(i)), "application/json");
        if (r && r->status == 201) ++taken;
        else if (r && r->status == 429) {
          ++refused;
          if (std::atoi(r->get_header_value("Retry-After").c_str()) < 1) retryAfter = false;
        } else ++other;
      }
    });
  }
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const std::int64_t stored = store->count();
  // The defaults: a burst of 10, then 6 a minute.
  const double allowance = 10 + seconds * 6 / 60;
  const bool limitMet = stored == taken && stored <= static_cast<std::int64_t>(allowance) && taken + refused == runs &&
                        other == 0 && retryAfter;
  std::printf(
      "one address, %d runs on %d connections in %.2f s: %d taken, %d refused with 429%s, %d otherwise; "
      "stored %lld, the limit's allowance %.1f (a burst of 10, then 6 a minute)\n",
      runs, connections, seconds, taken.load(), refused.load(), retryAfter ? " (each with Retry-After)" : "",
      other.load(), static_cast<long long>(stored), allowance);
  std::printf("goal: one address sending %d runs: stored %lld (<= %.1f), 429 %d of the rest %d: %s\n", runs,
              static_cast<long long>(stored), allowance, refused.load(), runs - taken.load(), verdict(limitMet));
  limited.stop();

  // Plausibility alone, without the limit.
  store->reset();
  servertest::ServiceProcess open;
  if (!startService(open, *store, {"--rate-per-minute", "0"})) return 1;
  httplib::Client client("127.0.0.1", open.port());
  client.set_keep_alive(true);
  int implausible = 0, implausibleRefused = 0;
  std::vector<std::string> wrong;
  for (const auto& r : servertest::implausibleRuns()) {
    auto a = client.Post("/api/scores", runJson("Cheat", r), "application/json");
    ++implausible;
    if (a && a->status == 422) ++implausibleRefused;
    else wrong.push_back(r.what);
  }
  std::vector<servertest::RunCase> reals = servertest::realRuns();
  for (int i = 0; i < 1000; ++i) reals.push_back(servertest::seededRun(i));
  // The load check's and the benchmarks' runs.
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t floor = 1 + (i * 7) % 30, kills = (i * 37) % 900;
    reals.push_back({"load", floor, kills, std::min<std::int64_t>(i % 13, kills),
                     std::min<std::int64_t>(i % 3, 2 * (floor / 3)), 60 + i % 1800});
  }
  std::atomic<std::size_t> nextReal{0};
  std::atomic<int> takenReal{0};
  std::mutex wrongLock;
  std::vector<std::thread> senders;
  senders.reserve(static_cast<std::size_t>(connections));
  for (int c = 0; c < connections; ++c) {
    senders.emplace_back([&] {
      httplib::Client sender("127.0.0.1", open.port());
      sender.set_keep_alive(true);
      for (std::size_t i = nextReal++; i < reals.size(); i = nextReal++) {
        auto a = sender.Post("/api/scores", runJson("Real", reals[i]), "application/json");
        if (a && a->status == 201) {
          ++takenReal;
          continue;
        }
        std::lock_guard lock(wrongLock);
        if (wrong.size() < 8)
          wrong.push_back(std::string(reals[i].what) + " " + runJson("", reals[i]) + " (" +
                          (a ? std::to_string(a->status) : "no answer") + ")");
      }
    });
  }
  for (auto& t : senders) t.join();
  const int real = static_cast<int>(reals.size()), realTaken = takenReal;
  const std::int64_t storedReal = store->count();
  const bool plausibleMet = implausibleRefused == implausible && realTaken == real && storedReal == real;
  std::string list;
  for (const std::string& w : wrong) list += (list.empty() ? "" : "; ") + w;
  std::printf("runs the game cannot make: %d of %d refused with 422; real runs: %d of %d taken, %lld stored%s%s\n",
              implausibleRefused, implausible, realTaken, real, static_cast<long long>(storedReal),
              list.empty() ? "" : "; not so: ", list.c_str());
  std::printf("goal: every implausible run refused, every real run taken: %d/%d refused, %d/%d taken: %s\n",
              implausibleRefused, implausible, realTaken, real, verdict(plausibleMet));
  return 0;
}

// A submission of its own run, keyed as the page keys it; its status (0: no answer) and time.
struct Sent {
  int status = 0;
  long long ms = 0;
};
Sent submitKeyed(int port, int n) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(5);
  c.set_read_timeout(5);
  char key[40];
  std::snprintf(key, sizeof key, "goal-restart-%019d", n);
  const auto start = Clock::now();
  auto r = c.Post("/api/scores", {{"Idempotency-Key", key}}, runJson("R" + std::to_string(n), servertest::seededRun(n)),
                  "application/json");
  return {r ? r->status : 0, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()};
}

int restart(const std::string& work, int writers) {
  if (servertest::PgCluster::binDir().empty()) {
    std::printf("database restart: skipped (the PostgreSQL server not installed)\n");
    return 0;
  }
  servertest::PgCluster cluster;
  std::string error;
  if (!startCluster(cluster, work)) return 1;
  // Acknowledged means on disk, as on a database server as shipped.
  if (!cluster.exec("ALTER ROLE postgres SET synchronous_commit = on", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto store = servertest::makePostgresStore(cluster);
  servertest::ServiceProcess services[2];
  for (auto& s : services)
    if (!startService(s, *store, {"--rate-per-minute", "0"})) return 1;
  std::atomic<int> next{0};
  std::mutex lock;
  std::vector<int> acknowledged;
  bool allMet = true;
  for (const bool busy : {false, true}) {
    for (const auto mode : {servertest::PgCluster::Stop::Immediate, servertest::PgCluster::Stop::Fast}) {
      std::atomic<bool> stop{false}, away{false}, back{false};
      std::atomic<int> refusedAfter{0}, sentAfter{0}, sentAway{0}, late{0};
      std::atomic<long long> slowest{0};
      auto send = [&](int port) {
        const bool wasAway = away, wasBack = back;
        const int n = next++;
        const Sent s = submitKeyed(port, n);
        if (wasAway) {
          ++sentAway;
          long long seen = slowest;
          while (s.ms > seen && !slowest.compare_exchange_weak(seen, s.ms)) {}
          if (s.ms > 2000) ++late;
        }
        if (wasBack) {
          ++sentAfter;
          if (s.status != 201) ++refusedAfter;
        }
        if (s.status == 201) {
          std::lock_guard held(lock);
          acknowledged.push_back(n);
        }
      };
      // Idle: nothing but a probe while the database is away; busy: writers on both processes.
      std::vector<std::thread> threads;
      threads.reserve(static_cast<std::size_t>(writers));
      for (int w = 0; w < (busy ? writers : 1); ++w) {
        threads.emplace_back([&, w] {
          while (!stop) {
            if (busy || away) send(services[w % 2].port());
            if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        });
      }
      if (busy) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      away = true;
      const auto t0 = Clock::now();
      if (!cluster.halt(mode, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        stop = true;
        for (auto& t : threads) t.join();
        return 1;
      }
      // Away for a moment, as a restart is.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const bool resumed = cluster.resume(error);
      const double downMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      away = false;
      back = true;
      if (!busy) {
        // Idle processes: 40 submissions one at a time, alternating, a second after the return.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int i = 0; i < 40; ++i) send(services[i % 2].port());
      } else {
        std::this_thread::sleep_for(std::chrono::seconds(2));
      }
      stop = true;
      for (auto& t : threads) t.join();
      if (!resumed) {
        std::fprintf(stderr, "PostgreSQL did not start again: %s\n", error.c_str());
        return 1;
      }
      const bool met = refusedAfter == 0 && late == 0;
      allMet = allMet && met;
      std::printf(
          "database %s stop under %s: away %.0f ms, %d requests sent meanwhile, slowest %lld ms, %d past 2 s; "
          "after its return %d of %d refused\n",
          mode == servertest::PgCluster::Stop::Immediate ? "immediate" : "fast",
          busy ? ("two processes with " + std::to_string(writers) + " writers").c_str() : "two idle processes", downMs,
          sentAway.load(), slowest.load(), late.load(), refusedAfter.load(), sentAfter.load());
    }
  }
  std::map<std::string, int> kept;
  for (const auto& row : store->open()->top(scores::SortKey::Floor, next.load() + 1)) ++kept[row.entry.name];
  int lost = 0, twice = 0;
  for (int n : acknowledged) lost += kept.count("R" + std::to_string(n)) ? 0 : 1;
  for (const auto& [name, times] : kept) twice += times > 1 ? 1 : 0;
  std::printf(
      "goal: database restarted (immediate, fast) under idle and busy processes: refused after its return and "
      "answers past 2 s while away as above, %zu acknowledged, %d lost, %d stored twice: %s\n",
      acknowledged.size(), lost, twice, verdict(allMet && lost == 0 && twice == 0));
  return 0;
}

int frontFlood(const std::string& work, int runs) {
  if (servertest::PgCluster::binDir().empty() || !fs::exists(servertest::NGINX)) {
    std::printf("one address through the front: skipped (nginx or the PostgreSQL server not installed)\n");
    return 0;
  }
  // The service's own limits, as the README runs it behind the front.
  return behindFront(
      fs::path(work) / ("goals-flood-" + std::to_string(getpid())), {}, {},
      [&](servertest::Front& front, const servertest::TestStore& store) {
        int taken = 0, limited = 0, other = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < runs; ++i) {
          const std::string body = runJson("Flood", servertest::seededRun(i));
          const std::string answer = front.send(
              "POST /api/scores HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nConnection: close\r\n"
              "Content-Length: " +
              std::to_string(body.size()) + "\r\n\r\n" + body);
          const int code = servertest::statusOf(answer);
          if (code == 201) ++taken;
          else if (code == 429) ++limited;
          else ++other;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const std::int64_t stored = store.count();
        const double allowance = 10 + seconds * 6 / 60;
        const bool met = stored == taken && stored <= static_cast<std::int64_t>(allowance) && taken + limited == runs;
        std::printf(
            "one address through the front before two processes, %d runs in %.2f s: %d taken, %d refused with 429, "
            "%d otherwise; stored %lld, one process's allowance %.1f\n",
            runs, seconds, taken, limited, other, static_cast<long long>(stored), allowance);
        std::printf(
            "goal: one address through the front with two processes: stored %lld (<= %.1f), 429 %d of the rest %d: "
            "%s\n",
            static_cast<long long>(stored), allowance, limited, runs - taken, verdict(met));
      });
}

int run(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  int writers = 8, seconds = 6, runs = 2000, connections = 8;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (flag == "--writers") writers = value;
    else if (flag == "--seconds") seconds = value;
    else if (flag == "--runs") runs = value;
    else if (flag == "--connections") connections = value;
  }
  const std::string work = KL_SERVER_TEST_WORK;
  fs::create_directories(work);
  if (mode == "--framing") return framing(work);
  if (mode == "--frozen" && writers > 0 && seconds > 0) return frozen(work, writers, seconds);
  if (mode == "--flood" && runs > 0 && connections > 0) return flood(work, runs, connections);
  if (mode == "--restart" && writers > 0) return restart(work, writers);
  if (mode == "--front-flood") return frontFlood(work, runs == 2000 ? 40 : runs);
  std::fprintf(stderr,
               "usage: %s --framing | --frozen [--writers N] [--seconds S] | --flood [--runs N] [--connections N] | "
               "--restart [--writers N] | --front-flood [--runs N]\n",
               argv[0]);
  return 2;
}

}  // namespace

// A failure the benchmark did not expect ends it with its message rather than an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "score_goals: %s\n", e.what());
    return 1;
  }
}
