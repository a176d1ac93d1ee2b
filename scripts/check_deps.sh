#!/usr/bin/env bash
# Checks that scripts/deps.sh installs everything the build, the tests and the programs use from outside
# the tree: every header the build compiled against (the build's depfiles), every program and library its
# commands name, every program recorded by scripts/exec_audit.c while the build and the tests ran with the
# shared objects the project's own programs loaded, and the programs the two programs may start that no
# test runs. dpkg names the package owning
# each file; the check fails naming each package that neither deps.sh nor a package it pulls in installs
# on a fresh machine (Debian's essential and required packages count as installed).
# Usage: scripts/check_deps.sh [--deps SCRIPT] [--record LOG] BUILD_DIR
#   --deps SCRIPT   the package list to check against (default scripts/deps.sh, read with --list)
#   --record LOG    a log written by scripts/exec_audit.c ("exe PATH" and "lib PATH" lines)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps_script=$root/scripts/deps.sh
record=""
while (($#)); do
  case $1 in
    --deps) deps_script=$2; shift 2 ;;
    --record) record=$2; shift 2 ;;
    -*) echo "check_deps: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
(($# == 1)) || { echo "usage: scripts/check_deps.sh [--deps SCRIPT] [--record LOG] BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
[ -f "$build/build.ninja" ] || { echo "check_deps: no Ninja build in $build: build first" >&2; exit 2; }
[ -z "$record" ] || [ -f "$record" ] || { echo "check_deps: no record $record" >&2; exit 2; }

# Programs the two programs may start that no test runs: name, as the code starts it.
UNTESTED_PROGRAMS=(xdg-open)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "check_deps: stopped by a failing command at line $LINENO" >&2' ERR
failed=0
fail() { echo "check_deps: $*" >&2; failed=1; }

# --- The packages a fresh machine gets: deps.sh's, with everything they pull in. -----------------------
mapfile -t listed < <(bash "$deps_script" --list)
((${#listed[@]})) || { echo "check_deps: $deps_script lists no package" >&2; exit 2; }
mapfile -t base < <(dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" {print $1}')

# Follows Pre-Depends and Depends through the installed packages from the names on stdin, taking for each
# dependency its first alternative that is installed (for a virtual name, its first installed provider).
installed_closure() {
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Pre-Depends}, ${Depends}\t${Provides}\n' |
    awk -F'\t' '
      function bare(word) { sub(/^ +/, "", word); sub(/[ (].*/, "", word); sub(/:.*/, "", word); return word }
      function resolve(name) { return (name in deps) ? name : ((name in provider) ? provider[name] : "") }
      FNR == NR {
        if ($1 !~ /^ii/) next
        deps[$2] = $3
        n = split($4, provided, ",")
        for (i = 1; i <= n; i++) { v = bare(provided[i]); if (v != "" && !(v in provider)) provider[v] = $2 }
        next
      }
      { queue[++tail] = $1 }
      END {
        for (head = 1; head <= tail; head++) {
          p = resolve(queue[head])
          if (p == "") { print "?" queue[head]; continue }
          if (p in seen) continue
          seen[p] = 1
          print p
          n = split(deps[p], groups, ",")
          for (i = 1; i <= n; i++) {
            m = split(groups[i], alternatives, "|")
            for (j = 1; j <= m; j++) {
              q = resolve(bare(alternatives[j]))
              if (q != "") { queue[++tail] = q; break }
            }
          }
        }
      }' - <(printf '%s\n' "$@")
}

# What apt would install on a machine where nothing is installed yet; falls back to the installed
# packages' dependencies when apt has no package lists (a cleaned image).
fresh_closure() {
  local empty=$work/empty-status
  : > "$empty"
  if apt-get -s -q -o Dir::State::status="$empty" -o Debug::NoLocking=1 install --no-install-recommends \
       "$@" > "$work/apt.out" 2> "$work/apt.err"; then
    awk '$1 == "Inst" {sub(/:.*/, "", $2); print $2}' "$work/apt.out"
    printf '%s\n' "$@"
  else
    echo "check_deps: apt cannot resolve the packages ($(grep -m1 '^E:' "$work/apt.err" || true));" \
      "following the installed packages' dependencies instead" >&2
    installed_closure "$@"
  fi
}

key=$( (printf '%s\n' "${listed[@]}" "${base[@]}"; stat -c '%n %Y' /var/lib/dpkg/status /var/lib/apt/lists 2>/dev/null) |
  md5sum | cut -d' ' -f1)
cache=$build/deps_closure/$key
if [ -f "$cache" ]; then
  cp "$cache" "$work/closure"
else
  fresh_closure "${base[@]}" "${listed[@]}" | sort -u > "$work/closure"
  grep -q '^?' "$work/closure" || { mkdir -p "$build/deps_closure" && cp "$work/closure" "$cache"; }
fi
while read -r unknown; do fail "deps.sh names ${unknown#\?}, which is neither installed nor provided"; done \
  < <(grep '^?' "$work/closure" || true)

# --- The files used from outside the tree. ----------------------------------------------------------
{
  ninja -C "$build" -t deps | awk '/^    /{print $1}'
  ninja -C "$build" -t commands | tr -s ' \t;&|<>=' '\n' | grep '^/' || true
  find "$build" -name AutogenInfo.json -exec sed -n 's/.*_EXECUTABLE" *: *"\(\/[^"]*\)".*/\1/p' {} + | sort -u
  sed -n 's/^\(CMAKE_COMMAND\|CMAKE_CTEST_COMMAND\|CMAKE_MAKE_PROGRAM\|[A-Za-z_]*_EXECUTABLE\):[A-Z]*=\(\/.*\)/\2/p' \
    "$build/CMakeCache.txt"
  [ -z "$record" ] || sed -n 's/^\(exe\|lib\) \(\/.*\)/\2/p' "$record"
} | sort -u > "$work/named"
for program in "${UNTESTED_PROGRAMS[@]}"; do
  command -v "$program" >> "$work/named" || fail "program $program is not installed: add its package to scripts/deps.sh"
done

# Regular files outside the tree, the build and the temporary folders, their paths made absolute.
temp=$(realpath -m -- "${TMPDIR:-/tmp}")
while IFS= read -r path; do if [ -f "$path" ]; then printf '%s\n' "$path"; fi; done < <(sort -u "$work/named") |
  xargs -d '\n' -r realpath -s -m -- |
  awk -v root="$root/" -v build="$build/" -v temp="$temp/" '
    {for (i = 1; i <= 6; i++) if (index($0, prefix[i]) == 1) next; print}
    BEGIN {split(root "|" build "|" temp "|/tmp/|/var/tmp/|/proc/", prefix, "|")}' | sort -u > "$work/files"

# --- The package of each file: dpkg -S on the path, else on its other names: the path with its links
# resolved, and each of the two with or without /usr in front (dpkg records /bin/sh, the loader finds
# /usr/bin/sh on a merged /usr).
owners() {  # files on stdin -> "package<TAB>file" lines, one per owner
  tr '\n' '\0' | xargs -0 -r dpkg -S 2>/dev/null |
    awk '!/^diversion by/ {
      i = index($0, ": /"); file = substr($0, i + 2); n = split(substr($0, 1, i - 1), names, ", ")
      for (k = 1; k <= n; k++) { sub(/:.*/, "", names[k]); print names[k] "\t" file }
    }' || true
}
owners < "$work/files" > "$work/owners"
cut -f2 "$work/owners" | sort -u | comm -23 "$work/files" - > "$work/unowned"
xargs -d '\n' -r realpath -m -- < "$work/unowned" | paste "$work/unowned" - |
  awk -F'\t' 'function other(p) { return p ~ /^\/usr\/(s?bin|lib[0-9x]*)\// ? substr(p, 5) : "/usr" p }
              {print $1 "\t" $2; print $1 "\t" other($1); print $1 "\t" other($2)}' | sort -u > "$work/aliases"
cut -f2 "$work/aliases" | sort -u | owners |
  awk -F'\t' 'FNR == NR {name[$2] = name[$2] ? name[$2] "\n" $1 : $1; next}
              ($2 in name) {n = split(name[$2], a, "\n"); for (i = 1; i <= n; i++) print $1 "\t" a[i]}' \
    "$work/aliases" - | sort -u >> "$work/owners"
while IFS= read -r path; do fail "no package owns $path"; done \
  < <(cut -f2 "$work/owners" | sort -u | comm -23 "$work/files" -)

# --- Every file needs one owner among the fresh machine's packages. ---------------------------------
awk -F'\t' 'FNR == NR {fresh[$1] = 1; next}
            {owners[$2] = owners[$2] ? owners[$2] ", " $1 : $1; if ($1 in fresh) ok[$2] = 1}
            END {for (f in owners) if (!(f in ok)) print owners[f] "\t" f}' "$work/closure" "$work/owners" |
  sort > "$work/missing"
while IFS=$'\t' read -r package files; do
  fail "package $package is used but not installed by scripts/deps.sh (nor pulled in by its packages): $files"
done < <(awk -F'\t' '{n[$1]++; if (n[$1] == 1) first[$1] = $2}
                     END {for (p in n) print p "\t" first[p] (n[p] > 1 ? " and " n[p] - 1 " more" : "")}' \
           "$work/missing" | sort)

if ((failed)); then exit 1; fi
echo "check_deps: $(wc -l < "$work/files") files from outside the tree, all installed by scripts/deps.sh"
