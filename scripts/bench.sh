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

echo "== stored records of 3,000 to 30,000 members (Google Benchmark; the fitted growth last)"
build/native/bench/records_bench

echo "== the heavy frame: 500 enemies, 300 enemy shots, 240 particles, 60 damage numbers, bloom"
echo "-- natively (Google Benchmark, medians of the iterations)"
build/native/bench/frame_bench --benchmark_out=build/bench-native.json --benchmark_out_format=json
echo "-- in the page (headless Chromium, 1280 x 720, medians of ${BENCH_FRAMES:-300} frames per look)"
node bench/page-bench.mjs --frames "${BENCH_FRAMES:-300}" >build/bench-page.json
node bench/report.mjs build/bench-native.json build/bench-page.json
