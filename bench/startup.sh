#!/usr/bin/env bash
# Start-up of the real program as a player meets it, timed from outside in a private
# X server: a catalogue of 3 games against one of 32,767 (each with its CD image,
# name and screenshot, as the wizard writes them). For each, the median of RUNS
# starts of: the time to the main window shown (its list already filled), the time
# to its first painted frame, and the resident memory once settled.
#
#   bench/startup.sh [PROGRAM] [RUNS]     (default build/Tovrin, 7 runs)
#
# The probe is built beside the benchmarks (build-bench/startup_probe).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/Tovrin}")
runs="${2:-7}"
probe=build-bench/startup_probe
[ -x "$probe" ] || { echo "build the benchmarks first: cmake --build build-bench"; exit 1; }
source tests/smoke/x_session.sh
start_x_server

catalogue() {  # catalogue GAMES FILE
    awk -v n="$1" -v dir="$work" 'BEGIN {
        printf "[config]\r\nconfig=1\r\n[exe]\r\nexe=%s/epsxe.exe\r\n[isos]\r\ndir=%s/jeux\r\n", dir, dir
        printf "[nombre_de_jeux]\r\nnbr=%d\r\nsys=1\r\n[jeux]\r\n", n
        for (i = 1; i <= n; i++) printf "jeux%d=%s/jeux/Collection/Jeu numéro %d (Disc 1).bin\r\n", i, dir, i
        printf "[nom]\r\n"
        for (i = 1; i <= n; i++) printf "nom%d=Jeu numéro %d\r\n", i, i
        printf "[image]\r\n"
        for (i = 1; i <= n; i++) printf "image%d=%s/captures/jeu%d.jpg\r\n", i, dir, i
    }' > "$2"
}

for games in 3 32767; do
    mkdir -p "$work/$games"
    cp "$program" "$work/$games/Tovrin"
    catalogue "$games" "$work/$games/Tovrin.ini"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A map frame rss
for ((i = 0; i < runs; ++i)); do
    for games in 3 32767; do
        line=$("$probe" "$work/$games/Tovrin")
        read -r m f r _ <<<"$(sed 's/[a-z_]*=//g' <<<"$line")"
        map[$games]+="$m "
        frame[$games]+="$f "
        rss[$games]+="$r "
    done
done

printf '%-8s %12s %12s %10s\n' games shown_ms frame_ms rss_mb
declare -A med
for games in 3 32767; do
    med[m$games]=$(tr ' ' '\n' <<<"${map[$games]}" | grep . | median)
    med[f$games]=$(tr ' ' '\n' <<<"${frame[$games]}" | grep . | median)
    med[r$games]=$(tr ' ' '\n' <<<"${rss[$games]}" | grep . | median)
    printf '%-8s %12s %12s %10.1f\n' "$games" "${med[m$games]}" "${med[f$games]}" \
        "$(awk -v k="${med[r$games]}" 'BEGIN { print k / 1024 }')"
done
awk -v m3="${med[m3]}" -v m="${med[m32767]}" -v f3="${med[f3]}" -v f="${med[f32767]}" \
    -v r3="${med[r3]}" -v r="${med[r32767]}" \
    'BEGIN { printf "ratio    %11.2fx %11.2fx %9.2fx\n", m / m3, f / f3, r / r3 }'
