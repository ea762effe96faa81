#pragma once
// The global score service on an HTTP server: GET and POST on /api/scores, answered in JSON,
// with cross-origin access for the desktop host's page only.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScoreStore.hpp"

namespace scores {

class HttpServer;

inline constexpr const char* HOST_ORIGIN = "kestralume://kestralume.localhost";
inline constexpr const char* SCORES_PATH = "/api/scores";

using Clock = std::chrono::steady_clock;

// Store connections for the server's worker threads: made on demand up to `maxSize`, handed
// back after each request, dropped after a database failure or when found unsound before use
// (its server stopped or restarted meanwhile). A request waits for one only until its deadline.
class StorePool {
 public:
  // Opens a store, giving up (StoreError) once `budget` has passed.
  using Factory = std::function<std::unique_ptr<ScoreStore>(std::chrono::milliseconds budget)>;
  StorePool(Factory factory, std::size_t maxSize);

  // Opens every store now, so that the first crowd of requests does not wait on connecting.
  void fill(std::chrono::milliseconds budget);

  // Runs `work` on a store of the pool; a StoreError drops that store and is rethrown. A store
  // whose link was lost on the way is dropped and the work done once more on a fresh one while
  // the deadline allows, when `again` finds that safe for what was lost (nothing committed, or
  // a write that a repeat cannot store twice). No store free by `deadline` is a StoreError too.
  template <typename Work, typename Again>
  auto with(Clock::time_point deadline, Work&& work, Again&& again) {
    for (int tried = 0;; ++tried) {
      std::unique_ptr<ScoreStore> store = acquire(deadline);
      try {
        auto result = work(*store);
        release(std::move(store));
        return result;
      } catch (const ConnectionLost& lost) {
        discard();
        if (tried > 0 || Clock::now() >= deadline || !again(lost)) throw;
      } catch (...) {
        discard();
        throw;
      }
    }
  }
  // A read, done again after any lost link.
  template <typename Work>
  auto with(Clock::time_point deadline, Work&& work) {
    return with(deadline, std::forward<Work>(work), [](const ConnectionLost&) { return true; });
  }

 private:
  std::unique_ptr<ScoreStore> acquire(Clock::time_point deadline);
  void release(std::unique_ptr<ScoreStore> store);
  void discard();

  Factory factory_;
  std::size_t maxSize_;
  std::size_t open_ = 0;
  std::vector<std::unique_ptr<ScoreStore>> idle_;
  std::mutex mutex_;
  std::condition_variable returned_;
};

// Submissions wait here and are stored in batches, at most `batches` at a time per process: a
// batch takes the round trip, its turn in the database's writers' queue and the commit once for
// the many runs that arrived meanwhile, and a database that runs writers side by side takes
// several, so that the process is not left waiting on one. The request thread that finds a batch
// free stores the waiting runs itself, its own first, so that a lone submission is not handed to
// another thread and back; when it is done, the next waiting thread takes over. Ranks stay
// exact: each run in a batch is ranked after those before it, and batches side by side as those
// of different processes are. A run's key, when it has one, is kept with its answer in the write
// that stores it; the same key again while that write runs waits for its answer here, and one
// sent to another process meanwhile waits for it in the database.
class ScoreWriter {
 public:
  explicit ScoreWriter(std::shared_ptr<StorePool> pool, std::size_t maxBatch = 64, std::size_t batches = 1);
  ScoreWriter(const ScoreWriter&) = delete;
  ScoreWriter& operator=(const ScoreWriter&) = delete;

  // Blocks until the run is stored, or `deadline` passes (a StoreError, as when the store
  // failed; the run may still be stored then).
  RankPosition add(const ScoreEntry& entry, std::int64_t dateMs, const std::string& key, Clock::time_point deadline);

 private:
  struct Pending {
    ScoreStore::Dated run;
    std::string key;
    Clock::time_point deadline;
    bool done = false, leads = false, gaveUp = false;
    RankPosition rank;
    std::exception_ptr error;
    std::condition_variable woken;
  };
  void store(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Pending>& leader);
  void settle(Pending& p);
  void handOn();

  std::shared_ptr<StorePool> pool_;
  std::size_t maxBatch_, maxBatches_;
  std::deque<std::shared_ptr<Pending>> pending_;
  std::size_t storing_ = 0;  // batches being stored, or handed to a thread woken to store one
  std::map<std::string, std::shared_ptr<Pending>> inFlight_;  // keyed runs not yet answered
  std::condition_variable settled_;
  std::mutex mutex_;
};

// Submissions per client address: a burst, then a steady rate.
class RateLimit {
 public:
  RateLimit(int burst, double perMinute) : burst_(burst), perSecond_(perMinute / 60.0) {}
  // Zero when the address may submit now (and takes its turn); else the seconds to wait.
  int take(const std::string& address);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  int burst_;
  double perSecond_;
  std::map<std::string, Bucket> buckets_;
  std::mutex mutex_;
};

struct ServiceSettings {
  std::size_t batches = 1;
  int rateBurst = 10;                       // submissions from one address at once
  double ratePerMinute = 6;                 // and then on average; 0: no limit
  int storeMilliseconds = 1800;             // a request the store has not served by then gets 503
  std::vector<std::string> trustedProxies;  // addresses whose X-Forwarded-For is believed
};

class ScoreService {
 public:
  ScoreService(std::shared_ptr<StorePool> pool, const ServiceSettings& settings);
  // Adds the route, the JSON error answers and the CORS headers.
  void mount(HttpServer& server);

 private:
  std::shared_ptr<StorePool> pool_;
  std::shared_ptr<ScoreWriter> writer_;
  std::shared_ptr<RateLimit> limit_;
  ServiceSettings settings_;
};

// The client's address: the connection's, or behind a trusted front the last one it names in
// X-Forwarded-For that is not itself a trusted front.
std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// An Idempotency-Key as the page makes it: 16 to 128 letters, digits, '-' or '_'.
bool validKey(const std::string& key);

}  // namespace scores
