#!/usr/bin/env bash
# The fuzz targets of tests/fuzz, built with clang (libFuzzer, ASan, UBSan) in build/fuzz, each
# run from its seeds (tests/fuzz/seeds/<target>) and what its earlier runs kept
# (build/fuzz/corpus/<target>).
#   scripts/fuzz.sh          each target for KL_FUZZ_SECONDS (3) seconds: the test command's stage
#   scripts/fuzz.sh --long   each for up to KL_FUZZ_LONG_SECONDS (900) seconds or KL_FUZZ_RUNS
#                            (10000000) executions (scripts/bench.sh)
# Each prints its executions and findings. A crash, a leak, a sanitizer report, an input slower
# than 2 s or one taking more than 2 GB is a finding: it fails the run, and the input is kept
# in build/fuzz/findings/<target>/ to be replayed (`build/fuzz/fuzz/<target> FILE`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KL_JOBS:-$(nproc)}
long=false
[ "${1:-}" != "--long" ] || long=true

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_FUZZ=ON \
    "${launcher[@]}" >/dev/null
fi
cmake --build build/fuzz -j "$jobs" --target fuzz_targets

status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  target=${name#fuzz_}
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  log=build/fuzz/$target.log
  mkdir -p "$corpus" "$findings"
  limits=(-timeout=2 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/")
  if $long; then
    limits+=(-max_total_time="${KL_FUZZ_LONG_SECONDS:-900}" -runs="${KL_FUZZ_RUNS:-10000000}")
  else
    limits+=(-max_total_time="${KL_FUZZ_SECONDS:-3}")
  fi
  run=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" "${limits[@]}" "$corpus" "tests/fuzz/seeds/$target" >"$log" 2>&1 || run=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  printf '%-18s %10s executions in %4ss, %s findings\n' "$target" "${executions:-?}" "${seconds:-?}" "$found"
  if [ "$run" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 || true
  fi
done
exit "$status"
