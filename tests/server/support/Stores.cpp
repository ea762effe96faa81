#include "Stores.hpp"

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "scores/PostgresConnection.hpp"
#include "scores/ScoreStore.hpp"
#include "scores/SqliteConnection.hpp"

namespace servertest {

namespace {

class SqliteStore : public TestStore {
 public:
  explicit SqliteStore(std::string workDir) : workDir_(std::move(workDir)) { reset(); }
  ~SqliteStore() override { removeFiles(); }

  std::vector<std::string> serviceArgs() const override { return {"--store", "sqlite", "--scores-db", path_}; }

  std::int64_t count() const override {
    scores::ScoreStore store(std::make_unique<scores::SqliteConnection>(path_, std::make_shared<std::mutex>()));
    return store.count();
  }

  void reset() override {
    removeFiles();
    // A folder that does not exist yet: the service makes it on first start.
    path_ = workDir_ + "/sqlite-" + std::to_string(getpid()) + "-" + std::to_string(++serial_) + "/scores.sqlite";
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

  std::int64_t count() const override {
    scores::ScoreStore store(std::make_unique<scores::PostgresConnection>(cluster_.conninfo()));
    return store.count();
  }

  // The service makes the table again when it starts.
  void reset() override {
    std::string error;
    if (!cluster_.exec("DROP TABLE IF EXISTS scores", error)) throw std::runtime_error(error);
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

}  // namespace servertest
