#!/usr/bin/env bash
# Fresh machine: installs what is needed, makes the release build of both programs (the
# processor compiled with a profile of its runs: VRL_PROFILED) and runs the processor's main
# job, the French sample study (scripts/study.sh), printing the gist of its answers. It builds
# the two programs and what the study needs, no tests (scripts/test.sh builds those). Run again
# on a tree it set up, it makes the run profile again before building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=$root/build
# Line tables rather than full debug information, as scripts/test.sh: enough for backtraces, at a
# fraction of the compile time.
options=(-DVRL_PROFILED=ON -DVRL_UNITY_BUILD=ON "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The run profile first and alone: its instrumented tree builds with every processor, and so
# would compete with the rest of the build for them.
if [ -f "$build/profile-data.stamp" ]; then
  bash "$root/scripts/build.sh" "$build" "${options[@]}" -- vrlp_profile
else
  bash "$root/scripts/build.sh" "$build" "${options[@]}" -- vrlp_profile_data
fi
bash "$root/scripts/build.sh" "$build" "${options[@]}" -- VarlanIDE vrlp tree_generator_standin
bash "$root/scripts/study.sh" fr "$build"
