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
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || { echo "no nginx: scripts/install-deps" >&2; exit 1; }

# WORK_BASE=/dev/shm puts everything on tmpfs, where fsync costs nothing: network and hash alone.
work=$(mktemp -d -p "${WORK_BASE:-${TMPDIR:-/tmp}}")
pid=
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/site/addons" "$work/data" "$work/logs"
src=$work/site/addons/big.bin
head -c $((mib << 20)) /dev/urandom >"$src"
sha=$(sha256sum "$src" | cut -c1-64)
size=$(stat -c %s "$src")

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
user=; [[ $(id -u) == 0 ]] && user="user root;"
cat >"$work/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; $user
pid $work/nginx.pid; error_log $work/logs/error.log warn;
events { worker_connections 64; }
http {
  access_log off; sendfile on; default_type application/octet-stream;
  client_body_temp_path $work/t1; proxy_temp_path $work/t2; fastcgi_temp_path $work/t3;
  uwsgi_temp_path $work/t4; scgi_temp_path $work/t5;
  server { listen 127.0.0.1:$port; root $work/site; }
}
CONF
"$nginx" -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log" &
pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.05; done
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

ours=$(median <"$work/ours.times")
c=$(median <"$work/curl.times")
cs=$(median <"$work/curlsync.times")
awk -v r="$ours" -v c="$c" -v cs="$cs" -v m="$mib" 'BEGIN {
    printf "site loader (hash, fsync): %.1f ms (%.0f MiB/s)\n", r / 1000, m / (r / 1e6)
    printf "curl -o:                   %.1f ms (%.0f MiB/s)\n", c / 1000, m / (c / 1e6)
    printf "curl -o + sync:            %.1f ms (%.0f MiB/s)\n", cs / 1000, m / (cs / 1e6)
    printf "throughput vs curl -o: %.2fx, vs curl -o + sync: %.2fx\n", c / r, cs / r
}'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
