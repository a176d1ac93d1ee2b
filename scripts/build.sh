#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [DIR [cmake options...]]
#
# The processor is compiled with a profile of its runs: an instrumented vrlp, built first in
# DIR/profile, reads and verifies two generated knowledge bases and the samples, writing the
# profile to DIR/profile-data, which the build then takes. A sanitized build, and any build with
# VRL_PROFILE=0, takes none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}; shift || true
jobs=${VRL_JOBS:-$(nproc)}
# Compiler cache: rebuilds of unchanged sources, also across build trees, come from the cache.
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
configure() { cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${@:2}" > /dev/null; }

profile=(-DVRL_PROFILE_USE=)
if [ "${VRL_PROFILE:-1}" != 0 ] && [[ " $* " != *" -DVRL_SANITIZE=ON "* ]]; then
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  data=$dir/profile-data
  configure "$dir/profile" "$@" -DVRL_BUILD_WORKBENCH=OFF -DVRL_PROFILE_GENERATE="$data"
  cmake --build "$dir/profile" -j "$jobs" --target vrlp
  rm -rf "$data"
  runs=$(mktemp -d)
  trap 'rm -rf "$runs"' EXIT
  bash "$root/scripts/kb_benchmark.sh" --generate "$runs/flat.vl" 1500 flat
  bash "$root/scripts/kb_benchmark.sh" --generate "$runs/varied.vl" 1500 varied
  cp "$root"/resources/samples/*/*.vl "$runs"
  for kb in "$runs"/*.vl; do
    if ! (cd "$runs" && "$dir/profile/bin/vrlp" -we3 "$(basename "$kb")" > /dev/null); then
      echo "The profile run of vrlp on $(basename "$kb") failed" >&2
      exit 1
    fi
  done
  profile=(-DVRL_PROFILE_USE="$data")
fi
configure "$dir" "$@" "${profile[@]}"
cmake --build "$dir" -j "$jobs"
