/*
 * Hands out numbered jobs from one shared counter to a fixed set of worker threads. run()
 * publishes a batch under lock_, wakes the workers and sleeps until done_ reaches count_. A worker
 * takes the next number, runs the job unlocked and reports back under lock_. A failing job does
 * not stop the rest of its batch.
 */
#include "ThreadPool.hpp"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace tools::common {

int availableCpus() {
  int n = 0;
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) n = CPU_COUNT(&set);
#endif
  // hardware_concurrency() may itself return 0, hence the floor of one below.
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, n);
}

ThreadPool::ThreadPool() : ThreadPool(availableCpus()) {}

ThreadPool::ThreadPool(int workers) {
  const int n = std::max(1, workers);
  threads_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPool::run(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  // Held for the whole batch, so a second caller waits instead of overwriting job_ and the
  // counters.
  std::lock_guard<std::mutex> batch(runLock_);
  std::unique_lock<std::mutex> hold(lock_);
  job_ = &job;
  count_ = count;
  next_ = 0;
  done_ = 0;
  failure_ = nullptr;
  wake_.notify_all();
  finished_.wait(hold, [this] { return done_ == count_; });
  job_ = nullptr;
  std::exception_ptr failure = std::move(failure_);
  failure_ = nullptr;
  hold.unlock();
  if (failure) std::rethrow_exception(failure);
}

void ThreadPool::work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || (job_ && next_ < count_); });
    if (stop_) return;
    const size_t i = next_++;
    const auto* job = job_;
    hold.unlock();
    std::exception_ptr failure;
    try {
      (*job)(i);
    } catch (...) {
      failure = std::current_exception();
    }
    hold.lock();
    if (failure && !failure_) failure_ = failure;
    // Failed jobs count too, or run() would wait forever.
    if (++done_ == count_) finished_.notify_all();
  }
}

}  // namespace tools::common
