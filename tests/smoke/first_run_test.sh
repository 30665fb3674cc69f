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
# Polls for what is awaited, for 60 s at most; $within_tries polls of 0.2 s when set.
try() {
    local tries=${within_tries:-300}
    for _ in $(seq 1 "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
    return 1
}
wait_for() {
    local what=$1; shift
    try "$@" || fail "$what"
}
gone() { ! window "$@" >/dev/null; }
# Keys go to the window that has the focus: none is sent before the window has it. With
# no window manager to hand it back, the focus goes to nobody when a dialog closes; the
# drive gives it to the window it types into, as a click on it would with one.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
give_focus() {
    xdotool windowfocus "$1"
    wait_for "the focus on window $1" has_focus "$1"
}
message_box() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Tovrin$' 2>/dev/null); do
        xdotool getwindowgeometry "$w" | grep -q "Geometry: 485x" || { echo "$w"; return 0; }
    done
    return 1
}
no_message_box() { ! message_box; }
answer_message_box() {
    wait_for "a message box" message_box
    wait_for "the message box to take the focus" has_focus "$(message_box)"
    xdotool key Return
    wait_for "the message box to close" no_message_box
}
# Clicks the middle of a control, given as the form's layout places it: left, top, width
# and height in twips, 15 to a pixel at 96 dpi.
press() {
    xdotool mousemove --window "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15)) click 1
}
catalogue_has() { grep -q -- "$1" "$work/app/Tovrin.ini"; }
# The preview (1680, 7320 twips) shows the navy screenshot.
preview_shows() {
    import -window "$1" -crop 1x1+130+520 -depth 8 txt:- 2>/dev/null |
        grep -qE '\((0|[0-9]|[12][0-9]),(0|[0-9]|[12][0-9]),(1[0-9][0-9])'
}
# A press right after a file dialog closed has been seen to go nowhere now and then: the
# button is pressed again when what it does has not happened within 5 s, and the run says
# so. Each press stores at once, so a second one never follows a first that worked.
press_until() {  # what, window, left, top, width, height, --, check...
    local what=$1 window=$2 left=$3 top=$4 width=$5 height=$6
    shift 7
    for attempt in 1 2 3; do
        [ "$attempt" -gt 1 ] && echo "note: pressed again for $what"
        press "$window" "$left" "$top" "$width" "$height"
        within_tries=25 try "$@" && return 0
        message_box >/dev/null && fail "a message instead of $what"
    done
    fail "$what"
}
# A file dialog: type the path into its name box and open it; the focus goes back to the
# window the dialog came from.
choose() {  # title, path, window
    wait_for "the dialog \"$1\"" window "$1"
    wait_for "the dialog \"$1\" to take the focus" has_focus "$(window "$1")"
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    wait_for "the dialog \"$1\" to close" gone "$1"
    give_focus "$3"
}

"$work/app/Tovrin" >"$work/out.log" 2>&1 &
app_pid=$!
answer_message_box  # "Veuillez configurer le launcher!"
wait_for "the main window" window Tovrin 485
main=$(window Tovrin 485)

# "Config" blinks: a press while it is hidden does nothing, so it is pressed again until
# the wizard takes the main window's place.
for _ in $(seq 1 20); do
    press "$main" 5880 1800 1095 375
    within_tries=5 try window ' ' 620 && break
done
wait_for "the wizard" window ' ' 620
wizard=$(window ' ' 620)

press "$wizard" 5640 1560 735 375  # Select: the emulator
choose Ouvrir "$work/emu/epsxe" "$wizard"
wait_for "the emulator stored" catalogue_has "exe=$work/emu/epsxe"
press "$wizard" 5160 3000 735 375  # Select: the folder
choose "Choisir un répertoire" "$work/games" "$wizard"
wait_for "the folder stored" catalogue_has "dir=$work/games"
press "$wizard" 2400 4440 1335 375  # Detect
answer_message_box                  # "Recherche terminé"
detection=$(window ' ')
catalogue_has "jeux2=$work/games/Tekken 3/tekken3.bin" || fail "the images recorded"

give_focus "$detection"
press "$detection" 840 2640 1455 375  # Continuer
wait_for "the naming part" window ' ' 571
n=1
for name in "Crash Bandicoot" "Tekken 3"; do
    # The name box has the focus as each game comes up.
    xdotool type --delay 10 "$name"
    press "$detection" 7320 6720 1095 375  # Select
    choose Ouvrir "$work/shot.jpg" "$detection"
    # "Select" is done with once the screenshot shows in the preview.
    wait_for "the preview of game $n" preview_shows "$detection"
    press_until "game $n named" "$detection" 4440 7560 1455 375 -- catalogue_has "nom$n=$name"
    n=$((n + 1))
done
press "$detection" 6720 8160 1455 375  # J'ai Terminé
answer_message_box                     # "Fermer puis relancer l'application,bon jeu ;) "
wait_for "the main window back" window Tovrin 485
catalogue_has "config=1" || fail "the catalogue marked configured"

# The restart: the games are listed and the first one, selected, starts. A message at
# start-up comes before the main window shows, and keeps it from showing until answered.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
"$work/app/Tovrin" >"$work/out.log" 2>&1 &
app_pid=$!
main_window_or_message() { window Tovrin 485 || message_box; }
wait_for "the main window after the restart" main_window_or_message
no_message_box || fail "a message at the restart"
main=$(window Tovrin 485)
import -window root "$shot"
press "$main" 5880 600 1095 375  # Jouer
wait_for "the emulator started" test -s "$work/emulator.log"
expected=$(printf 'arg:-nogui\narg:-loadiso\narg:%s' "$work/games/crash.ISO")
grep '^arg:' "$work/emulator.log" | diff - <(echo "$expected") || fail "the emulator's arguments"
echo "first run done: wizard, detection, two games named, restart, game started; screenshot in $shot"
