#!/usr/bin/env bash
# The score service's benchmarks on both stores: the load check, slow clients, a burst of
# connections, the framing classes through the service and the HTTPS front, a frozen database,
# a restarted one, one address flooding (alone and through the front), and the board's growth
# with the stored runs; at the end every goal with its figure, met or missed, and the time it
# all took. scripts/bench.sh runs it after its build;
# alone, it builds only what it needs in build/native.
#   SCORE_LOAD_COUNT=N           submissions and top lists of the load check (5000)
#   SCORE_BURST_CLIENTS=N        clients of the burst (256)
#   SCORE_BOARD_SIZES=A,B,...    stored runs of the growth table (10000,100000,1000000; seeding
#                                the million takes 5 to 20 s per store)
#   SCORE_GROWTH_CLIENTS=N       clients submitting at once in the growth table's throughput (64)
#   SCORE_GROWTH_REPEAT=N        pairs of one service process and two, in turn, of which the table
#                                gives the medians and each pair's ratio (1; on a busy machine 3 or
#                                more)
#   SCORE_GROWTH_COUNT=N         submissions of each of those throughputs (20000: a second or more
#                                of a saturated process, beside which connecting is nothing)
#   SCORE_SERVICE_CORES='A B'    processors of the first and the second service process there, as
#                                taskset lists, so that each stands for a machine of its own (by
#                                default the last two processors; 'any' lets both run anywhere);
#                                pinned, the clients are raised until one process saturates its own,
#                                and each of the two is offered as many
#   SCORE_BENCH_CORES=LIST       processors of the clients and the database there, so that they
#                                take none of the services' own (by default all the others)
#   SCORE_SLOW_CLIENTS=N         connections of each slow kind (unfinished headers, trickled
#                                chunked body, trickled large length, 100-continue without a
#                                body) in the slow-client measure (1000)
#   KL_PG_SETTINGS='A=B C=D'     more settings of the throwaway PostgreSQL cluster, to look inside
#                                it (shared_preload_libraries=pg_stat_statements) or to try one
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DKL_PAGE_DIR="$root/build/web/page" >/dev/null
fi
cmake --build build/native --target score_load score_bench score_goals -j "${KL_JOBS:-$(nproc)}" >/dev/null
bin=build/native/server/tests
# What each measure prints is kept, for the goals' summary at the end; a measure that fails is
# told there and fails the script, after the others have run.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
measure() {
  local rc=0
  set +e
  "$@" 2>&1 | tee -a "$out"
  rc=${PIPESTATUS[0]}
  set -e
  [ "$rc" -eq 0 ] || { echo "goal: $(basename "$1") ${*:2}: FAILED to run to its end" >>"$out"; status=1; }
}
echo "-- load on $(nproc) processors: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"

echo "== score service: ${SCORE_LOAD_COUNT:-5000} submissions, then as many top lists, from 16 clients on loopback"
for services in 1 2; do
  for store in sqlite postgres; do
    measure "$bin/score_load" --store "$store" --count "${SCORE_LOAD_COUNT:-5000}" --clients 16 --services "$services"
  done
done

echo "== slow clients: ${SCORE_SLOW_CLIENTS:-1000} connections of each slow kind, a byte every 500 ms (opened again when closed), beside one submission every 100 ms"
for store in sqlite postgres; do
  measure "$bin/score_bench" --store "$store" --slow "${SCORE_SLOW_CLIENTS:-1000}" --samples 200
done

echo "== a burst: ${SCORE_BURST_CLIENTS:-256} clients connect at once, each submits a run, then asks for the top list (3 rounds)"
for store in sqlite postgres; do
  measure "$bin/score_bench" --store "$store" --burst "${SCORE_BURST_CLIENTS:-256}" --rounds 3
done

echo "== framing: each ambiguous or invalid class, a run hidden inside or after it, to the service alone and through the HTTPS front"
measure "$bin/score_goals" --framing

echo "== a database frozen: the PostgreSQL cluster stopped 6 s under 8 writers"
measure "$bin/score_goals" --frozen --writers 8 --seconds 6

echo "== abuse: one address sending 2000 runs at once on 8 connections, under the service's own limit; then runs the game cannot make and real ones"
measure "$bin/score_goals" --flood --runs 2000 --connections 8

echo "== a database restarted: the PostgreSQL cluster stopped at once, then fast, and started again, under two idle processes and under two with 8 writers"
measure "$bin/score_goals" --restart --writers 8

echo "== one address through the HTTPS front: 40 runs, before two processes each with the service's own limit"
measure "$bin/score_goals" --front-flood --runs 40

# Each service process on a processor of its own, the rest for the clients and the database.
cpus=$(nproc)
if [ -z "${SCORE_SERVICE_CORES:-}" ] && [ "$cpus" -ge 4 ]; then
  SCORE_SERVICE_CORES="$((cpus - 1)) $((cpus - 2))"
  SCORE_BENCH_CORES=${SCORE_BENCH_CORES:-0-$((cpus - 3))}
fi
[ "${SCORE_SERVICE_CORES:-}" != any ] || SCORE_SERVICE_CORES=
echo "== the board's growth: store = the store's own submission with its rank; submit, top = one client over HTTP;"
echo "   then ${SCORE_GROWTH_CLIENTS:-64} clients' submissions a second on one service process and on two${SCORE_SERVICE_CORES:+ (services on processors $SCORE_SERVICE_CORES)}${SCORE_BENCH_CORES:+ (clients and database on $SCORE_BENCH_CORES)}"
pin=()
[ -z "${SCORE_BENCH_CORES:-}" ] || pin=(taskset -c "$SCORE_BENCH_CORES")
for store in sqlite postgres; do
  measure "${pin[@]}" "$bin/score_bench" --store "$store" --growth "${SCORE_BOARD_SIZES:-10000,100000,1000000}" \
    --clients "${SCORE_GROWTH_CLIENTS:-64}" --repeat "${SCORE_GROWTH_REPEAT:-1}" --count "${SCORE_GROWTH_COUNT:-20000}" \
    --service-cores "${SCORE_SERVICE_CORES:-}"
done

echo "== goals"
grep '^goal: ' "$out" | sed 's/^goal: /  /'
echo "-- the score service's benchmarks took $((SECONDS / 60)) min $((SECONDS % 60)) s"
exit "$status"
