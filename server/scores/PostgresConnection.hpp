#pragma once
// The shared store: a PostgreSQL database that several service processes use at once.
#include <chrono>
#include <string>

#include "SqlConnection.hpp"

struct pg_conn;
struct pg_result;

namespace scores {

class PostgresConnection : public SqlConnection {
 public:
  // Time limits on every connection, each added to the user's connection string only where
  // that (or libpq's environment) does not set it already.
  struct Limits {
    int connectSeconds = 3;            // libpq's connect_timeout
    int statementMilliseconds = 1500;  // the server's statement_timeout
    int keepAliveSeconds = 5;          // TCP keep-alives: idle this long, then probes 2 s apart
  };
  // `conninfo` in libpq's keyword form; the password belongs in a password file, never here.
  // A connection not made within `budget` is a StoreError.
  PostgresConnection(const std::string& conninfo, const Limits& limits, std::chrono::milliseconds budget);
  ~PostgresConnection() override;

  void prepare(const SqlStatement& statement) override;
  std::vector<SqlRow> run(const SqlStatement& statement, const std::vector<SqlValue>& values) override;
  void beginWrite() override;
  void commit() override;
  void rollback() override;
  std::vector<std::vector<SqlRow>> write(const std::vector<Step>& steps, std::size_t queued) override;
  void createSchema(const std::vector<std::string>& statements) override;
  std::string rowIdColumn() const override { return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"; }
  bool takesLists() const override { return true; }
  // Each wait on the server ends by then; one past it fails and closes the connection.
  void setDeadline(std::chrono::steady_clock::time_point deadline) override { deadline_ = deadline; }

  bool sound() override;

  // Whether the text names a password, which the service refuses to take on its command line.
  static bool namesPassword(const std::string& conninfo);

 private:
  void exec(const char* sql);
  // A ConnectionLost when the link is gone, else a StoreError.
  [[noreturn]] void fail(const std::string& what) const;
  void sendPrepared(const SqlStatement& statement, const std::vector<SqlValue>& values);
  // Waits, until the deadline, for the next result to be read without blocking.
  void awaitResult(std::chrono::steady_clock::time_point until);
  std::chrono::steady_clock::time_point waitUntil() const;
  // The results of the one query sent, the last one kept (an error's, if any).
  struct pg_result* lastResult();

  Limits limits_;
  bool unbounded_ = false;  // the schema's work, once at start
  pg_conn* conn_ = nullptr;
  bool commitSent_ = false;  // the current work's commit may have reached the server
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace scores
