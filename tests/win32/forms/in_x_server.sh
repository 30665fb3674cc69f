#!/usr/bin/env bash
# Runs a Windows program under Wine on a private X server: Wine makes no window without a
# display, and the windows' tests need real windows.
# Usage: in_x_server.sh WINE PROGRAM.exe [ARG...]
# The Wine server of a test run outlives this script, and so does its first desktop,
# made before any display existed: the program gets a desktop of its own, on this display,
# named for this run alone.
set -u
wine=$1
program=$(basename "$2")
source "$(dirname "$0")/../../smoke/x_session.sh"
start_x_server
desktop="tests-${DISPLAY#:}-$$"
"$wine" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v "$desktop" /d 1024x768 /f \
  >/dev/null 2>&1
"$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop \
  /d "$desktop" /f >/dev/null 2>&1
"$@"
