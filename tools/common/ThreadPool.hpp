#pragma once
// A few worker threads shared by the build-time generators. Jobs are numbered, so a tool
// writes each result into its own slot and the output does not depend on the thread count.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tools::common {

// The CPUs this process may run on, which a container or CI runner may limit; at least 1.
int availableCpus();

class ThreadPool {
 public:
  ThreadPool();  // one worker per available CPU
  explicit ThreadPool(int workers);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return static_cast<int>(threads_.size()); }
  // Runs job(0) .. job(count - 1), started in index order, and returns once all have ended.
  // The first failure is rethrown then. Not to be called from inside a job.
  void run(size_t count, const std::function<void(size_t)>& job);

 private:
  void work();

  std::vector<std::thread> threads_;
  std::mutex runLock_;  // one batch at a time
  std::mutex lock_;
  std::condition_variable wake_, finished_;
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0, next_ = 0, done_ = 0;
  std::exception_ptr failure_;
  bool stop_ = false;
};

}  // namespace tools::common
