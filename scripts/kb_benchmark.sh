#!/usr/bin/env bash
# Reading and verification speed and memory of vrlp on generated knowledge bases.
#
# Generators write knowledge bases of the sizes asked for:
#   flat       many types under a few parents, each with variables, an enumeration, an
#              interface, interaction rules and occurrence rules with transitions;
#   varied     chains of inheritance twelve types deep, interfaces between types of different
#              chains, one enumeration per type and rules with quantifiers over the interfaces;
#   realistic  families of node or link types eight deep, each type with its reliability data
#              (failure rates, a failure and a repair), an enumerated state, an interface to
#              another family, rules with arithmetic and quantifiers, and commented, accented
#              (Latin-1) descriptions;
#   oneline    the realistic base written on one line.
# Every type brings names of its own: about 100,000 distinct names at 10 MB.
#
# For each knowledge base the script runs, in turn and as many times as asked, the C
# preprocessor alone, vrlp's reader alone (kb_read_probe) and vrlp reading and verifying
# (-we3: errors only), and prints the median elapsed and processor times and the peak memory
# of each, with the ratios to the preprocessor's times and to the size of the file. Every run
# must succeed. The peaks of vrlp and of its reader are their own (scripts/own_peak.c): the
# preprocessor they start runs beside them and is measured apart. Every program measured runs
# on one processor, the same for all: processors of a virtual machine can differ in speed by
# half, and a program placed on another processor than the one it is compared with would
# measure the machine rather than the program.
#
# Usage: scripts/kb_benchmark.sh [-b BUILD_DIR] [-s "SIZES_IN_MB"] [-g "GENERATORS"] [-r RUNS]
#                                [-c CPU]
#   defaults: build, "1 2 5 10 20", "flat varied", 5 runs, the last processor the script may
#   use ("-c -": any processor).
# scripts/kb_benchmark.sh --generate FILE [TYPES [GENERATOR]] only writes the knowledge base of
# TYPES generated types (9000 by default) to FILE, by GENERATOR (flat by default). The window's
# benchmark (build/bin/vide_workbench_benchmark) generates its bases so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
sizes="1 2 5 10 20"
generators="flat varied"
runs=5
cpu=
# generate GENERATOR BYTES TYPES FILE: writes about BYTES bytes of knowledge base (or, with
# BYTES 0, TYPES generated types) to FILE and prints what it wrote: "types rules transitions
# interfaces enumerations names".
generate() {
  awk -v kind="$1" -v bytes="$2" -v count="$3" -v out="$4" '
    function name(text) { if (!(text in seen)) { seen[text] = 1; names++ } return text }
    # The one-line base is the realistic one with its line ends turned into blanks.
    function emit(text) { if (kind == "oneline") gsub(/\n/, " ", text); printf "%s", text > out; written += length(text) }
    BEGIN {
      emit("NOMS_DES_GROUPES exploitation ; maintenance ;\n")
      emit("ORDRE_DES_ETAPES propagation ; bilan ;\n")
      emit("TYPE Materiel ;\n")
      emit("  PARAMETRE_LOI lambda PAR_DEFAUT 1.0E-5 ROLE CONCEPTION ; mu PAR_DEFAUT 0.1 ROLE CONCEPTION ;\n")
      emit("  PANNE hs LIBELLE \"Hors service\" ;\n")
      emit("  ATTRIBUT charge DOMAINE REEL PAR_DEFAUT 0.0 ;\n")
      types = 1; rules = 0; transitions = 0; interfaces = 0; enumerations = 0; names = 0
      split("Materiel lambda mu hs charge exploitation maintenance propagation bilan", first, " ")
      for (k in first) name(first[k])
      if (kind == "realistic" || kind == "oneline") realisticHead()
      for (t = 1; bytes > 0 ? written < bytes : t <= count; t++) {
        types++
        if (kind == "flat") flat(t); else if (kind == "varied") varied(t); else realistic(t)
      }
      close(out)
      print types, rules, transitions, interfaces, enumerations, names
    }
    # A type under one of fifty parents, themselves under Materiel.
    function flat(t,   parent) {
      parent = t > 50 ? "Type_" ((t - 1) % 50 + 1) : "Materiel"
      emit(sprintf("(* Type %d of the generated knowledge base. *)\n", t))
      emit(sprintf("TYPE %s SORTE_DE %s ;\n", name("Type_" t), parent))
      emit(sprintf("  DESCRIPTION \"Materiel genere numero %d\" ;\n", t))
      emit(sprintf("  CONSTANTE\n    %s DOMAINE REEL PAR_DEFAUT %d.5 LIBELLE \"Seuil %d\" ;\n", name("seuil_" t), t, t))
      emit(sprintf("    %s DOMAINE ENTIER PAR_DEFAUT %d EDITION VISIBLE, MODIFIABLE ;\n", name("rang_" t), t))
      emit(sprintf("  ATTRIBUT\n    %s DOMAINE REEL PAR_DEFAUT 0.0 ;\n", name("debit_" t)))
      emit(sprintf("    %s DOMAINE '\''arret'\'' '\''marche'\'' '\''secours'\'' PAR_DEFAUT '\''arret'\'' ;\n", name("etat_" t)))
      emit(sprintf("  EFFET\n    %s ;\n", name("alimente_" t)))
      emit(sprintf("  INTERFACE\n    %s CARDINAL 0 JUSQUA INFINI GENRE Materiel ;\n", name("amont_" t)))
      emit(sprintf("  INTERACTION\n    %s ETAPE propagation GROUPE exploitation\n", name("transmission_" t)))
      emit(sprintf("      SI etat_%d = '\''marche'\'' ET NON hs ET debit_%d > seuil_%d\n", t, t, t))
      emit(sprintf("      ALORS alimente_%d, debit_%d <-- debit_%d * 0.95 + rang_%d\n", t, t, t, t))
      emit(sprintf("      SINON debit_%d <-- 0.0 ;\n", t))
      emit(sprintf("    SOIT m UN amont_%d VERIFIANT lambda DE m > 0.0 ETAPE bilan ALORS alimente_%d ;\n", t, t))
      emit(sprintf("  OCCURRENCE\n    %s SI NON hs IL_PEUT_SE_PRODUIRE\n", name("casse_" t)))
      emit(sprintf("      DEFAILLANCE %s LOI EXP(lambda * %d.0) PROVOQUE hs ;\n", name("rupture_" t), t % 7 + 1))
      emit(sprintf("    %s SI NON hs IL_PEUT_SE_PRODUIRE\n", name("bascule_" t)))
      emit(sprintf("      TRANSITION %s LOI EXP(mu) PROVOQUE etat_%d <-- '\''secours'\'' ;\n", name("passage_" t), t))
      emit(sprintf("    %s SI hs IL_PEUT_SE_PRODUIRE REPARATION %s LOI EXP(mu) REPARE hs ;\n\n",
                   name("remise_" t), name("reparation_" t)))
      rules += 5; transitions += 3; interfaces++; enumerations = 1; name("m")
    }
    # What the realistic base declares before its types: a reliability model and a global
    # constant, with the accents of a French text (Latin-1 bytes).
    function realisticHead() {
      emit("(* Base g\351n\351r\351e : mat\351riels en familles, d\351faillances et r\351parations. *)\n")
      emit("NOMS_DES_SYSTEMES equilibre LIBELLE \"\311quilibre des d\351bits\" ;\n")
      emit("GLOBAL\n  CONSTANTE\n    duree_mission DOMAINE REEL PAR_DEFAUT 8760.0 LIBELLE \"Dur\351e de mission (h)\" ;\n")
      name("duree_mission"); name("equilibre")
    }
    # Families of types eight deep under Materiel, nodes or links by family; each type adds
    # its reliability data (a failure with its rates, a failure and a repair), an enumerated
    # state, an interface to a type of another family, interaction rules with quantifiers and
    # arithmetic, and a commented, accented description.
    function realistic(t,   depth, parent, other, node) {
      depth = (t - 1) % 8
      parent = depth == 0 ? "Materiel" : "Famille_" (t - 1)
      other = t > 8 ? "Famille_" (t - 8) : "Materiel"
      node = depth > 0 ? "" : int((t - 1) / 8) % 2 == 0 ? " GR_NOEUD" : " GR_LIEN"
      emit(sprintf("(* Mat\351riel %d : h\351rite de %s, alimente ses voisins ; d\351bit limit\351 \340 %d m3/h. *)\n",
                   t, parent, t % 400 + 50))
      emit(sprintf("TYPE %s%s SORTE_DE %s ;\n", name("Famille_" t), node, parent))
      emit(sprintf("  DESCRIPTION \"\311l\351ment %d de la famille %d\" ;\n", t, int((t - 1) / 8)))
      emit(sprintf("  PARAMETRE_LOI\n    %s PAR_DEFAUT %d.0E-6 ROLE CONCEPTION LIBELLE \"Taux de d\351faillance\" ;\n",
                   name("lambda_" t), t % 9 + 1))
      emit(sprintf("    %s PAR_DEFAUT 0.%d ROLE CONCEPTION LIBELLE \"Taux de r\351paration\" ;\n", name("mu_" t), t % 9 + 1))
      emit(sprintf("  CONSTANTE\n    %s DOMAINE REEL PAR_DEFAUT %d.5 LIBELLE \"Seuil d'\''\351tat\" ;\n", name("seuil_" t), t % 97))
      emit(sprintf("  PANNE\n    %s ROLE STANDARD LIBELLE \"D\351faillance %d\"\n", name("panne_" t), t))
      emit(sprintf("      DONNEES_FIABILISTES GROUPE exploitation MODELE_GLM GAMMA 0.0 LAMBDA lambda_%d MU mu_%d\n", t, t))
      emit("      MODELE_PAR_DEFAUT MODELE_GLM ;\n")
      emit(sprintf("  ATTRIBUT\n    %s DOMAINE '\''%s'\'' '\''%s'\'' '\''%s'\'' PAR_DEFAUT '\''%s'\'' ;\n",
                   name("regime_" t), name("arret_" t), name("marche_" t), name("degrade_" t), "arret_" t))
      emit(sprintf("    %s DOMAINE REEL PAR_DEFAUT 0.0 ;\n", name("debit_" t)))
      emit(sprintf("  EFFET\n    %s LIBELLE \"Aliment\351\" ;\n", name("alimente_" t)))
      emit(sprintf("  INTERFACE\n    %s CARDINAL 0 JUSQUA INFINI GENRE %s LIBELLE \"Voisins d'\''\340 c\364t\351\" ;\n",
                   name("voisins_" t), other))
      emit(sprintf("  INTERACTION\n    %s ETAPE propagation GROUPE exploitation\n", name("marche_normale_" t)))
      emit(sprintf("      SI regime_%d = '\''marche_%d'\'' ET NON panne_%d ET (debit_%d * 2.0 + %d.0) / 3.0 >= seuil_%d\n",
                   t, t, t, t, t % 11, t))
      emit(sprintf("      ALORS alimente_%d, debit_%d <-- debit_%d * 0.9 + seuil_%d SINON debit_%d <-- 0.0 ;\n", t, t, t, t, t))
      emit(sprintf("    %s ETAPE bilan\n", name("secours_" t)))
      emit(sprintf("      SI IL_EXISTE v UN voisins_%d TELLE_QUE NON hs DE v ET regime_%d <> '\''arret_%d'\''\n", t, t, t))
      emit(sprintf("      ALORS regime_%d <-- '\''degrade_%d'\'' ;\n", t, t))
      emit(sprintf("  OCCURRENCE\n    %s SI NON panne_%d IL_PEUT_SE_PRODUIRE\n", name("usure_" t), t))
      emit(sprintf("      DEFAILLANCE %s LOI EXP(lambda_%d) PROVOQUE panne_%d ;\n", name("rupture_" t), t, t))
      emit(sprintf("    %s SI panne_%d IL_PEUT_SE_PRODUIRE\n", name("remise_" t), t))
      emit(sprintf("      REPARATION %s LOI EXP(mu_%d) REPARE panne_%d PROVOQUE NON panne_%d ;\n\n",
                   name("reparation_" t), t, t, t))
      rules += 4; transitions += 2; interfaces++; enumerations++; name("v")
    }
    # Chains of twelve types; each type sees, through an interface, the first type of the
    # chain before its own and quantifies over it.
    function varied(t,   depth, parent, other) {
      depth = (t - 1) % 12
      parent = depth == 0 ? "Materiel" : "Classe_" (t - 1)
      other = t > 12 ? "Classe_" (t - 12 - depth) : "Materiel"
      emit(sprintf("TYPE %s SORTE_DE %s ;\n", name("Classe_" t), parent))
      emit(sprintf("  ATTRIBUT\n    %s DOMAINE '\''%s'\'' '\''%s'\'' '\''%s'\'' PAR_DEFAUT '\''%s'\'' ;\n",
                   name("mode_" t), name("repos_" t), name("service_" t), name("alerte_" t), "repos_" t))
      emit(sprintf("    %s DOMAINE ENTIER PAR_DEFAUT %d ;\n", name("niveau_" t), t % 97))
      emit(sprintf("  EFFET\n    %s ;\n    %s ;\n", name("actif_" t), name("sature_" t)))
      emit(sprintf("  INTERFACE\n    %s CARDINAL 0 JUSQUA INFINI GENRE %s ;\n", name("lien_" t), other))
      emit(sprintf("  INTERACTION\n    %s ETAPE propagation GROUPE exploitation\n", name("veille_" t)))
      emit(sprintf("      SI mode_%d <> '\''alerte_%d'\'' ET IL_EXISTE x UN lien_%d TELLE_QUE charge DE x > %d.0\n",
                   t, t, t, t % 13))
      emit(sprintf("      ALORS actif_%d, mode_%d <-- '\''service_%d'\'' ;\n", t, t, t))
      emit(sprintf("    %s ETAPE bilan\n", name("controle_" t)))
      emit(sprintf("      SI QQSOIT y UN lien_%d ON_A NON hs DE y\n", t))
      emit(sprintf("      ALORS niveau_%d <-- niveau_%d + 1 SINON sature_%d ;\n", t, t, t))
      emit(sprintf("  OCCURRENCE\n    %s SI mode_%d = '\''service_%d'\'' IL_PEUT_SE_PRODUIRE\n", name("derive_" t), t, t))
      emit(sprintf("      TRANSITION %s LOI EXP(mu * %d.0) PROVOQUE mode_%d <-- '\''alerte_%d'\'' ;\n",
                   name("alarme_" t), t % 5 + 1, t, t))
      emit(sprintf("    %s SI NON hs IL_PEUT_SE_PRODUIRE DEFAILLANCE %s LOI EXP(lambda) PROVOQUE hs ;\n\n",
                   name("usure_" t), name("perte_" t)))
      rules += 4; transitions += 2; interfaces++; enumerations++
    }'
}

if [ "${1:-}" = --generate ]; then
  generator=${4:-flat}
  case $generator in flat | varied | realistic | oneline) ;; *) generator= ;; esac
  if [ -z "${2:-}" ] || [ -z "$generator" ]; then
    echo "usage: $0 --generate FILE [TYPES [flat|varied|realistic|oneline]]" >&2
    exit 1
  fi
  generate "$generator" 0 "${3:-9000}" "$2" > /dev/null
  exit 0
fi

while getopts "b:s:g:r:c:" option; do
  case $option in
    b) build=$OPTARG ;;
    s) sizes=$OPTARG ;;
    g) generators=$OPTARG ;;
    r) runs=$OPTARG ;;
    c) cpu=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-s SIZES_IN_MB] [-g GENERATORS] [-r RUNS] [-c CPU]" >&2; exit 1 ;;
  esac
done
# The script and every program it starts keep to one processor.
[ -n "$cpu" ] || cpu=$(taskset -c -p $$ | sed 's/.*: *//; s/.*[,-]//')
if [ "$cpu" != - ]; then
  taskset -c -p "$cpu" $$ > /dev/null || { echo "cannot keep to processor $cpu" >&2; exit 1; }
fi
build=$(cd "$build" && pwd)
vrlp="$build/bin/vrlp"
probe="$build/bin/kb_read_probe"
for program in "$vrlp" "$probe"; do
  [ -x "$program" ] || { echo "no $program: build first (scripts/build.sh $build)" >&2; exit 1; }
done
command -v cpp > /dev/null || { echo "no cpp on the PATH" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (package time, scripts/deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each process measured writes its own peak when it exits. A sanitized build accepts the
# preloaded module when it does not check that its runtime comes first.
cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$work/own_peak.so" "$root/scripts/own_peak.c"
asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# measure FILE COMMAND...: runs COMMAND, appends "wall_seconds cpu_seconds peak_kb own_peak_kb"
# to FILE; stops the script when the command fails. The processor time is the user and system
# time of the command and of the processes it waited for (vrlp's preprocessor): it holds on a
# busy machine, where the elapsed time does not. peak_kb is the largest of the command and the
# processes it waited for, own_peak_kb the command's own.
measure() {
  local file=$1; shift
  local status=0 TIMEFORMAT="%3R %3U %3S" name own
  name=$(basename "$1"); name=${name:0:15}
  rm -f "$work/own"
  { time env LD_PRELOAD="$work/own_peak.so" VRL_PEAK_LOG="$work/own" ASAN_OPTIONS="$asan_options" \
      /usr/bin/time -f "%M" -o "$work/peak" "$@" > "$work/out" 2>&1 || status=$?; } 2> "$work/usage"
  if [ "$status" -ne 0 ]; then
    echo "failed (exit $status): $*" >&2
    head -20 "$work/out" >&2
    exit 1
  fi
  own=$(awk -v n="$name" '$1 == n { v = $2 } END { print v }' "$work/own")
  [ -n "$own" ] || { echo "no peak recorded by $name" >&2; exit 1; }
  awk -v peak="$(tail -1 "$work/peak")" -v own="$own" \
    '{ printf "%s %.3f %s %s\n", $1, $2 + $3, peak, own }' "$work/usage" >> "$file"
}

# median FILE COLUMN: the median of one column of numbers.
median() { sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

# vrlp's own peak on a knowledge base of one type: what the program takes before any knowledge
# base, subtracted from the peaks in the last column.
printf 'TYPE Materiel ;\n' > "$work/base.vl"
(cd "$work" && measure "$work/base" "$vrlp" -we3 base.vl)
base_kb=$(awk '{ print $4 }' "$work/base")
echo "Times: medians of $runs paired runs on processor $cpu; cpu = user + system seconds, the ratios on them"
echo "(/c: to cpp's)."
echo "Memory: peak resident MB; cpp_MB: the preprocessor's (its largest process); read_MB, verif_MB: the"
echo "reader's and vrlp's own, the preprocessor they start left out; v/in: vrlp's to the file's size;"
echo "-b/in: vrlp's less its own $(awk -v k="$base_kb" 'BEGIN { printf "%.1f", k / 1024 }') MB on a one-type base, to the file's size."
printf "%-9s %5s %6s %6s %6s %6s %7s %7s | %7s %7s %7s %7s %7s | %6s %6s %6s | %6s %6s %6s %5s %5s\n" \
  generator MB types rules trans enums names lines cpp_s cpp_cpu read_cpu verif_s verif_cpu \
  read/c verif/c v/c_wa cpp_MB read_MB verif_MB v/in -b/in
for generator in $generators; do
  for size in $sizes; do
    kb="$work/kb_${generator}.vl"
    bytes=$(awk -v s="$size" 'BEGIN { printf "%d", s * 1000000 }')
    read -r types rules transitions interfaces enumerations names <<< "$(generate "$generator" "$bytes" 0 "$kb")"
    written=$(wc -c < "$kb")
    lines=$(wc -l < "$kb")
    rm -f "$work/cpp" "$work/read" "$work/verify"
    cd "$work"
    for ((run = 1; run <= runs; ++run)); do
      measure "$work/cpp" cpp -traditional -undef -nostdinc -I . "$kb" -o /dev/null
      measure "$work/read" "$probe" "kb_${generator}.vl"
      measure "$work/verify" "$vrlp" -we3 "kb_${generator}.vl"
    done
    cd - > /dev/null
    awk -v g="$generator" -v bytes="$written" -v types="$types" -v rules="$rules" -v tr="$transitions" \
        -v enums="$enumerations" -v names="$names" -v lines="$lines" -v base="$base_kb" \
        -v cw="$(median "$work/cpp" 1)" -v vw="$(median "$work/verify" 1)" \
        -v c="$(median "$work/cpp" 2)" -v r="$(median "$work/read" 2)" -v v="$(median "$work/verify" 2)" \
        -v cm="$(median "$work/cpp" 3)" -v rm="$(median "$work/read" 4)" -v vm="$(median "$work/verify" 4)" '
      function ratio(a, b) { return b > 0 ? a / b : 0 }
      BEGIN {
        printf "%-9s %5.1f %6d %6d %6d %6d %7d %7d | %7.3f %7.3f %7.3f %7.3f %7.3f | %6.2f %6.2f %6.2f | %6.1f %6.1f %6.1f %5.2f %5.2f\n",
          g, bytes / 1e6, types, rules, tr, enums, names, lines, cw, c, r, vw, v,
          ratio(r, c), ratio(v, c), ratio(vw, cw), cm / 1024, rm / 1024, vm / 1024,
          vm * 1024 / bytes, (vm - base) * 1024 / bytes
      }'
  done
done
