#!/usr/bin/env bash
# scripts/captura leaves the old picture to the program, which replaces it
# whole or keeps it, and ends with the program's status: a program that
# fails (a picture another program holds, a full disk) leaves the old
# picture and fails the script. The display, the window manager, the build
# and the programs are fakes here.
set -euo pipefail
raiz=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir -p "$d/raiz/scripts" "$d/bin" "$d/build/bin" "$d/build/tools/producto" "$d/build/demo/VRK/bin"
cp "$raiz/scripts/captura" "$d/raiz/scripts/"
for s in setup release-config demo; do printf '#!/bin/sh\nexit 0\n' > "$d/raiz/scripts/$s"; done
for p in cmake openbox sleep; do printf '#!/bin/sh\nexit 0\n' > "$d/bin/$p"; done
# The display runs what it is given, without its own options.
cat > "$d/bin/xvfb-run" <<'FIN'
#!/bin/sh
while [ "$1" != env ]; do shift; done
exec "$@"
FIN
printf '#!/bin/sh\nexit 0\n' > "$d/build/tools/producto/producto"
# The program: a new picture, or, told to fail, the old one kept and status 1.
programa='#!/bin/sh
png=${INFORME_CAPTURA:-$TRASVASE_CAPTURA}
if [ -n "${FALLA:-}" ]; then echo "no se ha podido guardar $png" >&2; exit 1; fi
printf nueva > "$png"'
printf '%s\n' "$programa" > "$d/build/bin/informe"
printf '%s\n' "$programa" > "$d/build/demo/VRK/bin/trasvase"
chmod +x "$d/raiz/scripts/"* "$d/bin/"* "$d/build/bin/informe" "$d/build/demo/VRK/bin/trasvase" \
  "$d/build/tools/producto/producto"

captura() { PATH="$d/bin:$PATH" RELEASE_DIR="$d/build" "$d/raiz/scripts/captura" "$@"; }

for modo in "" informe; do
  png="$d/captura-${modo:-trasvase}.png"
  printf vieja > "$png"
  if FALLA=1 captura $modo "$png" > "$d/salida" 2>&1; then
    echo "captura $modo ended 0 where the program failed"; cat "$d/salida"; exit 1
  fi
  test "$(cat "$png")" = vieja || { echo "captura $modo lost the old picture"; exit 1; }
  captura $modo "$png" > "$d/salida"
  test "$(cat "$d/salida")" = "$png"
  test "$(cat "$png")" = nueva
done
