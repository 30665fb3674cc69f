#!/usr/bin/env bash
# Runs a Windows program under Wine with a private X server for its display: Wine makes no
# window without one, and the windows' tests need real windows.
# Usage: in_x_server.sh WINE PROGRAM.exe [ARG...]
# With no window manager on that display, Wine would wait seconds for one at every window
# it hides, and give a window the keyboard only through one: the program's windows are
# left to Wine itself (its "Managed" setting, for this program alone).
set -u
wine=$1
program=$2
source "$(dirname "$0")/../../smoke/x_session.sh"
start_x_server
"$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$program")\\X11 Driver" \
  /v Managed /d N /f >/dev/null 2>&1
"$@"
