#!/usr/bin/env bash
# Builds everything and starts the game: the desktop window where there is a display,
# otherwise the page and score service on a loopback address.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/native/host/kestralume ]; then
  exec build/native/host/kestralume
fi
exec build/native/server/kestralume-server --root build/web/page --host 127.0.0.1 --port "${PORT:-8080}"
