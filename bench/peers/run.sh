#!/usr/bin/env bash
# Times our LV2 build beside Debian's LV2 compressors in one run and prints
# the ratio table (ours' time per block / each peer's; below 1 = ours faster).
#
#   bench/peers/run.sh --install          # once, as root: the peers and lilv's headers
#   bench/peers/run.sh                    # builds what it needs in build/ and runs
#
# Options:
#   --ours-bundle DIR   time the LV2 bundle in DIR (the folder holding
#                       Ombrivox.lv2/, or that folder itself) instead of the
#                       one in the build directory
#   --ours-set "P=V ..."  one entry of ours with these parameter values
#                       (normalised 0..1, by parameter ID); repeat it for more
#                       entries; "" is the defaults. Default: the defaults only
#   -b "512 64"         block sizes          -r 9       repetitions
#   -n 480000           frames per repetition (10 s at 48 kHz)
#   --cpu N             pin the run to CPU N (taskset)
#   --peers FILE        another peer list (default: peers.txt beside this script)
#   --build-dir DIR     where the benchmark host is built (default: build)
#
# Exit status: 0; 1 when ours could not be measured or its output was not
# finite and audible; 2 for a usage error or a missing tool.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

arguments=("$@")
build_dir=$repo/build
ours_bundle=""
ours_sets=()
blocks="512 64"
repetitions=9
frames=480000
cpu=""
peers=$here/peers.txt

fail() { echo "run.sh: $*" >&2; exit 2; }

install_peers() {
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y zam-plugins calf-plugins lsp-plugins-lv2 liblilv-dev lv2-dev pkg-config
}

while [ $# -gt 0 ]; do
    case $1 in
        --install) install_peers; exit $? ;;
        --ours-bundle) [ $# -ge 2 ] || fail "$1 needs a value"; ours_bundle=$2; shift 2 ;;
        --ours-set) [ $# -ge 2 ] || fail "$1 needs a value"; ours_sets+=("$2"); shift 2 ;;
        -b) [ $# -ge 2 ] || fail "$1 needs a value"; blocks=$2; shift 2 ;;
        -r) [ $# -ge 2 ] || fail "$1 needs a value"; repetitions=$2; shift 2 ;;
        -n) [ $# -ge 2 ] || fail "$1 needs a value"; frames=$2; shift 2 ;;
        --cpu) [ $# -ge 2 ] || fail "$1 needs a value"; cpu=$2; shift 2 ;;
        --peers) [ $# -ge 2 ] || fail "$1 needs a value"; peers=$2; shift 2 ;;
        --build-dir) [ $# -ge 2 ] || fail "$1 needs a value"; build_dir=$(realpath -m "$2"); shift 2 ;;
        -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) fail "unknown option $1 (try --help)" ;;
    esac
done
[ ${#ours_sets[@]} -gt 0 ] || ours_sets=("")
[ -r "$peers" ] || fail "cannot read the peer list $peers"
[[ $cpu =~ ^[0-9]*$ ]] || fail "--cpu takes a CPU number"

# The host and, unless another bundle is given, our LV2 build come from the
# build directory; configure it first if needed, or again if it was
# configured before lilv's headers were installed.
host=$build_dir/bench/peers/ombrivox-lv2-peer-bench
targets=(ombrivox-lv2-peer-bench)
[ -n "$ours_bundle" ] || targets+=(Ombrivox_LV2)
command -v cmake > /dev/null || fail "cmake is missing (tools/install-deps.sh)"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build_dir" -G Ninja > /dev/null
elif [ ! -x "$host" ]; then
    cmake "$build_dir" > /dev/null
fi
if ! cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" > "$build_dir/peer-bench-build.log" 2>&1; then
    tail -n 20 "$build_dir/peer-bench-build.log" >&2
    fail "could not build ${targets[*]}: it needs liblilv-dev ($0 --install) and a plain build directory with the benchmarks on (--build-dir)"
fi

if [ -z "$ours_bundle" ]; then
    found=("$build_dir"/Ombrivox_artefacts/*/LV2)
    [ ${#found[@]} -eq 1 ] && [ -d "${found[0]}" ] \
        || fail "expected one LV2 folder under $build_dir/Ombrivox_artefacts; name it with --ours-bundle"
    ours_bundle=${found[0]}
fi
[ -d "$ours_bundle" ] || fail "no folder $ours_bundle"
ours_bundle=$(cd "$ours_bundle" && pwd)
case $ours_bundle in *.lv2) ours_bundle=$(dirname "$ours_bundle") ;; esac
[ -f "$ours_bundle/Ombrivox.lv2/manifest.ttl" ] || fail "no Ombrivox.lv2/manifest.ttl in $ours_bundle"

# Ours comes first in the LV2 path, so an installed copy cannot stand in for
# the bundle asked for (the first plug-in found under a URI is the one used).
export LV2_PATH="$ours_bundle:${LV2_PATH:-$HOME/.lv2:/usr/local/lib/lv2:/usr/lib/lv2}"

ours_uri=$(sed -n 's/^#define OMBRIVOX_ID_LV2_URI "\(.*\)"$/\1/p' "$repo/Source/PluginIdentity.h")
[ -n "$ours_uri" ] || fail "cannot read the LV2 URI from Source/PluginIdentity.h"

list=$(mktemp)
trap 'rm -f "$list"' EXIT
cat "$peers" > "$list"
for i in "${!ours_sets[@]}"; do
    settings=${ours_sets[$i]}
    label=ours; [ "$i" -eq 0 ] || label=ours$((i + 1))
    printf '%s | %s | %s | %s |\n' "$label" "${settings:-defaults}" "$ours_uri" "$settings" >> "$list"
done

processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
vectors=$(grep -o -w -m 1 -E 'avx512f|avx2' /proc/cpuinfo | sort -u | paste -s -d ' ' || true)
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), ${processor:-unknown processor} (${vectors:-no AVX}), $(nproc) CPUs${cpu:+, pinned to CPU $cpu}"
echo "# ours: $ours_bundle/Ombrivox.lv2"
echo "# command: bench/peers/run.sh$(printf ' %q' "${arguments[@]}")"
echo "# 48 kHz stereo, $frames frames per repetition, $repetitions repetitions, blocks $blocks"

pin=()
[ -z "$cpu" ] || pin=(taskset -c "$cpu")
"${pin[@]}" "$host" -b "${blocks// /,}" -r "$repetitions" -n "$frames" "$list"
