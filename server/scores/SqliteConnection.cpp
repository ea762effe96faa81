#include "SqliteConnection.hpp"

#include <sqlite3.h>

namespace scores {

namespace {

// The log is folded back from about 1 MB on (in pages of 4 KB) beside the writers; past 8 MB,
// when they write faster than the passes fold it, the writer whose commit went past folds the
// rest itself with the others held back, so that the log is folded whole and starts again.
constexpr int FOLD_PAGES = 256;
constexpr int WRITER_FOLDS_PAGES = 8 * FOLD_PAGES;

int walCommitted(void* checkpointer, sqlite3* db, const char*, int pages) {
  auto* folds = static_cast<SqliteCheckpointer*>(checkpointer);
  if (pages >= FOLD_PAGES) folds->wake();
  if (pages >= WRITER_FOLDS_PAGES) folds->catchUp(db);
  return SQLITE_OK;
}

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(std::string path) : path_(std::move(path)), thread_([this] { loop(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void SqliteCheckpointer::wake() {
  {
    std::lock_guard lock(mutex_);
    due_ = true;
  }
  woken_.notify_one();
}

void SqliteCheckpointer::catchUp(sqlite3* db) {
  std::lock_guard folding(folding_);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteCheckpointer::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    woken_.wait(lock, [&] { return due_ || stopping_; });
    if (stopping_) return;
    due_ = false;
    lock.unlock();
    fold();
    lock.lock();
  }
}

void SqliteCheckpointer::fold() {
  if (!db_) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, 5000);
    // A connection learns the file is in log mode when it first reads it.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  // Passes beside the writers, each copying what was written during the one before, until one
  // finds the log whole, so that the next writer starts it again from its beginning. A failed
  // pass (no room on the disk) leaves the log to the writers, who fold it back when a write
  // fails for room.
  int log = 0, done = 0;
  for (;;) {
    const int logged = log, before = done;
    std::lock_guard folding(folding_);
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done) != SQLITE_OK) return;
    // Started again by a writer, whole with nothing written since the pass before, or the rest
    // held by readers (the next commit tries again).
    if (done < before || (log == logged && done == log) || done == before) return;
  }
}

SqliteConnection::SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writeLock,
                                   std::shared_ptr<SqliteCheckpointer> checkpointer)
    : writeLock_(std::move(writeLock)), checkpointer_(std::move(checkpointer)), writing_(*writeLock_, std::defer_lock) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // The log is folded back into the file every 1 MB or so and cut back to that size after,
  // so that it never takes the disk's last room between two folds.
  exec("PRAGMA wal_autocheckpoint=" + std::to_string(FOLD_PAGES));
  exec("PRAGMA journal_size_limit=1048576");
  // In place of SQLite's own fold on the committing writer.
  if (checkpointer_) sqlite3_wal_hook(db_, walCommitted, checkpointer_.get());
}

SqliteConnection::~SqliteConnection() {
  for (auto& [name, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what) {
  if (sqlite3_errcode(db_) == SQLITE_FULL) full_ = true;
  throw StoreError(what + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

void SqliteConnection::prepare(const SqlStatement& statement) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, statement.text, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    fail(std::string("prepare ") + statement.name);
  auto [it, fresh] = statements_.emplace(statement.name, stmt);
  if (!fresh) {
    sqlite3_finalize(it->second);
    it->second = stmt;
  }
}

std::vector<SqlRow> SqliteConnection::run(const SqlStatement& statement, const std::vector<SqlValue>& values) {
  auto it = statements_.find(statement.name);
  if (it == statements_.end()) throw StoreError(std::string("not prepared: ") + statement.name);
  sqlite3_stmt* stmt = it->second;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // Parameters are bound by their $n names, which may repeat in the text.
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string name = "$" + std::to_string(i + 1);
    int index = sqlite3_bind_parameter_index(stmt, name.c_str());
    if (index == 0) continue;
    if (!std::holds_alternative<std::int64_t>(values[i]) && !std::holds_alternative<std::string>(values[i]))
      throw StoreError(std::string("list parameter given to SQLite in ") + statement.name);
    int rc = std::holds_alternative<std::int64_t>(values[i])
                 ? sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(values[i]))
                 : sqlite3_bind_text(stmt, index, std::get<std::string>(values[i]).data(),
                                     static_cast<int>(std::get<std::string>(values[i]).size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(std::string("bind ") + statement.name);
  }
  std::vector<SqlRow> rows;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      sqlite3_reset(stmt);
      fail(std::string("run ") + statement.name);
    }
    SqlRow row;
    int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
      } else {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row.emplace_back(std::string(text ? reinterpret_cast<const char*>(text) : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(stmt);
  return rows;
}

void SqliteConnection::beginWrite() {
  writing_.lock();
  try {
    exec("BEGIN IMMEDIATE");
  } catch (...) {
    writing_.unlock();
    throw;
  }
}

void SqliteConnection::commit() {
  try {
    exec("COMMIT");
  } catch (...) {
    writing_.unlock();
    throw;
  }
  writing_.unlock();
}

void SqliteConnection::rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Out of room: the log's pages go back into the file and the log is cut to nothing, which
  // frees its room for the next write (still under the writers' lock).
  if (full_) {
    full_ = false;
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
  if (writing_.owns_lock()) writing_.unlock();
}

void SqliteConnection::createSchema(const std::vector<std::string>& statements) {
  beginWrite();
  try {
    for (const std::string& s : statements) {
      // SQLite adds a column without IF NOT EXISTS, and refuses one the table has already.
      static const std::string ADD_IF_MISSING = " ADD COLUMN IF NOT EXISTS ";
      std::size_t at = s.find(ADD_IF_MISSING);
      if (s.rfind("ALTER TABLE ", 0) != 0 || at == std::string::npos) {
        exec(s);
        continue;
      }
      std::string plain = s.substr(0, at) + " ADD COLUMN " + s.substr(at + ADD_IF_MISSING.size());
      if (sqlite3_exec(db_, plain.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK &&
          std::string(sqlite3_errmsg(db_)).find("duplicate column name") == std::string::npos)
        fail(plain);
    }
    commit();
  } catch (...) {
    rollback();
    throw;
  }
}

}  // namespace scores
