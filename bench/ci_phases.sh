#!/usr/bin/env bash
# Times each phase of .ci/run in a source tree without the compiler cache: user, system and
# wall seconds of the asan build and tests, the default build and tests, the fuzz build and
# the fuzz runs, with the load average at each start. One line a phase, into $OUT.
#   bench/ci_phases.sh SRC OUT   (SRC: a fresh clone; JOBS=N sets build and ctest jobs)
set -euo pipefail
src=$(cd "$1" && pwd)
out=$(realpath -m "$2")
cd "$src"
export CCACHE_DISABLE=1
jobs=()
if [[ -n "${JOBS:-}" ]]; then
  export CMAKE_BUILD_PARALLEL_LEVEL=$JOBS
  jobs=(-j "$JOBS")
fi
: >"$out"
phase() {
  local name=$1
  shift
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  /usr/bin/time -f "$name user %U sys %S wall %e load-at-start $load" -a -o "$out" "$@" ||
    echo "$name FAILED" >>"$out"
}
scripts/install-deps
phase lint scripts/lint
phase asan-build bash -c 'cmake --preset asan >/dev/null && cmake --build --preset asan'
phase asan-tests ctest --preset asan "${jobs[@]}" --output-junit asan-junit.xml
phase default-build bash -c 'cmake --preset default >/dev/null && cmake --build --preset default'
phase default-tests ctest --preset default "${jobs[@]}" --output-junit default-junit.xml
phase fuzz-build bash -c 'launcher=(); if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi; cmake --preset fuzz "${launcher[@]}" >/dev/null && cmake --build --preset fuzz'
phase fuzz-runs scripts/fuzz
cat "$out"
