#!/usr/bin/env bash
# Whole-process time from start to the start menu (then quit), headless, for two builds side by
# side: each run starts the app on a fresh data folder with a script that waits for the start
# menu (the no-connection page for "offline") and quits; the two builds alternate, RUNS runs
# each per case; medians and spread in ms.
#   bench/start_to_menu.sh OLD_BINARY [NEW_BINARY]   (NEW_BINARY: build/default/addon-installer)
# Cases: --ads off; --ads none; every app-open load answered with no fill; the network lost
# before the bar starts; and the default ads (an app-open ad can come: the long bar in both,
# the test ad continued at once).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=${1:?usage: bench/start_to_menu.sh OLD_BINARY [NEW_BINARY]}
new=${2:-$root/build/default/addon-installer}
runs=${RUNS:-15}
cases=${CASES:-"off none nofill offline fill"}
for b in "$old" "$new"; do [[ -x $b ]] || { echo "no $b" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'waitfor 20 Canvas/Pages/StartMenu visible\nquit\n' >"$work/menu.txt"
printf 'frames 2\noffline on\nwaitfor 20 Canvas/Pages/NoConnection visible\nquit\n' \
    >"$work/offline.txt"
# With ads, the app-open test ad comes 5 s into the bar and waits for its continue button.
printf '%s\n' 'waitfor 20 AdScreen/TestAd/Panel/Continue visible' \
    'tap AdScreen/TestAd/Panel/Continue' 'waitfor 20 Canvas/Pages/StartMenu visible' quit \
    >"$work/ad.txt"
nofill=$root/tests/e2e/scripts/ads_banner_only_scenario.json

args() {  # case -> the app's arguments beyond the common ones
    case $1 in
        off) echo "--ads off --script $work/menu.txt" ;;
        none) echo "--ads none --script $work/menu.txt" ;;
        nofill) echo "--ad-scenario $nofill --script $work/menu.txt" ;;
        offline) echo "--script $work/offline.txt" ;;
        fill) echo "--script $work/ad.txt" ;;
    esac
}

now() { date +%s%N; }
run() {  # label, binary, case
    local data=$work/data-$RANDOM$RANDOM t0 t1
    t0=$(now)
    # shellcheck disable=SC2046
    "$2" --headless --locale en --seconds 30 --data-dir "$data" $(args "$3") >/dev/null 2>&1 ||
        echo "$1 $3: exit $?" >&2
    t1=$(now)
    rm -rf "$data"
    echo $(((t1 - t0) / 1000000)) >>"$work/$1-$3.times"
}
stats() {  # file -> "median (min - max)"
    sort -n "$1" | awk '{v[NR] = $1} END {printf "%d (%d - %d)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

for c in $cases; do
    for ((i = 0; i < runs; i++)); do
        run old "$old" "$c"
        run new "$new" "$c"
    done
    printf '%-8s old %s ms, new %s ms\n' "$c" "$(stats "$work/old-$c.times")" \
        "$(stats "$work/new-$c.times")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
