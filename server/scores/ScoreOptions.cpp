#include "ScoreOptions.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "PostgresConnection.hpp"
#include "SqliteConnection.hpp"

namespace scores {

std::string defaultSqlitePath() {
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = data && *data ? fs::path(data) : home && *home ? fs::path(home) / ".local/share" : fs::path(".");
  return (base / "kestralume" / "scores.sqlite").string();
}

bool ScoreOptions::take(const std::string& flag, const std::string& value, std::string& error) {
  if (flag == "--store") {
    if (value != "sqlite" && value != "postgres" && value != "none") error = "--store takes sqlite, postgres or none";
    store = value;
  } else if (flag == "--scores-db") {
    sqlitePath = value;
  } else if (flag == "--postgres") {
    postgres = value;
  } else if (flag == "--workers") {
    workers = std::atoi(value.c_str());
    if (workers < 1 || workers > 256) error = "--workers takes 1 to 256";
  } else if (flag == "--threads") {
    threads = std::atoi(value.c_str());
    if (threads < 1 || threads > 1024) error = "--threads takes 1 to 1024";
  } else {
    return false;
  }
  return true;
}

bool ScoreOptions::valid(std::string& error) const {
  if (store == "postgres") {
    // Without --postgres, libpq takes the server from its environment (PGHOST, PGDATABASE, ...).
    // A password on the command line is readable by every user of the machine.
    if (PostgresConnection::namesPassword(postgres))
      error = "--postgres must not hold a password: use a password file (PGPASSFILE) or PGPASSWORD";
  }
  return error.empty();
}

std::string ScoreOptions::describe() const {
  if (store == "postgres") return "PostgreSQL";
  if (store == "sqlite") return "SQLite " + (sqlitePath.empty() ? defaultSqlitePath() : sqlitePath);
  return "none";
}

HttpSettings ScoreOptions::http() const {
  HttpSettings settings;
  settings.threads = threads;
  return settings;
}

std::shared_ptr<StorePool> ScoreOptions::makePool() const {
  // The first store made checks the schema; the process's later connections find it done (a
  // schema check takes the table's locks and would hold up the writers of every process).
  auto schemaDone = std::make_shared<std::atomic<bool>>(false);
  auto schema = [schemaDone] { return *schemaDone ? ScoreStore::Schema::Ready : ScoreStore::Schema::Create; };
  if (store == "postgres") {
    std::string conninfo = postgres;
    return std::make_shared<StorePool>(
        [conninfo, schema, schemaDone] {
          auto made = std::make_unique<ScoreStore>(std::make_unique<PostgresConnection>(conninfo), schema());
          *schemaDone = true;
          return made;
        },
        static_cast<std::size_t>(workers));
  }
  std::string path = sqlitePath.empty() ? defaultSqlitePath() : sqlitePath;
  bool memory = path == ":memory:";
  if (!memory) {
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }
  auto writeLock = std::make_shared<std::mutex>();
  // Every connection to ":memory:" is a database of its own, so that one is never shared.
  return std::make_shared<StorePool>(
      [path, writeLock, schema, schemaDone] {
        auto made = std::make_unique<ScoreStore>(std::make_unique<SqliteConnection>(path, writeLock), schema());
        *schemaDone = true;
        return made;
      },
      memory ? 1 : static_cast<std::size_t>(workers));
}

}  // namespace scores
