#!/usr/bin/env bash
# A site download of a MIB (256) MiB add-on from Debian's nginx on loopback, through the site
# loader (SHA-256 and size checked while it is written, temporary file, fsync, rename), against
# `curl -s -o` of the same URL, and against `curl -s -o` followed by `sync` of the file;
# alternating, medians of RUNS (7) runs each.
#   bench/site_download.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
bin=$build/bench/install_bench
runs=${RUNS:-7}
mib=${MIB:-256}
[[ -x $bin ]] || { echo "no $bin: build the default preset" >&2; exit 1; }
. "$root/bench/nginx_site.sh"

# WORK_BASE=/dev/shm puts everything on tmpfs, where fsync costs nothing: network and hash alone.
work=$(mktemp -d -p "${WORK_BASE:-${TMPDIR:-/tmp}}")
cleanup() { stop_nginx; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/site/addons" "$work/data"
src=$work/site/addons/big.bin
head -c $((mib << 20)) /dev/urandom >"$src"
sha=$(sha256sum "$src" | cut -c1-64)
size=$(stat -c %s "$src")
start_nginx "$work"
url=http://127.0.0.1:$port/addons/big.bin
cat "$src" >/dev/null  # nginx sends from the page cache on every side

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
: >"$work/ours.times"; : >"$work/curl.times"; : >"$work/curlsync.times"
for ((i = 0; i < runs; i++)); do
    rm -rf "$work/data/addons" "$work/data/.downloads" "$work/curl.bin"; sync
    t0=$(now); "$bin" --download "$url" "$work/data" "$sha" "$size" >/dev/null; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/ours.times"
    rm -f "$work/curl.bin"; sync
    t0=$(now); curl -s -o "$work/curl.bin" "$url"; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/curl.times"
    rm -f "$work/curl.bin"; sync
    t0=$(now); curl -s -o "$work/curl.bin" "$url" && sync "$work/curl.bin"; t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/curlsync.times"
done
cmp "$src" "$work/data/addons/big.bin"

spread() { sort -n | awk '{a[NR]=$1} END {printf "%.1f - %.1f", a[1] / 1000, a[NR] / 1000}'; }
ours=$(median <"$work/ours.times")
c=$(median <"$work/curl.times")
cs=$(median <"$work/curlsync.times")
awk -v r="$ours" -v c="$c" -v cs="$cs" -v m="$mib" -v rs="$(spread <"$work/ours.times")" \
    -v s="$(spread <"$work/curl.times")" -v ss="$(spread <"$work/curlsync.times")" 'BEGIN {
    printf "site loader (hash, fsync): %.1f ms (%s; %.0f MiB/s)\n", r / 1000, rs, m / (r / 1e6)
    printf "curl -o:                   %.1f ms (%s; %.0f MiB/s)\n", c / 1000, s, m / (c / 1e6)
    printf "curl -o + sync:            %.1f ms (%s; %.0f MiB/s)\n", cs / 1000, ss, m / (cs / 1e6)
    printf "throughput vs curl -o: %.2fx, vs curl -o + sync: %.2fx\n", c / r, cs / r
}'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
