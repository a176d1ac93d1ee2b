#!/usr/bin/env bash
# Runs scripts/check_deps.sh on this build with one case's package list and record, and checks its verdict.
# Usage: check_deps_test.sh SOURCE_DIR BUILD_DIR CASE
set -euo pipefail
root=$1 build=$2 case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: packages taken out of deps.sh (or a made-up one put in), record lines, expected exit code and
# the words the check must print.
drop="" add="" record="" want_exit=0 want=""
case $case in
  full_list_passes) want="all installed by scripts/deps.sh" ;;
  recorded_folder_is_passed_over) record="lib /var/lib/dpkg" want="all installed by scripts/deps.sh" ;;
  header_package_missing) drop=libfl-dev want_exit=1
    want="package libfl-dev is used but not installed by scripts/deps.sh (nor pulled in by its packages): /usr/include/FlexLexer.h" ;;
  recorded_program_package_missing) drop=libxml2-utils record="exe /usr/bin/xmllint" want_exit=1
    want="package libxml2-utils is used but not installed" ;;
  recorded_file_without_package) record="lib /var/lib/dpkg/status" want_exit=1
    want="no package owns /var/lib/dpkg/status" ;;
  unknown_package_named) add=no-such-package-vrl want_exit=1
    want="deps.sh names no-such-package-vrl, which is neither installed nor provided" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac

deps=$work/deps.sh
sed "s/^PACKAGES=(/PACKAGES=($add /" "$root/scripts/deps.sh" > "$deps"
if [ -n "$drop" ]; then
  sed -i "s/ $drop\b//" "$deps"
  if bash "$deps" --list | grep -qx "$drop"; then echo "FAIL: could not take $drop out of the list" >&2; exit 1; fi
fi
printf '%s\n' "$record" > "$work/record"

status=0
bash "$root/scripts/check_deps.sh" --deps "$deps" --record "$work/record" "$build" > "$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq "$want_exit" ] || { echo "FAIL: exit code $status, expected $want_exit" >&2; exit 1; }
grep -qF -- "$want" "$work/out" || { echo "FAIL: the check did not print: $want" >&2; exit 1; }
echo "PASS"
