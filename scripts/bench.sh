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
