#pragma once
// The global score service on an HTTP server: GET and POST on /api/scores, answered in JSON,
// with cross-origin access for the desktop host's page only.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScoreStore.hpp"

namespace httplib {
class Server;
}

namespace scores {

inline constexpr const char* HOST_ORIGIN = "kestralume://kestralume.localhost";
inline constexpr const char* SCORES_PATH = "/api/scores";

// Store connections for the server's worker threads: made on demand up to `maxSize`, handed
// back after each request, dropped after a database failure.
class StorePool {
 public:
  using Factory = std::function<std::unique_ptr<ScoreStore>()>;
  StorePool(Factory factory, std::size_t maxSize);

  // Opens every store now, so that the first crowd of requests does not wait on connecting.
  void fill();

  // Runs `work` on a store of the pool; a StoreError drops that store and is rethrown.
  template <typename Work>
  auto with(Work&& work) {
    std::unique_ptr<ScoreStore> store = acquire();
    try {
      auto result = work(*store);
      release(std::move(store));
      return result;
    } catch (...) {
      discard();
      throw;
    }
  }

 private:
  std::unique_ptr<ScoreStore> acquire();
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
// of different processes are.
class ScoreWriter {
 public:
  explicit ScoreWriter(std::shared_ptr<StorePool> pool, std::size_t maxBatch = 64, std::size_t batches = 1);
  ScoreWriter(const ScoreWriter&) = delete;
  ScoreWriter& operator=(const ScoreWriter&) = delete;

  // Blocks until the run is stored; a StoreError when the store failed.
  RankPosition add(const ScoreEntry& entry, std::int64_t dateMs);

 private:
  struct Pending {
    ScoreStore::Dated run;
    bool done = false, leads = false;
    RankPosition rank;
    std::exception_ptr error;
    std::condition_variable woken;
  };
  void store(std::unique_lock<std::mutex>& lock, Pending& leader);

  std::shared_ptr<StorePool> pool_;
  std::size_t maxBatch_, maxBatches_;
  std::deque<Pending*> pending_;
  std::size_t storing_ = 0;  // batches being stored, or handed to a thread woken to store one
  std::mutex mutex_;
};

class ScoreService {
 public:
  // `batches`: how many batches of submissions the process stores at once.
  explicit ScoreService(std::shared_ptr<StorePool> pool, std::size_t batches = 1);
  // Adds the routes, the body limit, the JSON error answers and the CORS headers.
  void mount(httplib::Server& server);

 private:
  std::shared_ptr<StorePool> pool_;
  std::shared_ptr<ScoreWriter> writer_;
};

}  // namespace scores
