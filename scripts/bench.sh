#!/usr/bin/env bash
# Benchmarks. Builds first; figures go to standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh
# the native frame benchmark's fixture as WebAssembly, which the test command's build leaves out
# (em++'s optimiser finds its node modules through NODE_PATH, as in the build script)
NODE_PATH=/usr/share/nodejs cmake --build build/web --target bench_work -j "${KL_JOBS:-$(nproc)}"

echo "== stored records of 3,000 to 30,000 members (Google Benchmark; the fitted growth last)"
build/native/bench/records_bench

echo "== the heavy frame: every weapon at its largest upgrade count, 500 enemies, 300 enemy shots, 240 particles,"
echo "   60 damage numbers, bloom; the update also for 100 to 2000 enemies"
echo "-- the machine's load: $(uptime)"
echo "-- natively (Google Benchmark, medians of the iterations)"
build/native/bench/frame_bench --benchmark_out=build/bench-native.json --benchmark_out_format=json
echo "-- in the page (headless Chromium, 1280 x 720, medians of ${BENCH_FRAMES:-300} frames per look)"
node bench/page-bench.mjs --frames "${BENCH_FRAMES:-300}" >build/bench-page.json
echo "-- like with like: the native benchmark's own fixture as WebAssembly in the page, timed by the module"
echo "   (3 s of warm-up, then medians of ${BENCH_FRAMES:-300} frames)"
node bench/work-bench.mjs --frames "${BENCH_FRAMES:-300}" >build/bench-work.json
echo "-- in the desktop host's web view (WebKitGTK under Xvfb, 1280 x 720, ${BENCH_WEBVIEW_FRAMES:-60} frames per look;"
echo "   not cross-origin isolated, so its clock is coarse, and its frames keep to the display's rate)"
webview=build/bench-webview.json
if ! node bench/page-bench.mjs --webview --frames "${BENCH_WEBVIEW_FRAMES:-60}" >"$webview"; then
  echo "the web view's run failed: its column is left out"
  webview=
fi
node bench/report.mjs build/bench-native.json build/bench-page.json $webview --work build/bench-work.json

# The score service: the load check, a burst of connections and the board's growth, both stores.
scripts/bench-server.sh

# Every reader of outside input, fuzzed long: each target's executions and findings.
scripts/fuzz.sh --long
