#include "ScoreService.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ScoreRequest.hpp"

namespace scores {

namespace {

using Json = nlohmann::ordered_json;

void answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
  res.set_header("X-Content-Type-Options", "nosniff");
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  answer(res, status, Json{{"error", message}});
}

bool isScoresPath(const httplib::Request& req) { return req.path == SCORES_PATH; }

bool allowedOrigin(const httplib::Request& req) { return req.get_header_value("Origin") == HOST_ORIGIN; }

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

std::optional<std::string> param(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return std::nullopt;
  return req.get_param_value(key);
}

}  // namespace

StorePool::StorePool(Factory factory, std::size_t maxSize) : factory_(std::move(factory)), maxSize_(maxSize) {}

std::unique_ptr<ScoreStore> StorePool::acquire() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [&] { return !idle_.empty() || open_ < maxSize_; });
  if (!idle_.empty()) {
    auto store = std::move(idle_.back());
    idle_.pop_back();
    return store;
  }
  ++open_;
  lock.unlock();
  try {
    return factory_();
  } catch (...) {
    discard();
    throw;
  }
}

void StorePool::fill() {
  std::vector<std::unique_ptr<ScoreStore>> opened;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (open_ + opened.size() >= maxSize_) break;
    }
    opened.push_back(factory_());
    opened.back()->warm();
  }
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

RankPosition ScoreWriter::add(const ScoreEntry& entry, std::int64_t dateMs) {
  Pending mine;
  mine.run = {entry, dateMs};
  std::unique_lock lock(mutex_);
  if (storing_ < maxBatches_) {
    ++storing_;
  } else {
    pending_.push_back(&mine);
    mine.woken.wait(lock, [&] { return mine.done || mine.leads; });
  }
  if (!mine.done) store(lock, mine);
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.rank;
}

// Called with the lock held by a thread that holds one of the batches; its own run goes first.
void ScoreWriter::store(std::unique_lock<std::mutex>& lock, Pending& leader) {
  std::vector<Pending*> batch{&leader};
  while (!pending_.empty() && batch.size() < maxBatch_) {
    batch.push_back(pending_.front());
    pending_.pop_front();
  }
  std::vector<ScoreStore::Dated> runs;
  runs.reserve(batch.size());
  for (const Pending* p : batch) runs.push_back(p->run);
  lock.unlock();
  std::vector<RankPosition> ranks;
  std::exception_ptr error;
  try {
    ranks = pool_->with([&](ScoreStore& s) { return s.addAll(runs); });
    if (ranks.size() != runs.size()) throw StoreError("the store ranked too few runs");
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  // The first of the batch is the caller, which is not waiting.
  for (std::size_t i = 0; i < batch.size(); ++i) {
    batch[i]->done = true;
    if (error) batch[i]->error = error;
    else batch[i]->rank = ranks[i];
    if (i > 0) batch[i]->woken.notify_one();
  }
  // The batch is handed to the first waiting thread, so that no newcomer takes it before them.
  if (pending_.empty()) {
    --storing_;
    return;
  }
  Pending* next = pending_.front();
  pending_.pop_front();
  next->leads = true;
  next->woken.notify_one();
}

ScoreService::ScoreService(std::shared_ptr<StorePool> pool, std::size_t batches)
    : pool_(pool), writer_(std::make_shared<ScoreWriter>(std::move(pool), 64, batches)) {}

void ScoreService::mount(httplib::Server& server) {
  server.set_payload_max_length(MAX_BODY_BYTES);

  server.Get(SCORES_PATH, [pool = pool_](const httplib::Request& req, httplib::Response& res) {
    TopQuery query = parseTopQuery(param(req, "sort"), param(req, "limit"));
    if (!query.error.empty()) return refuse(res, 400, query.error);
    try {
      auto rows = pool->with([&](ScoreStore& store) { return store.top(query.sort, query.limit); });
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
      std::fprintf(stderr, "score store: %s\n", e.what());
      refuse(res, 503, "score store unavailable");
    }
  });

  server.Post(SCORES_PATH, [writer = writer_](const httplib::Request& req, httplib::Response& res) {
    // Requiring the JSON type keeps other sites' pages to requests that must pass a preflight.
    if (!isJsonType(req.get_header_value("Content-Type"))) return refuse(res, 415, "body must be application/json");
    if (req.body.size() > MAX_BODY_BYTES) return refuse(res, 413, "body too large");
    Submission s = parseSubmission(req.body);
    if (!s.entry) return refuse(res, 400, s.error);
    try {
      RankPosition p = writer->add(*s.entry, nowMs());
      answer(res, 201, Json{{"rank", p.rank}, {"total", p.total}});
    } catch (const StoreError& e) {
      std::fprintf(stderr, "score store: %s\n", e.what());
      refuse(res, 503, "score store unavailable");
    }
  });

  server.Options(SCORES_PATH, [](const httplib::Request& req, httplib::Response& res) {
    if (!allowedOrigin(req)) return refuse(res, 403, "origin not allowed");
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
  });

  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Allow", "GET, POST, OPTIONS");
    refuse(res, 405, "method not allowed");
  };
  server.Put(SCORES_PATH, notAllowed);
  server.Patch(SCORES_PATH, notAllowed);
  server.Delete(SCORES_PATH, notAllowed);

  // Answers the server makes by itself (a body over the limit) get a JSON error too.
  httplib::Server::HandlerWithResponse jsonErrors = [](const httplib::Request& req, httplib::Response& res) {
    if (!isScoresPath(req) || !res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, res.status, res.status == 413 ? "body too large" : "request refused");
    return httplib::Server::HandlerResponse::Handled;
  };
  server.set_error_handler(jsonErrors);

  server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!isScoresPath(req)) return;
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
    res.set_header("Vary", "Origin");
    if (allowedOrigin(req)) res.set_header("Access-Control-Allow-Origin", HOST_ORIGIN);
  });
}

}  // namespace scores
