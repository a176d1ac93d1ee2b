#!/usr/bin/env bash
# Runs the sample study of one language on a copy of its folder and prints the gist of the
# answers, one line a request: scripts/study.sh [fr|en] [BUILD_DIR]
#
# The study loads the sample knowledge base and its fact base, starts a simulation, fires a
# failure and its repair, goes back one step and draws the fault tree; the fault-tree
# generator is played by the test stand-in (VARLAN_TREE_GENERATOR). Exits with vrlp's code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
language=${1:-fr}
build=$(cd "${2:-$root/build}" && pwd)
case $language in
  fr) folder=etude; requests=centrale_etude.xml; tree=centrale_arbre.txt ;;
  en) folder=study; requests=power_supply_study.xml; tree=power_supply_tree.txt ;;
  *) echo "usage: $0 [fr|en] [BUILD_DIR]" >&2; exit 1 ;;
esac
vrlp=$build/bin/vrlp
standin=$build/bin/tree_generator_standin
for program in "$vrlp" "$standin"; do
  if [ ! -x "$program" ]; then
    echo "$program is not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/resources/samples/$language/." "$work"
mkdir "$work/tmp"
status=0
(cd "$work/$folder" && TMPDIR="$work/tmp" VARLAN_TREE_GENERATOR="$standin" "$vrlp" -oem0 -testxml "$requests") \
  > /dev/null 2>&1 || status=$?
echo "== Sample study ($language): resources/samples/$language/$folder/$requests, exit code $status"
# The request tags, in order, then each answer in one line: its messages (warnings counted),
# the state type and candidate transitions, the attributes shown.
tags=$(sed -n 's/^  <\([A-Z_0-9]*\).*/\1/p' "$work/$folder/$requests" | tr '\n' ' ')
iconv -f ISO-8859-1 -t UTF-8 "$work/$folder/result.xml" | awk -v tags="$tags" '
  function add(text) { gist = gist == "" ? text : gist " | " text }
  function inner(text) { sub(/^[ \t]*<[^>]*>/, "", text); sub(/<\/.*$/, "", text); return text }
  BEGIN { split(tags, tag, " ") }
  /^\t<ANSWER>/ { n++; gist = ""; warnings = 0; transitions = 0; object = ""; variable = ""; next }
  /^\t<\/ANSWER>/ {
    if (transitions) add(transitions " candidate transitions")
    if (warnings) add("warnings: " warnings)
    printf "%-17s %s\n", tag[n], gist
    next
  }
  /<LABEL>/ {
    text = $0; sub(/^[ \t]*<LABEL>/, "", text); sub(/<\/LABEL>.*$/, "", text); gsub(/  +/, " ", text)
    if (text ~ /^Warning/) warnings++; else add(text)
    next
  }
  /<BDC_LANGUAGE>/ { add("language " inner($0)); next }
  /<STATE_TYPE>/ { add("state " inner($0)); next }
  /<TRANSITION(_CHOOSED)? / { transitions++; next }
  /^[ \t]*<OBJECT>$/ { object = ""; next }
  /<NAME>/ { if (object == "") object = inner($0); else variable = inner($0); next }
  /<VALUE>/ { add(object "." variable " = " inner($0)); next }
'
if [ -f "$work/$folder/$tree" ]; then
  echo "== The stand-in generator wrote $tree: $(tail -n 2 "$work/$folder/$tree" | tr '\n' ' ')"
fi
exit "$status"
