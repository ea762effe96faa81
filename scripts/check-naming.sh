#!/usr/bin/env bash
# The tree's naming rules (.clang-tidy: readability-identifier-naming alone) over every game
# source of the native build and the headers of src/ they include, in parallel (KL_JOBS).
# Needs the native build (its compile database and ninja's record of each object's headers);
# passes are remembered outside the tree (KL_NAMING_CACHE, by default ~/.cache/kestralume-naming).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec node "$root/scripts/check-naming.mjs" "$@"
