#!/usr/bin/env bash
# clang-tidy's checks of .clang-tidy over every source of the native build in src/, server/,
# host/, tools/, bench/ and tests/ and the headers of those folders they include, in parallel
# (KL_JOBS).
# Needs the native build (its compile database and ninja's record of each object's headers);
# passes are remembered outside the tree (KL_NAMING_CACHE, by default ~/.cache/kestralume-clang-tidy-passes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec node "$root/scripts/check-naming.mjs" "$@"
