#!/bin/sh
# Runs a command with a display: the one given, or a virtual one from
# xvfb-run when there is none.
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run > /dev/null; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
