#!/usr/bin/env bash
# The Windows build beside the Linux one, in the same run: start-up of Tovrin.exe under
# Wine and of Tovrin, with 3 and with 32,767 games (as the wizard writes them), and of a
# bare window holding three list rows, plain and "styled" (with the program's manifest,
# so its controls in the same look), timed from outside in a private X server (medians
# of RUNS interleaved starts, each meeting Wine's desktop already up: time to the window
# shown, to its first painted frame, resident memory once settled); then the detection's
# own work (the walk that finds 30,000 CD images among 100,000 files, and the catalogue
# written in one go) on the same tree, by each program (medians of 3).
#
#   bench/win32.sh [RUNS]     (default 7)
#
# Needs the benchmarks' Linux build (scripts/bench) and the Windows build with its
# benchmark (scripts/build-windows, then cmake -DTOVRIN_BENCH=ON on build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"
probe=build-bench/startup_probe
for f in "$probe" build-bench/Tovrin build-bench/detection_walk build-windows/Tovrin.exe \
         build-windows/detection_walk.exe build-windows/bare_window_win32.exe \
         build-windows/bare_window_styled_win32.exe; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build the benchmarks and the Windows build first"; exit 1; }
done
source tests/smoke/x_session.sh
start_x_server

# A throw-away prefix and one server for the whole run, as the Windows tests have.
export WINEPREFIX="$work/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p >"$work/wine.log" 2>&1
wineboot -i >>"$work/wine.log" 2>&1
stop_wine() { wineserver -k >/dev/null 2>&1 || :; }
trap 'stop_wine; cleanup' EXIT
# Wine closes its desktop a second after the last Windows program leaves it, and the next
# one waits for a new desktop (a tenth of a second and more): a start that follows a
# Linux one would pay for it and a start that follows a Windows one would not. A program
# that waits for the whole run keeps the desktop up for every start, as Windows' own is.
mkfifo "$work/hold"
wine cmd /c pause <"$work/hold" >>"$work/wine.log" 2>&1 &
exec 4>"$work/hold"
wine_path() { winepath -w "$1" 2>/dev/null; }

catalogue() {  # catalogue GAMES FILE FOLDER-AS-THE-PROGRAM-NAMES-IT SEPARATOR
    awk -v n="$1" -v dir="$3" -v s="$4" 'BEGIN {
        printf "[config]\r\nconfig=1\r\n[exe]\r\nexe=%s%sepsxe.exe\r\n[isos]\r\ndir=%s%sjeux\r\n", dir, s, dir, s
        printf "[nombre_de_jeux]\r\nnbr=%d\r\nsys=1\r\n[jeux]\r\n", n
        for (i = 1; i <= n; i++) printf "jeux%d=%s%sjeux%sCollection%sJeu numéro %d (Disc 1).bin\r\n", i, dir, s, s, s, i
        printf "[nom]\r\n"
        for (i = 1; i <= n; i++) printf "nom%d=Jeu numéro %d\r\n", i, i
        printf "[image]\r\n"
        for (i = 1; i <= n; i++) printf "image%d=%s%scaptures%sjeu%d.jpg\r\n", i, dir, s, s, i
    }' > "$2"
}

kinds=(windows-bare windows-styled linux-3 windows-3 linux-32767 windows-32767)
for kind in "${kinds[@]}"; do
    games=${kind#*-}
    mkdir -p "$work/$kind"
    if [ "$kind" = windows-bare ]; then
        cp build-windows/bare_window_win32.exe "$work/$kind/"
    elif [ "$kind" = windows-styled ]; then
        cp build-windows/bare_window_styled_win32.exe "$work/$kind/bare_window_win32.exe"
    elif [[ $kind == linux-* ]]; then
        cp build-bench/Tovrin "$work/$kind/Tovrin"
        catalogue "$games" "$work/$kind/Tovrin.ini" "$work" /
    else
        cp build-windows/Tovrin.exe "$work/$kind/Tovrin.exe"
        catalogue "$games" "$work/$kind/Tovrin.ini" "$(wine_path "$work")" '\\'
    fi
done
# The first starts in a new prefix finish setting it up (seen: ten seconds each for a
# while), which is not what a player waits for each time: warm up until two starts in a
# row show within two seconds.
quick=0
for ((i = 0; i < 20 && quick < 2; ++i)); do
    line=$("$probe" "$(command -v wine)" "$work/windows-3/Tovrin.exe" 2>/dev/null) || line=""
    ms=$(sed -E 's/^map_ms=([0-9]+).*/\1/' <<<"$line")
    if [ -n "$line" ] && [ "$ms" -lt 2000 ]; then quick=$((quick + 1)); else quick=0; fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A map frame rss
# In each round the Windows starts come one after the other, then the Linux ones: a Wine
# start that follows a Linux one finds less of Wine still at hand. Which Windows start
# comes first (after the Linux ones) turns round by round, so that none of them is
# always the one that pays for it.
windows_kinds=(windows-bare windows-styled windows-3 windows-32767)
for ((i = 0; i < runs; ++i)); do
    order=()
    for ((k = 0; k < ${#windows_kinds[@]}; ++k)); do
        order+=("${windows_kinds[(i + k) % ${#windows_kinds[@]}]}")
    done
    for kind in "${order[@]}" linux-3 linux-32767; do
        if [ "$kind" = windows-bare ] || [ "$kind" = windows-styled ]; then
            line=$("$probe" "$(command -v wine)" "$work/$kind/bare_window_win32.exe")
        elif [[ $kind == linux-* ]]; then
            line=$("$probe" "$work/$kind/Tovrin")
        else
            line=$("$probe" "$(command -v wine)" "$work/$kind/Tovrin.exe")
        fi
        read -r m f r _ <<<"$(sed 's/[a-z_]*=//g' <<<"$line")"
        map[$kind]+="$m "
        frame[$kind]+="$f "
        rss[$kind]+="$r "
    done
done

printf '%-14s %10s %10s %8s\n' start-up shown_ms frame_ms rss_mb
declare -A med
for kind in "${kinds[@]}"; do
    med[m$kind]=$(tr ' ' '\n' <<<"${map[$kind]}" | grep . | median)
    med[f$kind]=$(tr ' ' '\n' <<<"${frame[$kind]}" | grep . | median)
    med[r$kind]=$(tr ' ' '\n' <<<"${rss[$kind]}" | grep . | median)
    printf '%-14s %10s %10s %8.1f\n' "$kind" "${med[m$kind]}" "${med[f$kind]}" \
        "$(awk -v k="${med[r$kind]}" 'BEGIN { print k / 1024 }')"
done
ratio() {  # ratio LABEL OF OVER
    awk -v l="$1" -v m="${med[m$2]}" -v m0="${med[m$3]}" -v f="${med[f$2]}" -v f0="${med[f$3]}" \
        'BEGIN { printf "%-14s %9.2fx %9.2fx\n", l, m / m0, f / f0 }'
}
for games in 3 32767; do ratio "win $games/bare" "windows-$games" windows-bare; done
for games in 3 32767; do ratio "win $games/styled" "windows-$games" windows-styled; done
for games in 3 32767; do ratio "win/linux $games" "windows-$games" "linux-$games"; done

echo
echo "Detection, 30,000 images among 100,000 files in 3,000 folders (medians of 3):"
tree="$work/tree"
build-bench/detection_walk make "$tree"
declare -A walk write
for ((i = 0; i < 3; ++i)); do
    line=$(build-bench/detection_walk run "$tree" "$work/linux.ini")
    walk[linux]+="$(sed -E 's/.*walk_ms=([0-9.]+).*/\1/' <<<"$line") "
    write[linux]+="$(sed -E 's/.*write_ms=([0-9.]+).*/\1/' <<<"$line") "
    line=$(wine build-windows/detection_walk.exe run "$(wine_path "$tree")" "$(wine_path "$work")\\windows.ini" | tr -d '\r')
    walk[windows]+="$(sed -E 's/.*walk_ms=([0-9.]+).*/\1/' <<<"$line") "
    write[windows]+="$(sed -E 's/.*write_ms=([0-9.]+).*/\1/' <<<"$line") "
done
printf '%-14s %10s %10s\n' detection walk_ms write_ms
for p in linux windows; do
    med[w$p]=$(tr ' ' '\n' <<<"${walk[$p]}" | grep . | median)
    med[c$p]=$(tr ' ' '\n' <<<"${write[$p]}" | grep . | median)
    printf '%-14s %10s %10s\n' "$p" "${med[w$p]}" "${med[c$p]}"
done
awk -v w="${med[wwindows]}" -v w0="${med[wlinux]}" -v c="${med[cwindows]}" -v c0="${med[clinux]}" \
    'BEGIN { printf "%-14s %9.2fx %9.2fx\n", "win/linux", w / w0, c / c0 }'
