/*
 * Turns command-line flags into the score service's settings and into the pool of store
 * connections it runs on. Flags go through take() one at a time, valid() then judges the settings
 * together, and http(), service() and makePool() read the finished members. take() and valid()
 * report through an error text, not by exception. makePool() opens no store itself: it hands the
 * pool a factory holding its own copies of the settings, so later changes to the options do not
 * reach it.
 */
#include "ScoreOptions.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include <boost/asio/ip/address.hpp>

#include "PostgresConnection.hpp"
#include "SqliteConnection.hpp"

namespace scores {

// A variable that is set but empty counts as unset, and with neither one the path is relative to
// the working directory. With XDG_DATA_HOME unset and HOME=/home/u the result is
// /home/u/.local/share/kestralume/scores.sqlite.
std::string defaultSqlitePath() {
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = data && *data ? fs::path(data) : home && *home ? fs::path(home) / ".local/share" : fs::path(".");
  return (base / "kestralume" / "scores.sqlite").string();
}

namespace {

// Takes plain decimal digits, without sign or space, and leaves `out` untouched on failure, so a
// refused flag keeps its earlier value. The nine-digit cap comes before std::stoi because
// 999999999 still fits an int, while longer text could make it throw.
bool number(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int n = std::stoi(text);
  if (n < low || n > high) return false;
  out = n;
  return true;
}

}  // namespace

// The result says whether the flag is known, not whether its value is good: a bad value still
// returns true with `error` set, so the caller has to look at both.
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
  } else if (flag == "--rate-burst") {
    if (!number(value, 1, 1'000'000, rateBurst)) error = "--rate-burst takes 1 to 1000000";
  } else if (flag == "--rate-per-minute") {
    if (!number(value, 0, 1'000'000, ratePerMinute)) error = "--rate-per-minute takes 0 (no limit) to 1000000";
  } else if (flag == "--trusted-proxy") {
    std::size_t at = 0;
    // The bound is <= and not <, so an empty value or a trailing comma still yields an empty
    // address, which make_address refuses.
    while (at <= value.size()) {
      std::size_t comma = value.find(',', at);
      std::string address = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      boost::system::error_code bad;
      auto parsed = boost::asio::ip::make_address(address, bad);
      if (bad) {
        error = "--trusted-proxy takes IP addresses, not '" + address + "'";
        break;
      }
      // Kept in the library's own spelling because clientAddress() compares these as text: an IPv6
      // address written out in full is stored in its short form.
      trustedProxies.push_back(parsed.to_string());
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  } else if (flag == "--store-wait-ms") {
    if (!number(value, 100, 60'000, storeMilliseconds)) error = "--store-wait-ms takes 100 to 60000";
  } else if (flag == "--connect-timeout") {
    if (!number(value, 1, 600, postgresLimits.connectSeconds)) error = "--connect-timeout takes 1 to 600 (seconds)";
  } else if (flag == "--statement-timeout-ms") {
    if (!number(value, 100, 600'000, postgresLimits.statementMilliseconds))
      error = "--statement-timeout-ms takes 100 to 600000";
  } else if (flag == "--keepalive-idle") {
    if (!number(value, 1, 3600, postgresLimits.keepAliveSeconds)) error = "--keepalive-idle takes 1 to 3600 (seconds)";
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
  // An error that take() left in the same string also makes this false.
  return error.empty();
}

std::string ScoreOptions::describe() const {
  if (store == "postgres") return "PostgreSQL";
  // The same fallback as in makePool(), so the text names the file that the pool opens.
  if (store == "sqlite") return "SQLite " + (sqlitePath.empty() ? defaultSqlitePath() : sqlitePath);
  return "none";
}

HttpSettings ScoreOptions::http() const {
  HttpSettings settings;
  settings.threads = threads;
  return settings;
}

ServiceSettings ScoreOptions::service() const {
  ServiceSettings s;
  s.batches = batchesAtOnce();
  s.rateBurst = rateBurst;
  s.ratePerMinute = ratePerMinute;
  s.trustedProxies = trustedProxies;
  s.storeMilliseconds = storeMilliseconds;
  return s;
}

// Meant for a store that is enabled(): whatever is not "postgres" takes the SQLite path below,
// "none" included.
std::shared_ptr<StorePool> ScoreOptions::makePool() const {
  // The first store made checks the schema; the process's later connections find it done (a
  // schema check takes the table's locks and would hold up the writers of every process).
  auto schemaDone = std::make_shared<std::atomic<bool>>(false);
  // Asked anew for each store made. The flag goes up after a store is constructed, so an attempt
  // that throws leaves it down and the next one asks for Create again. Openings that overlap the
  // first may get Create too.
  auto schema = [schemaDone] { return *schemaDone ? ScoreStore::Schema::Ready : ScoreStore::Schema::Create; };
  if (store == "postgres") {
    std::string conninfo = postgres;
    return std::make_shared<StorePool>(
        [conninfo, schema, schemaDone, limits = postgresLimits](std::chrono::milliseconds budget) {
          // A throw from here reaches StorePool::acquire(), which gives the slot back before
          // passing it on.
          auto made =
              std::make_unique<ScoreStore>(std::make_unique<PostgresConnection>(conninfo, limits, budget), schema());
          *schemaDone = true;
          return made;
        },
        static_cast<std::size_t>(workers));
  }
  std::string path = sqlitePath.empty() ? defaultSqlitePath() : sqlitePath;
  bool memory = path == ":memory:";
  if (!memory) {
    // The error code keeps a failed directory creation from throwing here. A bare file name such
    // as scores.sqlite has an empty parent and needs no directory.
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }
  // The factory holds the lock and the checkpointer, so they live as long as it does and its
  // connections share them.
  auto writeLock = std::make_shared<std::mutex>();
  auto checkpointer = memory ? nullptr : std::make_shared<SqliteCheckpointer>(path);
  // Every connection to ":memory:" is a database of its own, so that one is never shared.
  return std::make_shared<StorePool>(
      [path, writeLock, checkpointer, schema, schemaDone](std::chrono::milliseconds) {
        auto made =
            std::make_unique<ScoreStore>(std::make_unique<SqliteConnection>(path, writeLock, checkpointer), schema());
        *schemaDone = true;
        return made;
      },
      memory ? 1 : static_cast<std::size_t>(workers));
}

}  // namespace scores
