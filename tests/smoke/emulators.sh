# Sourced after x_session.sh by the scripts that run Debian's own PS1 emulators (pcsxr,
# mednafen) on the discs make_ps1_disc builds: a private configuration for each, their
# window found by the event that makes it, and the colour in the middle of that window.
#
# Every wait has a deadline only as a safety net: a window is waited for with
# xdotool search --sync; a colour is looked at again until it shows, since nothing tells
# from outside that a frame has been drawn.

pcsxr_bin=/usr/games/pcsxr
mednafen_bin=/usr/games/mednafen
emulator_deadline=${EMULATOR_DEADLINE:-60}

# Fails, naming the package to install, when a program the emulator tests need is missing:
# a test that cannot run says so rather than passing.
require_emulator_tools() {
    local missing=() p
    [ -x "$pcsxr_bin" ] || missing+=(pcsxr)
    [ -x "$mednafen_bin" ] || missing+=(mednafen)
    command -v genisoimage >/dev/null || missing+=(genisoimage)
    command -v xdotool >/dev/null || missing+=(xdotool)
    command -v import >/dev/null || missing+=(imagemagick)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAILED: missing ${missing[*]}: apt-get install --no-install-recommends ${missing[*]}"
        exit 1
    fi
}

# The least ~/.pcsxr/pcsxr.cfg with which pcsxr starts with -nogui (without one it says
# "PCSXR cannot be configured without using the GUI" and exits 1): the BIOS it emulates
# itself, one plugin of each kind (Sio1 among them: without it the plugins fail to load)
# and the folder it links Debian's plugins into. The GPU is the OpenGL one: the software
# one needs the XVideo extension, which a virtual X server lacks ("RGB & YUV not found").
# Usage: write_pcsxr_config HOME [GPU_LIBRARY]
write_pcsxr_config() {
    local home=$1 gpu=${2:-libpeopsxgl.so}
    mkdir -p "$home/.pcsxr"
    printf '%s\n' "Bios = HLE" "Gpu = $gpu" "Spu = libDFSound.so" "Cdr = libDFCdrom.so" \
        "Pad1 = libDFInput.so" "Pad2 = libDFInput.so" "Sio1 = libBladeSio1.so" \
        "PluginsDir = $home/.pcsxr/plugins/" > "$home/.pcsxr/pcsxr.cfg"
}

# A console BIOS mednafen accepts: 512 KiB of zeros under each region's name. It starts
# with it, runs a bare PS-X EXE (it jumps to the program at a fixed place of the BIOS),
# but cannot boot a disc: a disc's window stays black.
# Usage: write_zero_bios MEDNAFEN_HOME
write_zero_bios() {
    mkdir -p "$1/firmware"
    local f
    for f in scph5500.bin scph5501.bin scph5502.bin; do
        head -c 524288 /dev/zero > "$1/firmware/$f"
    done
}

# Waits for the first window of class CLASS ("PCSXR", "mednafen") on this display to be
# shown, and sets `window` to its id. Shown, not merely made: mednafen makes its window at
# 64x64 and gives it its size before showing it. With PID (a child of this shell: call this
# function in the script's own shell, not in $(...)), fails at once, with the emulator's
# output from LOG, when the emulator ends first. Without PID (an emulator another program
# started), waits for the window alone.
# Usage: wait_emulator_window CLASS [PID LOG]
wait_emulator_window() {
    local class=$1 pid=${2:-} log=${3:-/dev/null} found="$work/window.$1" searcher
    window=""
    : > "$found"
    timeout "$emulator_deadline" xdotool search --sync --onlyvisible --limit 1 --class "^$class\$" \
        > "$found" &
    searcher=$!
    if [ -n "$pid" ]; then
        # Whichever ends first: the search (a window came, or the deadline) or the emulator.
        wait -n "$searcher" "$pid" || true
    else
        wait "$searcher" || true
    fi
    if [ ! -s "$found" ]; then
        kill "$searcher" 2>/dev/null || true
        if [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null; then
            echo "FAILED: no $class window within ${emulator_deadline}s" >&2
        else
            echo "FAILED: $class ended before showing a window; it said:" >&2
            grep -v '^ALSA' "$log" >&2 || true
        fi
        return 1
    fi
    window=$(head -n 1 "$found")
}

# The ids of the processes named NAME (pcsxr, mednafen) that run on this script's display:
# other sessions' emulators on the same machine are none of the test's business.
# Usage: emulators_on_display NAME
emulators_on_display() {
    local p
    for p in $(pgrep -u "$(id -u)" -x "$1"); do
        # A process may end between the listing and the read.
        { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$p"
    done
    return 0
}

# The colour of one pixel of a window, as RRGGBB (no colour: the window could not be read).
# Usage: window_pixel WID X Y
window_pixel() {
    local shot="$work/shot.$1.png"
    import -window "$1" "$shot" 2>/dev/null || return 0
    convert "$shot" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

# The colour in the middle of a window.
window_middle_colour() {
    local w h
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    window_pixel "$1" $((WIDTH / 2)) $((HEIGHT / 2))
}

# True when two RRGGBB colours differ by at most 8 in each channel: the console keeps five
# bits a channel, and the emulators widen them back differently (FF0000 shows as FF0000 in
# pcsxr's OpenGL plugin, as F80000 in mednafen).
colours_match() {
    local a=$1 b=$2 i d
    for i in 0 2 4; do
        d=$(( 16#${a:i:2} - 16#${b:i:2} ))
        [ "${d#-}" -le 8 ] || return 1
    done
}

# Waits until the middle of the window shows COLOUR; fails naming the colour it last saw.
# Usage: wait_window_colour WID RRGGBB
wait_window_colour() {
    local wid=$1 want=$2 seen="" end=$((SECONDS + emulator_deadline))
    while [ $SECONDS -lt $end ]; do
        seen=$(window_middle_colour "$wid")
        [ -n "$seen" ] && colours_match "$seen" "$want" && return 0
        sleep 0.1
    done
    echo "FAILED: the window's middle shows ${seen:-nothing readable}, not $want" >&2
    return 1
}

# A window's size, as WIDTHxHEIGHT.
# Usage: window_size WID
window_size() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    echo "${WIDTH}x${HEIGHT}"
}

# Ends a pcsxr the test is done with, as Tovrin ends a left-over one: SIGINT, and SIGKILL if
# it is still there after a grace period. pcsxr's SIGINT handler can deadlock (for certain
# in its first few tenths of a second), which is pcsxr's fault, not what a test looks at.
# Usage: stop_pcsxr PID
stop_pcsxr() {
    local pid=$1 end=$((SECONDS + 3))
    kill -INT "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null; do
        if [ $SECONDS -ge $end ]; then
            echo "pcsxr $pid did not end on SIGINT: killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
        sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
}

# Ends an emulator with SIGNAL and waits for it; fails if it is still there at the deadline
# (and then kills it). pcsxr ignores SIGTERM and ends on SIGINT; mednafen ends on either.
# Usage: end_emulator PID SIGNAL NAME
end_emulator() {
    local pid=$1 sig=$2 name=$3 end=$((SECONDS + 20))
    kill "-$sig" "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null; do
        if [ $SECONDS -ge $end ]; then
            kill -KILL "$pid" 2>/dev/null || true
            echo "FAILED: $name did not end on SIG$sig" >&2
            return 1
        fi
        sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
}
