#include "ScoreStore.hpp"

#include <map>
#include <optional>
#include <random>
#include <utility>

namespace scores {

namespace {

using enum SqlType;

// Slots of each floor's tally: a few more than the writers that usually run at once.
constexpr std::uint64_t FLOOR_SLOTS = 8;

const SqlStatement INSERT_SCORE{
    "insert_score",
    "INSERT INTO scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7)",
    {Text, Integer, Integer, Integer, Integer, Integer, Integer}};

// The board's tallies: runs per floor, per floor and band of kill counts, and per floor and kill
// count, kept in the transaction that stores each run, so that a rank is a sum over a few tally
// rows instead of a count over every stored run. The bands keep that sum short on a floor with
// a wide spread of kills: whole bands above the run's, then the counts inside its own band.
// Nearly every batch adds to nearly every floor, so a floor's runs are split over a few slots
// that concurrent writers pick at random, and a writer seldom waits on another's row lock.
#define KL_BAND "32"
const SqlStatement TALLY_FLOOR{"tally_floor",
                               "INSERT INTO score_floor_slots (floor, slot, runs) VALUES ($1, 0, 1) "
                               "ON CONFLICT (floor, slot) DO UPDATE SET runs = score_floor_slots.runs + 1",
                               {Integer}};
const SqlStatement TALLY_FLOOR_BAND{"tally_floor_band",
                                    "INSERT INTO score_floor_bands (floor, band, runs) VALUES ($1, $2 / " KL_BAND
                                    ", 1) "
                                    "ON CONFLICT (floor, band) DO UPDATE SET runs = score_floor_bands.runs + 1",
                                    {Integer, Integer}};
const SqlStatement TALLY_FLOOR_KILLS{"tally_floor_kills",
                                     "INSERT INTO score_floor_kills (floor, kills, runs) VALUES ($1, $2, 1) "
                                     "ON CONFLICT (floor, kills) DO UPDATE SET runs = score_floor_kills.runs + 1",
                                     {Integer, Integer}};

// The runs ahead of floor F and kills K, those tied with it included; FLOORS holds the runs of
// each floor (in one row or in several).
#define KL_AHEAD_OF(F, K, FLOORS)                                                                              \
  "COALESCE((SELECT SUM(runs) FROM " FLOORS " WHERE floor > " F                                                \
  "), 0) "                                                                                                     \
  "+ COALESCE((SELECT SUM(runs) FROM score_floor_bands WHERE floor = " F " AND band > " K " / " KL_BAND        \
  "), 0) "                                                                                                     \
  "+ COALESCE((SELECT SUM(runs) FROM score_floor_kills WHERE floor = " F " AND kills >= " K " AND kills < (" K \
  " / " KL_BAND " + 1) * " KL_BAND "), 0)"
#define KL_ALL_RUNS(FLOORS) "(SELECT COALESCE(SUM(runs), 0) FROM " FLOORS ")"

// Inside the write that stored the run, every other run was stored before it: those on higher
// floors, those on its floor with more kills and those tied with it are ahead; and every run.
const SqlStatement RANK_OF{"rank_of",
                           "SELECT CAST(" KL_AHEAD_OF("$1", "$2", "score_floor_slots") " AS BIGINT), CAST(" KL_ALL_RUNS(
                               "score_floor_slots") " AS BIGINT)",
                           {Integer, Integer}};

// A batch in two statements for a database across the network (lists: one column each): the
// first runs beside other processes' writers, the second in the writers' queue, which is held
// for it and the commit alone.
// The first counts the runs ahead of each run on the board as this transaction finds it (one
// snapshot for the whole statement, so its own rows are not counted), with the number of the
// last batch stored there, kept for the queue's statement; and it stores and tallies the runs,
// every tally's rows taken in the order of their keys, so that two batches never wait on each
// other's row locks in a ring. The second, in the queue, reads the batches stored since that
// count and logs this one under the next number: the store adds those batches' runs ahead of
// each run, and those of its own batch before it. Batches commit in the order of their numbers,
// so the count saw those up to its number and none after. The ids follow the batch's order.
const SqlStatement STORE_BATCH{
    "store_batch",
    "WITH r AS MATERIALIZED (SELECT * FROM unnest($1::TEXT[], $2::BIGINT[], $3::BIGINT[], $4::BIGINT[], "
    "$5::BIGINT[], $6::BIGINT[], $7::BIGINT[], $9::TEXT[]) WITH ORDINALITY AS r(n, f, k, e, b, t, d, q, i)), "
    "fl AS MATERIALIZED (SELECT floor, SUM(runs) AS runs FROM score_floor_slots GROUP BY floor), "
    "seen AS MATERIALIZED (SELECT COALESCE(MAX(seq), 0) AS seq FROM score_batches), "
    "counted AS MATERIALIZED (SELECT r.i, r.f, r.k, r.q, CAST(" KL_AHEAD_OF("r.f", "r.k", "fl") " AS BIGINT) AS ahead, "
    "CAST(" KL_ALL_RUNS("fl") " AS BIGINT) AS total FROM r), "
    "stored AS (INSERT INTO scores (name, floor, kills, elite_kills, boss_kills, run_time, created_ms) "
    "SELECT n, f, k, e, b, t, d FROM r ORDER BY i), "
    "slots AS (INSERT INTO score_floor_slots (floor, slot, runs) SELECT f, $8, COUNT(*) FROM r GROUP BY f ORDER BY f "
    "ON CONFLICT (floor, slot) DO UPDATE SET runs = score_floor_slots.runs + EXCLUDED.runs), "
    "bands AS (INSERT INTO score_floor_bands (floor, band, runs) SELECT f, k / " KL_BAND
    ", COUNT(*) FROM r GROUP BY f, k / " KL_BAND
    " ORDER BY 1, 2 ON CONFLICT (floor, band) DO UPDATE SET runs = score_floor_bands.runs + EXCLUDED.runs), "
    "kills AS (INSERT INTO score_floor_kills (floor, kills, runs) SELECT f, k, COUNT(*) FROM r GROUP BY f, k "
    "ORDER BY f, k ON CONFLICT (floor, kills) DO UPDATE SET runs = score_floor_kills.runs + EXCLUDED.runs), "
    // The keys claimed for this batch take its answers as far as this count goes.
    "keyed AS (UPDATE score_keys s SET rank = c.ahead + 1 + (SELECT COUNT(*) FROM r o WHERE o.i < c.i AND "
    "(o.f > c.f OR (o.f = c.f AND o.k >= c.k))), total = c.total + c.i FROM counted c "
    "WHERE c.q <> '' AND s.idem_key = c.q) "
    "SELECT c.ahead, c.total, (SELECT seq FROM seen), set_config('kestralume.batches_seen', "
    "CAST((SELECT seq FROM seen) AS TEXT), true) FROM counted c ORDER BY c.i",
    {TextList, IntegerList, IntegerList, IntegerList, IntegerList, IntegerList, IntegerList, Integer, TextList}};
// A batch's keys, claimed before anything else is written or locked and in the order of the
// keys, so that a write claiming the same key waits only on the claims of the one holding it:
// the later write fails once the first commits, and nothing of it is kept. Every claim takes its
// batch's answer before the commit.
const SqlStatement CLAIM_KEYS{"claim_keys",
                              "INSERT INTO score_keys (idem_key, rank, total, created_ms, run) "
                              "SELECT q, 0, 0, d, p FROM unnest($1::TEXT[], $2::BIGINT[], $3::TEXT[]) AS u(q, d, p) "
                              "WHERE q <> '' ORDER BY q",
                              {TextList, IntegerList, TextList}};
#define KL_SEEN "CAST(current_setting('kestralume.batches_seen') AS BIGINT)"
// The runs of the batches stored since the count, in the order of their numbers, then this
// batch's own number with -1 for floor and kills: the log's read does not see the row its
// statement adds. Those runs ahead of each keyed run are added to its key's answer.
const SqlStatement LOG_BATCH{
    "log_batch",
    "WITH logged AS (INSERT INTO score_batches (seq, floors, kills) "
    "SELECT COALESCE(MAX(seq), 0) + 1, $1::BIGINT[], $2::BIGINT[] FROM score_batches RETURNING seq), "
    "since AS MATERIALIZED (SELECT b.seq, u.f, u.k FROM score_batches b "
    "CROSS JOIN LATERAL unnest(b.floors, b.kills) AS u(f, k) WHERE b.seq > " KL_SEEN
    "), "
    "keyed AS (UPDATE score_keys s SET rank = s.rank + (SELECT COUNT(*) FROM since WHERE since.f > m.f OR "
    "(since.f = m.f AND since.k >= m.k)), total = s.total + (SELECT COUNT(*) FROM since) "
    "FROM unnest($3::TEXT[], $1::BIGINT[], $2::BIGINT[]) AS m(q, f, k) "
    "WHERE m.q <> '' AND s.idem_key = m.q AND EXISTS (SELECT 1 FROM since)) "
    "SELECT seq, f, k FROM since UNION ALL SELECT seq, -1, -1 FROM logged ORDER BY 1",
    {IntegerList, IntegerList, TextList}};
// The log keeps far more batches than are stored while one writer's transaction runs (a writer
// that finds its count's successors gone fails rather than rank without them); now and then a
// writer drops the older ones.
const SqlStatement DROP_OLD_BATCHES{
    "drop_old_batches", "DELETE FROM score_batches WHERE seq <= " KL_SEEN " - 4096", {}};
constexpr std::uint32_t DROP_OLD_BATCHES_EVERY = 64;
#undef KL_SEEN
// What a new connection reads before its first write: the rank's tallies and the log.
const SqlStatement COUNT_AHEAD{
    "count_ahead",
    "WITH fl AS MATERIALIZED (SELECT floor, SUM(runs) AS runs FROM score_floor_slots "
    "GROUP BY floor) SELECT CAST(" KL_AHEAD_OF("$1", "$2", "fl") " AS BIGINT), CAST(" KL_ALL_RUNS(
        "fl") " AS BIGINT), (SELECT COALESCE(MAX(seq), 0) FROM score_batches)",
    {Integer, Integer}};
#undef KL_AHEAD_OF
#undef KL_ALL_RUNS

#define KL_TOP_COLUMNS "SELECT name, floor, kills, elite_kills, boss_kills, run_time, created_ms FROM scores "
const SqlStatement TOP_BY_FLOOR{
    "top_by_floor", KL_TOP_COLUMNS "ORDER BY floor DESC, kills DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_KILLS{
    "top_by_kills", KL_TOP_COLUMNS "ORDER BY kills DESC, floor DESC, id LIMIT $1", {Integer}};
const SqlStatement TOP_BY_ELITE_KILLS{
    "top_by_elite_kills", KL_TOP_COLUMNS "ORDER BY elite_kills DESC, floor DESC, id LIMIT $1", {Integer}};
#undef KL_TOP_COLUMNS

const SqlStatement COUNT_SCORES{"count_scores", "SELECT COUNT(*) FROM scores", {}};

// The answers of runs sent with a key, for a day: a page sends a run again within seconds.
const SqlStatement ANSWER_FOR_KEY{
    "answer_for_key", "SELECT rank, total, run FROM score_keys WHERE idem_key = $1", {Text}};
const SqlStatement ANSWERS_FOR_KEYS{
    "answers_for_keys",
    "SELECT idem_key, rank, total, run FROM score_keys WHERE idem_key = ANY($1::TEXT[])",
    {TextList}};
// Inside the write that stores the run, so that the run is never kept without its key.
const SqlStatement KEEP_KEY{
    "keep_key",
    "INSERT INTO score_keys (idem_key, rank, total, created_ms, run) VALUES ($1, $2, $3, $4, $5)",
    {Text, Integer, Integer, Integer, Text}};
const SqlStatement DROP_OLD_KEYS{"drop_old_keys", "DELETE FROM score_keys WHERE created_ms < $1", {Integer}};
// Beside other writers: rows another write is dropping too are left to it.
const SqlStatement DROP_OLD_KEYS_BESIDE{"drop_old_keys_beside",
                                        "DELETE FROM score_keys WHERE idem_key IN (SELECT idem_key FROM score_keys "
                                        "WHERE created_ms < $1 FOR UPDATE SKIP LOCKED)",
                                        {Integer}};
constexpr std::int64_t KEYS_KEPT_MS = 24LL * 3600 * 1000;
constexpr std::uint32_t DROP_OLD_KEYS_EVERY = 256;
// A batch is tried again without the runs whose keys other writes kept, a few times at most.
constexpr int KEYED_TRIES = 4;

// The tallies are counted again from the runs when they disagree with them: on the first start
// after a tally table was added, or after runs were removed by hand.
#define KL_TALLIES_WRONG(TABLE) "(SELECT COALESCE(SUM(runs), 0) FROM " TABLE ") <> (SELECT COUNT(*) FROM scores)"
#define KL_ANY_TALLY_WRONG                                                                                        \
  "(" KL_TALLIES_WRONG("score_floor_slots") " OR " KL_TALLIES_WRONG("score_floor_bands") " OR " KL_TALLIES_WRONG( \
      "score_floor_kills") ")"
std::vector<std::string> schema(const SqlConnection& connection) {
  std::vector<std::string> statements{
      "CREATE TABLE IF NOT EXISTS scores (id " + connection.rowIdColumn() +
          ", name TEXT NOT NULL, floor BIGINT NOT NULL, kills BIGINT NOT NULL, elite_kills BIGINT NOT NULL, "
          "boss_kills BIGINT NOT NULL, run_time BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
      "CREATE INDEX IF NOT EXISTS scores_by_floor ON scores (floor DESC, kills DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_kills ON scores (kills DESC, floor DESC, id)",
      "CREATE INDEX IF NOT EXISTS scores_by_elite_kills ON scores (elite_kills DESC, floor DESC, id)",
      // The floors' tally before it had slots.
      "DROP TABLE IF EXISTS score_floors",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a long statement is written over two lines
      "CREATE TABLE IF NOT EXISTS score_floor_slots (floor BIGINT NOT NULL, slot BIGINT NOT NULL, "
      "runs BIGINT NOT NULL, PRIMARY KEY (floor, slot))",
      "CREATE TABLE IF NOT EXISTS score_floor_bands (floor BIGINT NOT NULL, band BIGINT NOT NULL, "
      "runs BIGINT NOT NULL, PRIMARY KEY (floor, band))",
      "CREATE TABLE IF NOT EXISTS score_floor_kills (floor BIGINT NOT NULL, kills BIGINT NOT NULL, "
      "runs BIGINT NOT NULL, PRIMARY KEY (floor, kills))",
      "DELETE FROM score_floor_kills WHERE " KL_ANY_TALLY_WRONG,
      "DELETE FROM score_floor_bands WHERE " KL_ANY_TALLY_WRONG,
      "DELETE FROM score_floor_slots WHERE " KL_ANY_TALLY_WRONG,
      "INSERT INTO score_floor_slots (floor, slot, runs) SELECT floor, 0, COUNT(*) FROM scores "
      "WHERE NOT EXISTS (SELECT 1 FROM score_floor_slots) GROUP BY floor",
      "INSERT INTO score_floor_bands (floor, band, runs) SELECT floor, kills / " KL_BAND
      ", COUNT(*) FROM scores "
      "WHERE NOT EXISTS (SELECT 1 FROM score_floor_bands) GROUP BY floor, kills / " KL_BAND,
      "INSERT INTO score_floor_kills (floor, kills, runs) SELECT floor, kills, COUNT(*) FROM scores "
      "WHERE NOT EXISTS (SELECT 1 FROM score_floor_kills) GROUP BY floor, kills",
  };
  statements.push_back(
      "CREATE TABLE IF NOT EXISTS score_keys (idem_key TEXT PRIMARY KEY, rank BIGINT NOT NULL, total BIGINT NOT NULL, "
      "created_ms BIGINT NOT NULL, run TEXT NOT NULL DEFAULT '')");
  // The run a key was kept for; keys kept before the column came match any run.
  statements.push_back("ALTER TABLE score_keys ADD COLUMN IF NOT EXISTS run TEXT NOT NULL DEFAULT ''");
  statements.push_back("CREATE INDEX IF NOT EXISTS score_keys_by_age ON score_keys (created_ms)");
  // The log of batches that a database taking lists ranks by (see STORE_BATCH).
  if (connection.takesLists())
    statements.push_back(
        "CREATE TABLE IF NOT EXISTS score_batches (seq BIGINT PRIMARY KEY, floors BIGINT[] NOT NULL, kills BIGINT[] "
        "NOT NULL)");
  return statements;
}
#undef KL_ANY_TALLY_WRONG
#undef KL_TALLIES_WRONG
#undef KL_BAND

// A key kept for `kept` answers a run sent again with the same fingerprint.
bool sameRun(const std::string& kept, const std::string& fingerprint) { return kept.empty() || kept == fingerprint; }

std::int64_t integerAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::int64_t>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::int64_t>(row[i]);
}

std::string textAt(const SqlRow& row, std::size_t i) {
  if (i >= row.size() || !std::holds_alternative<std::string>(row[i])) throw StoreError("unexpected column type");
  return std::get<std::string>(row[i]);
}

}  // namespace

std::string runFingerprint(const ScoreEntry& e) {
  return std::to_string(e.floor) + ' ' + std::to_string(e.kills) + ' ' + std::to_string(e.eliteKills) + ' ' +
         std::to_string(e.bossKills) + ' ' + std::to_string(e.time) + ' ' + e.name;
}

ScoreStore::ScoreStore(std::unique_ptr<SqlConnection> connection, Schema made)
    : connection_(std::move(connection)), random_(std::random_device{}()) {
  if (made == Schema::Create) connection_->createSchema(schema(*connection_));
  for (const SqlStatement* s : {&TOP_BY_FLOOR, &TOP_BY_KILLS, &TOP_BY_ELITE_KILLS, &COUNT_SCORES})
    connection_->prepare(*s);
  if (connection_->takesLists()) {
    for (const SqlStatement* s : {&STORE_BATCH, &CLAIM_KEYS, &LOG_BATCH, &DROP_OLD_BATCHES, &COUNT_AHEAD,
                                  &ANSWERS_FOR_KEYS, &DROP_OLD_KEYS_BESIDE})
      connection_->prepare(*s);
  } else {
    for (const SqlStatement* s : {&INSERT_SCORE, &TALLY_FLOOR, &TALLY_FLOOR_BAND, &TALLY_FLOOR_KILLS, &RANK_OF,
                                  &ANSWER_FOR_KEY, &KEEP_KEY, &DROP_OLD_KEYS})
      connection_->prepare(*s);
  }
}

RankPosition ScoreStore::add(const ScoreEntry& entry, std::int64_t dateMs) {
  return addAll({{entry, dateMs, {}}}).at(0);
}

std::vector<RankPosition> ScoreStore::addAll(const std::vector<Dated>& runs) {
  // A key given twice in one batch: the later runs take the first one's answer.
  std::vector<Dated> distinct;
  std::vector<std::size_t> at(runs.size());
  std::vector<bool> other(runs.size());
  std::map<std::string, std::size_t> firstWithKey;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i].key.empty()) {
      auto [it, fresh] = firstWithKey.try_emplace(runs[i].key, distinct.size());
      if (!fresh) {
        at[i] = it->second;
        other[i] = runFingerprint(distinct[it->second].entry) != runFingerprint(runs[i].entry);
        continue;
      }
    }
    at[i] = distinct.size();
    distinct.push_back(runs[i]);
  }
  if (distinct.empty()) return {};
  std::vector<RankPosition> stored = connection_->takesLists() ? addAsLists(distinct) : addOneByOne(distinct);
  if (stored.size() != distinct.size()) throw StoreError("the store ranked too few runs");
  std::vector<RankPosition> ranks;
  ranks.reserve(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) ranks.push_back(other[i] ? RankPosition{0, 0, true} : stored[at[i]]);
  return ranks;
}

std::vector<RankPosition> ScoreStore::addOneByOne(const std::vector<Dated>& runs) {
  // One writer at a time on the file: a key is looked for and kept inside the write itself.
  connection_->beginWrite();
  try {
    std::vector<RankPosition> ranks;
    for (const Dated& run : runs) {
      if (!run.key.empty()) {
        auto kept = connection_->run(ANSWER_FOR_KEY, {run.key});
        if (!kept.empty()) {
          if (sameRun(textAt(kept[0], 2), runFingerprint(run.entry)))
            ranks.push_back({integerAt(kept[0], 0), integerAt(kept[0], 1)});
          else ranks.push_back({0, 0, true});
          continue;
        }
      }
      const ScoreEntry& e = run.entry;
      connection_->run(INSERT_SCORE, {e.name, e.floor, e.kills, e.eliteKills, e.bossKills, e.time, run.dateMs});
      connection_->run(TALLY_FLOOR, {e.floor});
      connection_->run(TALLY_FLOOR_BAND, {e.floor, e.kills});
      connection_->run(TALLY_FLOOR_KILLS, {e.floor, e.kills});
      auto rank = connection_->run(RANK_OF, {e.floor, e.kills});
      if (rank.size() != 1) throw StoreError("rank returned no row");
      ranks.push_back({integerAt(rank[0], 0), integerAt(rank[0], 1)});
      if (!run.key.empty())
        connection_->run(KEEP_KEY,
                         {run.key, ranks.back().rank, ranks.back().total, run.dateMs, runFingerprint(run.entry)});
    }
    if (random_() % DROP_OLD_KEYS_EVERY == 0) connection_->run(DROP_OLD_KEYS, {runs.back().dateMs - KEYS_KEPT_MS});
    connection_->commit();
    return ranks;
  } catch (...) {
    try {
      connection_->rollback();
    } catch (...) {}
    throw;
  }
}

std::vector<RankPosition> ScoreStore::addAsLists(const std::vector<Dated>& runs) {
  std::vector<std::optional<RankPosition>> answers(runs.size());
  for (int tried = 1;; ++tried) {
    std::vector<std::size_t> left;
    std::vector<Dated> batch;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (answers[i]) continue;
      left.push_back(i);
      batch.push_back(runs[i]);
    }
    if (batch.empty()) break;
    try {
      std::vector<RankPosition> ranks = storeLists(batch);
      for (std::size_t j = 0; j < left.size(); ++j) answers[left[j]] = ranks[j];
      break;
    } catch (const DuplicateKey&) {
      if (tried == KEYED_TRIES) throw;
    }
    // Another write kept some of the keys (before this one, or beside it and committed first):
    // those runs take its answers, the others are stored again.
    std::vector<std::string> keys;
    for (const Dated& run : batch)
      if (!run.key.empty()) keys.push_back(run.key);
    for (const SqlRow& row : connection_->run(ANSWERS_FOR_KEYS, {keys})) {
      const std::string key = textAt(row, 0);
      for (std::size_t i : left) {
        if (runs[i].key != key) continue;
        answers[i] = sameRun(textAt(row, 3), runFingerprint(runs[i].entry))
                         ? RankPosition{integerAt(row, 1), integerAt(row, 2)}
                         : RankPosition{0, 0, true};
      }
    }
  }
  std::vector<RankPosition> ranks;
  ranks.reserve(runs.size());
  for (const auto& a : answers) ranks.push_back(*a);
  return ranks;
}

std::vector<RankPosition> ScoreStore::storeLists(const std::vector<Dated>& runs) {
  std::vector<std::string> names, keys, fingerprints;
  std::vector<std::int64_t> floors, kills, eliteKills, bossKills, times, dates;
  bool keyed = false;
  for (const Dated& run : runs) {
    names.push_back(run.entry.name);
    floors.push_back(run.entry.floor);
    kills.push_back(run.entry.kills);
    eliteKills.push_back(run.entry.eliteKills);
    bossKills.push_back(run.entry.bossKills);
    times.push_back(run.entry.time);
    dates.push_back(run.dateMs);
    keys.push_back(run.key);
    fingerprints.push_back(run.key.empty() ? std::string() : runFingerprint(run.entry));
    keyed = keyed || !run.key.empty();
  }
  // A batch without keys passes none: its runs' keys read as none.
  if (!keyed) keys.clear();
  auto aheadOf = [&](std::int64_t floor, std::int64_t kill, std::size_t i) {
    return floor > floors[i] || (floor == floors[i] && kill >= kills[i]) ? 1 : 0;
  };
  std::vector<SqlConnection::Step> steps;
  if (random_() % DROP_OLD_KEYS_EVERY == 0) steps.push_back({&DROP_OLD_KEYS_BESIDE, {dates.back() - KEYS_KEPT_MS}});
  if (keyed) steps.push_back({&CLAIM_KEYS, {keys, dates, fingerprints}});
  const std::size_t counted = steps.size();
  steps.push_back({&STORE_BATCH,
                   {names, floors, kills, eliteKills, bossKills, times, dates,
                    static_cast<std::int64_t>(random_() % FLOOR_SLOTS), keys}});
  if (random_() % DROP_OLD_BATCHES_EVERY == 0) steps.push_back({&DROP_OLD_BATCHES, {}});
  const std::size_t queued = steps.size();
  steps.push_back({&LOG_BATCH, {floors, kills, keys}});
  auto results = connection_->write(steps, queued);
  if (results.size() != steps.size() || results[counted].size() != runs.size() || results.back().empty())
    throw StoreError("ranks returned too few rows");
  const auto& count = results[counted];
  std::vector<SqlRow> since = results.back();
  std::int64_t seen = integerAt(count[0], 2), mine = integerAt(since.back(), 0);
  since.pop_back();
  // Every batch between the count and this one must be in the log, or a rank would miss its runs.
  std::int64_t batches = 0, last = seen;
  for (const SqlRow& row : since) {
    std::int64_t seq = integerAt(row, 0);
    if (seq != last) ++batches;
    last = seq;
  }
  if (batches != mine - 1 - seen || last != (batches ? mine - 1 : seen))
    throw StoreError("the batch log misses batches stored beside this one");
  std::vector<RankPosition> ranks;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::int64_t ahead = integerAt(count[i], 0);
    for (const SqlRow& row : since) ahead += aheadOf(integerAt(row, 1), integerAt(row, 2), i);
    for (std::size_t j = 0; j < i; ++j) ahead += aheadOf(floors[j], kills[j], i);
    ranks.push_back({ahead + 1, integerAt(count[i], 1) + static_cast<std::int64_t>(since.size() + i) + 1});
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
  if (connection_->takesLists()) connection_->run(COUNT_AHEAD, {std::int64_t{1}, std::int64_t{0}});
  else connection_->run(RANK_OF, {std::int64_t{1}, std::int64_t{0}});
  for (SortKey key : {SortKey::Floor, SortKey::Kills, SortKey::EliteKills}) top(key, 1);
}

std::int64_t ScoreStore::count() {
  auto rows = connection_->run(COUNT_SCORES, {});
  if (rows.size() != 1) throw StoreError("count returned no row");
  return integerAt(rows[0], 0);
}

}  // namespace scores
