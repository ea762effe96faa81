/*
 * Spreads a list of jobs over a few threads that draw indices from one shared atomic counter, so
 * each entry is run once, in no fixed order across threads.
 */
#include "Parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace musicgen {

int workerCount() {
  // the cores this process may run on, which a container or CI runner may limit
  int n = 0;
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) n = CPU_COUNT(&set);
#endif
  // hardware_concurrency may return 0, which the clamp turns into one worker.
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, 8);
}

void runParallel(const std::vector<int>& jobs, int threads, const std::function<void(int)>& job) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        job(jobs[i]);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureLock);
        // Later failures are dropped, and the remaining jobs still run.
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const int count = std::max(1, std::min<int>(threads, static_cast<int>(jobs.size())));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker as well.
  for (int t = 1; t < count; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace musicgen
