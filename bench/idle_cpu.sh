#!/usr/bin/env bash
# Idle CPU on the start menu and on the add-on list, with the ads as shipped, `--ads off` and
# `--ads none`, headless, against a plain SDL2 loop that waits for events (bench/idle_probe.cpp,
# built here on its own). Each run starts the app with a script that parks it on the page
# (tests/e2e/scripts/idle_*.txt; the script then asks for no frames), waits WARM seconds, then
# reads over SPAN seconds the CPU time of the process and the wake-ups of its main thread (the
# frame loop's: voluntary context switches) from /proc. All runs of a round go at once; medians
# and ranges of RUNS rounds. With WINDOW=1 the same in a window on an Xvfb server (Debian
# package xvfb).
#   bench/idle_cpu.sh [BUILD_DIR]   RUNS=3 WARM=30 SPAN=20 WINDOW=0
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
app=$build/addon-installer
runs=${RUNS:-3}
warm=${WARM:-30}
span=${SPAN:-20}
window=${WINDOW:-0}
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
scripts=$root/tests/e2e/scripts
cat "$scripts/idle_start_menu.txt" >"$work/start-menu-on.txt"
cat "$scripts/idle_start_menu.txt" "$scripts/idle_list.txt" >"$work/list-on.txt"
# Without ad networks no app-open ad comes on the way.
printf 'waitfor 40 Canvas/Pages/StartMenu/Safe/Menu/Addons visible\nwait 1\n' >"$work/start-menu-off.txt"
printf 'tap Canvas/Pages/StartMenu/Safe/Menu/Addons\nwaitfor 20 Canvas/Pages/Addons visible\nwait 2\n' |
    cat "$work/start-menu-off.txt" - >"$work/list-off.txt"
cp "$work/start-menu-off.txt" "$work/start-menu-none.txt"
cp "$work/list-off.txt" "$work/list-none.txt"

ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
measure() {  # name, command...: "% of a core, wake-ups a second" over the span
    local name=$1
    shift
    local log=$work/$name.$RANDOM$RANDOM.log
    "$@" >"$log" 2>&1 &
    local pid=$!
    sleep "$warm"
    local a b wa wb
    a=$(cpu "$pid")
    wa=$(wakes "$pid")
    sleep "$span"
    b=$(cpu "$pid")
    wb=$(wakes "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if grep -q "script failed" "$log"; then
        echo "$name: the script failed" >&2
        return
    fi
    awk -v a="$a" -v b="$b" -v wa="$wa" -v wb="$wb" -v s="$span" \
        'BEGIN {printf "%.3f %.1f\n", (b - a) / s * 100, (wb - wa) / s}' >>"$work/$name"
}
# The round's runs, not the X server, which is a child of this script too.
wait_runs() {
    local p
    for p in $(jobs -p); do
        [[ $p == "$xvfb_pid" ]] || wait "$p" || true
    done
}
summary() {  # name, column: median (min - max)
    sort -n -k"$2" "$work/$1" | awk -v c="$2" '{v[NR] = $c} END {
        printf "%s (%s - %s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

total=$((warm + span + 10))
export SDL_AUDIODRIVER=dummy
names=()
round() {  # suffix, extra app args...
    local suffix=$1
    shift
    local page ads
    for page in start-menu list; do
        for ads in on off none; do
            mkdir -p "$work/data-$page-$ads-$suffix-$i"
            measure "$page-$ads-$suffix" "$app" "$@" --ads "$ads" --locale en --seconds "$total" \
                --data-dir "$work/data-$page-$ads-$suffix-$i" --script "$work/$page-$ads.txt" \
                --screenshot-dir "$work/shots" &
        done
    done
}
for ((i = 0; i < runs; i++)); do
    round headless --headless
    SDL_VIDEODRIVER=dummy measure probe-headless "$work/probe" "$total" &
    wait_runs
done
names+=(probe-headless)
for page in start-menu list; do for ads in on off none; do names+=("$page-$ads-headless"); done; done

if [[ $window == 1 ]]; then
    Xvfb :97 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    export DISPLAY=:97
    for ((i = 0; i < runs; i++)); do
        round window --window 540x960
        measure probe-window "$work/probe" "$total" &
        wait_runs
    done
    names+=(probe-window)
    for page in start-menu list; do for ads in on off none; do names+=("$page-$ads-window"); done; done
fi

echo "idle over ${span} s after ${warm} s; median (min - max) of $runs rounds"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
printf '%-24s %-28s %s\n' run "% of one core" "main-thread wake-ups a second"
for name in "${names[@]}"; do
    [[ -s $work/$name ]] || { printf '%-24s no result\n' "$name"; continue; }
    printf '%-24s %-28s %s\n' "$name" "$(summary "$name" 1)" "$(summary "$name" 2)"
done
