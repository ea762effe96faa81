// The generators' shared worker threads: every job once, failures surfaced, and as many
// workers as the CPUs the process may use.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include "ThreadPool.hpp"

namespace {

using tools::common::availableCpus;
using tools::common::ThreadPool;

TEST(ThreadPool, RunsEveryIndexExactlyOnce) {
  struct Case {
    int workers;
    size_t jobs;
  };
  for (const Case c : {Case{1, 0}, Case{1, 5}, Case{3, 1}, Case{3, 2}, Case{4, 1000}}) {
    SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.jobs) + " jobs");
    ThreadPool pool(c.workers);
    EXPECT_EQ(pool.size(), c.workers);
    std::vector<std::atomic<int>> runs(c.jobs);
    pool.run(c.jobs, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < c.jobs; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
  }
}

TEST(ThreadPool, RunsBatchAfterBatch) {
  ThreadPool pool(3);
  std::vector<int> sums;
  for (int batch = 0; batch < 20; ++batch) {
    std::vector<int> slot(50);
    pool.run(slot.size(), [&](size_t i) { slot[i] = static_cast<int>(i) * batch; });
    int sum = 0;
    for (int v : slot) sum += v;
    sums.push_back(sum);
  }
  for (int batch = 0; batch < 20; ++batch) EXPECT_EQ(sums[batch], 1225 * batch);
}

TEST(ThreadPool, RethrowsAFailureOnceEveryOtherJobHasRun) {
  ThreadPool pool(4);
  std::atomic<int> ran{0};
  try {
    pool.run(40, [&](size_t i) {
      if (i == 7) throw std::runtime_error("job 7 failed");
      ++ran;
    });
    FAIL() << "the failure was swallowed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "job 7 failed");
  }
  EXPECT_EQ(ran.load(), 39);
  // and the pool still works
  std::atomic<int> after{0};
  pool.run(10, [&](size_t) { ++after; });
  EXPECT_EQ(after.load(), 10);
}

TEST(ThreadPool, RunsItsWorkersAtOnce) {
  constexpr int WORKERS = 4;
  ThreadPool pool(WORKERS);
  std::mutex lock;
  std::condition_variable arrived;
  int waiting = 0;
  std::atomic<int> met{0};
  // each job waits for all the others: only workers running side by side all get through
  pool.run(WORKERS, [&](size_t) {
    std::unique_lock<std::mutex> hold(lock);
    ++waiting;
    arrived.notify_all();
    if (arrived.wait_for(hold, std::chrono::seconds(30), [&] { return waiting == WORKERS; })) ++met;
  });
  EXPECT_EQ(met.load(), WORKERS);
}

#ifdef __linux__
TEST(ThreadPool, HasOneWorkerPerCpuTheProcessMayUse) {
  // Narrow a helper thread to a single CPU; what it may use is what it counts.
  int counted = 0, pooled = 0;
  bool narrowed = false;
  std::thread probe([&] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return;
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) return;
    narrowed = true;
    counted = availableCpus();
    pooled = ThreadPool().size();
  });
  probe.join();
  ASSERT_TRUE(narrowed);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(pooled, 1);
}
#endif

TEST(ThreadPool, CountsAtLeastOneCpu) {
  EXPECT_GE(availableCpus(), 1);
  EXPECT_EQ(ThreadPool().size(), availableCpus());
}

}  // namespace
