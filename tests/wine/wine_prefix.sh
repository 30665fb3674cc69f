#!/bin/sh
# The Wine prefix the Wine tests share: made once (a cold prefix takes many seconds),
# stopped at the end so no wineserver stays behind.
#   wine_prefix.sh start PREFIX   makes the prefix anew and waits until Wine is idle
#   wine_prefix.sh stop PREFIX    ends the prefix's wineserver and waits for it
set -eu
action="$1"
export WINEPREFIX="$2" WINEDEBUG=-all
if ! command -v wine >/dev/null 2>&1; then
    echo "wine is not installed: the Wine tests will skip" >&2
    exit 0
fi
case "$action" in
  start)
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    # No Mono or Gecko installer dialogs in a test prefix.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
    ;;
  stop)
    [ -d "$WINEPREFIX" ] || exit 0
    wineserver -k 2>/dev/null || :
    wineserver -w 2>/dev/null || :
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
