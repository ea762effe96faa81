#!/usr/bin/env bash
# Benchmarks. Builds first; figures go to standard output.
# `scripts/bench.sh frame` runs the frame's benchmarks and its goal table alone (no stored
# records, score service or long fuzzing).
set -euo pipefail
only=${1:-all}
case "$only" in all | frame) ;; *) echo "bench.sh: unknown part '$only' (all or frame)" >&2; exit 2 ;; esac
# BENCH_ROUNDS=N measures the page, the web view and the desktop window N times over, each
# round every build in turn; the goal table gives each figure's median of the rounds, and the
# rounds' own figures after it, as one run's figure is only as good as that moment of the machine.
rounds=${BENCH_ROUNDS:-1}
case "$rounds" in '' | *[!0-9]* | 0) echo "bench.sh: BENCH_ROUNDS must be a whole number of at least 1" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh
# the native frame benchmark's fixture as WebAssembly, which the test command's build leaves out
# (em++'s optimiser finds its node modules through NODE_PATH, as in the build script)
NODE_PATH=/usr/share/nodejs cmake --build build/web --target bench_work -j "${KL_JOBS:-$(nproc)}"

if [ "$only" = all ]; then
  echo "== stored records of 3,000 to 30,000 members (Google Benchmark; the fitted growth last)"
  build/native/bench/records_bench
fi

echo "== the heavy frame: every weapon at its largest upgrade count, 500 enemies, 300 enemy shots, 240 particles,"
echo "   60 damage numbers, bloom; the update also for 100 to 2000 enemies"
echo "-- the machine's load: $(uptime)"
echo "-- natively (Google Benchmark, medians of the iterations)"
build/native/bench/frame_bench --benchmark_out=build/bench-native.json --benchmark_out_format=json
# The builds kept for the goal table (below) are measured right after this one, benchmark by
# benchmark: the machine's speed moves by up to half over some minutes, so each of their figures
# is taken within a minute or two of this build's.
old=${BENCH_OLD:-}
base=${BENCH_BASE:-}
kept_builds=()
[ -z "$old" ] || kept_builds+=("old=$old")
[ -z "$base" ] || kept_builds+=("base=$base")
# A benchmark that fails leaves its cells empty, and says so.
run() {
  local out=$1
  shift
  "$@" >"$out" || echo "-- failed, its cells are left empty: $*"
}
# The same benchmark for each kept build: `kept NAME ARGS...` writes $out/bench-NAME-KEY.json,
# {dir} in ARGS standing for the build's folder.
kept() {
  local name=$1
  shift
  local entry key dir args arg
  for entry in "${kept_builds[@]}"; do
    key=${entry%%=*} dir=${entry#*=}
    args=()
    for arg in "$@"; do args+=("${arg//\{dir\}/$dir}"); done
    run "$out/bench-$name-$key.json" node "${args[@]}"
    goals+=("$key-$name=$out/bench-$name-$key.json")
  done
}
# One round of every build's figures in $out, their goal-report keys in goals.
measure_round() {
  goals=(native=build/bench-native.json)
  echo "-- in the page (headless Chromium, 1280 x 720, medians of ${BENCH_FRAMES:-300} frames per look)"
  node bench/page-bench.mjs --frames "${BENCH_FRAMES:-300}" >"$out/bench-page.json"
  goals+=(page="$out/bench-page.json")
  kept page bench/page-bench.mjs --frames "${BENCH_FRAMES:-300}" --module-dir "{dir}"
  echo "-- in the desktop host's web view (WebKitGTK under Xvfb, 1280 x 720, ${BENCH_WEBVIEW_FRAMES:-60} frames per look;"
  echo "   not cross-origin isolated, so its clock is coarse, and its frames keep to the display's rate)"
  webview=$out/bench-webview.json
  if node bench/page-bench.mjs --webview --frames "${BENCH_WEBVIEW_FRAMES:-60}" >"$webview"; then
    goals+=(webview="$webview")
  else
    echo "the web view's run failed: its column is left out"
    webview=
  fi
  kept webview bench/page-bench.mjs --webview --frames "${BENCH_WEBVIEW_FRAMES:-60}" --module-dir "{dir}"
  # The recording like with like, for this build and the kept ones one after another, each run
  # after the one before it in the same way (a browser closing, its module optimised as it loads),
  # so that their columns compare; each kept folder needs its build's bench_work.js/.wasm and its
  # native frame_bench.
  echo "-- like with like: the native benchmark's own fixture as WebAssembly in the page, timed by the module"
  echo "   (optimised as it loads, 3 s of warm-up, then medians of ${BENCH_FRAMES:-300} frames)"
  # a few seconds first, each time, for the processes of the run before to be gone
  sleep 3
  node bench/work-bench.mjs --frames "${BENCH_FRAMES:-300}" >"$out/bench-work.json"
  goals+=(work="$out/bench-work.json")
  local entry key dir
  for entry in "old=$old" "base=$base"; do
    key=${entry%%=*} dir=${entry#*=}
    if [ -n "$dir" ] && [ -f "$dir/bench_work.js" ] && [ -x "$dir/frame_bench" ]; then
      sleep 3
      node bench/work-bench.mjs --frames "${BENCH_FRAMES:-300}" --module-dir "$dir" >"$out/bench-work-$key.json" ||
        echo "-- failed, its cells are left empty: the recording of $dir"
      "$dir/frame_bench" --benchmark_filter=record --benchmark_format=json >"$out/bench-native-$key.json" ||
        echo "-- failed, its cells are left empty: $dir/frame_bench"
      goals+=("$key-work=$out/bench-work-$key.json" "$key-native=$out/bench-native-$key.json")
    fi
  done
  node bench/report.mjs build/bench-native.json "$out/bench-page.json" $webview --work "$out/bench-work.json"

  echo "-- the goal benchmarks, beside the builds kept in ${old:-(none: BENCH_OLD unset)} and ${base:-(none: BENCH_BASE unset)}"
  echo "-- the machine's load: $(uptime)"
  run "$out/bench-goals.json" node bench/goal-bench.mjs
  kept goals bench/goal-bench.mjs --module-dir "{dir}"
  run "$out/bench-webview-run.json" node bench/run-bench.mjs --webview
  kept webview-run bench/run-bench.mjs --webview --module-dir "{dir}"
  run "$out/bench-webview-small.json" node bench/run-bench.mjs --webview --size 800x600
  kept webview-small bench/run-bench.mjs --webview --size 800x600 --module-dir "{dir}"
  run "$out/bench-start.json" node bench/start-bench.mjs
  kept start bench/start-bench.mjs --host "{dir}/kestralume" --host-only
  goals+=(goals="$out/bench-goals.json" webview-run="$out/bench-webview-run.json"
    webview-small="$out/bench-webview-small.json" start="$out/bench-start.json")
}

# The frame's goals, each beside the figures of two earlier builds in the same run. BENCH_OLD names
# a folder outside the build tree that keeps the build that the goals are set against (its
# bench_page.js/.wasm, game.js/.wasm and main.js, and its desktop program, kestralume), BENCH_BASE
# one of the build this one starts from (say today's main), kept alike; without one its column
# stays empty. With that build's bench_work.js/.wasm and frame_bench there too, the recording's
# ratio has its figure. A file COMMIT in the folder names the build in the table's head.
# The first round's files are build/bench-*.json, a later round's build/bench-round-N/bench-*.json.
report_args=()
for entry in "${kept_builds[@]}"; do
  key=${entry%%=*} dir=${entry#*=}
  [ ! -f "$dir/COMMIT" ] || report_args+=("$key-label=$(head -c 7 "$dir/COMMIT")")
done
for ((r = 1; r <= rounds; r++)); do
  out=build
  if [ "$r" -gt 1 ]; then
    out=build/bench-round-$r
    mkdir -p "$out"
  fi
  [ "$rounds" -eq 1 ] || echo "== round $r of $rounds"
  measure_round
  [ "$r" -eq 1 ] || report_args+=(--round)
  report_args+=("${goals[@]}")
done
echo ""
echo "== the frame's goals at 1280 x 720, beside the builds kept in ${old:-(none: BENCH_OLD unset)} and ${base:-(none: BENCH_BASE unset)}"
echo "-- the machine's load: $(uptime)"
node bench/goal-report.mjs "${report_args[@]}"
[ "$only" = all ] || exit 0

# The score service: the load check, a burst of connections and the board's growth, both stores.
scripts/bench-server.sh

# Every reader of outside input, fuzzed long: each target's executions and findings.
echo ""
echo "== every reader of outside input fuzzed, up to ${KL_FUZZ_RUNS:-10000000} executions a target"
echo "-- the machine's load: $(uptime)"
scripts/fuzz.sh --long
