#!/usr/bin/env bash
# Runs one Windows test program under Wine with its output in a file, then shows it.
# Wine starts its own background programs (its services, the desktop) from whichever
# program first needs them, and they inherit that program's output: were it CTest's
# pipe, CTest would wait for them to end, long after the test has.
#   run_apart.sh WINE PROGRAM.exe [ARG...]
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
cat "$out"
exit "$status"
