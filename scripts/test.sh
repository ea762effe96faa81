#!/usr/bin/env bash
# Builds everything and runs every test: the checks (formatting, ESLint, layering, naming),
# native unit tests (also under the sanitizers), the browser tests in headless Chromium and the
# host tests under Xvfb.
# Each stage prints its wall time and the processor time it and its children took, so the
# time on a machine with fewer cores can be told from a run on a busy one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KL_JOBS:-$(nproc)}
export KL_JOBS=$jobs

# Processor seconds of every finished child so far (user + system), from the shell's `times`;
# it runs in this shell, not a subshell, which would count none of them.
cpu_file=$(mktemp)
cpu_now() {
  times >"$cpu_file"
  cpu=$(tail -n 1 "$cpu_file" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); s += a[1] * 60 + a[2] } printf "%.1f", s }')
}
summary=()
stage_name=""
stage_begin() {
  stage_name=$1
  stage_wall=$(date +%s.%N)
  cpu_now
  stage_cpu=$cpu
  echo "== $stage_name"
}
stage_end() {
  local wall used line
  wall=$(awk -v a="$stage_wall" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  cpu_now
  used=$(awk -v a="$stage_cpu" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')
  line=$(printf '%-20s %8ss wall %8ss cpu' "$stage_name" "$wall" "$used")
  echo "   $line"
  summary+=("$line")
  stage_name=""
}
report() {
  local status=$?
  rm -f "$cpu_file"
  [ -z "$stage_name" ] || summary+=("$(printf '%-20s failed' "$stage_name")")
  if [ ${#summary[@]} -gt 0 ]; then
    echo "== stage times ($jobs jobs)"
    printf '   %s\n' "${summary[@]}"
  fi
  exit $status
}
trap report EXIT

stage_begin "setup"
scripts/setup.sh
stage_end

stage_begin "formatting"
scripts/check-format.sh
stage_end

stage_begin "JavaScript, layering"
npm run --silent lint
node scripts/check-layering.mjs
stage_end

stage_begin "web build"
scripts/build.sh web
stage_end

stage_begin "native build"
scripts/build.sh native
stage_end

stage_begin "naming"
scripts/check-naming.sh
stage_end

stage_begin "native tests"
(cd build/native && ctest -j "$jobs" --output-on-failure -LE host)
stage_end

stage_begin "sanitizer build"
scripts/build.sh sanitize
stage_end

stage_begin "sanitizer tests"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure -LE host)
stage_end

stage_begin "browser tests"
node --test --test-concurrency=1 tests/browser/
stage_end

if [ -n "$(cd build/native && ctest -N -L host | grep -E '^ +Test +#')" ]; then
  stage_begin "host tests"
  (cd build/native && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -L host)
  if [ -f build/native/host-music.txt ]; then cat build/native/host-music.txt; fi
  stage_end
fi
