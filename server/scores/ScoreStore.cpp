#include "ScoreStore.hpp"

#include <utility>

namespace scores {

namespace {

using enum SqlType;

const SqlStatement INSERT_SCORE{
    "insert_score",
    "INSERT INTO scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7)",
    {Text, Integer, Integer, Integer, Integer, Integer, Integer}};

// The board's tallies: runs per floor and runs per floor and kills, kept in the transaction
// that stores each run, so that a rank is a sum over a few tally rows instead of a count over
// every stored run.
const SqlStatement TALLY_FLOOR{"tally_floor",
                               "INSERT INTO score_floors (floor, runs) VALUES ($1, 1) "
                               "ON CONFLICT (floor) DO UPDATE SET runs = score_floors.runs + 1",
                               {Integer}};
const SqlStatement TALLY_FLOOR_KILLS{"tally_floor_kills",
                                     "INSERT INTO score_floor_kills (floor, kills, runs) VALUES ($1, $2, 1) "
                                     "ON CONFLICT (floor, kills) DO UPDATE SET runs = score_floor_kills.runs + 1",
                                     {Integer, Integer}};

// Inside the write that stored the run, every other run was stored before it: those on higher
// floors, those on its floor with more kills and those tied with it are ahead; and every run.
const SqlStatement RANK_OF{
    "rank_of",
    "SELECT CAST(1 + COALESCE((SELECT SUM(runs) FROM score_floors WHERE floor > $1), 0) "
    "+ COALESCE((SELECT SUM(runs) FROM score_floor_kills WHERE floor = $1 AND kills > $2), 0) "
    "+ COALESCE((SELECT runs FROM score_floor_kills WHERE floor = $1 AND kills = $2), 1) - 1 AS BIGINT), "
    "CAST(COALESCE((SELECT SUM(runs) FROM score_floors), 0) AS BIGINT)",
    {Integer, Integer}};

#define KL_TOP_COLUMNS "SELECT name, floor, kills, elite_kills, boss_kills, run_time, created_ms FROM scores "
const SqlStatement TOP_BY_FLOOR{
    "top_by_floor", KL_TOP_COLUMNS "ORDER BY floor DESC, kills DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_KILLS{
    "top_by_kills", KL_TOP_COLUMNS "ORDER BY kills DESC, floor DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_ELITE_KILLS{
    "top_by_elite_kills", KL_TOP_COLUMNS "ORDER BY elite_kills DESC, floor DESC, id LIMIT $1", {Integer}};
#undef KL_TOP_COLUMNS

const SqlStatement COUNT_SCORES{"count_scores", "SELECT COUNT(*) FROM scores", {}};

// The tallies are counted again from the runs when they disagree with them: on the first start
// after they were added, or after runs were removed by hand.
#define KL_TALLIES_WRONG                                                                    \
  "((SELECT COALESCE(SUM(runs), 0) FROM score_floors) <> (SELECT COUNT(*) FROM scores) OR " \
  "(SELECT COALESCE(SUM(runs), 0) FROM score_floor_kills) <> (SELECT COUNT(*) FROM scores))"
std::vector<std::string> schema(const SqlConnection& connection) {
  return {
      "CREATE TABLE IF NOT EXISTS scores (id " + connection.rowIdColumn() +
          ", name TEXT NOT NULL, floor BIGINT NOT NULL, kills BIGINT NOT NULL, elite_kills BIGINT NOT NULL, "
          "boss_kills BIGINT NOT NULL, run_time BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
      "CREATE INDEX IF NOT EXISTS scores_by_floor ON scores (floor DESC, kills DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_kills ON scores (kills DESC, floor DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_elite_kills ON scores (elite_kills DESC, floor DESC, id)",
      "CREATE TABLE IF NOT EXISTS score_floors (floor BIGINT PRIMARY KEY, runs BIGINT NOT NULL)",
      "CREATE TABLE IF NOT EXISTS score_floor_kills (floor BIGINT NOT NULL, kills BIGINT NOT NULL, "
      "runs BIGINT NOT NULL, PRIMARY KEY (floor, kills))",
      "DELETE FROM score_floor_kills WHERE " KL_TALLIES_WRONG,
      "DELETE FROM score_floors WHERE " KL_TALLIES_WRONG,
      "INSERT INTO score_floors (floor, runs) SELECT floor, COUNT(*) FROM scores "
      "WHERE NOT EXISTS (SELECT 1 FROM score_floors) GROUP BY floor",
      "INSERT INTO score_floor_kills (floor, kills, runs) SELECT floor, kills, COUNT(*) FROM scores "
      "WHERE NOT EXISTS (SELECT 1 FROM score_floor_kills) GROUP BY floor, kills",
  };
}
#undef KL_TALLIES_WRONG

std::int64_t integerAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::int64_t>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::int64_t>(row[i]);
}

std::string textAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::string>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::string>(row[i]);
}

}  // namespace

ScoreStore::ScoreStore(std::unique_ptr<SqlConnection> connection, Schema made) : connection_(std::move(connection)) {
  if (made == Schema::Create) connection_->createSchema(schema(*connection_));
  for (const SqlStatement* s : {&INSERT_SCORE, &TALLY_FLOOR, &TALLY_FLOOR_KILLS, &RANK_OF, &TOP_BY_FLOOR, &TOP_BY_KILLS,
                                &TOP_BY_ELITE_KILLS, &COUNT_SCORES})
    connection_->prepare(*s);
}

RankPosition ScoreStore::add(const ScoreEntry& entry, std::int64_t dateMs) { return addAll({{entry, dateMs}}).at(0); }

std::vector<RankPosition> ScoreStore::addAll(const std::vector<Dated>& runs) {
  std::vector<SqlConnection::Step> steps;
  for (const Dated& run : runs) {
    const ScoreEntry& e = run.entry;
    steps.push_back({&INSERT_SCORE, {e.name, e.floor, e.kills, e.eliteKills, e.bossKills, e.time, run.dateMs}});
    steps.push_back({&TALLY_FLOOR, {e.floor}});
    steps.push_back({&TALLY_FLOOR_KILLS, {e.floor, e.kills}});
    steps.push_back({&RANK_OF, {e.floor, e.kills}});
  }
  auto results = connection_->write(steps);
  if (results.size() != steps.size()) throw StoreError("write gave no rows");
  std::vector<RankPosition> ranks;
  for (std::size_t i = 3; i < results.size(); i += 4) {
    if (results[i].size() != 1) throw StoreError("rank returned no row");
    ranks.push_back({integerAt(results[i][0], 0), integerAt(results[i][0], 1)});
  }
  return ranks;
}

std::vector<ScoreRow> ScoreStore::top(SortKey key, int limit) {
  const SqlStatement& statement = key == SortKey::Kills        ? TOP_BY_KILLS
                                  : key == SortKey::EliteKills ? TOP_BY_ELITE_KILLS
                                                               : TOP_BY_FLOOR;
  std::vector<ScoreRow> rows;
  for (const SqlRow& r : connection_->run(statement, {std::int64_t{limit}})) {
    rows.push_back({{textAt(r, 0), integerAt(r, 1), integerAt(r, 2), integerAt(r, 3), integerAt(r, 4), integerAt(r, 5)},
                    integerAt(r, 6)});
  }
  return rows;
}

void ScoreStore::warm() {
  connection_->run(RANK_OF, {std::int64_t{1}, std::int64_t{0}});
  for (SortKey key : {SortKey::Floor, SortKey::Kills, SortKey::EliteKills}) top(key, 1);
}

std::int64_t ScoreStore::count() {
  auto rows = connection_->run(COUNT_SCORES, {});
  if (rows.size() != 1) throw StoreError("count returned no row");
  return integerAt(rows[0], 0);
}

}  // namespace scores
