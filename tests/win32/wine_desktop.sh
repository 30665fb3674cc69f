# Sourced by the Windows build's tests that show windows, after tests/smoke/x_session.sh
# has started their X server. The Wine server of a test run outlives each test, and so
# does its first desktop, made before any display existed: a test's programs get a
# desktop of their own, on its display, named for this run alone. Programs that share it
# find, read and give input to each other's windows as a player's tools would.

# own_wine_desktop WINE PROGRAM.exe...: each program (a file name) opens its windows on
# this run's own desktop.
own_wine_desktop() {
  local wine=$1
  shift
  local desktop="tests-${DISPLAY#:}-$$"
  "$wine" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v "$desktop" /d 1024x768 /f \
    >/dev/null 2>&1
  local name
  for name in "$@"; do
    "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop \
      /d "$desktop" /f >/dev/null 2>&1
  done
}
