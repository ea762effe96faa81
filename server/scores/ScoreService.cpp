#include "ScoreService.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "HttpServer.hpp"
#include "ScoreRequest.hpp"

namespace scores {

namespace {

using Json = nlohmann::ordered_json;

void answer(HttpResponse& res, int status, const Json& body) {
  res.status = status;
  res.body = body.dump();
  res.set("Content-Type", "application/json");
}

void refuse(HttpResponse& res, int status, const std::string& message) {
  answer(res, status, Json{{"error", message}});
}

void unavailable(HttpResponse& res, const StoreError& e) {
  std::fprintf(stderr, "score store: %s\n", e.what());
  refuse(res, 503, "score store unavailable");
}

bool allowedOrigin(const HttpRequest& req) { return req.header("Origin") == HOST_ORIGIN; }

bool isJsonType(const std::string& type) {
  std::string base = type.substr(0, type.find(';'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return base == "application/json";
}

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Json rankJson(const RankPosition& p) { return Json{{"rank", p.rank}, {"total", p.total}}; }

}  // namespace

StorePool::StorePool(Factory factory, std::size_t maxSize) : factory_(std::move(factory)), maxSize_(maxSize) {}

std::unique_ptr<ScoreStore> StorePool::acquire(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  std::vector<std::unique_ptr<ScoreStore>> unsound;
  for (;;) {
    if (!returned_.wait_until(lock, deadline, [&] { return !idle_.empty() || open_ < maxSize_; }))
      throw StoreError("no store connection free in time");
    if (idle_.empty()) break;
    auto store = std::move(idle_.back());
    idle_.pop_back();
    if (store->sound()) {
      lock.unlock();
      return store;
    }
    // Its server went away while it waited: dropped before any request is refused on it.
    unsound.push_back(std::move(store));
    --open_;
  }
  ++open_;
  lock.unlock();
  try {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return factory_(std::max(left, std::chrono::milliseconds(1)));
  } catch (...) {
    discard();
    throw;
  }
}

void StorePool::fill(std::chrono::milliseconds budget) {
  std::size_t wanted = 0;
  {
    std::lock_guard lock(mutex_);
    wanted = maxSize_ > open_ ? maxSize_ - open_ : 0;
  }
  // Side by side: each connection waits on its round trips (its session, its statements), not
  // on a processor.
  std::vector<std::unique_ptr<ScoreStore>> opened(wanted);
  std::vector<std::exception_ptr> failed(wanted);
  {
    std::vector<std::thread> openers;
    openers.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
      openers.emplace_back([&, i] {
        try {
          opened[i] = factory_(budget);
          opened[i]->warm();
        } catch (...) {
          failed[i] = std::current_exception();
        }
      });
    }
    for (auto& t : openers) t.join();
  }
  for (const auto& e : failed)
    if (e) std::rethrow_exception(e);
  std::lock_guard lock(mutex_);
  for (auto& store : opened) {
    if (open_ >= maxSize_) break;
    ++open_;
    idle_.push_back(std::move(store));
  }
  returned_.notify_all();
}

void StorePool::release(std::unique_ptr<ScoreStore> store) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(store));
  }
  returned_.notify_one();
}

void StorePool::discard() {
  {
    std::lock_guard lock(mutex_);
    --open_;
  }
  returned_.notify_one();
}

ScoreWriter::ScoreWriter(std::shared_ptr<StorePool> pool, std::size_t maxBatch, std::size_t batches)
    : pool_(std::move(pool)), maxBatch_(maxBatch), maxBatches_(std::max<std::size_t>(batches, 1)) {}

RankPosition ScoreWriter::add(const ScoreEntry& entry, std::int64_t dateMs, const std::string& key,
                              Clock::time_point deadline) {
  auto mine = std::make_shared<Pending>();
  mine->run = {entry, dateMs, key};
  mine->key = key;
  mine->deadline = deadline;
  std::unique_lock lock(mutex_);
  if (!key.empty()) {
    // The same run sent again while the first is being stored gets the first one's answer.
    // Another run under the key is refused once the one being stored is kept; when that one
    // was refused itself (the key is kept for a run stored before), this one goes on as any.
    for (auto it = inFlight_.find(key); it != inFlight_.end(); it = inFlight_.find(key)) {
      std::shared_ptr<Pending> first = it->second;
      if (!settled_.wait_until(lock, deadline, [&] { return first->done; }))
        throw StoreError("the store did not answer in time");
      if (runFingerprint(first->run.entry) == runFingerprint(entry)) {
        if (first->error) std::rethrow_exception(first->error);
        return first->rank;
      }
      if (!first->error && !first->rank.otherRun) return RankPosition{0, 0, true};
    }
    inFlight_[key] = mine;
  }
  if (storing_ < maxBatches_) {
    ++storing_;
  } else {
    pending_.push_back(mine);
    bool woken = mine->woken.wait_until(lock, deadline, [&] { return mine->done || mine->leads; });
    if (!woken || (mine->leads && Clock::now() >= deadline)) {
      // Too late for the client: told so now, whether or not its run is still being stored.
      mine->gaveUp = true;
      auto at = std::find(pending_.begin(), pending_.end(), mine);
      if (at != pending_.end()) pending_.erase(at);
      if (mine->leads) handOn();
      // A try of the same run after this one is not kept waiting on it.
      mine->error = std::make_exception_ptr(StoreError("the store did not answer in time"));
      settle(*mine);
      std::rethrow_exception(mine->error);
    }
  }
  if (!mine->done) store(lock, mine);
  if (mine->error) std::rethrow_exception(mine->error);
  return mine->rank;
}

// With the lock held: the one whose key it was is done, and so is whoever waited on the key.
void ScoreWriter::settle(Pending& p) {
  p.done = true;
  if (!p.key.empty()) {
    auto it = inFlight_.find(p.key);
    if (it != inFlight_.end() && it->second.get() == &p) inFlight_.erase(it);
  }
  settled_.notify_all();
}

// With the lock held by the thread whose batch is done: the batch goes to the first waiting
// thread, so that no newcomer takes it before them.
void ScoreWriter::handOn() {
  if (pending_.empty()) {
    --storing_;
    return;
  }
  std::shared_ptr<Pending> next = pending_.front();
  pending_.pop_front();
  next->leads = true;
  next->woken.notify_one();
}

// Called with the lock held by a thread that holds one of the batches; its own run goes first.
void ScoreWriter::store(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Pending>& leader) {
  std::vector<std::shared_ptr<Pending>> batch{leader};
  while (!pending_.empty() && batch.size() < maxBatch_) {
    batch.push_back(pending_.front());
    pending_.pop_front();
  }
  std::vector<ScoreStore::Dated> runs;
  runs.reserve(batch.size());
  for (const auto& p : batch) runs.push_back(p->run);
  const Clock::time_point deadline = leader->deadline;
  lock.unlock();
  std::vector<RankPosition> ranks;
  std::exception_ptr error;
  try {
    // A repeat stores nothing twice when the first try never sent its commit, or when every
    // run's key would answer the repeat with the first try's answer.
    const bool keyed = std::all_of(runs.begin(), runs.end(), [](const auto& r) { return !r.key.empty(); });
    ranks = pool_->with(
        deadline,
        [&](ScoreStore& s) {
          s.setDeadline(deadline);
          return s.addAll(runs);
        },
        [keyed](const ConnectionLost& lost) { return keyed || !lost.mayHaveCommitted(); });
    if (ranks.size() != runs.size()) throw StoreError("the store ranked too few runs");
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (error) batch[i]->error = error;
    else batch[i]->rank = ranks[i];
    settle(*batch[i]);
    if (i > 0) batch[i]->woken.notify_one();
  }
  handOn();
}

int RateLimit::take(const std::string& address) {
  if (perSecond_ <= 0) return 0;
  auto now = Clock::now();
  std::lock_guard lock(mutex_);
  // Addresses whose bucket has filled again hold nothing worth keeping.
  if (buckets_.size() > 100'000) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      double t = it->second.tokens + std::chrono::duration<double>(now - it->second.at).count() * perSecond_;
      it = t >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst_), now});
  Bucket& b = it->second;
  b.tokens = std::min<double>(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond_);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / perSecond_)));
}

std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trusted) {
  auto isTrusted = [&](const std::string& a) { return std::find(trusted.begin(), trusted.end(), a) != trusted.end(); };
  if (!isTrusted(peer) || forwardedFor.empty()) return peer;
  // Each front adds the address it was reached from at the end; the last one not itself a
  // trusted front is the client's, whatever the client wrote before it.
  std::vector<std::string> hops;
  std::size_t at = 0;
  while (at <= forwardedFor.size()) {
    std::size_t comma = forwardedFor.find(',', at);
    std::string hop = forwardedFor.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    hop.erase(0, hop.find_first_not_of(" \t"));
    hop.erase(hop.find_last_not_of(" \t") + 1);
    hops.push_back(hop);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  for (auto it = hops.rbegin(); it != hops.rend(); ++it)
    if (!isTrusted(*it)) return it->empty() ? peer : *it;
  return hops.front().empty() ? peer : hops.front();
}

bool validKey(const std::string& key) {
  return key.size() >= 16 && key.size() <= 128 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
         });
}

ScoreService::ScoreService(std::shared_ptr<StorePool> pool, const ServiceSettings& settings)
    : pool_(pool),
      writer_(std::make_shared<ScoreWriter>(std::move(pool), 64, settings.batches)),
      limit_(std::make_shared<RateLimit>(settings.rateBurst, settings.ratePerMinute)),
      settings_(settings) {}

void ScoreService::mount(HttpServer& server) {
  auto top = [pool = pool_, wait = settings_.storeMilliseconds](const HttpRequest& req, HttpResponse& res) {
    TopQuery query = parseTopQuery(req.param("sort"), req.param("limit"));
    if (!query.error.empty()) return refuse(res, 400, query.error);
    auto deadline = Clock::now() + std::chrono::milliseconds(wait);
    try {
      auto rows = pool->with(deadline, [&](ScoreStore& store) {
        store.setDeadline(deadline);
        return store.top(query.sort, query.limit);
      });
      Json list = Json::array();
      for (const ScoreRow& r : rows) {
        list.push_back({{"name", r.entry.name},
                        {"floor", r.entry.floor},
                        {"kills", r.entry.kills},
                        {"eliteKills", r.entry.eliteKills},
                        {"bossKills", r.entry.bossKills},
                        {"time", r.entry.time},
                        {"date", r.date}});
      }
      answer(res, 200, Json{{"scores", std::move(list)}});
    } catch (const StoreError& e) {
      unavailable(res, e);
    }
  };

  auto submit = [writer = writer_, limit = limit_, settings = settings_](const HttpRequest& req, HttpResponse& res) {
    auto deadline = Clock::now() + std::chrono::milliseconds(settings.storeMilliseconds);
    std::string client = clientAddress(req.peer, req.header("X-Forwarded-For"), settings.trustedProxies);
    if (int wait = limit->take(client)) {
      res.set("Retry-After", std::to_string(wait));
      return refuse(res, 429, "too many submissions; try again later");
    }
    // Requiring the JSON type keeps other sites' pages to requests that must pass a preflight.
    if (!isJsonType(req.header("Content-Type"))) return refuse(res, 415, "body must be application/json");
    if (req.body.size() > MAX_BODY_BYTES) return refuse(res, 413, "body too large");
    std::string key = req.header("Idempotency-Key");
    if (req.headerCount("Idempotency-Key") > 1 || (req.hasHeader("Idempotency-Key") && !validKey(key)))
      return refuse(res, 400, "Idempotency-Key must be 16 to 128 letters, digits, '-' or '_'");
    Submission s = parseSubmission(req.body);
    if (!s.entry) return refuse(res, s.status, s.error);
    try {
      RankPosition p = writer->add(*s.entry, nowMs(), key, deadline);
      if (p.otherRun) return refuse(res, 422, "Idempotency-Key was already used for another run");
      answer(res, 201, rankJson(p));
    } catch (const StoreError& e) {
      unavailable(res, e);
    }
  };

  server.route(SCORES_PATH, [top, submit](const HttpRequest& req, HttpResponse& res) {
    if (req.method == "GET" || req.method == "HEAD") return top(req, res);
    if (req.method == "POST") return submit(req, res);
    if (req.method == "OPTIONS") {
      if (!allowedOrigin(req)) return refuse(res, 403, "origin not allowed");
      res.status = 204;
      res.set("Access-Control-Allow-Methods", "GET, POST");
      res.set("Access-Control-Allow-Headers", "Content-Type, Idempotency-Key");
      res.set("Access-Control-Max-Age", "600");
      return;
    }
    res.set("Allow", "GET, POST, OPTIONS");
    refuse(res, 405, "method not allowed");
  });

  server.finish([](const HttpRequest& req, HttpResponse& res) {
    if (req.path != SCORES_PATH) return;
    res.set("X-Content-Type-Options", "nosniff");
    if (!res.has("Cache-Control")) res.set("Cache-Control", "no-store");
    res.set("Vary", "Origin");
    if (allowedOrigin(req)) res.set("Access-Control-Allow-Origin", HOST_ORIGIN);
  });
}

}  // namespace scores
