#!/usr/bin/env bash
# The tree's naming rules (.clang-tidy: readability-identifier-naming alone) over every game
# source of the native build and the headers of src/ they include, in parallel. Needs the
# native build's compile database (scripts/build.sh native writes it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KL_JOBS:-$(nproc)}
db=${1:-build/native}
if [ ! -f "$db/compile_commands.json" ]; then
  echo "check-naming: no $db/compile_commands.json; run scripts/build.sh native first" >&2
  exit 2
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
run-clang-tidy -p "$db" -j "$jobs" -quiet -checks='-*,readability-identifier-naming' \
  -header-filter="^$root/src/" "^$root/src/" >"$out" 2>&1 || status=$?
sed -i 's/\x1b\[[0-9;]*m//g' "$out"
# A header's finding comes once from every file that includes it: print each one once.
if grep -qE '(warning|error): ' "$out"; then
  grep -E '(warning|error): ' "$out" | sort -u
  echo "check-naming: names above break the tree's naming rules (.clang-tidy)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$out" >&2
  exit "$status"
fi
echo "check-naming: ok"
