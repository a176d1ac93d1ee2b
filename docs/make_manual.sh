#!/usr/bin/env bash
# The user manual as PDF: the README's user parts (between the lines "<!-- manual -->" and
# "<!-- /manual -->"), then the pages given, through pandoc (Markdown to groff's ms macros) and
# groff (ms to PDF). Written whole or not at all, under each name given after --.
# usage: make_manual.sh README PAGE... -- OUTPUT...
set -euo pipefail
readme=$1; shift
pages=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do pages+=("$1"); shift; done
shift
[ $# -gt 0 ] || { echo "make_manual.sh: no output named" >&2; exit 1; }
work=$(mktemp -d "$(dirname "$1")/.manual.XXXXXX")
trap 'rm -rf "$work"' EXIT
{
  echo '# Running the programs'
  echo
  # The README's sections are of the second level: under the heading above.
  sed -n '/^<!-- manual -->$/,/^<!-- \/manual -->$/{/^<!-- \/\{0,1\}manual -->$/d;p}' "$readme"
} > "$work/readme.md"
[ -s "$work/readme.md" ] || { echo "make_manual.sh: no user part in $readme" >&2; exit 1; }
# Lines of fenced examples longer than the page is wide go on over the next lines.
folded=()
for page in "${pages[@]}"; do
  folded+=("$work/page${#folded[@]}.md")
  awk '/^```/ {fenced = !fenced; print; next}
       fenced {while (length($0) > 90) {print substr($0, 1, 90); $0 = substr($0, 91)}}
       {print}' "$page" > "${folded[-1]}"
done
pandoc -f markdown -t ms -s --toc -M title="VarlanIDE user manual" -M date="" \
  "$work/readme.md" "${folded[@]}" -o "$work/manual.ms"
# A4; examples two points smaller than the text, so that their lines fit.
sed -e 's/^\\f\[C\]$/.ps -2\n&/' -e 's/^\\f\[\]$/&\n.ps/' "$work/manual.ms" > "$work/small.ms"
groff -ms -t -Kutf8 -Tpdf -dpaper=a4 -P-pa4 -rPO=2.2c -rLL=16.6c "$work/small.ms" > "$work/manual.pdf"
for out in "$@"; do
  cp "$work/manual.pdf" "$work/part.pdf"
  mv -f "$work/part.pdf" "$out"
done
