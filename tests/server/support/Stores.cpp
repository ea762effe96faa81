#include "Stores.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include "Runs.hpp"
#include "scores/PostgresConnection.hpp"
#include "scores/ScoreStore.hpp"
#include "scores/SqliteConnection.hpp"

namespace servertest {

namespace {

// One seeded run's columns, stored at its own moment.
struct SeedRun {
  std::int64_t floor, kills, eliteKills, bossKills, time, dateMs;
};

SeedRun seedRun(std::int64_t i) {
  RunCase r = seededRun(i);
  return {r.floor, r.kills, r.eliteKills, r.bossKills, r.time, 1'700'000'000'000 + i};
}

std::unique_ptr<scores::PostgresConnection> testConnection(const std::string& conninfo) {
  scores::PostgresConnection::Limits limits;
  limits.connectSeconds = 15;
  limits.statementMilliseconds = 600'000;
  return std::make_unique<scores::PostgresConnection>(conninfo, limits, std::chrono::seconds(15));
}

std::string seedName(std::int64_t i) { return "seed" + std::to_string(i % 1000); }

class SqliteStore : public TestStore {
 public:
  explicit SqliteStore(std::string workDir) : workDir_(std::move(workDir)) { reset(); }
  ~SqliteStore() override { removeFiles(); }

  std::vector<std::string> serviceArgs() const override { return {"--store", "sqlite", "--scores-db", path_}; }

  std::int64_t count() const override { return open()->count(); }

  // Folding its log back as the service does.
  std::unique_ptr<scores::ScoreStore> open() const override {
    auto writeLock = std::make_shared<std::mutex>();
    return std::make_unique<scores::ScoreStore>(std::make_unique<scores::SqliteConnection>(
        path_, writeLock, std::make_shared<scores::SqliteCheckpointer>(path_)));
  }

  std::unique_ptr<scores::SqlConnection> holdWriters() const override {
    auto held = std::make_unique<scores::SqliteConnection>(path_, std::make_shared<std::mutex>());
    held->beginWrite();
    return held;
  }

  void exec(const std::string& sql) const override {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path_.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    if (!ok) throw std::runtime_error(sql + ": " + message);
  }

  void reset() override {
    removeFiles();
    // A folder that does not exist yet: the service makes it on first start.
    path_ = workDir_ + "/sqlite-" + std::to_string(getpid()) + "-" + std::to_string(++serial_) + "/scores.sqlite";
  }

  void seed(std::int64_t runs) override {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    // The service's own schema first.
    { scores::ScoreStore store(std::make_unique<scores::SqliteConnection>(path_, std::make_shared<std::mutex>())); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path_);
    // Indexes are built once at the end, faster than row by row.
    for (const char* sql : {"PRAGMA synchronous=OFF", "DROP INDEX scores_by_floor", "DROP INDEX scores_by_kills",
                            "DROP INDEX scores_by_elite_kills", "BEGIN"})
      sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (std::int64_t i = 0; i < runs; ++i) {
      SeedRun r = seedRun(i);
      std::string name = seedName(i);
      sqlite3_bind_text(insert, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      std::int64_t values[] = {r.floor, r.kills, r.eliteKills, r.bossKills, r.time, r.dateMs};
      for (int c = 0; c < 6; ++c) sqlite3_bind_int64(insert, c + 2, values[c]);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw std::runtime_error("seeding " + path_ + " failed");
    // The schema again: the indexes and whatever else the service keeps beside the runs.
    { scores::ScoreStore store(std::make_unique<scores::SqliteConnection>(path_, std::make_shared<std::mutex>())); }
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

 private:
  void removeFiles() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
  }

  std::string workDir_, path_;
  int serial_ = 0;
};

class PostgresStore : public TestStore {
 public:
  explicit PostgresStore(const PgCluster& cluster) : cluster_(cluster) { reset(); }

  std::vector<std::string> serviceArgs() const override {
    return {"--store", "postgres", "--postgres", cluster_.conninfo()};
  }

  std::int64_t count() const override { return open()->count(); }

  std::unique_ptr<scores::ScoreStore> open() const override {
    return std::make_unique<scores::ScoreStore>(testConnection(cluster_.conninfo()));
  }

  std::unique_ptr<scores::SqlConnection> holdWriters() const override {
    auto held = testConnection(cluster_.conninfo());
    held->beginWrite();
    return held;
  }

  void exec(const std::string& sql) const override {
    std::string error;
    if (!cluster_.exec(sql, error)) throw std::runtime_error(error);
  }

  // The service makes the table again when it starts.
  void reset() override {
    std::string error;
    if (!cluster_.exec("DROP TABLE IF EXISTS scores, score_floors, score_floor_slots, score_floor_bands, "
                       "score_floor_kills, score_batches, score_keys",
                       error))
      throw std::runtime_error(error);
  }

  void seed(std::int64_t runs) override {
    { scores::ScoreStore store(testConnection(cluster_.conninfo())); }
    PGconn* conn = PQconnectdb(cluster_.conninfo().c_str());
    auto fail = [&](const std::string& what) {
      std::string message = what + ": " + PQerrorMessage(conn);
      PQfinish(conn);
      throw std::runtime_error(message);
    };
    if (PQstatus(conn) != CONNECTION_OK) fail("connect");
    // Indexes are built once at the end, faster than row by row.
    PQclear(PQexec(conn, "DROP INDEX scores_by_floor, scores_by_kills, scores_by_elite_kills"));
    PGresult* r =
        PQexec(conn, "COPY scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) FROM STDIN");
    bool copying = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!copying) fail("COPY");
    std::string chunk;
    for (std::int64_t i = 0; i < runs; ++i) {
      SeedRun s = seedRun(i);
      chunk += seedName(i);
      for (std::int64_t v : {s.floor, s.kills, s.eliteKills, s.bossKills, s.time, s.dateMs}) {
        chunk += '\t';
        chunk += std::to_string(v);
      }
      chunk += '\n';
      if (chunk.size() > (1u << 16) || i + 1 == runs) {
        if (PQputCopyData(conn, chunk.data(), static_cast<int>(chunk.size())) != 1) fail("COPY data");
        chunk.clear();
      }
    }
    if (PQputCopyEnd(conn, nullptr) != 1) fail("COPY end");
    r = PQgetResult(conn);
    bool copied = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(conn))) PQclear(r);
    if (!copied) fail("COPY");
    { scores::ScoreStore store(testConnection(cluster_.conninfo())); }
    // A board played for a long time has been vacuumed and analysed by now.
    r = PQexec(conn, "VACUUM ANALYZE");
    PQclear(r);
    PQfinish(conn);
  }

  std::vector<int> serverProcesses() const override {
    const std::vector<pid_t> found = cluster_.processes();
    return {found.begin(), found.end()};
  }

 private:
  const PgCluster& cluster_;
};

}  // namespace

std::unique_ptr<TestStore> makeSqliteStore(const std::string& workDir) {
  return std::make_unique<SqliteStore>(workDir);
}

std::unique_ptr<TestStore> makePostgresStore(const PgCluster& cluster) {
  return std::make_unique<PostgresStore>(cluster);
}

void freezeCluster(const TestStore& store, bool frozen) {
  for (int pid : store.serverProcesses()) ::kill(pid, frozen ? SIGSTOP : SIGCONT);
}

int openNamedStore(const std::string& kind, const std::string& workDir, PgCluster& cluster,
                   std::unique_ptr<TestStore>& store) {
  std::filesystem::create_directories(workDir);
  if (kind != "postgres") {
    store = makeSqliteStore(workDir);
    return -1;
  }
  if (PgCluster::binDir().empty()) {
    std::printf("postgres: skipped, the PostgreSQL server package is not installed\n");
    return 0;
  }
  std::string error;
  if (!cluster.start(workDir, error)) {
    std::fprintf(stderr, "PostgreSQL did not start: %s\n", error.c_str());
    return 1;
  }
  store = makePostgresStore(cluster);
  return -1;
}

}  // namespace servertest
