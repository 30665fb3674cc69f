#!/usr/bin/env bash
# Installs into a temporary folder and packs the archive, then checks both hold the
# portable application folder, and that its desktop entry starts the program from there.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/mes jeux/Tovrin"
fail() { echo "FAILED: $*"; (cd "$work" && find . -maxdepth 4 | sort) || true; exit 1; }

check_folder() {  # the folder, what it is called in messages
    local at=$1 what=$2
    for f in Tovrin regedit make-desktop-entry.sh; do
        [ -x "$at/$f" ] || fail "$what: $f missing or not executable"
    done
    [ -s "$at/tovrin.svg" ] || fail "$what: icon missing"
    [ -d "$at/config-jeux" ] || fail "$what: config-jeux missing"
    for p in gpuPeopsSoft114.dll gpuPeopsSoft.dll gpuPeteD3D.dll gpuPeteDX6D3D.dll \
             gpuPeteOpenGL.dll gpuPeteOpenGL2.dll; do
        [ -s "$at/plugins/$p" ] || fail "$what: plugin $p missing"
    done
}

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "$(cat "$work/install.log")"
check_folder "$prefix" "install"
entry="$prefix/Tovrin.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
grep -qx "Exec=\"$prefix/Tovrin\"" "$entry" || fail "Exec: $(grep Exec "$entry")"
grep -qx "Path=$prefix" "$entry" || fail "Path: $(grep Path "$entry")"
grep -qx "Icon=$prefix/tovrin.svg" "$entry" || fail "Icon: $(grep Icon "$entry")"
grep -qx 'Type=Application' "$entry" || fail "no Type"

# Moved elsewhere, the folder's own script points the entry at its new place, quoting
# what the entry format would otherwise read as its own.
moved="$work/a \$b \"c\""
mv "$prefix" "$moved"
"$moved/make-desktop-entry.sh"
grep -qxF 'Exec="'"$work"'/a \\$b \\"c\\"/Tovrin"' "$moved/Tovrin.desktop" ||
    fail "moved Exec: $(grep Exec "$moved/Tovrin.desktop")"

cpack --config "$build/CPackConfig.cmake" -B "$work/pack" > "$work/pack.log" 2>&1 ||
    fail "$(cat "$work/pack.log")"
archive=$(ls "$work"/pack/Tovrin-*-linux.tar.gz) || fail "no archive"
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
top=$(ls "$work/unpacked")
[ "$(echo "$top" | wc -l)" -eq 1 ] || fail "archive has several top folders: $top"
check_folder "$work/unpacked/$top" "archive"
[ ! -e "$work/unpacked/$top/Tovrin.desktop" ] || fail "archive carries an entry for the packing folder"
echo "install and archive OK"
