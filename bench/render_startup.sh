#!/usr/bin/env bash
# Whole-process start-up to the first presented headless frame: the engine path
# (render_startup_engine, and the app with --headless --frames 1) against a minimal
# SDL2 + SDL2_ttf + SDL2_image program (render_startup_probe, built here on its own),
# alternating, medians of RUNS runs each.
#   bench/render_startup.sh [BUILD_DIR]   (BUILD_DIR: a build with -DADDON_BENCH=ON)
# OLD_APP=BINARY also runs another build of the app in the same rounds (e.g. the one before a
# change), so the two compare under the same load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
engine=$build/bench/render_startup_engine
app=$build/addon-installer
runs=${RUNS:-21}
[[ -x $engine ]] || { echo "no $engine: build with -DADDON_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -O2 -std=c++20 "$root/bench/render_startup_probe.cpp" -o "$work/probe" \
    $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_image)
# shellcheck disable=SC2046
g++ -O2 "$root/bench/trivial_sdl_probe.cpp" -o "$work/trivial" $(pkg-config --cflags --libs sdl2)
font=$root/assets/fonts/DejaVuSans.ttf
"$work/probe" --write-png "$work/image.png"
mkdir -p "$work/data"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run() {  # name, command...
    local name=$1
    shift
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>&1
    t1=$(now)
    echo $(((t1 - t0) / 1000)) >>"$work/$name.times"
}

for ((i = 0; i < runs; i++)); do
    run engine "$engine" "$font" "$work/image.png"
    run probe "$work/probe" "$font" "$work/image.png"
    run trivial "$work/trivial"
    [[ -x $app ]] && run app "$app" --headless --frames 1 --data-dir "$work/data"
    [[ -n ${OLD_APP:-} ]] && run old "$OLD_APP" --headless --frames 1 --data-dir "$work/data"
done

p=$(median <"$work/probe.times")
e=$(median <"$work/engine.times")
awk -v e="$e" -v p="$p" 'BEGIN {
    printf "probe:  %.1f ms\n", p / 1000
    printf "engine: %.1f ms (%.2fx the probe)\n", e / 1000, e / p
}'
t=$(median <"$work/trivial.times")
awk -v e="$e" -v t="$t" 'BEGIN {
    printf "trivial SDL2 program: %.1f ms; engine %.2fx it\n", t / 1000, e / t
}'
if [[ -f $work/app.times ]]; then
    a=$(median <"$work/app.times")
    awk -v a="$a" -v p="$p" -v t="$t" 'BEGIN {
        printf "app:    %.1f ms (%.2fx the probe, %.2fx the trivial SDL2 program)\n", a / 1000,
            a / p, a / t
    }'
    printf 'libraries at start (ldd): app %s, trivial SDL2 program %s\n' \
        "$(ldd "$app" | wc -l)" "$(ldd "$work/trivial" | wc -l)"
fi
if [[ -f $work/old.times ]]; then
    o=$(median <"$work/old.times")
    awk -v o="$o" -v t="$t" -v a="$a" 'BEGIN {
        printf "old app: %.1f ms (%.2fx the trivial SDL2 program; app / old %.2f)\n", o / 1000,
            o / t, a / o
    }'
    printf 'libraries at start (ldd): old app %s\n' "$(ldd "$OLD_APP" | wc -l)"
fi
spread() { sort -n "$work/$1.times" | awk '{v[NR] = $1 / 1000} END {printf "%s: %.1f - %.1f ms\n", n, v[1], v[NR]}' n="$1"; }
for n in trivial probe engine app old; do [[ -f $work/$n.times ]] && spread "$n"; done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
