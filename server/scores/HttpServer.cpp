#include "HttpServer.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>
#include <sys/socket.h>

namespace scores {

namespace {

// Request threads over a queue of accepted connections. A full queue holds the accepting thread
// back, so that further connections wait in the listen queue, counted by the kernel, instead of
// each holding a descriptor here.
class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(std::size_t threads, std::size_t capacity) : capacity_(capacity) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> job) override {
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return jobs_.size() < capacity_ || stopping_; });
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      room_.notify_one();
      job();
    }
  }

  std::size_t capacity_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
};

void reuseAddress(int sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

void prepare(httplib::Server& server, const HttpSettings& settings) {
  auto threads = static_cast<std::size_t>(settings.threads);
  auto queued = static_cast<std::size_t>(settings.queued);
  server.new_task_queue = [threads, queued] { return new BoundedPool(threads, queued); };
  server.set_keep_alive_timeout(settings.keepAliveSeconds);
  server.set_keep_alive_max_count(static_cast<std::size_t>(settings.keepAliveRequests));
  // Small answers go out at once instead of waiting on the peer's delayed acknowledgement.
  server.set_tcp_nodelay(true);
}

int bind(httplib::Server& server, const std::string& host, int port) {
  auto listening = std::make_shared<int>(-1);
  server.set_socket_options([listening](int sock) {
    reuseAddress(sock);
    *listening = sock;
  });
  int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  server.set_socket_options(reuseAddress);
  // The library listens with a queue of five: the rest of a burst's connections would be
  // dropped and tried again by their clients a second or more later. Listening again on the
  // same socket only deepens its queue.
  if (bound >= 0 && *listening >= 0 && ::listen(*listening, SOMAXCONN) != 0) return -1;
  return bound;
}

}  // namespace scores
