#!/usr/bin/env bash
# A profiled build tree (VRL_PROFILED) of a copy of the sources: built, left alone, then rebuilt
# with a plain `cmake --build` after an edit that changes a function's control flow: the edited
# object alone is compiled, with the profile its old code left, and no profile is made. Target
# vrlp_profile then makes the profile again, and the next build compiles the processor with it.
# Usage: profiled_rebuild_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/src"
(cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/src")
# With the compiler cache, paths inside the copy are hashed relative to it: a later run of the
# test, in another folder, finds what this one compiled.
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$work
fi
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRL_PROFILED=ON \
  -DVRL_BUILD_WORKBENCH=OFF -DVRL_WERROR=ON "${launcher[@]}" > "$work/log" || { cat "$work/log"; fail "configure"; }
build() { cmake --build "$work/build" --target vrlp > "$work/log" 2>&1 || { tail -40 "$work/log"; fail "$1"; }; }
compiled() { grep -c "Building CXX object" "$work/log" || true; }
stamp=$work/build/profile-data.stamp
kb=$work/src/resources/samples/en/power_supply.vl
run_sample() {
  (cd "$(dirname "$kb")" && "$work/build/bin/vrlp" -we3 "$(basename "$kb")" > /dev/null) || fail "vrlp on a sample $1"
}
objects=$work/build/processor
main_object=$objects/server/CMakeFiles/vrlp.dir/main.cpp.o

build "first build"
[ -f "$stamp" ] || fail "no profile after the first build"
ls "$work/build/profile-data" | grep -q '\.gcda$' || fail "no profile data"
[ "$stamp" -ot "$main_object" ] || fail "vrlp was compiled before its profile was made"
run_sample "after the first build"
first=$(stat -c %Y.%y "$stamp")

build "rebuild without an edit"
[ "$(stat -c %Y.%y "$stamp")" = "$first" ] || fail "a rebuild without an edit ran the profile again"
[ "$(compiled)" = 0 ] || fail "a rebuild without an edit compiled $(compiled) objects"

# A branch more at the start of vrlp's main: its profile no longer matches the old one.
main=$work/src/processor/server/main.cpp
grep -q '^int main(int argc, char\*\* argv) {$' "$main" || fail "main() not found in $main"
sed -i 's/^int main(int argc, char\*\* argv) {$/&\n  if (argc > 100000) return 3;/' "$main"
build "rebuild after an edit"
[ "$(stat -c %Y.%y "$stamp")" = "$first" ] || fail "an edit made the profile again"
[ "$(compiled)" = 1 ] || fail "an edit of one source compiled $(compiled) objects"
[ "$stamp" -ot "$main_object" ] || fail "the edited object was not compiled"
run_sample "after the edit"

cmake --build "$work/build" --target vrlp_profile > "$work/log" 2>&1 || { tail -40 "$work/log"; fail "vrlp_profile"; }
[ "$(stat -c %Y.%y "$stamp")" != "$first" ] || fail "target vrlp_profile did not make the profile again"
build "rebuild after a new profile"
for object in "$main_object" "$objects/utils/CMakeFiles/vrlp_utils.dir/symbol_pool.cpp.o"; do
  [ "$stamp" -ot "$object" ] || fail "$(basename "$object") was not compiled with the new profile"
done
run_sample "with the new profile"
echo "profiled rebuild: passed"
