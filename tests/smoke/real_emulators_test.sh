#!/usr/bin/env bash
# Runs Debian's own PS1 emulators on discs of our own, in a private X server and a private
# HOME. pcsxr shows each disc's colour, from its raw .bin, its .iso and its .cue, in a
# window of its OpenGL plugin's configured size, and leaves its own settings as they were.
# mednafen takes the disc (and sizes its window from the game's override file) and shows
# the bare program's colour with a zero-filled BIOS; without a BIOS it stops at once and
# says which file it lacks. The times each emulator takes are printed, not asserted.
# Usage: real_emulators_test.sh MAKE_PS1_DISC
set -euo pipefail
make_disc=$1
here=$(dirname "$0")
source "$here/x_session.sh"
source "$here/emulators.sh"
require_emulator_tools

export HOME="$work/home"
export MEDNAFEN_HOME="$work/mednafen"
mkdir -p "$HOME" "$MEDNAFEN_HOME"
# The emulators this script started, ended by id whatever way it ends: pcsxr ignores the
# SIGTERM the shared clean-up sends.
emulators=()
end_all() {
    local p
    for p in "${emulators[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    cleanup
}
trap end_all EXIT
start_x_server

discs="$work/discs"
"$make_disc" --bin --iso "$discs" red ff0000 > /dev/null
"$make_disc" --bin --iso --exe "$discs" green 00ff00 > /dev/null
"$make_disc" --bin --exe "$discs" blue 0000ff > /dev/null

elapsed() { printf '%d.%02ds' $(( ($(date +%s%N) - $1) / 1000000000 )) $(( ($(date +%s%N) - $1) / 10000000 % 100 )); }

# pcsxr: its built-in BIOS boots the disc, whose program turns the display on and fills it.
write_pcsxr_config "$HOME"
cp "$HOME/.pcsxr/pcsxr.cfg" "$work/pcsxr.cfg.before"
while read -r image colour; do
    log="$work/pcsxr.$(basename "$image").log"
    t0=$(date +%s%N)
    "$pcsxr_bin" -nogui -cdfile "$discs/$image" > "$log" 2>&1 &
    pid=$!
    emulators+=("$pid")
    wait_emulator_window PCSXR "$pid" "$log" || exit 1
    shown=$(elapsed "$t0")
    wait_window_colour "$window" "$colour" || { echo "pcsxr on $image"; exit 1; }
    echo "pcsxr $image: window after $shown, $colour after $(elapsed "$t0")"
    stop_pcsxr "$pid"
done <<'EOF'
red.bin ff0000
green.iso 00ff00
EOF

# The OpenGL plugin's window follows its own settings file, in the folder pcsxr links the
# plugins into. Its reader misses a key on the file's very first byte: the plugin's own
# dialog starts the file with an empty line, and so does this one.
printf '\n%s\n' "ResX             = 320" "ResY             = 240" > "$HOME/.pcsxr/plugins/gpuPeopsMesaGL.cfg"
log="$work/pcsxr.red.cue.log"
"$pcsxr_bin" -nogui -cdfile "$discs/red.cue" > "$log" 2>&1 &
pid=$!
emulators+=("$pid")
wait_emulator_window PCSXR "$pid" "$log" || exit 1
size=$(window_size "$window")
[ "$size" = 320x240 ] || { echo "FAILED: pcsxr's window is $size, not its plugin's 320x240"; exit 1; }
wait_window_colour "$window" ff0000 || { echo "pcsxr on red.cue"; exit 1; }
stop_pcsxr "$pid"

cmp -s "$HOME/.pcsxr/pcsxr.cfg" "$work/pcsxr.cfg.before" || {
    echo "FAILED: running pcsxr changed its pcsxr.cfg:"; diff "$work/pcsxr.cfg.before" "$HOME/.pcsxr/pcsxr.cfg"
    exit 1
}

# mednafen without a BIOS: no window, an exit at once, the file it lacks named.
log="$work/mednafen.nobios.log"
t0=$(date +%s%N)
status=0
timeout "$emulator_deadline" "$mednafen_bin" -force_module psx "$discs/red.cue" > "$log" 2>&1 || status=$?
want="Error opening file \"$MEDNAFEN_HOME/firmware/scph5501.bin\": No such file or directory"
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || ! grep -qF "$want" "$log"; then
    echo "FAILED: mednafen without a BIOS ended with $status, expected a failure saying: $want"
    grep -v '^ALSA' "$log"
    exit 1
fi
echo "mednafen without a BIOS: exit $status after $(elapsed "$t0")"

write_zero_bios "$MEDNAFEN_HOME"

# mednafen takes the disc (a cue beside its raw image) and its window follows the game's
# override file: scale 1 is the console's own 320x240.
mkdir -p "$MEDNAFEN_HOME/pgconfig"
printf '%s\n' "psx.xscale 1" "psx.yscale 1" > "$MEDNAFEN_HOME/pgconfig/red.psx.cfg"
log="$work/mednafen.red.log"
t0=$(date +%s%N)
"$mednafen_bin" -force_module psx "$discs/red.cue" > "$log" 2>&1 &
pid=$!
emulators+=("$pid")
wait_emulator_window mednafen "$pid" "$log" || exit 1
echo "mednafen red.cue: window after $(elapsed "$t0")"
size=$(window_size "$window")
[ "$size" = 320x240 ] || { echo "FAILED: mednafen's window is $size, not 320x240"; exit 1; }
grep -q 'Using module: psx' "$log" || { echo "FAILED: mednafen did not take the disc:"; cat "$log"; exit 1; }
end_emulator "$pid" INT mednafen || exit 1

# A zero BIOS cannot boot a disc, but mednafen runs a bare program by itself: the colour
# proves the emulation runs. Two programs, two colours.
for name in green blue; do
    case $name in green) colour=00ff00 ;; blue) colour=0000ff ;; esac
    log="$work/mednafen.$name.log"
    t0=$(date +%s%N)
    "$mednafen_bin" -force_module psx "$discs/$name.exe" > "$log" 2>&1 &
    pid=$!
    emulators+=("$pid")
    wait_emulator_window mednafen "$pid" "$log" || exit 1
    shown=$(elapsed "$t0")
    wait_window_colour "$window" "$colour" || { echo "mednafen on $name.exe"; exit 1; }
    echo "mednafen $name.exe: window after $shown, $colour after $(elapsed "$t0")"
    end_emulator "$pid" INT mednafen || exit 1
done
echo "real emulators: passed"
