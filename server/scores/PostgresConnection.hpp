#pragma once
// The shared store: a PostgreSQL database that several service processes use at once.
#include <string>

#include "SqlConnection.hpp"

struct pg_conn;

namespace scores {

class PostgresConnection : public SqlConnection {
 public:
  // `conninfo` in libpq's keyword form; the password belongs in a password file, never here.
  explicit PostgresConnection(const std::string& conninfo);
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

  // Whether the text names a password, which the service refuses to take on its command line.
  static bool namesPassword(const std::string& conninfo);

 private:
  void exec(const char* sql);
  void sendPrepared(const SqlStatement& statement, const std::vector<SqlValue>& values);

  pg_conn* conn_ = nullptr;
};

}  // namespace scores
