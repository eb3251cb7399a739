#!/usr/bin/env bash
# Runs every THREADED test program (ctest label "threaded") of a built tree
# RUNS times in a row, pinned to two cores while one busy process per core
# competes for them: a test that counts on the scheduler to overlap its
# threads fails here sooner or later. Not part of CI.
#   bash scripts/repeat-threaded.sh BUILD_DIR [RUNS] [CORES] [CTEST OPTIONS...]
#     RUNS 20 when not given; CORES as taskset takes them (0,1 when not given);
#     further options go to ctest (-R/-E pick programs; GTEST_FILTER in the
#     environment picks cases).
# Under ThreadSanitizer give the options CI gives, e.g.
#   TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 bash scripts/repeat-threaded.sh build/thread
set -euo pipefail
build=${1:?usage: repeat-threaded.sh BUILD_DIR [RUNS] [CORES] [CTEST OPTIONS...]}
runs=${2:-20}
cores=${3:-0,1}

load=()
stop_load() {
  if [ ${#load[@]} -gt 0 ]; then
    kill "${load[@]}" 2>/dev/null || true
    wait "${load[@]}" 2>/dev/null || true
  fi
}
trap stop_load EXIT
IFS=, read -ra core_list <<<"$cores"
for core in "${core_list[@]}"; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  load+=($!)
done

echo "repeat-threaded: $build, $runs runs, cores $cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# One ctest test is one shard of a program; --repeat runs each of them again
# until it fails, at most RUNS times, and ctest names the failing one.
taskset -c "$cores" ctest --test-dir "$build" -L '^threaded$' --no-tests=error --output-on-failure \
  -j"${#core_list[@]}" --repeat until-fail:"$runs" "${@:4}"
