#!/usr/bin/env bash
# Whole-process comparison: installing a 256 MiB packaged file through FileLoader with the
# frame loop running (temp file, fsync, rename, directory fsync) against `cp` of the same
# file followed by `sync` of the copy, alternating, medians of RUNS runs each.
#   bench/install_bench.sh [BUILD_DIR]   (BUILD_DIR: a build with -DADDON_BENCH=ON)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
bin=$build/bench/install_bench
runs=${RUNS:-7}
mib=${BENCH_INSTALL_MIB:-256}
[[ -x $bin ]] || { echo "no $bin: build with -DADDON_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets/addons" "$work/data"
src=$work/assets/addons/big.bin
head -c $((mib << 20)) /dev/urandom >"$src"
cat "$src" >/dev/null  # both sides read from the page cache
sync

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/install.times"
: >"$work/cp.times"
for ((i = 0; i < runs; i++)); do
    rm -f "$work/cp.bin" "$work/data/addons/big.bin"  # neither side pays for a delete
    sync
    t0=$(now); "$bin" --install "$work/assets" addons/big.bin "$work/data" >/dev/null; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/install.times"
    sync
    t0=$(now); cp "$src" "$work/cp.bin" && sync "$work/cp.bin"; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/cp.times"
done
cmp "$src" "$work/data/addons/big.bin"

ins=$(median <"$work/install.times")
cpt=$(median <"$work/cp.times")
awk -v r="$ins" -v c="$cpt" -v m="$mib" 'BEGIN {
    printf "install:   %.1f ms (%.0f MiB/s)\n", r / 1000, m / (r / 1e6)
    printf "cp + sync: %.1f ms (%.0f MiB/s)\n", c / 1000, m / (c / 1e6)
    printf "throughput vs cp + sync: %.2fx\n", c / r
}'
"$bin" --install "$work/assets" addons/big.bin "$work/data"
