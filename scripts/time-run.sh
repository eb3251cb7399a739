#!/usr/bin/env bash
# Times the whole run (.ci/run) phase by phase as CI sees it: a fresh clone of
# the committed tree, pinned to two cores, with the load average before and
# after (other work on the machine shows there). The full log stays in
# /tmp/time-run.log; the phase lines are printed as they come.
#   bash scripts/time-run.sh [CORES]    CORES as taskset takes them (0,1 when not given)
set -euo pipefail
cores=${1:-0,1}
repo=$(cd "$(dirname "$0")/.." && pwd)
clone=$(mktemp -d /tmp/time-run.XXXXXX)
log=/tmp/time-run.log
trap 'rm -rf "$clone"' EXIT

git clone -q "$repo" "$clone"
echo "time-run: $(git -C "$clone" log -1 --format='%h %s')"
echo "time-run: cores $cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
set +e
(cd "$clone" && taskset -c "$cores" bash .ci/run) 2>&1 | tee "$log" | grep --line-buffered '^==> .*: [0-9]'
status=${PIPESTATUS[0]}
set -e
sed -n '/^==> phase times/,$p' "$log"
echo "time-run: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
if [ "$status" -ne 0 ]; then
  echo "time-run: the run failed (exit $status), see $log"
fi
exit "$status"
