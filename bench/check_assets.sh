#!/usr/bin/env bash
# `--check-assets` over the shipped folder, whole process, against a build without the media
# check (the peer: JSON checks only) and optionally another build (e.g. the one before a
# change), runs interleaved; medians (min - max) of wall time, CPU time and peak memory.
#   bench/check_assets.sh PEER_BINARY [OLD_BINARY]   (RUNS, default 21; BUILD_DIR, default
#   build/default)
# The peer is this tree built with the media step of engine/check_assets.cpp left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peer=${1:?usage: bench/check_assets.sh PEER_BINARY [OLD_BINARY]}
old=${2:-}
app=${BUILD_DIR:-$root/build/default}/addon-installer
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # name, binary: a line "wall_ms cpu_s peak_kib"
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f "%U %S %M" -o "$work/last" \
        "$2" --check-assets --assets "$root/assets" --data-dir "$work/data" >/dev/null 2>&1 ||
        echo "$1: exit $?" >&2
    t1=$(date +%s%N)
    echo "$(((t1 - t0) / 1000000)) $(tail -1 "$work/last")" >>"$work/$1.times"
}
for ((i = 0; i < runs; i++)); do
    run peer "$peer"
    run app "$app"
    [[ -n $old ]] && run old "$old"
done
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
range() { sort -n | awk '{v[NR] = $1} END {printf "%s - %s", v[1], v[NR]}'; }
summary() {  # name
    local f=$work/$1.times
    printf '%-5s wall %s ms (%s), cpu %s s, peak %s MiB\n' "$1" "$(cut -d' ' -f1 "$f" | median)" \
        "$(cut -d' ' -f1 "$f" | range)" "$(awk '{print $2 + $3}' "$f" | median)" \
        "$(awk '{printf "%.1f\n", $4 / 1024}' "$f" | median)"
}
ratio() {  # name, column -> median of run-by-run ratios to the peer
    paste -d' ' "$work/$1.times" "$work/peer.times" |
        awk -v c="$2" '{n = split($0, f, " "); h = n / 2; printf "%.3f\n", f[c] / f[h + c]}' | median
}
for n in peer app old; do [[ -f $work/$n.times ]] && summary "$n"; done
for n in app old; do
    [[ -f $work/$n.times ]] && echo "$n / peer, run by run: wall $(ratio "$n" 1)x, peak $(ratio "$n" 4)x"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
