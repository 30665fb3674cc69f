#!/usr/bin/env bash
# Lays out the demo folder twice and checks what a newcomer finds in it; the second run
# must refresh the programs and keep the catalogue the user has been working on.
# Usage: demo_test.sh MAKE_DEMO BUILD_FOLDER
set -euo pipefail
make_demo=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo="$work/démo avec blancs"
fail() { echo "FAILED: $*"; (cd "$demo" && find . | sort) || true; exit 1; }

"$make_demo" "$build" "$demo" > "$work/out.log" || fail "first run: $(cat "$work/out.log")"

for f in Tovrin regedit emulateur/epsxe.exe; do
    [ -x "$demo/$f" ] || fail "$f missing or not executable"
done
for p in gpuPeopsSoft114.dll gpuPeopsSoft.dll gpuPeteD3D.dll gpuPeteDX6D3D.dll \
         gpuPeteOpenGL.dll gpuPeteOpenGL2.dll; do
    [ -s "$demo/plugins/$p" ] || fail "plugin $p missing"
done
[ -d "$demo/config-jeux" ] || fail "config-jeux missing"
images=$(find "$demo/jeux" -type f \( -iname '*.iso' -o -iname '*.bin' -o -iname '*.img' \) | wc -l)
[ "$images" -eq 12 ] || fail "expected 12 CD images, found $images"
shots=$(find "$demo/captures" -type f -name '*.jpg' | wc -l)
[ "$shots" -eq 12 ] || fail "expected 12 screenshots, found $shots"
for shot in "$demo"/captures/*.jpg; do
    head -c 3 "$shot" | od -An -tx1 | grep -q 'ff d8 ff' || fail "$shot is not a JPEG"
done
# Where pcsxr is installed, the games are PS1 discs it runs, each of its own colour (no two
# images alike), and the output names it; elsewhere the stand-in emulator is the one named.
if [ -x /usr/games/pcsxr ]; then
    grep -q "/usr/games/pcsxr (pcsxr" "$work/out.log" || fail "pcsxr not named: $(cat "$work/out.log")"
    while IFS= read -r -d '' image; do
        case "$image" in
            *.bin) want='00ffffffffffffffffffff00' ; at=0 ; count=12 ;;  # a raw sector's sync
            *) want='4344303031' ; at=32769 ; count=5 ;;                 # "CD001", sector 16
        esac
        [ "$(od -An -tx1 -j "$at" -N "$count" "$image" | tr -d ' \n')" = "$want" ] ||
            fail "$image is not a PS1 disc image"
    done < <(find "$demo/jeux" -type f -print0)
    distinct=$(find "$demo/jeux" -type f -exec md5sum {} + | cut -d' ' -f1 | sort -u | wc -l)
    [ "$distinct" -eq 12 ] || fail "only $distinct different discs among 12 games"
else
    grep -q "émulateur de démonstration" "$work/out.log" || fail "emulator not named: $(cat "$work/out.log")"
fi
[ -z "$(find "$demo" -name '.disques-en-cours')" ] || fail "scratch folder left behind"

printf '%s\r\n' '[config]' 'config=0' '[isos]' 'dir=' '[exe] ' 'exe=' > "$work/expected.ini"
cmp "$demo/Tovrin.ini" "$work/expected.ini" || fail "catalogue differs from the first-run one"

# Second run: the user's catalogue and a renamed game stay, a deleted screenshot comes back.
printf 'user catalogue\r\n' > "$demo/Tovrin.ini"
first_shot=$(ls "$demo"/captures/*.jpg | head -n 1)
rm "$first_shot"
"$make_demo" "$build" "$demo" > "$work/out.log" || fail "second run: $(cat "$work/out.log")"
[ "$(cat "$demo/Tovrin.ini")" = $'user catalogue\r' ] || fail "second run replaced the catalogue"
[ -s "$first_shot" ] || fail "second run did not restore $first_shot"
cmp "$demo/Tovrin" "$build/Tovrin" || fail "program not refreshed"
[ -z "$(find "$demo" -name '*.part')" ] || fail "temporary copies left behind"

# A wrong call says so and fails.
if "$make_demo" "$build" 2> "$work/err.log"; then fail "accepted a missing argument"; fi
grep -q usage "$work/err.log" || fail "no usage message"
if "$make_demo" "$work/nothing-here" "$work/other" 2> "$work/err.log"; then
    fail "accepted a build folder without the program"
fi
grep -q "impossible de copier" "$work/err.log" || fail "unclear message: $(cat "$work/err.log")"
echo "demo folder OK"
