#!/usr/bin/env bash
# Writes the run profile of the processor for a profiled build (VRL_PROFILED):
# scripts/profile_run.sh VRLP DATA STAMP runs the instrumented VRLP, reading and verifying two
# generated knowledge bases and the samples, with its profile going to the folder DATA (emptied
# first), then touches STAMP, which the objects compiled with the profile depend on. Fails, and
# leaves STAMP as it was, when a run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 3 ]; then
  echo "usage: $0 VRLP DATA STAMP" >&2
  exit 1
fi
vrlp=$1 data=$2 stamp=$3
rm -rf "$data"
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
bash "$root/scripts/kb_benchmark.sh" --generate "$runs/flat.vl" 1500 flat
bash "$root/scripts/kb_benchmark.sh" --generate "$runs/varied.vl" 1500 varied
cp "$root"/resources/samples/*/*.vl "$runs"
for kb in "$runs"/*.vl; do
  if ! (cd "$runs" && "$vrlp" -we3 "$(basename "$kb")" > /dev/null); then
    echo "The profile run of vrlp on $(basename "$kb") failed" >&2
    exit 1
  fi
done
touch "$stamp"
