#pragma once
// The embedded store: one SQLite file (created on first use) in write-ahead-log mode.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SqlConnection.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace scores {

// Folds the log back into the file on a thread of its own, so that no writer waits for the
// pages to be copied and the file flushed, unless the writers outrun it for long.
class SqliteCheckpointer {
 public:
  explicit SqliteCheckpointer(std::string path);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // A commit left the log at the size where it is folded back.
  void wake();
  // A writer, holding the process's other writers back, folds what is left of the log itself
  // (after the pass in progress) once the passes have fallen far behind.
  void catchUp(sqlite3* db);

 private:
  void loop();
  void fold();

  std::string path_;
  sqlite3* db_ = nullptr;  // the thread's own connection, opened at its first fold
  std::mutex folding_;     // one pass at a time
  std::mutex mutex_;
  std::condition_variable woken_;
  bool due_ = false, stopping_ = false;
  std::thread thread_;
};

class SqliteConnection : public SqlConnection {
 public:
  // `writeLock` is shared by the connections of one process, so that their writers queue here
  // instead of in SQLite's busy handler; other processes still wait on the file's lock. With a
  // `checkpointer` (one per file and process), the log is folded back on its thread; without
  // one, by the writer whose commit fills it.
  SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writeLock,
                   std::shared_ptr<SqliteCheckpointer> checkpointer = nullptr);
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
  std::shared_ptr<SqliteCheckpointer> checkpointer_;
  std::unique_lock<std::mutex> writing_;
  bool full_ = false;  // the last failure was for lack of room
};

}  // namespace scores
