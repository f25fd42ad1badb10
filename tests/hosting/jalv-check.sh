#!/bin/sh
# Runs the built LV2 bundle in Debian's console jalv on a JACK server with the
# dummy driver (no sound card, no display), feeds it a click track and records
# what comes out: once as it starts, which must be the processed input, and
# once started from a saved state whose Level is 0, which must be silent.
#
#   jalv-check.sh <folder holding Ombrivox.lv2> <plug-in URI> <ombrivox-recording-check>
#                 <ombrivox-render> <ombrivox-lv2-preset> <work folder>
#
# Exits 77 (skipped) when jalv or JACK's programs are not installed.
set -u

lv2_folder=$1
uri=$2
check=$3
render=$4
preset=$5
work=$6

for program in jackd jalv jack_metro jack_rec jack_connect jack_lsp jack_wait; do
    if ! command -v "$program" > /dev/null; then
        echo "jalv-check: $program is not installed" >&2
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
export JACK_DEFAULT_SERVER="ombrivox-jalv-$$"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
export LV2_PATH="$lv2_folder"
started=""

cleanup() {
    for pid in $started; do
        kill "$pid" 2> /dev/null
    done
}
trap cleanup EXIT

fail() {
    echo "jalv-check: $*" >&2
    for log in "$work"/*.log; do
        echo "--- $log" >&2
        cat "$log" >&2
    done
    exit 1
}

wait_for_port() {
    tries=0
    until jack_lsp 2> /dev/null | grep -qx "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "no port $1"
        sleep 0.1
    done
}

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
started="$started $!"
jack_wait -w -t 10 > /dev/null 2>&1 || fail "the JACK server did not start"

jack_metro -n click -b 240 -f 440 -A 0.5 -D 100 > "$work/metro.log" 2>&1 &
started="$started $!"
wait_for_port click:240_bpm

# One run of jalv. Its console reads commands from stdin, which is kept open
# and silent until the run is over.
run() {
    name=$1
    shift
    mkfifo "$work/$name.in"
    jalv -n "$name" "$@" "$uri" < "$work/$name.in" > "$work/$name.log" 2>&1 &
    jalv_pid=$!
    sleep 600 > "$work/$name.in" &
    keeper_pid=$!
    started="$started $jalv_pid $keeper_pid"
    wait_for_port "$name:audio_out_2"

    jack_connect click:240_bpm "$name:audio_in_1" || fail "cannot connect $name"
    jack_connect click:240_bpm "$name:audio_in_2" || fail "cannot connect $name"
    sleep 0.5

    jack_rec -f "$work/$name.wav" -d 2 click:240_bpm "$name:audio_out_1" "$name:audio_out_2" > "$work/$name-rec.log" 2>&1 \
        || fail "recording $name failed"
    kill "$jalv_pid" "$keeper_pid" 2> /dev/null
}

run ombrivox
"$check" processed "$work/ombrivox.wav" || fail "jalv's output is not the processed input"

mkdir -p "$work/silent-state"
"$render" --param Level=0 --save-state "$work/silent.state" > "$work/render.log" 2>&1 \
    || fail "cannot write the saved state"
"$preset" "$work/silent.state" "$uri" "$work/silent-state/state.ttl" || fail "cannot write the LV2 preset"
run ombrivox-restored -l "$work/silent-state"
"$check" silent "$work/ombrivox-restored.wav" || fail "jalv's output does not follow the restored state"

echo "jalv-check: the fresh and the restored runs passed"
