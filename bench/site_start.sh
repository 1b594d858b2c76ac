#!/usr/bin/env bash
# Starts with a catalogue site that answers 304 (its catalogue saved by a first start) against
# the same start with no site, `--headless --frames 1`: the whole process, and (as root, with
# perf) the time from exec to the first frame's SDL_RenderPresent, through a uprobe added for
# the run and removed after it. Alternating, RUNS (21) runs each, medians and min - max in ms.
# The site is the shipped catalogue, signed with a key made for the run, served by Debian's
# nginx on loopback.
#   bench/site_start.sh [BINARY]   (default build/default/addon-installer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/default/addon-installer}
runs=${RUNS:-21}
[[ -x $bin ]] || { echo "no $bin: build the default preset" >&2; exit 1; }
command -v minisign >/dev/null || { echo "no minisign: scripts/install-deps" >&2; exit 1; }
. "$root/bench/nginx_site.sh"

work=$(mktemp -d)
sdl=$(ldd "$bin" | awk '/libSDL2-2.0.so/ {print $3}')
probe=probe_libSDL2:SDL_RenderPresent added=
if [[ $(id -u) == 0 ]] && command -v perf >/dev/null && [[ -n $sdl ]]; then
    if ! perf probe -l 2>/dev/null | grep -q "$probe"; then
        perf probe -q -x "$sdl" -a SDL_RenderPresent 2>/dev/null && added=1
    fi
    perf probe -l 2>/dev/null | grep -q "$probe" || probe=
else
    probe=
fi
cleanup() { stop_nginx; [[ -n $added ]] && perf probe -q -d "$probe"; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/site/strings"
cp -r "$root/assets/images" "$work/site/images"
cp "$root/assets/data/catalogue.json" "$work/site/catalogue.json"
for code in en ru; do
    python3 -c 'import json, sys; t = json.load(open(sys.argv[1]))["AddonDataTable"]
json.dump({"AddonDataTable": t}, open(sys.argv[2], "w"))' \
        "$root/assets/strings/$code.json" "$work/site/strings/$code.json"
done
minisign -G -W -p "$work/k.pub" -s "$work/k.sec" >/dev/null </dev/null
for f in catalogue.json strings/en.json strings/ru.json; do
    minisign -S -s "$work/k.sec" -m "$work/site/$f" >/dev/null </dev/null
done
NGINX_ACCESS_LOG="$work/logs/access.log" start_nginx "$work"
site=(--catalogue-url "http://127.0.0.1:$port/" --catalogue-key "$work/k.pub")

# The first start saves the catalogue; every later one is answered 304.
printf 'catalogue-answer 60\nquit\n' >"$work/save.txt"
"$bin" --headless --ads off --locale en --data-dir "$work/data-site" "${site[@]}" \
    --script "$work/save.txt" --seconds 60 >/dev/null 2>&1
[[ -f $work/data-site/site/catalogue.json ]] || { echo "the first start saved no catalogue" >&2; exit 1; }
"$bin" --headless --ads off --locale en --frames 1 --data-dir "$work/data-none" >/dev/null 2>&1
seen=$(wc -l <"$work/logs/access.log")

now() { date +%s%N; }
run() {  # label, arguments...
    local label=$1 t0 t1
    shift
    t0=$(now)
    "$bin" --headless --ads off --locale en --frames 1 "$@" >/dev/null 2>&1 || echo "$label: exit $?" >&2
    t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/$label.times"
    [[ -n $probe ]] || return 0
    # The first frame: from the app's exec to its first present, in microseconds.
    perf record -q -o "$work/ff.data" -e sched:sched_process_exec -e "$probe" -- \
        "$bin" --headless --ads off --locale en --frames 1 "$@" >/dev/null 2>&1 || true
    perf script -i "$work/ff.data" -F comm,time,event 2>/dev/null | awk '
        /sched_process_exec/ {t0 = $2 + 0} /RenderPresent/ && !done {done = 1; printf "%d\n", ($2 - t0) * 1e6}' \
        >>"$work/$label.first"
}
for ((i = 0; i < runs; i++)); do
    run site --data-dir "$work/data-site" "${site[@]}"
    run none --data-dir "$work/data-none"
done
stats() {  # file -> "median (min - max)"
    sort -n "$1" | awk '{v[NR] = $1} END {printf "%.1f (%.1f - %.1f)", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000}'
}
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "start to the first frame and out, site answering 304: $(stats "$work/site.times") ms"
echo "the same start with no site:                           $(stats "$work/none.times") ms"
awk -v s="$(median "$work/site.times")" -v n="$(median "$work/none.times")" \
    'BEGIN {printf "with the site / without: %.3fx (%+.1f ms)\n", s / n, (s - n) / 1000}'
if [[ -n $probe ]]; then
    echo "exec to the first frame, site answering 304: $(stats "$work/site.first") ms"
    echo "the same with no site:                      $(stats "$work/none.first") ms"
    awk -v s="$(median "$work/site.first")" -v n="$(median "$work/none.first")" \
        'BEGIN {printf "first frame with the site / without: %.3fx (%+.1f ms)\n", s / n, (s - n) / 1000}'
fi
echo "answers during the timed starts: $(tail -n +"$((seen + 1))" "$work/logs/access.log" |
    awk '{print $9}' | sort | uniq -c | tr -s ' \n' ' ')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
