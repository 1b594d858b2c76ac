#!/usr/bin/env bash
# Idle CPU on the start menu: the app against a plain SDL2 loop that waits for events
# (bench/idle_probe.cpp, built here on its own), headless and in a window on an Xvfb server
# (Debian package xvfb). Each run starts the program, lets it reach the start menu (WARM
# seconds), then reads the CPU time it uses over SPAN seconds from /proc. Runs alternate
# (app, probe, app, ...); medians and ranges in % of one core.
#   bench/idle_cpu.sh [BUILD_DIR]   RUNS=3 WARM=8 SPAN=20
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
app=$build/addon-installer
runs=${RUNS:-3}
warm=${WARM:-8}
span=${SPAN:-20}
[[ -x $app ]] || { echo "no $app: build first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck disable=SC2046
g++ -O2 "$root/bench/idle_probe.cpp" -o "$work/probe" $(pkg-config --cflags --libs sdl2)
mkdir -p "$work/data"

ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
measure() {  # name, command...: % of a core over the span
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$warm"
    local a b
    a=$(cpu "$pid")
    sleep "$span"
    b=$(cpu "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v b="$b" -v s="$span" 'BEGIN {printf "%.3f\n", (b - a) / s * 100}' \
        >>"$work/$name"
}
summary() {  # name: median (min - max)
    sort -n "$work/$1" | awk '{v[NR] = $1} END {printf "%s (%s - %s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

total=$((warm + span + 10))
export SDL_AUDIODRIVER=dummy
for ((i = 0; i < runs; i++)); do
    measure app-headless "$app" --headless --seconds "$total" --data-dir "$work/data"
    SDL_VIDEODRIVER=dummy measure probe-headless "$work/probe" "$total"
done

Xvfb :97 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=:97
for ((i = 0; i < runs; i++)); do
    measure app-window "$app" --window 540x960 --seconds "$total" --data-dir "$work/data"
    measure probe-window "$work/probe" "$total"
done

echo "idle CPU over ${span} s after ${warm} s, % of one core, median (min - max) of $runs runs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
for name in app-headless probe-headless app-window probe-window; do
    printf '%-15s %s\n' "$name" "$(summary "$name")"
done
