#!/usr/bin/env bash
# Tovrin drives Debian's own emulators, in a private X server and a private HOME, on discs
# of our own. pcsxr: "Jouer" for a player who never started it runs the disc (and pcsxr
# writes its own configuration); each game's own settings give the OpenGL plugin's window
# their size (two games, two sizes) and leave pcsxr.cfg as it was but for its GPU line; a
# left-over pcsxr is ended when Tovrin starts. mednafen: "Jouer" on a bare image runs it,
# and the game's own settings (which Tovrin writes as mednafen's override for that disc)
# size its window, with nothing written beside the image either way. The times from
# "Jouer" to the emulator's window are printed, not asserted.
# Usage: tovrin_emulators_test.sh TOVRIN MAKE_PS1_DISC
set -euo pipefail
binary=$1
make_disc=$2
here=$(dirname "$0")
source "$here/x_session.sh"
source "$here/emulators.sh"
require_emulator_tools

export HOME="$work/home" MEDNAFEN_HOME="$work/mednafen" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$MEDNAFEN_HOME" "$work/app/config-jeux"
end_all() {
    local p
    for p in $(emulators_on_display pcsxr) $(emulators_on_display mednafen); do
        kill -KILL "$p" 2>/dev/null || true
    done
    cleanup
}
trap end_all EXIT
start_x_server

discs="$work/discs"
"$make_disc" --bin "$discs" red ff0000 > /dev/null
"$make_disc" --iso "$discs" green 00ff00 > /dev/null
# A bare image: mednafen gets a cue sheet of Tovrin's own.
rm -f "$discs/red.cue"
cp "$binary" "$work/app/Tovrin"

# Usage: catalogue EXE [CONFIG_JEUX_LINE...]: the games' saved profiles, as "Enregistrer"
# names them.
catalogue() {
    local exe=$1
    shift
    printf '%s\n' '[config]' 'config=1' '[exe]' "exe=$exe" '[isos]' "dir=$discs" \
        '[nombre_de_jeux]' 'nbr=2' '[nom]' 'nom1=Rouge' 'nom2=Vert' \
        '[jeux]' "jeux1=$discs/red.bin" "jeux2=$discs/green.iso" \
        '[config_jeux]' "$@" > "$work/app/Tovrin.ini"
}
pcsxr_profiles=('pluginjeux1=libpeopsxgl.so' 'configjeux1=jeux1.pcsxr.cfg'
                'pluginjeux2=libpeopsxgl.so' 'configjeux2=jeux2.pcsxr.cfg')

main_window=""
start_tovrin() {
    ASAN_OPTIONS=detect_leaks=0 "$work/app/Tovrin" > "$work/tovrin.log" 2>&1 &
    app_pid=$!
    main_window=$(timeout 60 xdotool search --sync --onlyvisible --limit 1 --name '^Tovrin$') || {
        echo "FAILED: no Tovrin window"; cat "$work/tovrin.log"; exit 1; }
}
stop_tovrin() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}
# Clicks at a place of the main window, in pixels from its top left corner.
click_at() { xdotool mousemove --window "$main_window" "$1" "$2" click 1; }
select_row() { click_at 40 $((7 + 13 * $1)); }
play() { click_at 428 52; }
own_settings() { click_at 359 18; }

# pcsxr started with its own window (a player who never started it) also has a tiny
# window of that name and class, in any letter case: the game's is the one of a screen's size.
wait_game_window() {
    local w end=$((SECONDS + emulator_deadline))
    window=""
    while [ $SECONDS -lt $end ]; do
        for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(WIDTH|HEIGHT)=')"
            [ "$WIDTH" -ge 320 ] && { window=$w; return 0; }
        done
        sleep 0.1
    done
    echo "FAILED: no $1 window of a screen's size within ${emulator_deadline}s" >&2
    return 1
}

elapsed() { printf '%d.%02ds' $(( ($(date +%s%N) - $1) / 1000000000 )) $(( ($(date +%s%N) - $1) / 10000000 % 100 )); }

# ---- pcsxr, never started by this player ----
catalogue "$pcsxr_bin" "${pcsxr_profiles[@]}"
start_tovrin
t0=$(date +%s%N)
play
wait_game_window PCSXR || exit 1
echo "pcsxr from Jouer, never configured: window after $(elapsed "$t0")"
wait_window_colour "$window" ff0000 || { echo "pcsxr's first start"; exit 1; }
[ -f "$HOME/.pcsxr/pcsxr.cfg" ] || { echo "FAILED: pcsxr wrote no configuration"; exit 1; }
stop_tovrin

# Tovrin's start-up ends the pcsxr left running, which lets SIGTERM pass.
left=$(emulators_on_display pcsxr)
[ -n "$left" ] || { echo "FAILED: no pcsxr left running to end"; exit 1; }
start_tovrin
[ -z "$(emulators_on_display pcsxr)" ] || { echo "FAILED: the left-over pcsxr still runs"; exit 1; }

# ---- pcsxr with each game's own settings ----
# The profiles a save would have copied from the OpenGL plugin's settings file; the plugin's
# reader skips the file's first line, which its own dialog leaves empty.
pcsxr_profile() { printf '\n%s\n' "ResX             = $2" "ResY             = $3" > "$work/app/config-jeux/jeux$1.pcsxr.cfg"; }
pcsxr_profile 1 640 480
pcsxr_profile 2 320 240
sed -i 's/^Gpu = .*/Gpu = libDFXVideo.so/' "$HOME/.pcsxr/pcsxr.cfg"
grep -v '^Gpu = ' "$HOME/.pcsxr/pcsxr.cfg" > "$work/pcsxr.cfg.rest"
select_row 1
own_settings
t0=$(date +%s%N)
play
wait_emulator_window PCSXR || exit 1
echo "pcsxr from Jouer, own settings: window after $(elapsed "$t0")"
size=$(window_size "$window")
[ "$size" = 320x240 ] || { echo "FAILED: pcsxr's window is $size, not the game's 320x240"; exit 1; }
wait_window_colour "$window" 00ff00 || { echo "pcsxr with the game's settings"; exit 1; }
grep -qx 'Gpu = libpeopsxgl.so' "$HOME/.pcsxr/pcsxr.cfg" || { echo "FAILED: the game's plugin is not pcsxr's"; exit 1; }
grep -v '^Gpu = ' "$HOME/.pcsxr/pcsxr.cfg" | cmp -s - "$work/pcsxr.cfg.rest" || {
    echo "FAILED: pcsxr.cfg changed beyond its GPU line"; exit 1; }
for p in $(emulators_on_display pcsxr); do stop_pcsxr "$p"; done
# The other game, its own size: the profile applied is the game's, not the last one's.
select_row 0
play
wait_emulator_window PCSXR || exit 1
size=$(window_size "$window")
[ "$size" = 640x480 ] || { echo "FAILED: pcsxr's window is $size, not the first game's 640x480"; exit 1; }
wait_window_colour "$window" ff0000 || { echo "pcsxr with the first game's settings"; exit 1; }
for p in $(emulators_on_display pcsxr); do stop_pcsxr "$p"; done
stop_tovrin

# ---- mednafen on a bare image ----
write_zero_bios "$MEDNAFEN_HOME"
# The game's own settings, as "Enregistrer" keeps them from Tovrin's mednafen window.
printf '%s\n' "video.driver opengl" "psx.xscale 1" "psx.yscale 1" > "$work/app/config-jeux/jeux1.mednafen.cfg"
catalogue "$mednafen_bin" 'pluginjeux1=opengl' 'configjeux1=jeux1.mednafen.cfg'
ls -A "$discs" > "$work/discs.before"
start_tovrin
t0=$(date +%s%N)
play
wait_emulator_window mednafen || exit 1
echo "mednafen from Jouer: window after $(elapsed "$t0")"
ls -A "$discs" | cmp -s - "$work/discs.before" || { echo "FAILED: something was written beside the images"; exit 1; }
# Its own size, so that the game's settings below show by changing it.
size=$(window_size "$window")
[ "$size" != 320x240 ] || { echo "FAILED: mednafen's plain window is already 320x240"; exit 1; }
for p in $(emulators_on_display mednafen); do end_emulator "$p" INT mednafen || exit 1; done

# ---- mednafen with the game's own settings ----
select_row 0
own_settings
t0=$(date +%s%N)
play
wait_emulator_window mednafen || exit 1
echo "mednafen from Jouer, own settings: window after $(elapsed "$t0")"
size=$(window_size "$window")
[ "$size" = 320x240 ] || { echo "FAILED: mednafen's window is $size, not the game's 320x240"; exit 1; }
ls -A "$discs" | cmp -s - "$work/discs.before" || { echo "FAILED: something was written beside the images"; exit 1; }
for p in $(emulators_on_display mednafen); do end_emulator "$p" INT mednafen || exit 1; done
stop_tovrin
echo "Tovrin with the real emulators: passed"
