#!/bin/sh
# administra's control order on the seeded company, as a user runs it: the
# options typed (S and N in either case, nothing else), the bands of the run, the renumbering of repeated lines (flags 16 and 20, only
# with --confirmo), the invoice accounts (flag 6: no without
# --corrige-cuentas, yes with it), and every table clean afterwards.
set -e
producto=$1
administra=$2
dbftool=$3
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
export QT_QPA_PLATFORM=offscreen
"$producto" "$d/p" 1 --errores > /dev/null
e=$(ls -d "$d"/p/VRK*)

"$administra" "$d/p" control --opciones SNSSSNSSSSSSSSSSSSSN --sin-informe > "$d/salida" 2> /dev/null
grep -q '^2 ' "$d/salida"
for banda in "FACTURAS EMITIDAS" "FACTURAS RECIBIDAS" "MOV. EXTRAS" "APUNTES DE MOV. EXTRAS"; do
  grep -q "$banda" "$d/p/bin/errores.htm"
done
test "$(grep -c 'MOV. DE TESORER' "$d/p/bin/errores.htm")" -eq 2
if grep -q 'a la direcci' "$d/p/bin/errores.htm"; then exit 1; fi

# Typed options: lower case means the same; any other letter, or another
# count of letters, is refused before anything runs.
"$administra" "$d/p" control --opciones snsssnsssssssssssssn --sin-informe > "$d/salida" 2> /dev/null
grep -q '^2 ' "$d/salida"
for malas in XXXXXXXXXXXXXXXXXXXX SNSSSNSSSSSSSSSSSSSX SNSSS-SSSSSSSSSSSSSN SNSSS; do
  rc=0
  "$administra" "$d/p" control --opciones "$malas" --sin-informe > "$d/salida" 2> "$d/errores" || rc=$?
  test $rc -eq 2
  grep -q -- "--opciones lleva 20 letras.*$malas" "$d/errores"
  test ! -s "$d/salida"
done

"$producto" "$d/s" 1 --errores --soporte soporte@ejemplo.es > /dev/null
"$administra" "$d/s" control --opciones SNSSSNSSSSSSSSSSSSSN --sin-informe > /dev/null 2>&1
LC_ALL=C grep -q 'a la direcci.n soporte@ejemplo.es</h4>' "$d/s/bin/errores.htm"

rc=0
"$administra" "$d/p" control --corrige-cuentas --sin-informe > /dev/null 2>&1 || rc=$?
test $rc -eq 2

numeros() { "$dbftool" records "$e/Exapun.dbf" --tsv | cut -f3 | tail -n +2 | tr '\n' ' '; }
cuenta2() { "$dbftool" records "$e/Emi.dbf" --tsv | awk -F'\t' 'NR == 3 { print $10 }'; }

rc=0
"$administra" "$d/p" control --opciones NNNNNNNNNNNNNNNSNNNS --sin-informe > /dev/null 2>&1 || rc=$?
test $rc -eq 1
test "$(numeros)" = "1 2 3 5 5 5 9 "
"$administra" "$d/p" control --opciones NNNNNSNNNNNNSNNSNNNS --confirmo --sin-informe > /dev/null 2>&1
test "$(numeros)" = "1 2 3 5 10 11 9 "
test "$(cuenta2)" = "4300009"

"$administra" "$d/p" control --opciones NNNNNSNNNNNNSNNNNNNN --confirmo --corrige-cuentas --sin-informe > /dev/null 2>&1
test "$(cuenta2)" = "4300000"

for f in "$e"/*.dbf; do "$dbftool" check "$f" > /dev/null; done
