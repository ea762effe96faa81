#!/usr/bin/env bash
# Builds everything: the web build (the page directory) first, then the native build (tests,
# generators that write assets into the page, the servers and the desktop host).
# `scripts/build.sh web`, `native` or `sanitize` builds one configuration; `sanitize` is the
# unit tests alone under AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KL_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # em++'s optimiser finds its node modules here
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(web native)

# KL_SCORE_SERVICE_URL in the environment sets the desktop host's score service address.
url=()
[ -z "${KL_SCORE_SERVICE_URL:-}" ] || url=(-DKL_SCORE_SERVICE_URL="$KL_SCORE_SERVICE_URL")

# ccache keeps unchanged translation units from being compiled again, across build trees too.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

for target in "${targets[@]}"; do
  case "$target" in
    web)
      if [ ! -f build/web/build.ninja ] || [ ${#url[@]} -gt 0 ]; then
        emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release "${url[@]}" "${launcher[@]}" >/dev/null
      fi
      cmake --build build/web -j "$jobs"
      ;;
    native)
      if [ ! -f build/native/build.ninja ] || [ ${#url[@]} -gt 0 ]; then
        cmake -S . -B build/native -G Ninja -DKL_PAGE_DIR="$root/build/web/page" "${url[@]}" "${launcher[@]}" >/dev/null
      fi
      cmake --build build/native -j "$jobs"
      ;;
    sanitize)
      if [ ! -f build/sanitize/build.ninja ]; then
        cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_SANITIZE=ON "${launcher[@]}" >/dev/null
      fi
      cmake --build build/sanitize -j "$jobs" --target unit_tests
      ;;
    *)
      echo "build.sh: unknown configuration '$target' (web, native or sanitize)" >&2
      exit 2
      ;;
  esac
done
