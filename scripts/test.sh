#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the browser tests in headless
# Chromium and the host tests under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

echo "== formatting"
scripts/check-format.sh

scripts/build.sh

echo "== native tests"
(cd build/native && ctest -j "$(nproc)" --output-on-failure -LE host)

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
if [ ! -f build/sanitize/build.ninja ]; then
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_SANITIZE=ON >/dev/null
fi
cmake --build build/sanitize -j "$(nproc)" --target unit_tests
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$(nproc)" --output-on-failure -LE host)

echo "== browser tests"
node --test --test-concurrency=1 tests/browser/

if [ -n "$(cd build/native && ctest -N -L host | grep -E '^ +Test +#')" ]; then
  echo "== host tests"
  (cd build/native && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -L host)
  if [ -f build/native/host-music.txt ]; then cat build/native/host-music.txt; fi
fi
