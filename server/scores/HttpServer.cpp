#include "HttpServer.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace scores {

namespace {

using Clock = std::chrono::steady_clock;

// A request's headers beyond this are refused by the library anyway: it gets them as they are.
constexpr std::size_t HEADER_BYTES = std::size_t{16} * 1024;
// Bodies up to this are waited for beside the headers; a larger or chunked one is read by its
// request thread, still within the request's time.
constexpr std::size_t WAITED_BODY_BYTES = std::size_t{64} * 1024;
constexpr std::size_t READ_CHUNK = 4096;

int millisecondsUntil(Clock::time_point when) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60LL * 1000));
}

bool waitFor(int fd, short events, int milliseconds) {
  pollfd p{fd, events, 0};
  int n;
  do n = ::poll(&p, 1, milliseconds);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return s;
}

// The Content-Length of headers[0, end): 0 when there is none; -1 when it is not a plain number,
// the body is chunked, or the client waits for a 100 Continue before sending it.
long long contentLength(const std::string& bytes, std::size_t end) {
  std::string head = lower(bytes.substr(0, end));
  if (head.find("\ntransfer-encoding:") != std::string::npos || head.find("\nexpect:") != std::string::npos) return -1;
  std::size_t at = head.find("\ncontent-length:");
  if (at == std::string::npos) return 0;
  at += std::strlen("\ncontent-length:");
  while (at < head.size() && (head[at] == ' ' || head[at] == '\t')) ++at;
  long long n = 0;
  std::size_t digits = 0;
  for (; at < head.size() && head[at] >= '0' && head[at] <= '9' && digits < 12; ++at, ++digits)
    n = n * 10 + (head[at] - '0');
  return digits == 0 ? -1 : n;
}

}  // namespace

HttpSettings pageServerSettings(HttpSettings settings) {
  settings.openedMilliseconds = std::max(settings.openedMilliseconds, 15000);
  settings.keepAliveSeconds = std::max(settings.keepAliveSeconds, 15);
  return settings;
}

bool parsePort(const std::string& text, bool anyAllowed, int& port, std::string& error) {
  long long n = 0;
  bool digits = !text.empty() && text.size() <= 6 &&
                std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (digits) n = std::stoll(text);
  if (!digits || n > 65535 || (n == 0 && !anyAllowed)) {
    error = "--port takes " + std::string(anyAllowed ? "0 (any free port) or " : "") + "1 to 65535, not '" + text + "'";
    return false;
  }
  port = static_cast<int>(n);
  return true;
}

struct HttpServer::Connection {
  int fd = -1;
  std::string bytes;     // read and not yet taken by the library
  std::size_t used = 0;  // of `bytes`, taken by the library
  std::size_t scanned = 0;
  int served = 0;
  bool idle = false;  // new or kept alive after a request, nothing of the next one in yet
  Clock::time_point deadline;

  std::size_t headEnd = 0;  // just past the blank line that ends the headers; 0: not in yet

  // Where the headers end in the unread bytes, or 0 while they have not all come in.
  std::size_t headerEnd() {
    if (headEnd) return headEnd;
    const std::size_t from = std::max(used, scanned > 3 ? scanned - 3 : 0);
    std::size_t crlf = bytes.find("\r\n\r\n", from), lf = bytes.find("\n\n", from);
    scanned = bytes.size();
    if (crlf != std::string::npos && (lf == std::string::npos || crlf + 2 < lf)) headEnd = crlf + 4;
    else if (lf != std::string::npos) headEnd = lf + 2;
    return headEnd;
  }

  // True when a whole request is in: its headers and a body given by a small Content-Length.
  // A request past the waited sizes is handed on as it is.
  bool requestIn() {
    std::size_t end = headerEnd();
    if (end == 0) return bytes.size() - used > HEADER_BYTES;
    long long length = contentLength(bytes.substr(used), end - used);
    if (length < 0 || static_cast<std::size_t>(length) > WAITED_BODY_BYTES) return true;
    return bytes.size() >= end + static_cast<std::size_t>(length);
  }

  void compact() {
    bytes.erase(0, used);
    used = scanned = headEnd = 0;
  }
};

namespace {

// The library's stream over a connection: its read bytes first, then the socket, each wait
// bounded by the request's deadline.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(HttpServer::Connection& c, Clock::time_point readDeadline, int writeSeconds)
      : c_(c), readDeadline_(readDeadline), writeMilliseconds_(writeSeconds * 1000) {}

  bool is_readable() const override {
    return c_.used < c_.bytes.size() || waitFor(c_.fd, POLLIN, millisecondsUntil(readDeadline_));
  }
  bool is_writable() const override { return waitFor(c_.fd, POLLOUT, writeMilliseconds_); }

  ssize_t read(char* ptr, size_t size) override {
    if (c_.used == c_.bytes.size()) {
      c_.bytes.clear();
      c_.used = c_.scanned = c_.headEnd = 0;
      if (!waitFor(c_.fd, POLLIN, millisecondsUntil(readDeadline_))) return -1;
      char chunk[READ_CHUNK];
      ssize_t n;
      do n = ::recv(c_.fd, chunk, sizeof chunk, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      c_.bytes.assign(chunk, static_cast<std::size_t>(n));
    }
    std::size_t n = std::min(size, c_.bytes.size() - c_.used);
    std::memcpy(ptr, c_.bytes.data() + c_.used, n);
    c_.used += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
  socket_t socket() const override { return c_.fd; }

 private:
  void address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char host[NI_MAXHOST], serv[NI_MAXSERV];
    if (get(c_.fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
      return;
    ip = host;
    port = std::atoi(serv);
  }

  HttpServer::Connection& c_;
  Clock::time_point readDeadline_;
  int writeMilliseconds_;
};

}  // namespace

// The library's task queue for one listen: it takes each accepted connection at once (the
// library's accepting thread runs the job, which hands the socket here), waits on all of them
// in one thread and gives each whole request to a request thread.
class HttpServer::Gate : public httplib::TaskQueue {
 public:
  Gate(HttpServer& server, const HttpSettings& s) : server_(server), settings_(s) {
    rlimit files{};
    std::size_t limit = static_cast<std::size_t>(s.connections);
    // Leave descriptors for the store's connections, the listen socket and the files served.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
      limit = std::min<std::size_t>(limit, files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2);
    maxOpen_ = std::max<std::size_t>(limit, 1);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = nullptr;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    waiter_ = std::thread([this] { waitLoop(); });
    for (int i = 0; i < s.threads; ++i) workers_.emplace_back([this] { workLoop(); });
  }

  ~Gate() override {
    ::close(epoll_);
    ::close(wake_);
  }

  // The library's accepting thread: the job hands its socket to `admit`.
  void enqueue(std::function<void()> job) override { job(); }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    poke();
    room_.notify_all();
    ready_.notify_all();
    waiter_.join();
    for (auto& t : workers_) t.join();
    for (auto& c : incoming_) closeNow(*c);
    for (auto& c : ready_list_) closeNow(*c);
  }

  // A new connection; holds the accepting thread while too many are open, so that further
  // ones wait in the listen queue.
  void admit(int fd) {
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return open_ < maxOpen_ || stopping_; });
    if (stopping_) {
      ::close(fd);
      return;
    }
    ++open_;
    // Nothing of a request in yet: the request's own limit starts with its first byte.
    c->idle = true;
    c->deadline = Clock::now() + std::chrono::milliseconds(settings_.openedMilliseconds);
    incoming_.push_back(std::move(c));
    lock.unlock();
    poke();
  }

 private:
  void poke() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void closeNow(Connection& c) {
    ::close(c.fd);
    {
      std::lock_guard lock(mutex_);
      --open_;
    }
    room_.notify_one();
  }

  // Kept alive after its request: back to waiting, or served again at once when the next
  // request is already in.
  void keep(std::unique_ptr<Connection> c) {
    c->compact();
    c->idle = c->bytes.empty();
    c->deadline = Clock::now() + (c->idle ? std::chrono::milliseconds(settings_.keepAliveSeconds * 1000)
                                          : std::chrono::milliseconds(settings_.requestMilliseconds));
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(c));
    }
    poke();
  }

  void workLoop() {
    for (;;) {
      std::unique_ptr<Connection> c;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !ready_list_.empty() || stopping_; });
        if (stopping_) return;
        c = std::move(ready_list_.front());
        ready_list_.pop_front();
      }
      if (server_.serve(*c)) keep(std::move(c));
      else closeNow(*c);
    }
  }

  // Reads what has come in on `c`; false when the peer has gone.
  static bool readIn(Connection& c) {
    char chunk[READ_CHUNK];
    for (;;) {
      ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        c.idle = false;
        c.bytes.append(chunk, static_cast<std::size_t>(n));
        if (c.bytes.size() - c.used > HEADER_BYTES + WAITED_BODY_BYTES) return true;
        continue;
      }
      if (n == 0) return false;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }

  void waitLoop() {
    std::map<Connection*, std::unique_ptr<Connection>> waiting;
    std::set<std::pair<Clock::time_point, Connection*>> deadlines;
    auto drop = [&](Connection* c) {
      ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
      deadlines.erase({c->deadline, c});
      auto owned = std::move(waiting[c]);
      waiting.erase(c);
      return owned;
    };
    std::vector<epoll_event> events(256);
    for (;;) {
      int timeout = deadlines.empty() ? 1000 : std::min(1000, millisecondsUntil(deadlines.begin()->first) + 1);
      int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
      std::vector<std::unique_ptr<Connection>> arrived, done;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        arrived.swap(incoming_);
      }
      for (auto& owned : arrived) {
        Connection* c = owned.get();
        if (!c->idle && c->requestIn()) {
          done.push_back(std::move(owned));
          continue;
        }
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.ptr = c;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &e) != 0) {
          closeNow(*c);
          continue;
        }
        deadlines.insert({c->deadline, c});
        waiting.emplace(c, std::move(owned));
      }
      for (int i = 0; i < n; ++i) {
        auto* c = static_cast<Connection*>(events[static_cast<std::size_t>(i)].data.ptr);
        if (!c) {
          std::uint64_t count;
          [[maybe_unused]] ssize_t r = ::read(wake_, &count, sizeof count);
          continue;
        }
        if (!waiting.count(c)) continue;
        bool wasIdle = c->idle;
        bool open = readIn(*c);
        if (wasIdle && !c->idle) {  // the next request has begun: it has the request's time
          deadlines.erase({c->deadline, c});
          c->deadline = Clock::now() + std::chrono::milliseconds(settings_.requestMilliseconds);
          deadlines.insert({c->deadline, c});
        }
        if (!c->idle && c->requestIn()) {
          done.push_back(drop(c));
        } else if (!open) {
          auto owned = drop(c);
          closeNow(*owned);
        }
      }
      // Too slow: a client that began a request is told so before the connection closes.
      auto now = Clock::now();
      while (!deadlines.empty() && deadlines.begin()->first <= now) {
        auto owned = drop(deadlines.begin()->second);
        if (!owned->idle && owned->bytes.size() > owned->used) {
          static const char TIMEOUT_ANSWER[] =
              "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
          [[maybe_unused]] ssize_t w =
              ::send(owned->fd, TIMEOUT_ANSWER, sizeof TIMEOUT_ANSWER - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        closeNow(*owned);
      }
      if (!done.empty()) {
        {
          std::lock_guard lock(mutex_);
          for (auto& c : done) ready_list_.push_back(std::move(c));
        }
        // One idle thread for each request: waking them all would have hundreds of threads race
        // for every lone request.
        for (std::size_t i = 0; i < done.size(); ++i) ready_.notify_one();
      }
    }
    for (auto& [c, owned] : waiting) closeNow(*owned);
  }

  HttpServer& server_;
  HttpSettings settings_;
  std::size_t maxOpen_ = 1;
  int epoll_ = -1, wake_ = -1;
  std::thread waiter_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable room_, ready_;
  std::vector<std::unique_ptr<Connection>> incoming_;
  std::deque<std::unique_ptr<Connection>> ready_list_;
  std::size_t open_ = 0;
  bool stopping_ = false;
};

HttpServer::HttpServer(const HttpSettings& settings) : settings_(settings) {
  new_task_queue = [this] {
    gate_ = new Gate(*this, settings_);
    return gate_;
  };
  set_keep_alive_timeout(settings.keepAliveSeconds);
  set_keep_alive_max_count(static_cast<std::size_t>(settings.keepAliveRequests));
  // Small answers go out at once instead of waiting on the peer's delayed acknowledgement.
  set_tcp_nodelay(true);
}

HttpServer::~HttpServer() = default;

bool HttpServer::process_and_close_socket(socket_t sock) {
  gate_->admit(sock);
  return true;
}

bool HttpServer::serve(Connection& c) {
  ConnectionStream stream(c, Clock::now() + std::chrono::milliseconds(settings_.requestMilliseconds * 2),
                          settings_.writeSeconds);
  bool last = c.served + 1 >= settings_.keepAliveRequests;
  bool closed = false;
  bool ok = process_request(stream, last, closed, nullptr);
  ++c.served;
  return ok && !last && !closed;
}

int HttpServer::bindTo(const std::string& host, int port) {
  auto reuseAddress = [](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  };
  auto listening = std::make_shared<int>(-1);
  set_socket_options([listening, reuseAddress](int sock) {
    reuseAddress(sock);
    *listening = sock;
  });
  int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  set_socket_options(reuseAddress);
  // The library listens with a queue of five: the rest of a burst's connections would be
  // dropped and tried again by their clients a second or more later. Listening again on the
  // same socket only deepens its queue.
  if (bound >= 0 && *listening >= 0 && ::listen(*listening, SOMAXCONN) != 0) return -1;
  return bound;
}

}  // namespace scores
