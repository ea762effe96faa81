#include "ScoreStore.hpp"

#include <utility>

namespace scores {

namespace {

using enum SqlType;

const SqlStatement INSERT_SCORE{
    "insert_score",
    "INSERT INTO scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
    {Text, Integer, Integer, Integer, Integer, Integer, Integer}};

// Rows ahead of the given one in the "floor" order, plus one, and every row.
const SqlStatement RANK_OF{"rank_of",
                           "SELECT 1 + COALESCE(SUM(CASE WHEN floor > $1 OR (floor = $1 AND kills > $2) "
                           "OR (floor = $1 AND kills = $2 AND id < $3) THEN 1 ELSE 0 END), 0), COUNT(*) "
                           "FROM scores",
                           {Integer, Integer, Integer}};

#define KL_TOP_COLUMNS "SELECT name, floor, kills, elite_kills, boss_kills, run_time, created_ms FROM scores "
const SqlStatement TOP_BY_FLOOR{
    "top_by_floor", KL_TOP_COLUMNS "ORDER BY floor DESC, kills DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_KILLS{
    "top_by_kills", KL_TOP_COLUMNS "ORDER BY kills DESC, floor DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_ELITE_KILLS{
    "top_by_elite_kills", KL_TOP_COLUMNS "ORDER BY elite_kills DESC, floor DESC, id LIMIT $1", {Integer}};
#undef KL_TOP_COLUMNS

const SqlStatement COUNT_SCORES{"count_scores", "SELECT COUNT(*) FROM scores", {}};

std::vector<std::string> schema(const SqlConnection& connection) {
  return {
      "CREATE TABLE IF NOT EXISTS scores (id " + connection.rowIdColumn() +
          ", name TEXT NOT NULL, floor BIGINT NOT NULL, kills BIGINT NOT NULL, elite_kills BIGINT NOT NULL, "
          "boss_kills BIGINT NOT NULL, run_time BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
      "CREATE INDEX IF NOT EXISTS scores_by_floor ON scores (floor DESC, kills DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_kills ON scores (kills DESC, floor DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_elite_kills ON scores (elite_kills DESC, floor DESC, id)",
  };
}

std::int64_t integerAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::int64_t>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::int64_t>(row[i]);
}

std::string textAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::string>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::string>(row[i]);
}

}  // namespace

ScoreStore::ScoreStore(std::unique_ptr<SqlConnection> connection) : connection_(std::move(connection)) {
  connection_->createSchema(schema(*connection_));
  for (const SqlStatement* s :
       {&INSERT_SCORE, &RANK_OF, &TOP_BY_FLOOR, &TOP_BY_KILLS, &TOP_BY_ELITE_KILLS, &COUNT_SCORES})
    connection_->prepare(*s);
}

RankPosition ScoreStore::add(const ScoreEntry& entry, std::int64_t dateMs) {
  connection_->beginWrite();
  try {
    auto inserted = connection_->run(
        INSERT_SCORE, {entry.name, entry.floor, entry.kills, entry.eliteKills, entry.bossKills, entry.time, dateMs});
    if (inserted.size() != 1) throw StoreError("insert returned no id");
    std::int64_t id = integerAt(inserted[0], 0);
    auto ranked = connection_->run(RANK_OF, {entry.floor, entry.kills, id});
    if (ranked.size() != 1) throw StoreError("rank returned no row");
    RankPosition position{integerAt(ranked[0], 0), integerAt(ranked[0], 1)};
    connection_->commit();
    return position;
  } catch (...) {
    try {
      connection_->rollback();
    } catch (...) {}
    throw;
  }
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

std::int64_t ScoreStore::count() {
  auto rows = connection_->run(COUNT_SCORES, {});
  if (rows.size() != 1) throw StoreError("count returned no row");
  return integerAt(rows[0], 0);
}

}  // namespace scores
