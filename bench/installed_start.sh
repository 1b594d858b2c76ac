#!/usr/bin/env bash
# Start to the first headless frame with 1,000 installed add-on files of 1 MiB and their index
# in the data folder, against an empty data folder, and against the same files without the
# index (the start must not read them either way: the index answers when an entry is asked
# about, and a file it has no record of is hashed on a worker thread then). Whole process,
# `--headless --frames 1`, the cases interleaved round by round; medians and spread in ms, and
# the ratios pair by pair.
#   bench/installed_start.sh [BINARY]   (default build/default/addon-installer; RUNS=31)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/default/addon-installer}
runs=${RUNS:-31}
[[ -x $bin ]] || { echo "no $bin" >&2; exit 1; }

work=$(mktemp -d "${WORK_BASE:-/tmp}/installed-start.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/none" "$work/indexed/addons" "$work/unindexed"
python3 - "$work/indexed" <<'PY'
import hashlib, os, sys
data = sys.argv[1]
lines = ["installed-index 1"]
for i in range(1000):
    key = "addons/bench_%04d.zip" % i
    path = os.path.join(data, key)
    body = os.urandom(1 << 20)
    with open(path, "wb") as f:
        f.write(body)
    st = os.stat(path)
    lines.append("%s %d %d %s" % (hashlib.sha256(body).hexdigest(), st.st_size, st.st_mtime_ns, key))
with open(os.path.join(data, "installed-index.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
PY
cp -a "$work/indexed/addons" "$work/unindexed/addons"
sync

now() { date +%s%N; }
run() {  # case
    local t0 t1
    t0=$(now)
    "$bin" --headless --ads off --locale en --frames 1 --data-dir "$work/$1" >/dev/null 2>&1 ||
        echo "$1: exit $?" >&2
    t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/$1.times"
}
stats() {  # file -> "median (min - max)" in ms
    sort -n "$1" | awk '{v[NR] = $1} END {
        printf "%.1f (%.1f - %.1f)", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000}'
}
ratio() {  # a b -> median of the pair-by-pair ratios a/b
    paste "$work/$1.times" "$work/$2.times" | awk '{print $1 / $2}' | sort -n |
        awk '{v[NR] = $1} END {printf "%.3f (%.3f - %.3f)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

for c in none indexed unindexed; do run "$c"; done  # warm-up
rm -f "$work"/*.times
cases=(none indexed unindexed)
for ((i = 0; i < runs; i++)); do
    # Each round starts with another case, so no case always runs first.
    for ((k = 0; k < 3; k++)); do run "${cases[(i + k) % 3]}"; done
done
printf 'load %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
for c in none indexed unindexed; do printf '%-10s %s ms\n' "$c" "$(stats "$work/$c.times")"; done
printf 'indexed / none   %s\n' "$(ratio indexed none)"
printf 'unindexed / none %s\n' "$(ratio unindexed none)"
