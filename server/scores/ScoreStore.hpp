#pragma once
// The global board over one database connection: the same SQL for every database.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SqlConnection.hpp"

namespace scores {

// One submitted run, as checked by the service.
struct ScoreEntry {
  std::string name;
  std::int64_t floor = 1;
  std::int64_t kills = 0;
  std::int64_t eliteKills = 0;
  std::int64_t bossKills = 0;
  std::int64_t time = 0;
};

struct ScoreRow {
  ScoreEntry entry;
  std::int64_t date = 0;  // milliseconds since the epoch at which the service stored it
};

struct RankPosition {
  std::int64_t rank = 0;
  std::int64_t total = 0;
  bool otherRun = false;  // the run's key was kept for another run: nothing stored, no rank
};

// What a key is kept with, so that the key sent again with another run is told apart.
std::string runFingerprint(const ScoreEntry& entry);

// Every order is descending on its key, then on the floor (or the kills for "floor"), then
// earlier rows first; a submission's rank is its place in the "floor" order.
enum class SortKey { Floor, Kills, EliteKills };

class ScoreStore {
 public:
  // Creates the schema when it is missing (unless a store of this process already did) and
  // prepares every statement.
  enum class Schema { Create, Ready };
  explicit ScoreStore(std::unique_ptr<SqlConnection> connection, Schema schema = Schema::Create);

  RankPosition add(const ScoreEntry& entry, std::int64_t dateMs);
  // Stores the runs in one write, in order; each one's rank counts those before it. A run sent
  // with a key (`key`, empty for none) keeps its answer under the key in the same write, and a
  // key kept already (by this process or another, or earlier in the batch) is answered with its
  // first answer and stores nothing more: a run is stored once whatever crashes or races. A key
  // kept for another run is answered `otherRun`.
  struct Dated {
    ScoreEntry entry;
    std::int64_t dateMs = 0;
    std::string key;
  };
  std::vector<RankPosition> addAll(const std::vector<Dated>& runs);
  void setDeadline(std::chrono::steady_clock::time_point deadline) { connection_->setDeadline(deadline); }
  std::vector<ScoreRow> top(SortKey key, int limit);
  std::int64_t count();
  bool sound() { return connection_->sound(); }
  // Runs the reading statements once, so that a new connection has loaded the tables it needs
  // before its first write holds the writers' queue.
  void warm();

 private:
  // A statement per run and tally, ranked after each one is stored; or, for a database across
  // the network, a statement per table for the whole batch, tried again without the runs whose
  // keys another write kept meanwhile.
  std::vector<RankPosition> addOneByOne(const std::vector<Dated>& runs);
  std::vector<RankPosition> addAsLists(const std::vector<Dated>& runs);
  std::vector<RankPosition> storeLists(const std::vector<Dated>& runs);

  std::unique_ptr<SqlConnection> connection_;
  std::minstd_rand random_;  // picks a batch's slot of the floors' tally, and when to drop old log rows
};

}  // namespace scores
