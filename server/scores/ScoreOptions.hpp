#pragma once
// The service's settings from the command line: which store, where it is, how many workers.
//   --store sqlite|postgres|none   (sqlite by default)
//   --scores-db PATH               the SQLite file, created on first start (":memory:" for a
//                                  throwaway database); by default under $XDG_DATA_HOME
//   --postgres CONNINFO            libpq keywords, e.g. "host=/run/postgresql dbname=scores";
//                                  without it, libpq's environment (PGHOST, PGDATABASE, PGUSER,
//                                  PGSSLMODE, ...); passwords come from a password file or
//                                  PGPASSWORD, never from here
//   --workers N                    store connections (16)
//   --threads N                    request threads, each serving one whole request at a time (256)
//   --rate-burst N                 submissions one client address may send at once (10)
//   --rate-per-minute N            and then per minute on average (6; 0: no limit)
//   --trusted-proxy ADDR[,ADDR]    front servers whose X-Forwarded-For names the client (none)
//   --store-wait-ms N              a request the store has not served by then gets 503 (1800)
//   --connect-timeout S            PostgreSQL: connecting, at most (3)
//   --statement-timeout-ms N       PostgreSQL: a statement, at most (1500)
//   --keepalive-idle S             PostgreSQL: TCP keep-alive probes after this idle time (5)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpServer.hpp"
#include "PostgresConnection.hpp"
#include "ScoreService.hpp"

namespace scores {

struct ScoreOptions {
  std::string store = "sqlite";
  std::string sqlitePath;
  std::string postgres;
  int workers = 16;
  // A submission holds its thread until its batch is stored: room for the batches in the
  // database (two of 64 runs), as many forming, and the board's readers beside them.
  int threads = 256;
  int rateBurst = 10;
  int ratePerMinute = 6;
  std::vector<std::string> trustedProxies;
  int storeMilliseconds = 1800;
  PostgresConnection::Limits postgresLimits;

  // Takes the flag and its value when it is one of the service's; sets `error` on a bad value.
  bool take(const std::string& flag, const std::string& value, std::string& error);
  // Checks the settings; sets `error` when they cannot work.
  bool valid(std::string& error) const;
  bool enabled() const { return store != "none"; }
  std::string describe() const;
  HttpSettings http() const;
  // Batches of submissions a process stores at once: two on PostgreSQL, which runs its
  // writers side by side; one on SQLite, which takes one writer at a time.
  std::size_t batchesAtOnce() const { return store == "postgres" ? 2 : 1; }
  ServiceSettings service() const;
  // The pool over the chosen store; opening its first connection creates the schema.
  std::shared_ptr<StorePool> makePool() const;
  // How long the start waits for the store to answer.
  std::chrono::milliseconds startBudget() const { return std::chrono::seconds(postgresLimits.connectSeconds); }
};

std::string defaultSqlitePath();

}  // namespace scores
