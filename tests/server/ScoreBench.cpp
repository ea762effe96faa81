// Benchmarks of the score service (not tests), run by scripts/bench-server.sh:
//   score_bench --store sqlite|postgres --burst 256 [--rounds 3]
//     that many clients connect at the same moment, each submits a run and then asks for the
//     top list on its connection; every request's time from the common start (the first one
//     includes connecting), the failed ones, and those over one second.
//   score_bench --store sqlite|postgres --slow 256 [--samples 400]
//     that many connections hold unfinished headers (each opened again when the service closes
//     it) while one client submits runs one after another, each on a new connection, as the
//     page does; the submissions' times, the failed ones and whether every one was stored.
//   score_bench --store sqlite|postgres --growth 10000,100000,1000000 [--samples 400]
//               [--count 4000] [--clients 64] [--repeat 1] [--service-cores 'LIST LIST']
//     for each size, a board seeded with that many runs: the store's own submissions with their
//     rank (no HTTP), one client's submissions and top lists one after another over HTTP, then
//     the submission throughput of `clients` kept-alive connections (`count` submissions, driven
//     by KL_BENCH_CLIENT_THREADS threads, 4) on one service process and on two (each on its own
//     processors when given, as on machines of their own, and then with the clients doubled
//     from `clients` until the one process saturates its processor, those clients offered to
//     each of the two; `repeat` pairs of the two in
//     turn, their medians), each role's busy processors, and the processor time each submission
//     took in the clients, the services and the database.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): p is a fraction, never negative
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The middle value, or the mean of the two middle ones: of a few pairs, none is favoured.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Processor seconds a process and its reaped children used so far.
double cpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; fields >> w;) f.push_back(w);
  // After the name: state is field 3, utime 14, stime 15, cutime 16, cstime 17.
  if (f.size() < 15) return 0;
  double ticks = 0;
  for (int i = 11; i <= 14; ++i) ticks += std::atof(f[static_cast<std::size_t>(i)].c_str());
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The machine's load over the last minute, as the kernel averages it.
std::string machineLoad() {
  std::ifstream file("/proc/loadavg");
  std::string oneMinute;
  file >> oneMinute;
  return oneMinute;
}

// Busy and total ticks of each processor so far, from /proc/stat.
std::vector<std::pair<double, double>> processorTicks() {
  std::ifstream stat("/proc/stat");
  std::vector<std::pair<double, double>> out;
  for (std::string line; std::getline(stat, line);) {
    if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || !std::isdigit(static_cast<unsigned char>(line[3])))
      continue;
    std::istringstream fields(line.substr(line.find(' ')));
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    fields >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    const double busy = user + nice + system + irq + softirq + steal;
    out.emplace_back(busy, busy + idle + iowait);
  }
  return out;
}

// How many of the processors of `list` (a taskset list: "7", "2,3", "4-7") were busy between
// two readings, whoever kept them so.
double processorsBusy(const std::string& list, const std::vector<std::pair<double, double>>& before,
                      const std::vector<std::pair<double, double>>& after) {
  double busy = 0;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    const std::size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int cpu = first; cpu <= last; ++cpu) {
      const auto i = static_cast<std::size_t>(cpu);
      if (cpu < 0 || i >= before.size() || i >= after.size()) continue;
      const double total = after[i].second - before[i].second;
      if (total > 0) busy += (after[i].first - before[i].first) / total;
    }
  }
  return busy;
}

// Processor time of the clients (this process), the service processes and the database server.
struct Cpu {
  double clients = 0, services = 0, database = 0;
  static Cpu now(const std::vector<int>& services, const std::vector<int>& database) {
    Cpu c;
    c.clients = ownCpuSeconds();
    for (int pid : services) c.services += cpuSeconds(pid);
    for (int pid : database) c.database += cpuSeconds(pid);
    return c;
  }
};

std::string runBody(int i) {
  nlohmann::ordered_json body{{"name", "bench" + std::to_string(i % 100)},
                              {"floor", 1 + (i * 7) % 30},
                              {"kills", (i * 37) % 900},
                              {"eliteKills", std::min(i % 13, (i * 37) % 900)},
                              {"bossKills", std::min(i % 3, 2 * ((1 + (i * 7) % 30) / 3))},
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
  std::vector<int> pids() const {
    std::vector<int> out;
    for (const auto& p : running) out.push_back(p->pid());
    return out;
  }
  // `cores`, when given, is the processors the service may use (a taskset list).
  bool start(int count, const servertest::TestStore& store, const std::string& cores = "") {
    for (int s = 0; s < count; ++s) {
      std::vector<std::string> args{"--port", "0", "--rate-per-minute", "0"};
      for (const std::string& a : store.serviceArgs()) args.push_back(a);
      // KL_SCORES_ARGS adds the service's own settings, to compare them.
      if (const char* extra = std::getenv("KL_SCORES_ARGS")) {
        std::stringstream words(extra);
        for (std::string w; words >> w;) args.push_back(w);
      }
      auto p = std::make_unique<servertest::ServiceProcess>();
      std::string error;
      std::string program = KL_SCORES_BIN;
      if (!cores.empty()) {
        args.insert(args.begin(), {"-c", cores, program});
        program = "/usr/bin/taskset";
      }
      // KL_SCORES_NICE gives the service processes that scheduling priority (below 0 needs
      // root), so that on a machine busy with other work they still have their processors.
      if (const char* nice = std::getenv("KL_SCORES_NICE")) {
        args.insert(args.begin(), {"-n", nice, program});
        program = "/usr/bin/nice";
      }
      if (!p->start(program, args, error)) {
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
    threads.reserve(static_cast<std::size_t>(clients));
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
  std::printf("goal: %s a burst of %d clients fails none: failed %d: %s\n", kind, clients, failed,
              failed == 0 ? "met" : "MISSED");
  return failed == 0 ? 0 : 1;
}

// A loopback connection to the service whose small writes leave at once; -1 when it cannot connect.
int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The slow kinds: what each sends at first, then trickles a byte at a time ('a' each; none for
// the client waiting for its 100 Continue).
struct SlowKind {
  const char* name;
  const char* start;
  bool trickles;
};
const SlowKind SLOW_KINDS[] = {
    {"unfinished headers",
     "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nX-Slow: ", true},
    {"trickled chunked body",
     "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nTransfer-Encoding: "
     "chunked\r\n\r\nfff\r\n",
     true},
    {"trickled large length",
     "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
     "1000000\r\n\r\n",
     true},
    {"100-continue, no body",
     "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nExpect: "
     "100-continue\r\nContent-Length: 90\r\n\r\n",
     false},
};

// A connection that sends the start of a slow request and nothing more, until the service closes it.
int holdUnfinished(int port, const SlowKind& slowKind) {
  const std::string start = slowKind.start;
  int fd = connectTo(port);
  if (fd >= 0 && ::send(fd, start.data(), start.size(), MSG_NOSIGNAL) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int slowClients(servertest::TestStore& store, const char* kind, int holders, int samples, const SlowKind& slowKind) {
  store.reset();
  store.seed(1000);
  Services services;
  if (!services.start(1, store)) return 1;
  const int port = services.ports[0];
  std::atomic<bool> done{false};
  std::atomic<int> reopened{0};
  // One thread keeps every unfinished connection open, opening each again when it is closed.
  std::thread holder([&] {
    std::vector<pollfd> held;
    held.reserve(static_cast<std::size_t>(holders));
    for (int i = 0; i < holders; ++i) held.push_back({holdUnfinished(port, slowKind), POLLIN, 0});
    auto nextByte = Clock::now() + std::chrono::milliseconds(500);
    while (!done) {
      ::poll(held.data(), held.size(), 50);
      const bool trickle = slowKind.trickles && Clock::now() >= nextByte;
      if (trickle) nextByte += std::chrono::milliseconds(500);
      for (pollfd& p : held) {
        if (p.fd >= 0 && trickle && !p.revents) ::send(p.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (p.fd >= 0 && !p.revents) continue;
        if (p.fd >= 0) ::close(p.fd), ++reopened;
        p = {holdUnfinished(port, slowKind), POLLIN, 0};
      }
    }
    for (pollfd& p : held)
      if (p.fd >= 0) ::close(p.fd);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<double> latencies;
  int failed = 0;
  auto t0 = Clock::now();
  for (int i = 0; i < samples; ++i) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(30);
    client.set_read_timeout(30);
    auto t = Clock::now();
    if (!submitted(client.Post("/api/scores", runBody(i), "application/json"))) ++failed;
    latencies.push_back(msSince(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  double seconds = msSince(t0) / 1000;
  done = true;
  holder.join();
  const std::int64_t stored = store.count() - 1000;
  const bool complete = stored == samples - failed;
  const double p99 = percentile(latencies, 0.99), worst = percentile(latencies, 1.0);
  const bool met = complete && failed == 0 && p99 <= 250 && worst <= 1000;
  std::printf(
      "%-8s slow clients: %d %s held (%d closed by the service and opened again in %.1f s); %d "
      "submissions: p50 %6.1f ms, p99 %6.1f ms, max %6.1f ms, failed %d, stored %lld: %s; goal p99 <= 250 ms, "
      "none past 1 s, nothing lost: %s\n",
      kind, holders, slowKind.name, reopened.load(), seconds, samples, percentile(latencies, 0.5), p99, worst, failed,
      static_cast<long long>(stored), complete ? "nothing lost" : "MISMATCH", met ? "met" : "NOT MET");
  std::printf(
      "goal: %s %d connections of %s beside a submission every 100 ms: p99 %.1f ms (<= 250), max %.1f ms "
      "(<= 1000), lost %lld: %s\n",
      kind, holders, slowKind.name, p99, worst, static_cast<long long>(samples - failed - stored),
      met ? "met" : "MISSED");
  return failed == 0 && complete ? 0 : 1;
}

// One client connection of the throughput measure, kept alive across its submissions.
struct LeanConnection {
  int fd = -1, port = 0;
  std::string in;
  bool waiting = false;  // a request is out and its answer not all in
};

// The length of the first whole answer in `in` and whether it is a 201 that keeps the
// connection open; 0 while it is not all in.
std::size_t wholeAnswer(const std::string& in, bool& created, bool& closing) {
  const std::size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  std::string head = in.substr(0, end);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = head.find("\r\ncontent-length:");
  const std::size_t length = at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
  if (in.size() < end + 4 + length) return 0;
  created = head.compare(0, 12, "http/1.1 201") == 0;
  closing = head.find("\r\nconnection: close") != std::string::npos;
  return end + 4 + length;
}

// Submissions from `clients` kept-alive connections; submissions a second. A few threads drive
// every connection at once (epoll), each request's bytes are made before the clock starts and
// an answer is read no further than its status and length, so that the clients take a small
// share of the processors beside the service they load. `seconds`, when given, receives the
// wall time it took.
double throughput(const std::vector<int>& ports, int clients, int count, int offset, int& failed,
                  double* seconds = nullptr) {
  std::vector<std::string> requests;
  requests.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string body = runBody(offset + i);
    requests.push_back(
        "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  // KL_BENCH_CLIENT_THREADS: the clients' threads (4).
  const char* threadsText = std::getenv("KL_BENCH_CLIENT_THREADS");
  const int threadCount = std::clamp(threadsText ? std::atoi(threadsText) : 4, 1, clients);
  std::atomic<int> next{0}, failures{0};
  auto t0 = Clock::now();
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(threadCount));
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      std::vector<LeanConnection> mine;
      for (int c = t; c < clients; c += threadCount)
        mine.push_back({-1, ports[static_cast<std::size_t>(c) % ports.size()], {}, false});
      const int poller = ::epoll_create1(EPOLL_CLOEXEC);
      auto open = [&](LeanConnection& c) {
        c.fd = connectTo(c.port);
        c.in.clear();
        if (c.fd < 0) return false;
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = &c;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, c.fd, &e);
        return true;
      };
      auto shut = [&](LeanConnection& c) {
        if (c.fd >= 0) ::close(c.fd);  // closing leaves its epoll set too
        c.fd = -1;
      };
      // Sends the next submission on `c`, opening it again when the service has closed it.
      auto sendNext = [&](LeanConnection& c) {
        for (int i = next++; i < count; i = next++) {
          const std::string& r = requests[static_cast<std::size_t>(i)];
          if ((c.fd >= 0 || open(c)) &&
              ::send(c.fd, r.data(), r.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(r.size())) {
            c.waiting = true;
            return true;
          }
          ++failures;
          shut(c);
        }
        c.waiting = false;
        shut(c);
        return false;
      };
      int busy = 0;
      for (auto& c : mine) busy += sendNext(c) ? 1 : 0;
      std::vector<epoll_event> events(256);
      char buf[16 * 1024];
      while (busy > 0) {
        int n = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 30 * 1000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // nothing answered for half a minute: the rest are failures
        for (int e = 0; e < n; ++e) {
          auto& c = *static_cast<LeanConnection*>(events[static_cast<std::size_t>(e)].data.ptr);
          if (c.fd < 0 || !c.waiting) continue;
          ssize_t got = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
          if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          bool created = false, closing = false;
          std::size_t used = 0;
          if (got > 0) {
            c.in.append(buf, static_cast<std::size_t>(got));
            used = wholeAnswer(c.in, created, closing);
            if (used == 0) continue;
            c.in.erase(0, used);
          }
          if (!created) ++failures;
          if (got <= 0 || closing) shut(c);
          if (!sendNext(c)) --busy;
        }
      }
      for (auto& c : mine) {
        if (c.waiting) ++failures;
        shut(c);
      }
      ::close(poller);
    });
  }
  for (auto& t : threads) t.join();
  failures += std::max(0, count - next.load());
  failed += failures;
  const double took = std::chrono::duration<double>(Clock::now() - t0).count();
  if (seconds) *seconds = took;
  return count / took;
}

struct GrowthSettings {
  std::vector<long long> sizes;
  int samples = 400, count = 4000, clients = 64, repeat = 1;
  // With the services pinned: clients are doubled from `clients` until the one process
  // saturates its processor (or its throughput stops rising), and that number is used.
  int mostClients = 1024;
  // Processors of the first and the second service process (taskset lists), empty for any.
  std::string cores[2];
};

int growth(servertest::TestStore& store, const char* kind, const GrowthSettings& settings) {
  std::printf("%-8s %9s %8s %8s | %9s %9s | %10s %10s | %9s %9s | %12s %12s %6s\n", kind, "runs", "seed s", "start s",
              "store p50", "store p99", "submit p50", "submit p99", "top p50", "top p99", "1 service/s", "2 services/s",
              "ratio");
  int failed = 0;
  std::vector<std::string> cpuLines;
  for (long long size : settings.sizes) {
    store.reset();
    auto t0 = Clock::now();
    store.seed(size);
    double seedS = msSince(t0) / 1000;
    // The store's own cost of a submission with its rank, without the HTTP around it.
    std::vector<double> stores;
    {
      auto direct = store.open();
      for (int i = 0; i < settings.samples + 20; ++i) {
        auto t = Clock::now();
        nlohmann::json body = nlohmann::json::parse(runBody(i));
        direct->add({body["name"], body["floor"], body["kills"], body["eliteKills"], body["bossKills"], body["time"]},
                    1'800'000'000'000 + i);
        if (i >= 20) stores.push_back(msSince(t));
      }
    }
    t0 = Clock::now();
    Services one;
    if (!one.start(1, store, settings.cores[0])) return 1;
    double startS = msSince(t0) / 1000;
    std::vector<double> submits, tops;
    {
      httplib::Client client("127.0.0.1", one.ports[0]);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      for (int i = 0; i < settings.samples + 20; ++i) {
        auto t = Clock::now();
        if (!submitted(client.Post("/api/scores", runBody(i), "application/json"))) ++failed;
        if (i >= 20) submits.push_back(msSince(t));  // the first ones warm the caches
      }
      for (int i = 0; i < settings.samples + 20; ++i) {
        static const char* const SORTS[] = {"floor", "kills", "eliteKills"};
        auto t = Clock::now();
        if (!listed(client.Get((std::string("/api/scores?limit=8&sort=") + SORTS[i % 3]).c_str()))) ++failed;
        if (i >= 20) tops.push_back(msSince(t));
      }
    }
    // Processor time per submission of each part, in microseconds.
    auto cpuLine = [&](const char* what, const Cpu& a, const Cpu& b) {
      double n = static_cast<double>(settings.count) * settings.repeat;
      char line[200];
      std::snprintf(line, sizeof line, "%s clients %4.0f, service %4.0f, database %4.0f", what,
                    (b.clients - a.clients) / n * 1e6, (b.services - a.services) / n * 1e6,
                    (b.database - a.database) / n * 1e6);
      return std::string(line);
    };
    Services second;
    if (!second.start(1, store, settings.cores[1])) return 1;
    std::vector<int> both{one.ports[0], second.ports[0]}, bothPids{one.pids()[0], second.pids()[0]};
    auto database = store.serverProcesses();
    // One process, then both, in turn (`repeat` pairs, each under the machine's load of its
    // moment); the medians, and each pair's ratio when there are several.
    std::vector<double> singles, twices, ratios;
    Cpu c0, c1, c2, c3;
    auto add = [](Cpu& sum, const Cpu& a, const Cpu& b) {
      sum.clients += b.clients - a.clients;
      sum.services += b.services - a.services;
      sum.database += b.database - a.database;
    };
    // Busy processors of each role while the clients submit: processor seconds over wall seconds.
    struct Busy {
      double clients = 0, services = 0, database = 0, seconds = 0;
      void add(const Cpu& a, const Cpu& b, double wall) {
        clients += b.clients - a.clients;
        services += b.services - a.services;
        database += b.database - a.database;
        seconds += wall;
      }
      std::string text() const {
        char line[160];
        std::snprintf(line, sizeof line, "clients %.2f, services %.2f, database %.2f", clients / seconds,
                      services / seconds, database / seconds);
        return line;
      }
    };
    int clients = settings.clients;
    const bool pinned = !settings.cores[0].empty();
    if (pinned) {
      // Raise the clients until the one process's processor is saturated.
      double best = 0;
      for (int n = settings.clients; n <= settings.mostClients; n *= 2) {
        double wall = 0;
        Cpu a = Cpu::now(one.pids(), database);
        auto ticks = processorTicks();
        double rate = throughput(one.ports, n, settings.count, 500000 + n, failed, &wall);
        Cpu b = Cpu::now(one.pids(), database);
        double busy = (b.services - a.services) / wall;
        // Its processor busy with other work too tells that the measure was not the process's alone.
        std::printf(
            "%-8s %9lld   %4d clients: %6.0f submissions/s, the service process busy %.2f cores (its processors "
            "%s busy %.2f in all; clients %.2f, database %.2f)\n",
            kind, size, n, rate, busy, settings.cores[0].c_str(),
            processorsBusy(settings.cores[0], ticks, processorTicks()), (b.clients - a.clients) / wall,
            (b.database - a.database) / wall);
        clients = n;
        if (busy >= 0.9 || rate < best * 1.05) break;
        best = std::max(best, rate);
      }
    }
    // Pinned, each process stands for a machine of its own and is offered what saturated the one:
    // the same clients each. Split between them, each would batch fewer runs a transaction and
    // the ratio would measure the smaller batches, not the second process.
    const int bothClients = pinned ? 2 * clients : clients;
    Busy busyOne, busyBoth;
    for (int r = 0; r < settings.repeat; ++r) {
      int offset = 1000 + r * 2 * settings.count;
      double wall = 0;
      Cpu a = Cpu::now(one.pids(), database);
      singles.push_back(throughput(one.ports, clients, settings.count, offset, failed, &wall));
      Cpu b = Cpu::now(one.pids(), database);
      add(c1, a, b);
      busyOne.add(a, b, wall);
      a = Cpu::now(bothPids, database);
      twices.push_back(throughput(both, bothClients, settings.count, offset + settings.count, failed, &wall));
      b = Cpu::now(bothPids, database);
      add(c3, a, b);
      busyBoth.add(a, b, wall);
      ratios.push_back(twices.back() / singles.back());
    }
    double single = median(singles), twice = median(twices);
    std::printf(
        "%-8s %9lld %8.1f %8.2f | %6.2f ms %6.2f ms | %7.2f ms %7.2f ms | %6.2f ms %6.2f ms | %12.0f %12.0f %6.2f\n",
        kind, size, seedS, startS, percentile(stores, 0.5), percentile(stores, 0.99), percentile(submits, 0.5),
        percentile(submits, 0.99), percentile(tops, 0.5), percentile(tops, 0.99), single, twice, median(ratios));
    if (size == 1'000'000) {
      std::printf("goal: %s a submission's p99 at a million runs: %.2f ms (<= 5): %s\n", kind,
                  percentile(submits, 0.99), percentile(submits, 0.99) <= 5 ? "met" : "MISSED");
      if (std::string(kind) == "postgres")
        std::printf("goal: postgres two processes at a million runs: %.2f x one (>= 1.8): %s\n", median(ratios),
                    median(ratios) >= 1.8 ? "met" : "MISSED");
    }
    std::printf(
        "%-8s %9lld   %d clients (%d on two), busy cores: 1 service: %s; 2 services: %s; ratio %.2f; machine load %s\n",
        kind, size, clients, bothClients, busyOne.text().c_str(), busyBoth.text().c_str(), median(ratios),
        machineLoad().c_str());
    if (settings.repeat > 1) {
      std::string pairs;
      for (std::size_t r = 0; r < ratios.size(); ++r) {
        char pair[64];
        std::snprintf(pair, sizeof pair, "%s%.0f/%.0f=%.2f", r ? ", " : "", singles[r], twices[r], ratios[r]);
        pairs += pair;
      }
      std::printf("%-8s %9lld   pairs in turn (1 service/s / 2 services/s = ratio): %s\n", kind, size, pairs.c_str());
    }
    std::fflush(stdout);
    cpuLines.push_back(std::to_string(size) + " runs: " + cpuLine("1 service:", c0, c1) + "; " +
                       cpuLine("2 services:", c2, c3));
  }
  std::printf("%-8s processor time per submission (us) while %d clients submit:\n", kind, settings.clients);
  for (const std::string& line : cpuLines) std::printf("%-8s   %s\n", kind, line.c_str());
  if (failed) std::printf("%-8s %d requests failed\n", kind, failed);
  return failed == 0 ? 0 : 1;
}

int run(int argc, char** argv) {
  std::string kind, sizesText;
  int clients = 0, rounds = 3, slow = 0;
  std::string slowKind;  // one of SLOW_KINDS' names; all of them when empty
  GrowthSettings growthSettings;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--store") kind = argv[i + 1];
    else if (flag == "--burst") clients = std::atoi(argv[i + 1]);
    else if (flag == "--slow") slow = std::atoi(argv[i + 1]);
    else if (flag == "--slow-kind") slowKind = argv[i + 1];
    else if (flag == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (flag == "--growth") sizesText = argv[i + 1];
    else if (flag == "--samples") growthSettings.samples = std::atoi(argv[i + 1]);
    else if (flag == "--repeat") growthSettings.repeat = std::atoi(argv[i + 1]);
    else if (flag == "--count") growthSettings.count = std::atoi(argv[i + 1]);
    else if (flag == "--clients") growthSettings.clients = std::atoi(argv[i + 1]);
    else if (flag == "--service-cores") {
      std::stringstream lists(argv[i + 1]);
      lists >> growthSettings.cores[0] >> growthSettings.cores[1];
    }
  }
  std::stringstream list(sizesText);
  for (std::string item; std::getline(list, item, ',');) growthSettings.sizes.push_back(std::atoll(item.c_str()));
  if ((kind != "sqlite" && kind != "postgres") || (clients < 1 && slow < 1 && growthSettings.sizes.empty()) ||
      rounds < 1 || growthSettings.samples < 1 || growthSettings.count < 1 || growthSettings.clients < 1 ||
      growthSettings.repeat < 1) {
    std::fprintf(stderr,
                 "usage: %s --store sqlite|postgres (--burst N [--rounds N] | --slow N [--samples N] | --growth "
                 "N,N,... [--samples N] "
                 "[--count N] [--clients N] [--repeat N] [--service-cores 'LIST LIST'])\n",
                 argv[0]);
    return 2;
  }

  servertest::PgCluster cluster;
  std::unique_ptr<servertest::TestStore> store;
  if (const int status = servertest::openNamedStore(kind, KL_SERVER_TEST_WORK, cluster, store); status >= 0)
    return status;
  if (slow > 0) {
    int status = 0;
    for (const SlowKind& k : SLOW_KINDS)
      if (slowKind.empty() || slowKind == k.name)
        status |= slowClients(*store, kind.c_str(), slow, growthSettings.samples, k);
    return status;
  }
  return clients > 0 ? burst(*store, kind.c_str(), clients, rounds) : growth(*store, kind.c_str(), growthSettings);
}

}  // namespace

// A failure the benchmark did not expect ends it with its message rather than an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "score_bench: %s\n", e.what());
    return 1;
  }
}
