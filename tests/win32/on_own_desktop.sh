#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X server and a desktop of its own
# (wine_desktop.sh): Wine makes no window without a display, and the window tests need
# real windows. Each program named with --with (Tovrin.exe, which a test starts) opens
# its windows on the same desktop.
# Usage: on_own_desktop.sh [--with OTHER.exe]... WINE PROGRAM.exe [ARG...]
set -u
others=()
while [ "${1:-}" = --with ]; do
  others+=("$2")
  shift 2
done
wine=$1
here=$(dirname "$0")
source "$here/../smoke/x_session.sh"
source "$here/wine_desktop.sh"
start_x_server
own_wine_desktop "$wine" "$(basename "$2")" "${others[@]}"
"$@"
