#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X server, with Tovrin.exe, which it
# starts, on the same desktop: windows are found, read and given the input of a player
# only on the desktop they share. As in forms/in_x_server.sh, the Wine server outlives
# this script and the desktop is named for this run alone.
# Usage: on_one_desktop.sh WINE PROGRAM.exe [ARG...]
set -u
wine=$1
program=$(basename "$2")
source "$(dirname "$0")/../../smoke/x_session.sh"
start_x_server
desktop="outside-${DISPLAY#:}-$$"
"$wine" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v "$desktop" /d 1024x768 /f \
  >/dev/null 2>&1
for name in "$program" Tovrin.exe; do
  "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop \
    /d "$desktop" /f >/dev/null 2>&1
done
"$@"
