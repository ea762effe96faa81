#pragma once
// The embedded store: one SQLite file (created on first use) in write-ahead-log mode.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SqlConnection.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace scores {

class SqliteConnection : public SqlConnection {
 public:
  // `writeLock` is shared by the connections of one process, so that their writers queue here
  // instead of in SQLite's busy handler; other processes still wait on the file's lock.
  SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writeLock);
  ~SqliteConnection() override;

  void prepare(const SqlStatement& statement) override;
  std::vector<SqlRow> run(const SqlStatement& statement, const std::vector<SqlValue>& values) override;
  void beginWrite() override;
  void commit() override;
  void rollback() override;
  void createSchema(const std::vector<std::string>& statements) override;
  std::string rowIdColumn() const override { return "INTEGER PRIMARY KEY"; }

 private:
  void exec(const std::string& sql);
  [[noreturn]] void fail(const std::string& what);

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::shared_ptr<std::mutex> writeLock_;
  std::unique_lock<std::mutex> writing_;
  bool full_ = false;  // the last failure was for lack of room
};

}  // namespace scores
