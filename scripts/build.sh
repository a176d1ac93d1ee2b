#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [DIR [cmake options...]]
#
# A plain build, as the tests and CI use. The release build compiles the processor with a
# profile of its runs: scripts/build.sh DIR -DVRL_PROFILED=ON (scripts/setup.sh does); the build
# tree then makes and runs the instrumented vrlp itself, and `cmake --build DIR` keeps it current.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}; shift || true
jobs=${VRL_JOBS:-$(nproc)}
# Compiler cache: rebuilds of unchanged sources, also across build trees, come from the cache.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" > /dev/null
cmake --build "$dir" -j "$jobs"
