#!/usr/bin/env bash
# Fresh machine: installs what is needed, makes the release build of both programs (the
# processor compiled with a profile of its runs: VRL_PROFILED) and runs the processor's main
# job, the French sample study (scripts/study.sh), printing the gist of its answers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DVRL_PROFILED=ON
if [ -x "$root/build/bin/vrlp" ] && [ -x "$root/build/bin/tree_generator_standin" ]; then
  bash "$root/scripts/study.sh" fr "$root/build"
else
  echo "Built. The processor vrlp is not complete yet: nothing to run."
fi
