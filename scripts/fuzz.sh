#!/usr/bin/env bash
# The fuzz targets of tests/fuzz, built with clang (libFuzzer, ASan, UBSan) in build/fuzz, each
# run from its seeds (tests/fuzz/seeds/<target>) and what its earlier runs kept
# (KL_FUZZ_CORPUS/<target>, by default build/fuzz/corpus/<target>; a folder outside the tree
# keeps it across fresh builds).
#   scripts/fuzz.sh          each target for KL_FUZZ_SECONDS (3) seconds: the test command's stage
#   scripts/fuzz.sh --long   each for up to KL_FUZZ_LONG_SECONDS (900) seconds or KL_FUZZ_RUNS
#                            (10000000) executions (scripts/bench.sh)
#   ... TARGET...            only those targets (score_request, record_board, ...)
# The long run takes KL_FUZZ_JOBS targets at once (1), each in KL_FUZZ_WORKERS processes (by
# default the build's jobs, KL_JOBS) that share its corpus and its executions: each worker stops
# at its share of KL_FUZZ_RUNS, and the target's count is the sum of its workers' own.
# Each prints its executions, time, processor time and findings. A crash, a leak, a sanitizer
# report, a slow input or one taking more than 2 GB is a finding: it fails the run, and the input
# is kept in build/fuzz/findings/<target>/ to be replayed (`build/fuzz/fuzz/<target> FILE`). Slow is over
# 2 s in the long run, on a quiet machine, and over 20 s in the test command's stage, which runs
# at a lowered priority beside other work and may wait seconds for a processor (KL_FUZZ_TIMEOUT
# sets either, for a long run on a busy machine).
# Inputs are bounded a little over the longest hostile seed (a stored record, a request the
# service takes), and each target has the words of its format (tests/fuzz/*.dict).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KL_JOBS:-$(nproc)}
long=false
if [ "${1:-}" = "--long" ]; then
  long=true
  shift
fi
chosen=("$@")

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_FUZZ=ON \
    "${launcher[@]}" >/dev/null
fi
built=(fuzz_targets)
[ ${#chosen[@]} -eq 0 ] || built=("${chosen[@]/#/fuzz_}")
cmake --build build/fuzz -j "$jobs" --target "${built[@]}"

# The longest input of each target, in bytes. The records' seeds reach 6.8 KB (a thousand nested
# objects, a board of a thousand tiny runs): a longer record only repeats what those cases reach,
# at a cost that grows with its length. A request's body is refused past 4 KB before it is read;
# the bundle index is checked whole, its streams are only looked at.
max_len() {
  case "$1" in
    record_* | score_request) echo 8192 ;;
    *) echo 65536 ;;
  esac
}

stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT

# Runs one target; its line, and on a finding what the log says of it, go to build/fuzz/<target>.report.
fuzz_one() {
  local bin=$1 target=$2
  local corpus=${KL_FUZZ_CORPUS:-build/fuzz/corpus}/$target findings=build/fuzz/findings/$target
  local report=build/fuzz/$target.report
  mkdir -p "$corpus" "$findings"
  local limits=(-rss_limit_mb=2048 -max_len="$(max_len "$target")" -print_final_stats=1
    -artifact_prefix="$findings/" -dict="tests/fuzz/${target%%_*}.dict")
  local slow workers=1
  if $long; then
    slow=${KL_FUZZ_TIMEOUT:-2}
    workers=${KL_FUZZ_WORKERS:-$jobs}
    local runs=${KL_FUZZ_RUNS:-10000000}
    limits+=(-max_total_time="${KL_FUZZ_LONG_SECONDS:-900}" -runs="$(((runs + workers - 1) / workers))")
  else
    slow=${KL_FUZZ_TIMEOUT:-20}
    limits+=(-max_total_time="${KL_FUZZ_SECONDS:-3}")
  fi
  # An input is slow at the time-out alone: the fuzzer's own "slow unit" note would otherwise
  # keep inputs under it as findings.
  limits+=(-timeout="$slow" -report_slow_units="$slow")
  # A small quarantine, no fill of fresh blocks and two frames of each block's allocation stack:
  # most of an input's time went to the allocator's own work on the readers' many small blocks.
  # A block used after its release is still found within the input that released it; a finding
  # replayed alone (`build/fuzz/fuzz/<target> FILE`) shows the whole stacks.
  local asan=detect_leaks=1:quarantine_size_mb=16:max_malloc_fill_size=0:allocator_release_to_os_interval_ms=-1
  asan+=:malloc_context_size=2
  rm -f "build/fuzz/$target".*log
  local w pids=()
  for ((w = 1; w <= workers; w++)); do
    ASAN_OPTIONS=$asan UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$bin" "${limits[@]}" "$corpus" "tests/fuzz/seeds/$target" >"build/fuzz/$target.$w.log" 2>&1 &
    pids+=($!)
  done
  local run=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || run=$?; done
  # The workers' processor time (this subshell's children so far): on a busy machine the
  # executions follow the processor share, not the time taken.
  # (A builtin in a pipe or a substitution runs in a fork of its own, whose children's are nil.)
  local cpu
  times >"build/fuzz/$target.times"
  cpu=$(awk 'END { t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }' \
    "build/fuzz/$target.times")
  local executions=0 seconds=0 log n s
  for ((w = 1; w <= workers; w++)); do
    log=build/fuzz/$target.$w.log
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    s=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    # A worker stopped by a finding prints no final count: the target's count is then unknown.
    if [ -z "$n" ] || [ "$executions" = "?" ]; then executions="?"; else executions=$((executions + n)); fi
    [ -z "$s" ] || [ "$s" -le "$seconds" ] || seconds=$s
  done
  local found
  # Only this run's: a finding of an earlier run stays to be replayed but is not counted again.
  found=$(find "$findings" -type f -newer "$stamp" | wc -l)
  printf '%-18s %10s executions in %4ss, %5ss of processor (%s workers), %s findings\n' "$target" "$executions" \
    "$seconds" "$cpu" "$workers" "$found" >"$report"
  if [ "$run" -ne 0 ] || [ "$found" -ne 0 ]; then
    cat "build/fuzz/$target".*.log | grep -E 'ERROR|SUMMARY|runtime error|Test unit written' | head -20 >>"$report" || true
    echo "FAILED" >>"$report"
  fi
}

# The long run takes KL_FUZZ_JOBS targets at once; the test command's stage one after another.
parallel=1
! $long || parallel=${KL_FUZZ_JOBS:-1}
targets=()
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  target=${name#fuzz_}
  if [ ${#chosen[@]} -gt 0 ] && ! printf '%s\n' "${chosen[@]}" | grep -qx "$target"; then continue; fi
  targets+=("$target")
  rm -f "build/fuzz/$target.report"
  fuzz_one "$bin" "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
done
wait
status=0
for target in "${targets[@]}"; do
  report=build/fuzz/$target.report
  [ -f "$report" ] || echo "$target: no report" >"$report"
  grep -v '^FAILED$' "$report" || true
  if grep -qx 'FAILED' "$report" || ! grep -q ' findings$' "$report"; then status=1; fi
done
exit "$status"
