#pragma once
// The one seam between the score store and a database: prepared statements with typed
// parameters, write transactions, and the few words in which the databases' schemas differ.
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace scores {

// The lists are one parameter holding a column of many rows, for a database that takes a whole
// batch in one statement (`takesLists`).
enum class SqlType { Integer, Text, IntegerList, TextList };
using SqlValue = std::variant<std::int64_t, std::string, std::vector<std::int64_t>, std::vector<std::string>>;
using SqlRow = std::vector<SqlValue>;

// A statement is prepared once per connection under its name; the text uses $1, $2 ... for
// its parameters, in both databases.
struct SqlStatement {
  const char* name;
  const char* text;
  std::vector<SqlType> params;
};

// Any failure of the database: the connection that threw it is not used again.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The link to the database itself was lost (its server stopped or restarted, the connection
// dropped): the work may be done again on another connection, unless its commit may have reached
// the server before the link went.
class ConnectionLost : public StoreError {
 public:
  ConnectionLost(const std::string& what, bool mayHaveCommitted)
      : StoreError(what), mayHaveCommitted_(mayHaveCommitted) {}
  bool mayHaveCommitted() const { return mayHaveCommitted_; }

 private:
  bool mayHaveCommitted_;
};

// A write that would have repeated a unique key, which another transaction holds: nothing of
// the write was kept, and the connection may be used again.
class DuplicateKey : public StoreError {
 public:
  using StoreError::StoreError;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual void prepare(const SqlStatement& statement) = 0;
  virtual std::vector<SqlRow> run(const SqlStatement& statement, const std::vector<SqlValue>& values) = 0;
  // A write transaction that no other writer of any process runs beside (the schema's).
  virtual void beginWrite() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Runs the steps in order in one write transaction and gives the rows of each; a database
  // across the network takes them all in one round trip. The steps from `queued` on run in the
  // writers' queue, one transaction of any process at a time until it commits, so that a rank
  // counted there is the place the row holds when it commits; the steps before it may run beside
  // other writers' and must only add rows or take row locks in one fixed order. A database with
  // one writer runs every step in its queue.
  using Step = std::pair<const SqlStatement*, std::vector<SqlValue>>;
  virtual std::vector<std::vector<SqlRow>> write(const std::vector<Step>& steps, std::size_t queued = 0);
  // Runs the schema's statements once, guarded against other processes doing the same.
  virtual void createSchema(const std::vector<std::string>& statements) = 0;
  // The column definition of an ascending, database-assigned row id.
  virtual std::string rowIdColumn() const = 0;
  // Whether list parameters are taken, so that a batch costs a few statements, not a few per run.
  virtual bool takesLists() const { return false; }
  // A database across the network gives up on an answer not in by then (a StoreError); one in
  // the process answers anyway.
  virtual void setDeadline(std::chrono::steady_clock::time_point) {}
  // Whether an idle connection is still fit to use, found without a round trip: one whose
  // server has gone away is not.
  virtual bool sound() { return true; }
};

}  // namespace scores
