#!/usr/bin/env bash
# Runs every test: a normal build, then the same tests under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${VRL_JOBS:-$(nproc)}
bash "$root/scripts/build.sh" "$root/build" -DVRL_WERROR=ON
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure
bash "$root/scripts/build.sh" "$root/build-asan" -DVRL_SANITIZE=ON -DVRL_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure
