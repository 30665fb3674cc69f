#!/usr/bin/env bash
# Drives the real program in a private X server as a new player would, with the mouse and
# the keyboard: from the catalogue the help describes, through the setup wizard (emulator,
# folder, detection, naming; Qt's own file dialog in French), to a restart that lists the
# games and starts one of them.
# Usage: first_run_test.sh TOVRIN_BINARY REGEDIT_BINARY FAKE_EMULATOR SCREENSHOT.png
set -euo pipefail
binary=$1
regedit=$2
fake_emulator=$3
shot=$4

source "$(dirname "$0")/x_session.sh"
fail() {
    echo "FAILED: $*"
    echo "--- windows:"; windows || true
    echo "--- catalogue:"; cat "$work/app/Tovrin.ini" 2>/dev/null || true
    echo "--- program output:"; cat "$work/out.log" 2>/dev/null || true
    import -window root "$shot" 2>/dev/null || true
    exit 1
}

mkdir -p "$work/app" "$work/games/Tekken 3" "$work/emu"
cp "$binary" "$work/app/Tovrin"
cp "$regedit" "$work/app/regedit"
cp "$fake_emulator" "$work/emu/epsxe"
chmod +x "$work/emu/epsxe"
: > "$work/games/crash.ISO"
: > "$work/games/Tekken 3/tekken3.bin"
convert -size 64x48 xc:navy "$work/shot.jpg"
printf '%s\r\n' '[config]' 'config=0' '[isos]' 'dir=' '[exe] ' 'exe=' > "$work/app/Tovrin.ini"

start_x_server
export XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 FAKE_EMULATOR_LOG="$work/emulator.log"

windows() {
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "$w [$(xdotool getwindowname "$w")] $(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')"
    done
}
# The id of the visible window of that exact title and, optionally, that width.
window() {
    local w
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [ -z "${2:-}" ] || xdotool getwindowgeometry "$w" | grep -q "Geometry: $2x"; then
            echo "$w"; return 0
        fi
    done
    return 1
}
wait_for() {
    local what=$1; shift
    for _ in $(seq 1 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
    fail "$what"
}
gone() { ! window "$@" >/dev/null; }
message_box() { windows | grep '\[Tovrin\]' | grep -vq ' 485x'; }
no_message_box() { ! message_box; }
answer_message_box() {
    wait_for "a message box" message_box
    xdotool key Return
    wait_for "the message box to close" no_message_box
}
click() {  # window id, x, y in the window's pixels
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
catalogue_has() { grep -q -- "$1" "$work/app/Tovrin.ini"; }
# A file dialog: type the path into its name box and open it. Keys sent while the
# dialog is still taking the focus are lost on a busy machine, so it is tried again.
choose() {
    wait_for "the dialog \"$1\"" window "$1"
    for _ in $(seq 1 10); do
        sleep 0.5
        xdotool key ctrl+a
        xdotool type --delay 10 "$2"
        xdotool key Return
        for _ in $(seq 1 25); do gone "$1" && break; sleep 0.2; done
        gone "$1" && { sleep 0.3; return 0; }
    done
    fail "the dialog \"$1\" to close"
}

"$work/app/Tovrin" >"$work/out.log" 2>&1 &
app_pid=$!
answer_message_box  # "Veuillez configurer le launcher!"
wait_for "the main window" window Tovrin 485
main=$(window Tovrin 485)

# "Config" blinks: press it until the wizard takes the main window's place.
for _ in $(seq 1 20); do
    click "$main" 428 132
    sleep 0.3
    window Tovrin 485 >/dev/null || break
done
wait_for "the wizard" window ' ' 620
wizard=$(window ' ' 620)

click "$wizard" 400 116
choose Ouvrir "$work/emu/epsxe"
wait_for "the emulator stored" catalogue_has "exe=$work/emu/epsxe"
click "$wizard" 368 212
choose "Choisir un répertoire" "$work/games"
wait_for "the folder stored" catalogue_has "dir=$work/games"
click "$wizard" 204 308  # Detect
answer_message_box       # "Recherche terminé"
detection=$(window ' ')
catalogue_has "jeux2=$work/games/Tekken 3/tekken3.bin" || fail "the images recorded"

click "$detection" 104 188  # Continuer
wait_for "the naming part" window ' ' 571
n=1
for name in "Crash Bandicoot" "Tekken 3"; do
    sleep 0.3
    click "$detection" 296 420  # the name box
    xdotool type --delay 10 "$name"
    click "$detection" 524 460  # Select
    choose Ouvrir "$work/shot.jpg"
    # A click just as the modal dialog goes can be lost: press until the game is stored.
    for _ in $(seq 1 10); do
        sleep 0.3
        click "$detection" 344 516  # Suivant
        sleep 0.7
        catalogue_has "nom$n=$name" && break
    done
    catalogue_has "nom$n=$name" || fail "game $n named"
    n=$((n + 1))
done
sleep 0.3
click "$detection" 496 556  # J'ai Terminé
answer_message_box          # "Fermer puis relancer l'application,bon jeu ;) "
wait_for "the main window back" window Tovrin 485
catalogue_has "config=1" || fail "the catalogue marked configured"

# The restart: the games are listed and the first one, selected, starts.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
"$work/app/Tovrin" >"$work/out.log" 2>&1 &
app_pid=$!
wait_for "the main window after the restart" window Tovrin 485
sleep 1
no_message_box || fail "a message at the restart"
main=$(window Tovrin 485)
import -window root "$shot"
click "$main" 428 52  # Jouer
wait_for "the emulator started" test -s "$work/emulator.log"
expected=$(printf 'arg:-nogui\narg:-loadiso\narg:%s' "$work/games/crash.ISO")
grep '^arg:' "$work/emulator.log" | diff - <(echo "$expected") || fail "the emulator's arguments"
echo "first run done: wizard, detection, two games named, restart, game started; screenshot in $shot"
