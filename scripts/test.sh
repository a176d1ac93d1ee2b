#!/usr/bin/env bash
# Runs every test: a normal build, then the tests again under AddressSanitizer and UBSan (all but
# those labelled slow or gui), vrlp of both trees on the same knowledge bases (scripts/differential.sh),
# and the fuzz targets (scripts/fuzz.sh). The normal build and its tests run watched by
# scripts/exec_audit.c, and scripts/check_deps.sh checks after each that scripts/deps.sh installs every
# header, program and library they used from outside the tree. The tests get a temporary folder of
# their own: a file they leave in it fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${VRL_JOBS:-$(nproc)}
build=$root/build
mkdir -p "$build"
audit=$build/exec_audit.so
record=$build/exec_record.log
cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$audit" "$root/scripts/exec_audit.c"
: > "$record"
watched() { LD_AUDIT=$audit VRL_EXEC_LOG=$record VRL_EXEC_TREE=$root "$@"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/tmp" "$scratch/runtime"
# GoogleTest programs print only their failures, so that a failure's lines stay next to ctest's
# verdict; the order of their shuffled cases is told here (GTEST_RANDOM_SEED=N repeats it).
export GTEST_BRIEF=1
# Runs ctest with the private temporary folder, then fails if the tests left anything in it.
run_tests() {
  local seed=$((RANDOM % 99999 + 1))
  echo "GoogleTest cases shuffled with the seed $seed"
  GTEST_RANDOM_SEED=$seed TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/runtime "$@"
  if [ -n "$(ls -A "$scratch/tmp")" ]; then
    echo "The tests left files in the temporary folder (use a folder of their own, removed at the end):" >&2
    ls -A "$scratch/tmp" >&2
    exit 1
  fi
}

# Both trees without a run profile, with line tables rather than full debug information: enough
# for the sanitizers' reports and for backtraces, at a fraction of the compile and link time.
# Each is built whole once: in unity builds (see CMakeLists.txt). Each GoogleTest program runs
# whole, its cases shuffled (see tests/CMakeLists.txt).
watched bash "$root/scripts/build.sh" "$build" -DVRL_WERROR=ON -DVRL_UNITY_BUILD=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
bash "$root/scripts/check_deps.sh" --record "$record" "$build"
run_tests watched ctest --test-dir "$build" -j "$jobs" --output-on-failure -LE release
bash "$root/scripts/check_deps.sh" --record "$record" "$build"

# The sanitized tree builds what its tests need, no workbench windows (see tests/workbench), at -O1:
# the sanitizers' instrumentation makes -O2 twice as long to compile. Its tests check every step
# of a simulation against the same step computed the whole way (VRL_SIMULATION_CHECK), over every
# simulation they and the chain corpus run (the end-to-end tests run vrlp_checked for vrlp).
asan=$root/build-asan
bash "$root/scripts/build.sh" "$asan" -DVRL_SANITIZE=ON -DVRL_WERROR=ON -DVRL_UNITY_BUILD=ON -DVRL_SIMULATION_CHECK=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
sanitized() { env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$@"; }
run_tests sanitized ctest --test-dir "$asan" -j "$jobs" --output-on-failure -LE "slow|gui"
run_tests sanitized bash "$root/scripts/differential.sh" "$build" "$asan"
bash "$root/scripts/fuzz.sh" -j "$jobs"
