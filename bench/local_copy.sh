#!/usr/bin/env bash
# Whole-process comparison: one 256 MiB packaged-file copy through the web request
# facility against `cp` of the same file, alternating, medians of RUNS runs each.
#   bench/local_copy.sh [BUILD_DIR]   (BUILD_DIR: a build with -DADDON_BENCH=ON)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
bin=$build/bench/bench_local_copy
runs=${RUNS:-7}
mib=${BENCH_COPY_MIB:-256}
[[ -x $bin ]] || { echo "no $bin: build with -DADDON_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((mib << 20)) /dev/urandom >"$work/addon.bin"
cat "$work/addon.bin" >/dev/null  # both sides read from the page cache

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/request.times"
: >"$work/cp.times"
for ((i = 0; i < runs; i++)); do
    rm -f "$work/out-request.bin" "$work/out-cp.bin"
    t0=$(now); "$bin" --copy "$work/addon.bin" "$work/out-request.bin"; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/request.times"
    t0=$(now); cp "$work/addon.bin" "$work/out-cp.bin"; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/cp.times"
done
cmp "$work/addon.bin" "$work/out-request.bin"

req=$(median <"$work/request.times")
cpt=$(median <"$work/cp.times")
awk -v r="$req" -v c="$cpt" -v m="$mib" 'BEGIN {
    printf "web request: %.1f ms (%.0f MiB/s)\n", r / 1000, m / (r / 1e6)
    printf "cp:          %.1f ms (%.0f MiB/s)\n", c / 1000, m / (c / 1e6)
    printf "throughput vs cp: %.2fx\n", c / r
}'
# Spread: each side's range, and the throughput ratio run by run (cp time / request time).
range() { sort -n "$1" | awk '{v[NR] = $1 / 1000} END {printf "%.1f - %.1f ms", v[1], v[NR]}'; }
echo "web request range: $(range "$work/request.times"); cp range: $(range "$work/cp.times")"
paste "$work/cp.times" "$work/request.times" | awk '{print $1 / $2}' | sort -n |
    awk '{v[NR] = $1} END {printf "ratio run by run: median %.2f (%.2f - %.2f)\n", v[int((NR + 1) / 2)], v[1], v[NR]}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
