#!/usr/bin/env bash
# Start-up of the real program as a player meets it, timed from outside in a private
# X server: a catalogue of 3 games against one of 32,767 (each with its CD image,
# name and screenshot, as the wizard writes them), and both against the floor, a bare
# window of the same toolkit with a three-row list (build-bench/bare_window). For each,
# the median of RUNS interleaved starts of: the time to the window shown (its list
# already filled), the time to its first painted frame, and the resident memory once
# settled.
#
#   bench/startup.sh [PROGRAM] [RUNS]     (default build/Tovrin, 7 runs)
#
# The probe is built beside the benchmarks (build-bench/startup_probe).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/Tovrin}")
runs="${2:-7}"
probe=build-bench/startup_probe
bare=build-bench/bare_window
[ -x "$probe" ] && [ -x "$bare" ] || { echo "build the benchmarks first: scripts/bench"; exit 1; }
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
kinds=(bare 3 32767)
declare -A map frame rss
for ((i = 0; i < runs; ++i)); do
    for kind in "${kinds[@]}"; do
        if [ "$kind" = bare ]; then
            line=$("$probe" "$bare")
        else
            line=$("$probe" "$work/$kind/Tovrin")
        fi
        read -r m f r _ <<<"$(sed 's/[a-z_]*=//g' <<<"$line")"
        map[$kind]+="$m "
        frame[$kind]+="$f "
        rss[$kind]+="$r "
    done
done

printf '%-8s %12s %12s %10s\n' games shown_ms frame_ms rss_mb
declare -A med
for kind in "${kinds[@]}"; do
    med[m$kind]=$(tr ' ' '\n' <<<"${map[$kind]}" | grep . | median)
    med[f$kind]=$(tr ' ' '\n' <<<"${frame[$kind]}" | grep . | median)
    med[r$kind]=$(tr ' ' '\n' <<<"${rss[$kind]}" | grep . | median)
    printf '%-8s %12s %12s %10.1f\n' "$kind" "${med[m$kind]}" "${med[f$kind]}" \
        "$(awk -v k="${med[r$kind]}" 'BEGIN { print k / 1024 }')"
done
ratio() {  # ratio LABEL OF OVER
    awk -v l="$1" -v m="${med[m$2]}" -v m0="${med[m$3]}" -v f="${med[f$2]}" -v f0="${med[f$3]}" \
        -v r="${med[r$2]}" -v r0="${med[r$3]}" \
        'BEGIN { printf "%-8s %11.2fx %11.2fx %9.2fx\n", l, m / m0, f / f0, r / r0 }'
}
ratio 3/bare 3 bare
ratio 32767/3 32767 3
