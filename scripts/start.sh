#!/usr/bin/env bash
# Builds everything and starts the game: the desktop window where there is a display,
# otherwise the page and score service on a loopback address.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh

# The global board lives in one SQLite file (made on first start); SCORES_DB moves it.
scores_db=${SCORES_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/kestralume/scores.sqlite}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/native/host/kestralume ]; then
  # The host's page reaches the service at its built-in address, by default this loopback port.
  build/native/server/kestralume-scores --host 127.0.0.1 --port "${SCORES_PORT:-8080}" --scores-db "$scores_db" &
  scores_pid=$!
  trap 'kill "$scores_pid" 2>/dev/null || true' EXIT
  build/native/host/kestralume
  exit $?
fi
exec build/native/server/kestralume-server --root build/web/page --host 127.0.0.1 --port "${PORT:-8080}" \
  --scores-db "$scores_db"
