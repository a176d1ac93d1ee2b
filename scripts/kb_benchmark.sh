#!/usr/bin/env bash
# Reading and verification speed of vrlp: generates a knowledge base of about 10 MB (thousands of types and
# rules), then times, in one run, vrlp reading and verifying it against the C preprocessor pass alone on
# the same file, and prints the ratio. Usage: scripts/kb_benchmark.sh [BUILD_DIR] [TYPES]
# scripts/kb_benchmark.sh --generate FILE [TYPES] only writes the knowledge base to FILE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# generate TYPES FILE: the knowledge base of TYPES generated types.
generate() {
awk -v types="$1" 'BEGIN {
  print "NOMS_DES_GROUPES exploitation ; maintenance ;"
  print "ORDRE_DES_ETAPES propagation ; bilan ;"
  print "TYPE Materiel ;"
  print "  PARAMETRE_LOI lambda PAR_DEFAUT 1.0E-5 ROLE CONCEPTION ; mu PAR_DEFAUT 0.1 ROLE CONCEPTION ;"
  print "  PANNE hs LIBELLE \"Hors service\" ;"
  for (t = 1; t <= types; t++) {
    printf "(* Type %d of the generated knowledge base. *)\n", t
    printf "TYPE Type_%d SORTE_DE %s ;\n", t, (t > 50 ? "Type_" ((t - 1) % 50 + 1) : "Materiel")
    printf "  DESCRIPTION \"Materiel genere numero %d\" ;\n", t
    printf "  CONSTANTE\n    seuil_%d DOMAINE REEL PAR_DEFAUT %d.5 LIBELLE \"Seuil %d\" ;\n", t, t, t
    printf "    rang_%d DOMAINE ENTIER PAR_DEFAUT %d EDITION VISIBLE, MODIFIABLE ;\n", t, t
    printf "  ATTRIBUT\n    debit_%d DOMAINE REEL PAR_DEFAUT 0.0 ;\n", t
    printf "    etat_%d DOMAINE '\''arret'\'' '\''marche'\'' '\''secours'\'' PAR_DEFAUT '\''arret'\'' ;\n", t
    printf "  EFFET\n    alimente_%d ;\n", t
    printf "  INTERFACE\n    amont_%d CARDINAL 0 JUSQUA INFINI GENRE Materiel ;\n", t
    printf "  INTERACTION\n    transmission_%d ETAPE propagation GROUPE exploitation\n", t
    printf "      SI etat_%d = '\''marche'\'' ET NON hs ET debit_%d > seuil_%d\n", t, t, t
    printf "      ALORS alimente_%d, debit_%d <-- debit_%d * 0.95 + rang_%d\n", t, t, t, t
    printf "      SINON debit_%d <-- 0.0 ;\n", t
    printf "    SOIT m UN amont_%d VERIFIANT lambda DE m > 0.0 ETAPE bilan ALORS alimente_%d ;\n", t, t
    printf "  OCCURRENCE\n    casse_%d SI NON hs IL_PEUT_SE_PRODUIRE\n", t
    printf "      DEFAILLANCE rupture_%d LOI EXP(lambda * %d.0) PROVOQUE hs ;\n", t, t % 7 + 1
    printf "    bascule_%d SI NON hs IL_PEUT_SE_PRODUIRE\n", t
    printf "      TRANSITION passage_%d LOI EXP(mu) PROVOQUE etat_%d <-- '\''secours'\'' ;\n", t, t
    printf "    remise_%d SI hs IL_PEUT_SE_PRODUIRE REPARATION reparation_%d LOI EXP(mu) REPARE hs ;\n\n", t, t
  }
}' > "$2"
}

if [ "${1:-}" = "--generate" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 --generate FILE [TYPES]" >&2; exit 1; }
  generate "${3:-9000}" "$2"
  exit 0
fi

build=$(cd "${1:-$root/build}" && pwd)
types=${2:-9000}
vrlp="$build/bin/vrlp"
[ -x "$vrlp" ] || { echo "no $vrlp: build first (scripts/build.sh $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kb="$work/bench.vl"
generate "$types" "$kb"

size=$(wc -c < "$kb")
now() { date +%s%N; }
cd "$work"
start=$(now)
cpp -traditional -undef -nostdinc -I . bench.vl > /dev/null
cpp_ns=$(( $(now) - start ))
start=$(now)
status=0
"$vrlp" -we3 bench.vl > "$work/vrlp.out" 2>&1 || status=$?
vrlp_ns=$(( $(now) - start ))
if [ "$status" -ne 0 ]; then
  echo "vrlp failed on the generated knowledge base (exit $status):" >&2
  head -20 "$work/vrlp.out" >&2
  exit 1
fi
awk -v size="$size" -v types="$types" -v c="$cpp_ns" -v v="$vrlp_ns" 'BEGIN {
  printf "knowledge base: %.1f MB, %d types, %d rules\n", size / 1e6, types + 1, types * 4
  printf "cpp alone:      %8.3f s\n", c / 1e9
  printf "vrlp reading+verifying:   %8.3f s (cpp included)\n", v / 1e9
  printf "ratio vrlp/cpp: %8.2f\n", v / c
}'
