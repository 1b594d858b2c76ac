#!/usr/bin/env bash
# Where the packaged files come from, whole process, two builds side by side: `--check-assets`
# and the start to the start menu (then quit, headless, --ads off), from the asset folder with
# an older build and this one, and from the package the packaging check builds with this one.
# The three alternate, RUNS runs each; medians and spread in ms (wall, then user + system),
# and the ratios of the wall times taken run by run.
#   bench/asset_source.sh OLD_BINARY [NEW_BINARY]   (NEW_BINARY: build/default/addon-installer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=${1:?usage: bench/asset_source.sh OLD_BINARY [NEW_BINARY]}
new=${2:-$root/build/default/addon-installer}
runs=${RUNS:-21}
for b in "$old" "$new"; do [[ -x $b ]] || { echo "no $b" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/android/check-apk" "$work/package" "$root" >/dev/null
package=$work/package/app.apk
printf 'waitfor 20 Canvas/Pages/StartMenu visible\nquit\n' >"$work/menu.txt"

now() { date +%s%N; }
run() {  # label, case, binary, asset arguments...
    local label=$1 case=$2 binary=$3 data=$work/data-$RANDOM$RANDOM t0 t1
    shift 3
    local what=(--check-assets)
    [[ $case == start ]] && what=(--headless --locale en --ads off --seconds 30
        --data-dir "$data" --script "$work/menu.txt")
    t0=$(now)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -f '%U %S' -o "$work/cpu" \
        "$binary" "$@" "${what[@]}" >/dev/null 2>&1 || echo "$label $case: exit $?" >&2
    t1=$(now)
    rm -rf "$data"
    echo $(((t1 - t0) / 1000000)) >>"$work/$label-$case.times"
    awk '{printf "%d\n", ($1 + $2) * 1000}' "$work/cpu" >>"$work/$label-$case.cpu"
}
stats() {  # file -> "median (min - max)"
    sort -n "$1" | awk '{v[NR] = $1} END {printf "%d (%d - %d)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
ratio() {  # new file, old file -> median of the pairwise ratios
    paste "$1" "$2" | awk '{print $1 / $2}' | sort -g |
        awk '{v[NR] = $1} END {printf "%.3f (%.3f - %.3f)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

for c in check start; do
    for ((i = 0; i < runs; i++)); do
        run old "$c" "$old" --assets "$root/assets"
        run folder "$c" "$new" --assets "$root/assets"
        run package "$c" "$new" --assets "$work/no-assets" --assets-package "$package"
    done
    printf '%-6s folder before %s ms, folder after %s ms, package %s ms\n' "$c" \
        "$(stats "$work/old-$c.times")" "$(stats "$work/folder-$c.times")" \
        "$(stats "$work/package-$c.times")"
    printf '%-6s after/before %s, package/folder %s\n' "$c" \
        "$(ratio "$work/folder-$c.times" "$work/old-$c.times")" \
        "$(ratio "$work/package-$c.times" "$work/folder-$c.times")"
    printf '%-6s cpu: before %s ms, after %s ms, package %s ms\n' "$c" \
        "$(stats "$work/old-$c.cpu")" "$(stats "$work/folder-$c.cpu")" \
        "$(stats "$work/package-$c.cpu")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
