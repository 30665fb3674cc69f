#!/usr/bin/env bash
# Starts the real program in a private X server, in an application folder of its own that
# holds a three-game catalogue, and checks that its window appears, is drawn, and that the
# program is still running then.
# Usage: smoke_test.sh TOVRIN_BINARY SCREENSHOT.png
set -euo pipefail
binary=$1
shot=$2

source "$(dirname "$0")/x_session.sh"

cp "$binary" "$work/Tovrin"
convert -size 320x240 gradient:navy-firebrick "$work/ff7.jpg"
printf '%s\r\n' '[config]' 'config=1' '[exe]' 'exe=/nonexistent/epsxe' '[nombre_de_jeux]' 'nbr=3' \
    '[nom]' 'nom1=Final Fantasy VII' 'nom2=Gran Turismo 2' 'nom3=Metal Gear Solid' \
    '[image]' "image1=$work/ff7.jpg" > "$work/Tovrin.ini"

start_x_server

XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 "$work/Tovrin" >"$work/out.log" 2>&1 &
app_pid=$!

# Drawn: more than one colour in the window, so the program has been through its start-up
# and back to its event loop to paint.
painted() {
    local w
    w=$(xdotool search --onlyvisible --name '^Tovrin$' 2>/dev/null | head -n 1)
    [ -n "$w" ] && import -window "$w" "$work/window.png" 2>/dev/null &&
        [ "$(convert "$work/window.png" -format '%k' info:)" -gt 1 ]
}
for _ in $(seq 1 300); do
    painted && break
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "Tovrin ended at start-up:"; cat "$work/out.log"; exit 1
    fi
    sleep 0.2
done
painted || { echo "no window titled Tovrin drawn"; cat "$work/out.log"; exit 1; }

kill -0 "$app_pid" 2>/dev/null || { echo "Tovrin did not stay up:"; cat "$work/out.log"; exit 1; }
import -window root "$shot"
echo "window Tovrin is up and drawn; screenshot in $shot"
