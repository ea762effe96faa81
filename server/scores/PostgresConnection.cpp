#include "PostgresConnection.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <libpq-fe.h>
#include <poll.h>

namespace scores {

namespace {

// Type ids of the built-in types, fixed in PostgreSQL's catalogue.
constexpr Oid INT8_OID = 20;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;
constexpr Oid TEXT_OID = 25;
constexpr Oid INT8_ARRAY_OID = 1016;
constexpr Oid TEXT_ARRAY_OID = 1009;

// Constant keys of transaction-scoped advisory locks: the score writers' queue, and the schema,
// which every writer holds shared and a schema check alone holds exclusive.
constexpr int WRITE_LOCK_CLASS = 0x4b4c;
constexpr int WRITE_LOCK_OBJECT = 1;
constexpr int SCHEMA_LOCK_OBJECT = 2;

// The error state of a row that would repeat a unique key.
constexpr const char* UNIQUE_VIOLATION = "23505";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

const SqlStatement SCHEMA_SHARED_LOCK{"schema_shared_lock",
                                      "SELECT pg_advisory_xact_lock_shared(CAST($1 AS INTEGER), CAST($2 AS INTEGER))",
                                      {SqlType::Integer, SqlType::Integer}};
const SqlStatement WRITE_QUEUE_LOCK{"write_queue_lock",
                                    "SELECT pg_advisory_xact_lock(CAST($1 AS INTEGER), CAST($2 AS INTEGER))",
                                    {SqlType::Integer, SqlType::Integer}};

std::string errorOf(PGconn* conn) {
  std::string message = conn ? PQerrorMessage(conn) : "out of memory";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point when) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60LL * 1000));
}

// Waits for the connection's socket; false when the deadline passed first.
bool waitSocket(PGconn* conn, short events, Clock::time_point deadline) {
  pollfd p{PQsocket(conn), events, 0};
  for (;;) {
    int n = ::poll(&p, 1, millisecondsUntil(deadline));
    if (n > 0) return true;
    if (n == 0 && Clock::now() < deadline) continue;  // a wait longer than one poll's
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Whether the user's connection string or libpq's environment names the setting already.
bool setByUser(const std::string& conninfo, const char* keyword, const char* variable, const char* within = nullptr) {
  const char* env = variable ? std::getenv(variable) : nullptr;
  if (env && *env && (!within || std::strstr(env, within))) return true;
  char* error = nullptr;
  PQconninfoOption* options = conninfo.empty() ? nullptr : PQconninfoParse(conninfo.c_str(), &error);
  PQfreemem(error);
  bool found = false;
  for (PQconninfoOption* o = options; o && o->keyword; ++o) {
    if (std::strcmp(o->keyword, keyword) == 0 && o->val && *o->val && (!within || std::strstr(o->val, within)))
      found = true;
  }
  if (options) PQconninfoFree(options);
  return found;
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo, const Limits& limits,
                                       std::chrono::milliseconds budget)
    : limits_(limits) {
  // Ours first, then the user's string: a setting it names wins over ours (libpq keeps the last).
  std::vector<std::pair<std::string, std::string>> settings;
  if (!setByUser(conninfo, "connect_timeout", "PGCONNECT_TIMEOUT"))
    settings.emplace_back("connect_timeout", std::to_string(limits.connectSeconds));
  settings.emplace_back("keepalives", "1");
  settings.emplace_back("keepalives_idle", std::to_string(limits.keepAliveSeconds));
  settings.emplace_back("keepalives_interval", "2");
  settings.emplace_back("keepalives_count", "3");
  settings.emplace_back("dbname", conninfo);
  std::vector<const char*> keywords, values;
  for (const auto& [k, v] : settings) {
    keywords.push_back(k.c_str());
    values.push_back(v.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  // Our own bound as well: libpq's is whole seconds, at least two.
  auto deadline = Clock::now() + std::min(budget, std::chrono::milliseconds(limits.connectSeconds * 1000));
  conn_ = PQconnectStartParams(keywords.data(), values.data(), 1);
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  while (conn_ && PQstatus(conn_) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
    short events = state == PGRES_POLLING_READING ? POLLIN : POLLOUT;
    if (!waitSocket(conn_, events, deadline)) {
      PQfinish(conn_);
      conn_ = nullptr;
      throw StoreError("cannot connect to PostgreSQL: no answer within " +
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(budget).count()) + " ms");
    }
    state = PQconnectPoll(conn_);
  }
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    std::string message = errorOf(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError("cannot connect to PostgreSQL: " + message);
  }
  deadline_ = deadline;
  exec("SET client_encoding = 'UTF8'");
  // "already exists, skipping" and the like are no news to the service.
  exec("SET client_min_messages = warning");
  // A statement held up in the server (a lock, a stuck disk) ends with an error in time.
  if (!setByUser(conninfo, "options", "PGOPTIONS", "statement_timeout")) {
    std::string sql = "SET statement_timeout = " + std::to_string(limits.statementMilliseconds);
    exec(sql.c_str());
  }
  // The locks every write takes, parsed once per connection like the store's statements.
  prepare(SCHEMA_SHARED_LOCK);
  prepare(WRITE_QUEUE_LOCK);
  deadline_ = Clock::time_point::max();
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

bool PostgresConnection::namesPassword(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  PQfreemem(error);
  if (!options) return false;
  bool found = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) found = true;
  }
  PQconninfoFree(options);
  return found;
}

Clock::time_point PostgresConnection::waitUntil() const {
  if (unbounded_) return Clock::time_point::max();
  // Beyond the server's own time-out a frozen server or a dropped link is what keeps us.
  return std::min(deadline_, Clock::now() + std::chrono::milliseconds(limits_.statementMilliseconds + 1000));
}

void PostgresConnection::fail(const std::string& what) const {
  if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) throw ConnectionLost(what, commitSent_);
  throw StoreError(what);
}

bool PostgresConnection::sound() {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE) return false;
  // An idle session hears nothing it did not ask for: anything waiting on the socket is the
  // server's farewell and its close (a stop, a restart, a failover), or the close alone.
  pollfd p{PQsocket(conn_), POLLIN, 0};
  int n = ::poll(&p, 1, 0);
  return n == 0 || (n < 0 && errno == EINTR);
}

void PostgresConnection::awaitResult(Clock::time_point until) {
  while (PQisBusy(conn_)) {
    if (!waitSocket(conn_, POLLIN, until)) throw StoreError("PostgreSQL did not answer in time");
    if (PQconsumeInput(conn_) != 1) fail("PostgreSQL: " + errorOf(conn_));
  }
}

PGresult* PostgresConnection::lastResult() {
  const auto until = waitUntil();
  PGresult* kept = nullptr;
  for (;;) {
    awaitResult(until);
    PGresult* r = PQgetResult(conn_);
    if (!r) break;
    bool failed = PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK;
    if (kept && !failed) {
      PQclear(r);
      continue;
    }
    if (kept) PQclear(kept);
    kept = r;
  }
  return kept;
}

void PostgresConnection::exec(const char* sql) {
  if (PQsendQuery(conn_, sql) != 1) fail(std::string(sql) + ": " + errorOf(conn_));
  Result result(lastResult(), &PQclear);
  if (!result || (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK))
    fail(std::string(sql) + ": " + errorOf(conn_));
}

void PostgresConnection::prepare(const SqlStatement& statement) {
  std::vector<Oid> types;
  for (SqlType t : statement.params) {
    types.push_back(t == SqlType::Integer       ? INT8_OID
                    : t == SqlType::Text        ? TEXT_OID
                    : t == SqlType::IntegerList ? INT8_ARRAY_OID
                                                : TEXT_ARRAY_OID);
  }
  if (PQsendPrepare(conn_, statement.name, statement.text, static_cast<int>(types.size()), types.data()) != 1)
    fail(std::string("prepare ") + statement.name + ": " + errorOf(conn_));
  Result result(lastResult(), &PQclear);
  if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
    fail(std::string("prepare ") + statement.name + ": " + errorOf(conn_));
}

namespace {

std::vector<SqlRow> rowsOf(const PGresult* result) {
  std::vector<SqlRow> rows;
  int columns = PQnfields(result);
  for (int r = 0; r < PQntuples(result); ++r) {
    SqlRow row;
    for (int c = 0; c < columns; ++c) {
      const char* text = PQgetvalue(result, r, c);
      std::size_t length = static_cast<std::size_t>(PQgetlength(result, r, c));
      Oid type = PQftype(result, c);
      if (type == INT8_OID || type == INT4_OID || type == INT2_OID) {
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text, text + length, value);
        if (error != std::errc() || end != text + length) throw StoreError("unreadable integer column");
        row.emplace_back(value);
      } else {
        row.emplace_back(std::string(text, length));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// An array in PostgreSQL's text form; every text element quoted, so that no character of a
// name is taken for the array's own punctuation.
std::string arrayText(const std::vector<std::int64_t>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
  return text + "}";
}

std::string arrayText(const std::vector<std::string>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += i ? ",\"" : "\"";
    for (char c : values[i]) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

struct AsText {
  std::string operator()(std::int64_t v) const { return std::to_string(v); }
  std::string operator()(const std::string& v) const { return v; }
  std::string operator()(const std::vector<std::int64_t>& v) const { return arrayText(v); }
  std::string operator()(const std::vector<std::string>& v) const { return arrayText(v); }
};

// The parameters as libpq takes them: every value as text.
struct Parameters {
  explicit Parameters(const std::vector<SqlValue>& values) {
    texts.reserve(values.size());
    for (const SqlValue& v : values) texts.push_back(std::visit(AsText{}, v));
    for (const std::string& t : texts) {
      pointers.push_back(t.c_str());
      lengths.push_back(static_cast<int>(t.size()));
      formats.push_back(0);
    }
  }
  int count() const { return static_cast<int>(texts.size()); }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  std::vector<int> lengths, formats;
};

std::string lockSql(const char* function, int object) {
  return std::string("SELECT ") + function + "(" + std::to_string(WRITE_LOCK_CLASS) + ", " + std::to_string(object) +
         ")";
}

}  // namespace

std::vector<SqlRow> PostgresConnection::run(const SqlStatement& statement, const std::vector<SqlValue>& values) {
  // A statement outside a transaction commits on its own.
  commitSent_ = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  Parameters p(values);
  if (PQsendQueryPrepared(conn_, statement.name, p.count(), p.pointers.data(), p.lengths.data(), p.formats.data(), 0) !=
      1)
    fail(std::string("run ") + statement.name + ": " + errorOf(conn_));
  Result result(lastResult(), &PQclear);
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    fail(std::string("run ") + statement.name + ": " + errorOf(conn_));
  return rowsOf(result.get());
}

void PostgresConnection::sendPrepared(const SqlStatement& statement, const std::vector<SqlValue>& values) {
  Parameters p(values);
  if (PQsendQueryPrepared(conn_, statement.name, p.count(), p.pointers.data(), p.lengths.data(), p.formats.data(), 0) !=
      1)
    fail(std::string("send ") + statement.name + ": " + errorOf(conn_));
}

std::vector<std::vector<SqlRow>> PostgresConnection::write(const std::vector<Step>& steps, std::size_t queued) {
  // The transaction, the steps, the place in the writers' queue and the commit go out together
  // and the server runs them back to back: the queue is held for the database's own work after
  // it alone, not for a round trip per statement, and another process's steps before it run
  // beside the queue's holder.
  commitSent_ = false;
  if (PQenterPipelineMode(conn_) != 1) fail("pipeline: " + errorOf(conn_));
  auto sendText = [&](const char* sql) {
    if (PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
      fail(std::string(sql) + ": " + errorOf(conn_));
  };
  queued = std::min(queued, steps.size());
  static const std::vector<SqlValue> SCHEMA_LOCK_KEY{std::int64_t{WRITE_LOCK_CLASS}, std::int64_t{SCHEMA_LOCK_OBJECT}};
  static const std::vector<SqlValue> WRITE_LOCK_KEY{std::int64_t{WRITE_LOCK_CLASS}, std::int64_t{WRITE_LOCK_OBJECT}};
  sendText("BEGIN");
  sendPrepared(SCHEMA_SHARED_LOCK, SCHEMA_LOCK_KEY);
  for (std::size_t i = 0; i < queued; ++i) sendPrepared(*steps[i].first, steps[i].second);
  sendPrepared(WRITE_QUEUE_LOCK, WRITE_LOCK_KEY);
  for (std::size_t i = queued; i < steps.size(); ++i) sendPrepared(*steps[i].first, steps[i].second);
  // From here the server may commit, whatever becomes of the link before its answer is in.
  commitSent_ = true;
  sendText("COMMIT");
  if (PQpipelineSync(conn_) != 1) fail("pipeline sync: " + errorOf(conn_));

  // The results: BEGIN, the schema's lock, the steps with the queue's lock among them, COMMIT.
  const std::size_t queries = steps.size() + 4;
  const auto until = waitUntil();
  std::vector<std::vector<SqlRow>> rows;
  std::string failure;
  bool duplicate = false;
  for (std::size_t q = 0; q < queries; ++q) {
    awaitResult(until);
    Result result(PQgetResult(conn_), &PQclear);
    if (!result) fail("pipeline: " + errorOf(conn_));
    ExecStatusType status = PQresultStatus(result.get());
    bool step = q >= 2 && q != queued + 2 && q < queries - 1;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
      if (step) rows.push_back(rowsOf(result.get()));
    } else if (failure.empty()) {
      failure = status == PGRES_PIPELINE_ABORTED ? "aborted" : PQresultErrorMessage(result.get());
      const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
      duplicate = state && std::strcmp(state, UNIQUE_VIOLATION) == 0;
    }
    for (;;) {  // each query's results end with none
      awaitResult(until);
      PGresult* end = PQgetResult(conn_);
      if (!end) break;
      PQclear(end);
    }
  }
  awaitResult(until);
  Result sync(PQgetResult(conn_), &PQclear);
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) fail("pipeline: no sync");
  if (PQexitPipelineMode(conn_) != 1) fail("pipeline: " + errorOf(conn_));
  if (!failure.empty()) {
    rollback();
    if (duplicate) throw DuplicateKey("write: " + failure);
    fail("write: " + failure);
  }
  return rows;
}

void PostgresConnection::beginWrite() {
  commitSent_ = false;
  exec("BEGIN");
  try {
    exec(lockSql("pg_advisory_xact_lock", SCHEMA_LOCK_OBJECT).c_str());
    exec(lockSql("pg_advisory_xact_lock", WRITE_LOCK_OBJECT).c_str());
  } catch (...) {
    rollback();
    throw;
  }
}

void PostgresConnection::commit() {
  commitSent_ = true;
  exec("COMMIT");
}

void PostgresConnection::rollback() {
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE && PQsendQuery(conn_, "ROLLBACK") == 1) {
    Result result(lastResult(), &PQclear);
  }
}

void PostgresConnection::createSchema(const std::vector<std::string>& statements) {
  // Counting the tallies again over a large board takes as long as it takes, once, at start.
  const auto deadline = deadline_;
  unbounded_ = true;
  struct Bounded {
    PostgresConnection& c;
    Clock::time_point deadline;
    ~Bounded() {
      c.unbounded_ = false;
      c.deadline_ = deadline;
    }
  } bounded{*this, deadline};
  beginWrite();
  try {
    exec("SET LOCAL statement_timeout = 0");
    for (const std::string& s : statements) exec(s.c_str());
    commit();
  } catch (...) {
    rollback();
    throw;
  }
}

}  // namespace scores
