# Sourced by the scripts that run the real program: a scratch folder and a private X
# server, both gone when the script ends, however it ends.

# Window titles are UTF-8, and xdotool reads them and its patterns in the locale's
# encoding: a test started in the C locale would match no accented title.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: Xvfb writes the one it took to the pipe. Without
# -noreset the server starts over whenever its last client leaves (the first run's
# restart), and a program that connects just then finds no display.
start_x_server() {
    exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 2>/dev/null)
    xvfb_pid=$!
    read -r -t 20 display <&3 || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM
}
