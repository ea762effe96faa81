#pragma once
// The two stores a test or the load check runs the service against, each with a fresh,
// empty database, and a direct count of the stored rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PgCluster.hpp"
#include "scores/ScoreStore.hpp"

namespace servertest {

class TestStore {
 public:
  virtual ~TestStore() = default;
  // The service's store flags for the current database.
  virtual std::vector<std::string> serviceArgs() const = 0;
  // Rows in the database, read beside the service.
  virtual std::int64_t count() const = 0;
  // The service's own store over the current database, used beside the service.
  virtual std::unique_ptr<scores::ScoreStore> open() const = 0;
  // A connection of the test's own inside a write transaction, which holds every other writer
  // back until it is rolled back or closed.
  virtual std::unique_ptr<scores::SqlConnection> holdWriters() const = 0;
  // Runs one statement of the test's own on the database.
  virtual void exec(const std::string& sql) const = 0;
  // Starts over with an empty database.
  virtual void reset() = 0;
  // Fills the empty database with `runs` stored runs at once (one bulk write), as a board that
  // has been played for a long time; the service is not running meanwhile.
  virtual void seed(std::int64_t runs) = 0;
  // The database server's processes, whose processor time the benchmarks count (none for a
  // store inside the service).
  virtual std::vector<int> serverProcesses() const { return {}; }
};

// A SQLite file under `workDir`, a new one at every reset.
std::unique_ptr<TestStore> makeSqliteStore(const std::string& workDir);
// A database in a running cluster, emptied at every reset.
std::unique_ptr<TestStore> makePostgresStore(const PgCluster& cluster);

// Stops (or lets go on) every process of the store's database server, as a dropped link or a
// stuck server looks to the service (nothing for a store inside the service).
void freezeCluster(const TestStore& store, bool frozen);

// The store a load program asked for ("sqlite" or "postgres") under `workDir`, starting the
// cluster for PostgreSQL. Returns the status to end with, or -1 with `store` set; without the
// PostgreSQL server package the run is skipped (0).
int openNamedStore(const std::string& kind, const std::string& workDir, PgCluster& cluster,
                   std::unique_ptr<TestStore>& store);

}  // namespace servertest
