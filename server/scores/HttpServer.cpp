#include "HttpServer.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/resource.h>

namespace scores {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

constexpr std::size_t HEADER_BYTES = std::size_t{16} * 1024;
// What a refused client may still send is read and dropped for a moment before the close, so
// that the refusal is not lost to a reset; none of it is read as a request. A client that writes
// a whole large body before it reads gets that far in the time on any usual link.
constexpr std::size_t DRAINED_BYTES = std::size_t{64} * 1024 * 1024;
constexpr auto DRAIN_TIME = std::chrono::milliseconds(1500);

std::string_view view(beast::string_view s) { return {s.data(), s.size()}; }

// The request target's path and query: the absolute form ("http://host/path") names its
// origin first, which a server takes as it takes the Host header.
std::string_view originForm(std::string_view target) {
  std::size_t colon = target.find("://");
  if (target.empty() || target.front() == '/' || colon == std::string_view::npos) return target;
  std::string_view scheme = target.substr(0, colon);
  std::string lowered(scheme);
  for (char& ch : lowered) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  if (lowered != "http" && lowered != "https") return target;
  std::string_view rest = target.substr(colon + 3);
  std::size_t path = rest.find_first_of("/?");
  // No path: "/" (a query alone is read after an empty path).
  return path == std::string_view::npos ? std::string_view("/") : rest.substr(path);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

const char* reasonOf(int status) {
  switch (status) {
    case 400: return "bad request";
    case 408: return "request timed out";
    case 411: return "length required";
    case 413: return "body too large";
    case 417: return "expectation not supported";
    case 431: return "headers too large";
    case 505: return "HTTP version not supported";
    default: return "request refused";
  }
}

// The framing the reader took and that RFC 9112 still asks a server to refuse: a request that
// another reader (a front server before us) could split otherwise. Empty when it is sound.
int framingRefusal(const http::request_parser<http::string_body>& parser) {
  const auto& m = parser.get();
  if (m.version() != 10 && m.version() != 11) return 505;
  std::size_t hosts = m.count(http::field::host);
  if (hosts > 1 || (m.version() == 11 && hosts == 0)) return 400;
  std::size_t lengths = m.count(http::field::content_length);
  std::size_t codings = m.count(http::field::transfer_encoding);
  if (lengths > 1 || codings > 1) return 400;
  if (codings == 1) {
    // Only a body sent in chunks is taken, by a client that speaks HTTP/1.1, with no length beside.
    if (m.version() != 11 || lengths > 0) return 400;
    if (lower(trimmed(view(m[http::field::transfer_encoding]))) != "chunked") return 400;
  }
  if (lengths == 1) {
    std::string_view v = view(m[http::field::content_length]);
    if (v.empty() || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return 400;
  }
  // Header values with control characters (a bare CR among them) are no header a client makes.
  for (const auto& f : m) {
    for (char ch : f.value()) {
      auto u = static_cast<unsigned char>(ch);
      if ((u < 0x20 && u != '\t') || u == 0x7f) return 400;
    }
  }
  return 0;
}

// The reader takes a header line continued on the next (obs-fold), which RFC 9112 has a server
// refuse: the lines are looked at for that alone, as they come in, before the reader parses
// them. `from` is where the last look stopped; `resume` where the next one starts.
enum class HeadScan { More, Parse, Refuse };
HeadScan scanHead(std::string_view in, std::size_t from, std::size_t& resume) {
  for (std::size_t i = from > 2 ? from - 2 : 0; i < in.size(); ++i) {
    if (in[i] != '\n') continue;
    // A bare LF, or the blank line: the reader decides from here.
    if (i == 0 || in[i - 1] != '\r' || (i >= 3 && in.substr(i - 3, 4) == "\r\n\r\n")) return HeadScan::Parse;
    if (i + 1 < in.size() && (in[i + 1] == ' ' || in[i + 1] == '\t')) return HeadScan::Refuse;
    if (i + 1 == in.size()) {
      resume = i;
      return HeadScan::More;
    }
  }
  resume = in.size();
  return HeadScan::More;
}

int statusOfError(ErrorCode ec) {
  if (ec == http::error::body_limit) return 413;
  if (ec == http::error::header_limit) return 431;
  return 400;
}

// The request threads: a whole request's handler runs here, never on a reading thread.
class Workers {
 public:
  explicit Workers(int count) {
    for (int i = 0; i < std::max(count, 1); ++i) threads_.emplace_back([this] { loop(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  std::string key = lower(name);
  for (const auto& [k, v] : headers)
    if (k == key) return v;
  return {};
}

std::size_t HttpRequest::headerCount(std::string_view name) const {
  std::string key = lower(name);
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == key; }));
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  auto hex = [](char ch) {
    return ch >= '0' && ch <= '9'   ? ch - '0'
           : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
           : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                    : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += plusIsSpace && ch == '+' ? ' ' : ch;
    }
  }
  return out;
}

std::optional<std::string> HttpRequest::param(std::string_view key) const {
  std::string_view rest = query;
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    std::size_t eq = pair.find('=');
    auto name = percentDecode(pair.substr(0, eq), true);
    if (!name || *name != key) continue;
    auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
    return value ? *value : std::string(1, '\0');  // a broken escape is a value no check takes
  }
  return std::nullopt;
}

void HttpResponse::set(const std::string& name, const std::string& value) {
  std::string key = lower(name);
  for (auto& [k, v] : headers) {
    if (lower(k) == key) {
      v = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}

bool HttpResponse::has(std::string_view name) const {
  std::string key = lower(name);
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return lower(h.first) == key; });
}

std::string HttpResponse::get(std::string_view name) const {
  std::string key = lower(name);
  for (const auto& [k, v] : headers)
    if (lower(k) == key) return v;
  return {};
}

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

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
  explicit Impl(const HttpSettings& s) : settings(s), acceptor(io) {
    rlimit files{};
    std::size_t limit = static_cast<std::size_t>(std::max(s.connections, 1));
    // Leave descriptors for the store's connections, the listen socket and the files served.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
      limit = std::min<std::size_t>(limit, files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2);
    maxOpen = std::max<std::size_t>(limit, 1);
  }

  void accept();
  void closed();

  HttpSettings settings;
  asio::io_context io;
  Tcp::acceptor acceptor;
  std::vector<std::pair<std::string, HttpHandler>> routes;
  HttpHandler otherwise;
  std::vector<HttpHandler> finishers;
  std::unique_ptr<Workers> workers;
  std::mutex openMutex;
  std::size_t open = 0, maxOpen = 1;
  bool accepting = false;  // an accept is pending
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::shared_ptr<HttpServer::Impl> server, Tcp::socket socket)
      : server_(std::move(server)), socket_(std::move(socket)), timer_(socket_.get_executor()) {
    ErrorCode ignored;
    socket_.set_option(Tcp::no_delay(true), ignored);
    auto remote = socket_.remote_endpoint(ignored);
    if (!ignored) peer_ = remote.address().to_string();
  }
  ~Session() {
    ErrorCode ignored;
    socket_.close(ignored);
    server_->closed();
  }

  void start() { awaitRequest(std::chrono::milliseconds(server_->settings.openedMilliseconds)); }

 private:
  // What is waited for past `limit` is cancelled, the connection kept to say so.
  void expiresAfter(std::chrono::milliseconds limit) {
    timedOut_ = false;
    timer_.expires_after(limit);
    timer_.async_wait([weak = weak_from_this(), limitNumber = ++limits_](ErrorCode ec) {
      auto self = weak.lock();
      // A limit replaced after it ran out, its wake-up already on the way, is no longer the one.
      if (ec || !self || limitNumber != self->limits_) return;
      self->timedOut_ = true;
      ErrorCode ignored;
      self->socket_.cancel(ignored);
    });
  }

  // Waits for the next request's first byte; the request's own time starts with it.
  void awaitRequest(std::chrono::milliseconds idle) {
    if (buffer_.size() > 0) return readHeader();
    expiresAfter(idle);
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](ErrorCode ec, std::size_t n) {
      if (ec) return;  // gone, or silent too long: closed without a word
      self->buffer_.commit(n);
      self->readHeader();
    });
  }

  void readHeader() {
    const HttpSettings& s = server_->settings;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(HEADER_BYTES));
    parser_->body_limit(s.bodyBytes);
    scanned_ = 0;
    expiresAfter(std::chrono::milliseconds(s.requestMilliseconds));
    scanHeader();
  }

  void scanHeader() {
    std::string_view in(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    switch (scanHead(in, scanned_, scanned_)) {
      case HeadScan::Parse: return parseHeader();
      case HeadScan::Refuse: return refuse(400);
      case HeadScan::More: break;
    }
    if (in.size() > HEADER_BYTES) return refuse(431);
    readMoreHeader();
  }

  void readMoreHeader() {
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](ErrorCode ec, std::size_t n) {
      if (ec) return self->readFailed(ec);
      self->buffer_.commit(n);
      self->scanHeader();
    });
  }

  void parseHeader() {
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](ErrorCode ec, std::size_t) { self->headerRead(ec); });
  }

  void headerRead(ErrorCode ec) {
    if (ec) return readFailed(ec);
    if (int status = framingRefusal(*parser_)) return refuse(status);
    const auto& m = parser_->get();
    auto expect = m.find(http::field::expect);
    if (expect != m.end()) {
      if (lower(trimmed(view(expect->value()))) != "100-continue" || m.version() != 11) return refuse(417);
      if (!parser_->is_done()) {
        static const char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(CONTINUE, sizeof CONTINUE - 1),
                          [self = shared_from_this()](ErrorCode e, std::size_t) {
                            if (e) return;
                            self->readBody();
                          });
        return;
      }
    }
    readBody();
  }

  void readBody() {
    if (parser_->is_done()) return bodyRead({});
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](ErrorCode ec, std::size_t) { self->bodyRead(ec); });
  }

  void bodyRead(ErrorCode ec) {
    if (ec) return readFailed(ec);
    ++limits_;
    timer_.cancel();
    auto& m = parser_->get();
    auto request = std::make_shared<HttpRequest>(requestSoFar());
    request->body = std::move(m.body());
    keepAlive_ = m.keep_alive() && ++served_ < server_->settings.keepAliveRequests;
    head_ = m.method() == http::verb::head;
    server_->workers->post([self = shared_from_this(), request] {
      auto response = std::make_shared<HttpResponse>();
      self->handle(*request, *response);
      asio::post(self->socket_.get_executor(), [self, response] { self->write(*response); });
    });
  }

  HttpRequest requestSoFar() const {
    HttpRequest r;
    r.peer = peer_;
    if (!parser_) return r;
    const auto& m = parser_->get();
    r.method = std::string(m.method_string());
    std::string_view target = originForm(view(m.target()));
    std::size_t q = target.find('?');
    r.path = q == 0 ? std::string("/") : std::string(target.substr(0, q));
    if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
    for (const auto& f : m) r.headers.emplace_back(lower(view(f.name_string())), std::string(view(f.value())));
    return r;
  }

  void handle(const HttpRequest& request, HttpResponse& response) const {
    const HttpHandler* handler = &server_->otherwise;
    for (const auto& [path, h] : server_->routes)
      if (path == request.path) handler = &h;
    if (*handler) {
      (*handler)(request, response);
    } else {
      response.status = 404;
      response.set("Content-Type", "text/plain");
      response.body = "not found";
    }
    for (const auto& f : server_->finishers) f(request, response);
  }

  void readFailed(ErrorCode ec) {
    if (timedOut_) return refuse(408);
    if (ec == http::error::body_limit || ec == http::error::header_limit) return refuse(statusOfError(ec));
    // The client went away, or ended its side in the middle of a request.
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == http::error::partial_message)
      return;
    refuse(statusOfError(ec));
  }

  // The server's own refusal: a JSON error, then the connection is closed.
  void refuse(int status) {
    HttpRequest request = requestSoFar();
    HttpResponse response;
    response.status = status;
    response.set("Content-Type", "application/json");
    response.body = std::string(R"({"error":")") + reasonOf(status) + "\"}";
    for (const auto& f : server_->finishers) f(request, response);
    keepAlive_ = false;
    head_ = false;
    write(response);
  }

  void write(const HttpResponse& r) {
    auto message = std::make_shared<http::response<http::string_body>>();
    message->version(11);
    message->result(static_cast<unsigned>(r.status));
    for (const auto& [k, v] : r.headers) message->set(k, v);
    message->keep_alive(keepAlive_);
    if (head_) {
      message->content_length(r.body.size());
    } else {
      message->body() = r.body;
      message->prepare_payload();
    }
    expiresAfter(std::chrono::seconds(server_->settings.writeSeconds));
    http::async_write(socket_, *message, [self = shared_from_this(), message](ErrorCode ec, std::size_t) {
      if (ec) return;
      if (self->keepAlive_) {
        self->parser_.reset();
        return self->awaitRequest(std::chrono::seconds(self->server_->settings.keepAliveSeconds));
      }
      self->closeAfterAnswer();
    });
  }

  // Ends our side; whatever the client still sends is read and dropped for a moment.
  void closeAfterAnswer() {
    ErrorCode ignored;
    socket_.shutdown(Tcp::socket::shutdown_send, ignored);
    buffer_.consume(buffer_.size());
    expiresAfter(DRAIN_TIME);
    drain();
  }

  void drain() {
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](ErrorCode ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > DRAINED_BYTES) return;
      self->buffer_.consume(self->buffer_.size());
      self->drain();
    });
  }

  std::shared_ptr<HttpServer::Impl> server_;
  Tcp::socket socket_;
  asio::steady_timer timer_;
  bool timedOut_ = false;
  unsigned limits_ = 0;  // limits set so far
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_;
  int served_ = 0;
  std::size_t drained_ = 0;
  std::size_t scanned_ = 0;  // of the unread bytes, looked at for a continued header line
  bool keepAlive_ = false, head_ = false;
};

}  // namespace

void HttpServer::Impl::accept() {
  acceptor.async_accept(asio::make_strand(io), [self = shared_from_this()](ErrorCode ec, Tcp::socket socket) {
    if (!ec) {
      {
        std::lock_guard lock(self->openMutex);
        ++self->open;
      }
      std::make_shared<Session>(self, std::move(socket))->start();
    } else if (ec == asio::error::operation_aborted) {
      return;
    }
    std::lock_guard lock(self->openMutex);
    // Past the cap the next connections wait in the listen queue until one closes.
    self->accepting = self->open < self->maxOpen;
    if (self->accepting) self->accept();
  });
}

void HttpServer::Impl::closed() {
  std::lock_guard lock(openMutex);
  --open;
  if (!accepting && open < maxOpen && acceptor.is_open()) {
    accepting = true;
    asio::post(io, [self = shared_from_this()] { self->accept(); });
  }
}

RequestVerdict readRequest(std::string_view bytes, std::size_t bodyBytes) {
  RequestVerdict v;
  std::size_t resume = 0;
  HeadScan scan = scanHead(bytes, 0, resume);
  if (scan == HeadScan::Refuse) {
    v.status = 400;
    return v;
  }
  if (scan == HeadScan::More) {
    if (bytes.size() > HEADER_BYTES) v.status = 431;
    return v;
  }
  http::request_parser<http::string_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(HEADER_BYTES));
  parser.body_limit(bodyBytes);
  parser.eager(true);
  bool checked = false;
  while (!parser.is_done()) {
    ErrorCode ec;
    std::size_t n = parser.put(asio::buffer(bytes.data() + v.used, bytes.size() - v.used), ec);
    v.used += n;
    if (ec == http::error::need_more) {
      if (v.used < bytes.size() && n > 0) continue;
      break;
    }
    if (ec) {
      v.status = statusOfError(ec);
      return v;
    }
    if (parser.is_header_done() && !checked) {
      checked = true;
      if ((v.status = framingRefusal(parser))) return v;
      auto expect = parser.get().find(http::field::expect);
      if (expect != parser.get().end() &&
          (lower(trimmed(view(expect->value()))) != "100-continue" || parser.get().version() != 11)) {
        v.status = 417;
        return v;
      }
    }
    if (n == 0) break;
  }
  if (parser.is_header_done() && !checked && (v.status = framingRefusal(parser))) return v;
  v.method = std::string(view(parser.get().method_string()));
  if (parser.is_done()) {
    v.whole = true;
    v.body = parser.get().body();
  }
  return v;
}

HttpServer::HttpServer(const HttpSettings& settings) : impl_(std::make_shared<Impl>(settings)) {}

HttpServer::~HttpServer() = default;

void HttpServer::route(const std::string& path, HttpHandler handler) {
  impl_->routes.emplace_back(path, std::move(handler));
}

void HttpServer::fallback(HttpHandler handler) { impl_->otherwise = std::move(handler); }

void HttpServer::finish(HttpHandler handler) { impl_->finishers.push_back(std::move(handler)); }

int HttpServer::bindTo(const std::string& host, int port) {
  ErrorCode ec;
  auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) return -1;
  Tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  auto& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  // A deep queue: a burst's connections wait there instead of being dropped and tried again a
  // second or more later.
  if (!ec) a.listen(SOMAXCONN, ec);
  if (ec) return -1;
  return a.local_endpoint().port();
}

void HttpServer::run() {
  Impl& s = *impl_;
  s.workers = std::make_unique<Workers>(s.settings.threads);
  asio::signal_set signals(s.io, SIGINT, SIGTERM);
  signals.async_wait([&s](ErrorCode, int) {
    ErrorCode ignored;
    s.acceptor.close(ignored);
    s.io.stop();
  });
  {
    std::lock_guard lock(s.openMutex);
    s.accepting = true;
  }
  s.accept();
  std::vector<std::thread> readers;
  for (int i = 1; i < std::max(s.settings.readers, 1); ++i) readers.emplace_back([&s] { s.io.run(); });
  s.io.run();
  for (auto& t : readers) t.join();
  s.workers.reset();
}

}  // namespace scores
