#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer, in a build tree of their own,
# and runs each from its corpus for a bounded time. Any report (a crash, a leak, a sanitizer's
# report, an input running too long or taking too much memory) fails the run; its input is kept
# in DIR/artifacts.
#
#   scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [-b DIR] [-k CORPORA] [TARGET...]
#
# -t: time of each target (15 s); -j: targets run at once (1); -b: the build tree (build-fuzz);
# -k: keep the grown corpora and the logs in folder CORPORA rather than dropping them. The
# targets are the fuzz_* programs; all of them by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=15
parallel=1
build=$root/build-fuzz
keep=
while getopts "t:j:b:k:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    b) build=$OPTARG ;;
    k) keep=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
jobs=${VRL_JOBS:-$(nproc)}

# Line tables rather than full debug information: enough for the sanitizers' reports and the
# coverage's names, at a fraction of the compile and link time. Only the targets and what they
# link are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DVRL_FUZZ=ON > /dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

if (($# == 0)); then
  set -- $(cd "$build/bin" && ls fuzz_* | sed 's/^fuzz_//')
fi

# The dictionary of each target: the keywords of both languages, the request tags, the tags of
# the XML files.
dictionary() {
  case $1 in
    kb_text | kb_chain | fact_base | order0_text | macro_file | wb_skeleton) echo "$root/tests/fuzz/dict/varlan.dict" ;;
    request | request_list | socket | config_file) echo "$root/tests/fuzz/dict/requests.dict" ;;
    xml_reader | kb_description | study_xml | sim_config | wb_xml | wb_bdc | wb_config) echo "$root/tests/fuzz/dict/xml.dict" ;;
  esac
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=$build/artifacts
mkdir -p "$artifacts"

# Runs target $1; its log in $scratch/$1/log. The grown corpus goes to a folder of its own, the
# kept corpus is only read.
run_target() {
  local name=$1 work=$scratch/$1
  mkdir -p "$work/corpus" "$work/tmp"
  local dict=() found
  found=$(dictionary "$name")
  [ -n "$found" ] && dict=(-dict="$found")
  local status=0
  TMPDIR=$work/tmp ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/fuzz_$name" "$work/corpus" "$root/tests/fuzz/corpus/$name" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" > "$work/log" 2>&1 || status=$?
  if [ -n "$keep" ]; then
    mkdir -p "$keep/$name"
    cp "$work/corpus"/* "$keep/$name/" 2> /dev/null || true
    cp "$work/log" "$keep/$name.log"
  fi
  rm -rf "$work/corpus" "$work/tmp"
  return $status
}

failed=()
pids=()
names=()
# Waits for the oldest target started, and tells its outcome.
collect() {
  local status=0
  wait "${pids[0]}" || status=$?
  local name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local summary
  summary=$( (grep -E '^#[0-9]+[[:space:]]*(INITED|DONE)' "$scratch/$name/log" || true) | sed 's/ *lim:.*//; s/ *exec\/s:.*//' | tr '\n' ' ')
  if ((status == 0)); then
    echo "fuzz_$name: $summary"
  else
    echo "fuzz_$name FAILED (exit $status): its log follows, the input is in $artifacts" >&2
    tail -n 60 "$scratch/$name/log" >&2
    failed+=("$name")
  fi
}

for name in "$@"; do
  if [ ! -x "$build/bin/fuzz_$name" ]; then
    echo "no fuzz target $name" >&2
    exit 1
  fi
  run_target "$name" &
  pids+=($!)
  names+=("$name")
  while ((${#pids[@]} >= parallel)); do collect; done
done
while ((${#pids[@]} > 0)); do collect; done

if ((${#failed[@]})); then
  echo "fuzz targets that reported: ${failed[*]}" >&2
  exit 1
fi
echo "every fuzz target ran ${seconds} s without a report"
