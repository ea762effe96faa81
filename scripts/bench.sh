#!/usr/bin/env bash
# Benchmarks. Builds first; figures go to standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh

echo "== score service: 5000 submissions, then 5000 top lists, from 16 clients on loopback"
load=build/native/server/tests/score_load
for store in sqlite postgres; do
  "$load" --store "$store" --count "${SCORE_LOAD_COUNT:-5000}" --clients 16
done
echo "-- the same with two service processes on one database"
for store in sqlite postgres; do
  "$load" --store "$store" --count "${SCORE_LOAD_COUNT:-5000}" --clients 16 --services 2
done

echo "== the heavy frame: every weapon at its largest upgrade count, 500 enemies, 300 enemy shots, 240 particles,"
echo "   60 damage numbers, bloom; the update also for 100 to 2000 enemies"
echo "-- the machine's load: $(uptime)"
echo "-- natively (Google Benchmark, medians of the iterations)"
build/native/bench/frame_bench --benchmark_out=build/bench-native.json --benchmark_out_format=json
echo "-- in the page (headless Chromium, 1280 x 720, medians of ${BENCH_FRAMES:-300} frames per look)"
node bench/page-bench.mjs --frames "${BENCH_FRAMES:-300}" >build/bench-page.json
node bench/report.mjs build/bench-native.json build/bench-page.json

# The score service's own growth with its stored runs, when that benchmark is there.
if [ -x scripts/bench-server.sh ]; then
  scripts/bench-server.sh
fi
