#!/usr/bin/env bash
# Runs scripts/check_layers.py on this checkout, or on a small tree made for one case, and checks
# its verdict and the faults it names.
# Usage: check_layers_test.sh SOURCE_DIR BUILD_DIR CASE
set -euo pipefail
root=$1 build=$2 case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A small processor tree: one file a layer, each including the layer below (and model its
# partner expressions), which the check accepts; a case then adds its fault.
tree=$work/tree
make_tree() {
  local folder below=""
  for folder in utils expressions model order0 readers server; do
    mkdir -p "$tree/processor/$folder"
    {
      echo "// $folder.h"
      [ -n "$below" ] && echo "#include \"$below/$below.h\""
      [ "$folder" = model ] && echo '#include "expressions/expressions.h"'
      echo "#include <vector>"
    } > "$tree/processor/$folder/$folder.h"
    below=$folder
  done
  printf 'vrlp_utils utils: vrlp_options\nvrlp_model model: vrlp_utils\nvrlp_order0 order0: vrlp_model vrlp_utils\n' \
    > "$work/libraries.txt"
}

# Each case: the arguments, the exit code and the lines the check must print (one a line).
args=() want_exit=1 want=""
case $case in
  checkout_follows_layers)
    tree=$root args=(--libraries "$build/processor_libraries.txt") want_exit=0
    want="check_layers: the includes and libraries of processor/ follow the layers" ;;
  fixture_follows_layers)
    make_tree; args=(--libraries "$work/libraries.txt") want_exit=0
    want="check_layers: the includes and libraries of processor/ follow the layers" ;;
  wrong_way_include)
    make_tree
    mkdir -p "$tree/processor/utils/deep"
    printf '// pool.h\n#include "utils/utils.h"\n#include "order0/order0.h"\n' > "$tree/processor/utils/deep/pool.h"
    printf '%%{\n#include "server/server.h"\n%%}\n' > "$tree/processor/readers/grammar.y"
    want="processor/utils/deep/pool.h:3: utils -> order0 (order0/order0.h)
processor/readers/grammar.y:2: readers -> server (server/server.h)
check_layers: 2 fault(s); layers, lowest first: utils < expressions+model < order0 < readers < server" ;;
  relative_and_angle_includes)
    # Found from the including file's folder, from processor/, or not at all (a system header,
    # a name no folder holds): only those reaching a higher layer count.
    make_tree
    mkdir -p "$tree/processor/model/deep"
    printf '#include "../server/server.h"\n#include <order0/order0.h>\n#include "../utils/utils.h"\n' \
      > "$tree/processor/model/uses.cpp"
    printf '#include "../../readers/readers.h"\n#include "../model.h"\n#include <vector>\n#include "generated.h"\n' \
      > "$tree/processor/model/deep/more.h"
    printf '#include "order0.h"\n#include "./readers.h"\n' > "$tree/processor/utils/same_name.h"
    want="processor/model/uses.cpp:1: model -> server (../server/server.h)
processor/model/uses.cpp:2: model -> order0 (order0/order0.h)
processor/model/deep/more.h:1: model -> readers (../../readers/readers.h)
check_layers: 3 fault(s); layers, lowest first: utils < expressions+model < order0 < readers < server" ;;
  partner_includes_model)
    make_tree
    printf '#include "model/model.h"\n' > "$tree/processor/expressions/uses_model.cpp"
    want_exit=0 want="check_layers: the includes and libraries of processor/ follow the layers" ;;
  folder_of_no_layer)
    make_tree; mkdir -p "$tree/processor/plugins"
    want="processor/plugins: a folder of no layer (declare it in LAYERS)" ;;
  library_cycle)
    make_tree; args=(--libraries "$work/libraries.txt")
    printf 'vrlp_model model: vrlp_utils vrlp_order0\n' >> "$work/libraries.txt"
    want="library vrlp_model (model) links vrlp_order0 (order0), a higher layer
library cycle: vrlp_model -> vrlp_order0 -> vrlp_model" ;;
  link_repetition)
    make_tree
    printf 'set_property(TARGET vrlp_model PROPERTY LINK_INTERFACE_MULTIPLICITY 3)\n' > "$tree/processor/model/CMakeLists.txt"
    want="processor/model/CMakeLists.txt:1: libraries repeated at link time" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac

status=0
/usr/bin/python3 "$root/scripts/check_layers.py" --root "$tree" "${args[@]}" > "$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq "$want_exit" ] || { echo "FAIL: exit code $status, expected $want_exit" >&2; exit 1; }
while IFS= read -r line; do
  grep -qxF -- "$line" "$work/out" || { echo "FAIL: the check did not print: $line" >&2; exit 1; }
done <<< "$want"
echo "PASS"
