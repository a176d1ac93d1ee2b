#!/usr/bin/env bash
# Fresh machine: installs what is needed, builds both programs and runs the processor's main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build"
vrlp="$root/build/bin/vrlp"
sample="$root/resources/samples/fr/centrale.vl"
if [ -x "$vrlp" ] && [ -f "$sample" ]; then
  echo "== vrlp $sample"
  (cd "$(dirname "$sample")" && "$vrlp" "$(basename "$sample")") && echo "== read without error"
else
  echo "Built. The processor vrlp is not complete yet: nothing to run."
fi
