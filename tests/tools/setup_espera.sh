#!/usr/bin/env bash
# scripts/setup waits while another install holds the package manager's
# locks: the update is retried while the lists are locked, and the install
# waits for dpkg's lock. apt-get, dpkg-query and sudo are fakes here.
set -euo pipefail
raiz=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir "$d/bin"
: > "$d/llamadas"

cat > "$d/bin/dpkg-query" <<'EOF'
#!/bin/sh
# Every package is installed but one.
case "$*" in *fonts-liberation2*) exit 1 ;; esac
printf 'install ok installed'
EOF
cat > "$d/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$d/llamadas"
case "\$*" in
  *update*)
    if [ "\$(grep -c update "$d/llamadas")" -le 2 ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      exit 100
    fi ;;
esac
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' > "$d/bin/sudo"
chmod +x "$d/bin/"*

PATH="$d/bin:$PATH" SETUP_LOCK_PAUSE=0 "$raiz/scripts/setup" > "$d/salida" 2>&1 || {
  cat "$d/salida" "$d/llamadas"
  exit 1
}
grep -q "waiting for it to finish" "$d/salida"
test "$(grep -c update "$d/llamadas")" -eq 3
grep -q "DPkg::Lock::Timeout=600 install .*fonts-liberation2" "$d/llamadas"

# A failure that is not a lock is not waited for.
: > "$d/llamadas"
printf '#!/bin/sh\necho "E: The repository is not signed." >&2\nexit 100\n' > "$d/bin/apt-get"
if PATH="$d/bin:$PATH" SETUP_LOCK_PAUSE=0 "$raiz/scripts/setup" > "$d/salida" 2>&1; then exit 1; fi
grep -q "not signed" "$d/salida"
