#!/usr/bin/env bash
# Builds everything: the web build (the page directory) first, then the native build (tests,
# generators that write assets into the page, the servers and the desktop host).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # em++'s optimiser finds its node modules here

if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j "$jobs"

if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DKL_PAGE_DIR="$root/build/web/page" >/dev/null
fi
cmake --build build/native -j "$jobs"
