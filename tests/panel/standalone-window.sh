#!/bin/sh
# Starts the Standalone application and checks that its window comes up on
# the X display at least as large as the editor, with the application still
# running a moment later. Without a display it runs itself under xvfb-run.
# Needs xwininfo and xprop (x11-utils), and xvfb-run (xvfb, xauth) when
# DISPLAY is unset.
# Usage: standalone-window.sh PATH_TO_STANDALONE
set -eu

app=$1

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

for tool in xwininfo xprop; do
    command -v "$tool" > /dev/null || { echo "$tool (package x11-utils) is needed" >&2; exit 1; }
done

# A home of its own, so the application's saved settings neither come from
# nor go to the user's.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME=$home "$app" > "$home/log" 2>&1 &
pid=$!

# The display may be shared with other tests that open plug-in windows of
# the same name, so the window must belong to this process.
find_window() {
    xwininfo -root -tree | grep '"Ombrivox"' | while read -r id rest; do
        if xprop -id "$id" _NET_WM_PID 2> /dev/null | grep -q "= $pid\$"; then
            echo "$id $rest"
            break
        fi
    done
}

window=""
for _ in $(seq 1 100); do
    window=$(find_window)
    [ -n "$window" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done

if [ -z "$window" ]; then
    echo "no Ombrivox window appeared" >&2
    cat "$home/log" >&2
    kill "$pid" 2> /dev/null || true
    exit 1
fi

# The window may be mapped at a default size before the editor sizes it,
# so its size is read again until it frames the editor or time runs out.
window_size() {
    echo "$1" | grep -o '[0-9]*x[0-9]*+' | head -n 1 | tr -d '+'
}

frames_editor() {
    width=${1%x*}
    height=${1#*x}
    [ "$width" -ge 1214 ] && [ "$width" -le 1254 ] && [ "$height" -ge 334 ]
}

size=$(window_size "$window")
for _ in $(seq 1 50); do
    frames_editor "$size" && break
    sleep 0.1
    window=$(find_window)
    size=$(window_size "$window")
done

echo "window: $window"

# Painting, the poll and the screen keep running without a crash.
sleep 2

if ! kill -0 "$pid" 2> /dev/null; then
    echo "the application ended on its own" >&2
    cat "$home/log" >&2
    exit 1
fi

kill "$pid"
wait "$pid" 2> /dev/null || true

# A frame of a few pixels around the fixed editor (e.g. 1216x392); JUCE's
# generic editor, shown when a plug-in has none, is far narrower.
if ! frames_editor "$size"; then
    echo "window $size does not frame the 1214 x 334 editor" >&2
    exit 1
fi
