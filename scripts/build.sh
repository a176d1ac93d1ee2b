#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [DIR [cmake options...] [-- TARGET...]]
#
# A plain build, as developers use, of everything the tree holds, or of the TARGETs given. The
# release build compiles the processor with a profile of its runs: scripts/build.sh DIR
# -DVRL_PROFILED=ON (scripts/setup.sh does); its first build makes the profile with an
# instrumented vrlp, and `cmake --build DIR --target vrlp_profile` makes it again (see
# processor/profiled_build.cmake). -DVRL_UNITY_BUILD=ON compiles each target in a few combined
# units: quicker once, slower to rebuild after an edit (scripts/test.sh and setup.sh use it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}; shift || true
options=() targets=()
while (($#)); do
  if [ "$1" = "--" ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
jobs=${VRL_JOBS:-$(nproc)}
# Compiler cache: rebuilds of unchanged sources come from the cache.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${options[@]}" > /dev/null
# The instrumented processor's tree of a profiled build builds with as many jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
if ((${#targets[@]})); then
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$jobs"
fi
