#!/usr/bin/env bash
# Builds everything and runs every test: the checks (formatting, ESLint, layering, clang-tidy),
# native unit tests (also under the sanitizers), the browser tests in headless Chromium and the
# host tests under Xvfb. The sanitizer build and its tests, and the fuzz targets for a few
# seconds each, run beside the browser tests at a lowered priority.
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
cpu_of() {
  tail -n 1 "$1" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); s += a[1] * 60 + a[2] } printf "%.1f", s }'
}
cpu_now() {
  times >"$cpu_file"
  cpu=$(cpu_of "$cpu_file")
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
# `stage_end SECONDS` gives the stage's processor time itself, for a stage with work beside it.
stage_end() {
  local wall used line
  wall=$(awk -v a="$stage_wall" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  cpu_now
  used=$(awk -v a="$stage_cpu" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')
  [ $# -eq 0 ] || used=$1
  line=$(printf '%-20s %8ss wall %8ss cpu' "$stage_name" "$wall" "$used")
  echo "   $line"
  summary+=("$line")
  stage_name=""
}
report() {
  local status=$?
  rm -f "$cpu_file"
  # A test killed at its time limit runs no clean-up of its own: a small disk it mounted is let
  # go here (lazily: whatever still holds it loses it as it ends).
  local point
  while read -r _ point _; do
    case "$point" in
      "$root"/build/*/small-disk-*)
        umount -l "$point" 2>/dev/null && echo "test.sh: unmounted $point, left by a killed test" >&2 ;;
    esac
  done </proc/self/mounts
  # A command stopped early ends the work beside the browser tests too.
  if [ -n "${beside_pid:-}" ] && kill -0 "$beside_pid" 2>/dev/null; then
    # shellcheck disable=SC2046
    kill $(descendants "$beside_pid") 2>/dev/null || true
  fi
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

stage_begin "clang-tidy"
scripts/check-naming.sh
stage_end

# `KL_CHECKS_ONLY=1 scripts/test.sh` ends here: the checks alone, with the builds whose compile
# database and header lists clang-tidy reads.
[ "${KL_CHECKS_ONLY:-0}" != 1 ] || exit 0

stage_begin "native tests"
(cd build/native && ctest -j "$jobs" --output-on-failure -LE host)
stage_end

# The sanitizer build and its tests, and beside them the fuzz targets' build and run, go beside
# the browser tests at a lowered priority (10 below the command's own): the browser tests spend
# most of their time on the page's own clock and leave the processors mostly unused, which the
# work beside takes without slowing them. Each of the two lanes waits on itself (a link, the
# slowest test, another compiler), so they run at once. When the browser tests end, what is left
# of the work is raised to the command's own priority, so that a machine busy with other steady
# work still gives it its share (at idle priority, or at the lowest, it would get next to nothing
# there). Where a priority may not be raised again (most unprivileged users), the work runs after
# the browser tests instead. Its output follows the browser tests', and its stage times are its own.
own_nice=$(nice)
beside_nice=$((own_nice + 10 > 19 ? 19 : own_nice + 10))
sleep 60 &
probe_pid=$!
raise_ok=0
if renice -n "$beside_nice" -p "$probe_pid" >/dev/null 2>&1 && renice -n "$own_nice" -p "$probe_pid" >/dev/null 2>&1; then
  raise_ok=1
fi
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
# A process and every process under it.
descendants() {
  ps -e -o pid=,ppid= | awk -v root="$1" '{ parent[$1] = $2 }
    END { want[root] = 1; grown = 1
          while (grown) { grown = 0; for (p in parent) if (!(p in want) && (parent[p] in want)) { want[p] = 1; grown = 1 } }
          for (p in want) print p }'
}
sanitizer_lane() {
  stage_begin "sanitizer build"
  scripts/build.sh sanitize
  stage_end
  stage_begin "sanitizer tests"
  (cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$jobs" --output-on-failure -LE host)
  stage_end
}
fuzz_lane() {
  stage_begin "fuzz"
  scripts/fuzz.sh
  stage_end
}
# `lane DIR NAME`: runs NAME_lane with its output in DIR/NAME.log and its stage times, a failed
# one marked, in DIR/NAME.times.
lane() {
  (
    lane_times=$1/$2.times
    cpu_file=$(mktemp)
    summary=()
    trap 'rm -f "$cpu_file"; : >"$lane_times"; [ ${#summary[@]} -eq 0 ] || printf "%s\n" "${summary[@]}" >"$lane_times"
      [ -z "$stage_name" ] || printf "%-20s failed\n" "$stage_name" >>"$lane_times"' EXIT
    "$2_lane"
  ) >"$1/$2.log" 2>&1
}
beside_log=$(mktemp)
beside_times=$(mktemp)
beside() {
  [ "$raise_ok" -eq 0 ] || renice -n "$beside_nice" -p "$BASHPID" >/dev/null
  local dir status=0 sanitizer fuzz
  dir=$(mktemp -d)
  lane "$dir" sanitizer &
  sanitizer=$!
  lane "$dir" fuzz &
  fuzz=$!
  wait "$sanitizer" || status=1
  wait "$fuzz" || status=1
  cat "$dir/sanitizer.log" "$dir/fuzz.log"
  cat "$dir/sanitizer.times" "$dir/fuzz.times" >"$beside_times"
  rm -rf "$dir"
  return "$status"
}
start_beside() {
  beside >"$beside_log" 2>&1 &
  beside_pid=$!
}
beside_pid=""
[ "$raise_ok" -eq 0 ] || start_beside

# The browser tests' own processor time, from a subshell of their own: the work beside them,
# reaped while they run, would count in this shell's.
# Most of a browser test's time is the page's own clock, so the files can run two at a time
# (KL_BROWSER_JOBS=2), each file's report printed whole as it ends. Alone, first: the ones that
# listen to the page's sound in real time. The whole runs of the journey count the game's own
# time, which slows with long frames, so they may share the processors.
browser_alone=(music sound-mix)
# The longest files start first, so that files run two at a time end together: the journey's
# whole runs, the layout's screens at every size, the stored keys' hostile values.
browser_first=(journey layout stored-keys)
# One at a time unless asked (KL_BROWSER_JOBS=2 for two): run side by side on two cores each of
# a busy machine, the stage took 691 s two at a time and about 1,000 s one at a time, but two at a
# time on two cores left the page's own waits of 8 to 10 s too short now and then.
browser_jobs=${KL_BROWSER_JOBS:-1}
[ "$browser_jobs" -le "$jobs" ] || browser_jobs=$jobs
stage_begin "browser tests"
browser_cpu=$(mktemp)
browser_status=0
(
  status=0
  alone=()
  shared=()
  for name in "${browser_first[@]}"; do shared+=("tests/browser/$name.test.mjs"); done
  for file in tests/browser/*.test.mjs; do
    name=$(basename "$file" .test.mjs)
    if printf '%s\n' "${browser_alone[@]}" | grep -qx "$name"; then
      alone+=("$file")
    elif ! printf '%s\n' "${browser_first[@]}" | grep -qx "$name"; then
      shared+=("$file")
    fi
  done
  node --test --test-concurrency=1 "${alone[@]}" || status=$?
  # node's runner sorts the files it is given, so the order is kept by one runner per file
  reports=$(mktemp -d)
  printf '%s\n' "${shared[@]}" | xargs -P "$browser_jobs" -I '{}' sh -c \
    'report="$2/$(basename "$1").tap"; s=0; node --test "$1" >"$report" 2>&1 || s=$?
     flock "$2" cat "$report"; [ "$s" -eq 0 ] || exit 1' sh '{}' "$reports" || status=1
  rm -rf "$reports"
  times >"$browser_cpu"
  exit "$status"
) || browser_status=$?
# Timed whatever the outcome: a failed file does not hide how long the others took.
stage_end "$(cpu_of "$browser_cpu")"
[ "$browser_status" -eq 0 ] || summary[-1]+="  failed"
rm -f "$browser_cpu"

# Twice: a process started while the first pass read the list kept its parent's old priority.
if [ -n "$beside_pid" ]; then
  for _ in 1 2; do
    # shellcheck disable=SC2046
    renice -n "$own_nice" -p $(descendants "$beside_pid") >/dev/null 2>&1 || true
  done
else
  start_beside
fi
beside_status=0
wait "$beside_pid" || beside_status=$?
cat "$beside_log"
mapfile -t -O "${#summary[@]}" summary <"$beside_times"
rm -f "$beside_log" "$beside_times"
[ "$browser_status" -eq 0 ] || exit "$browser_status"
[ "$beside_status" -eq 0 ] || exit "$beside_status"

if [ -n "$(cd build/native && ctest -N -L host | grep -E '^ +Test +#')" ]; then
  stage_begin "host tests"
  (cd build/native && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -L host)
  if [ -f build/native/host-music.txt ]; then cat build/native/host-music.txt; fi
  stage_end
fi
