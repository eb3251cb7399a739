#!/usr/bin/env bash
# Prints the number of the processor core that was idlest over the next second (from /proc/stat), for
# pinning a measurement with taskset; CORE in the environment takes its place.
set -euo pipefail
if [ -n "${CORE:-}" ]; then
  echo "$CORE"
  exit 0
fi
read_idle() { awk '/^cpu[0-9]/ { print substr($1, 4), $5 + $6 }' /proc/stat; }
before=$(read_idle)
sleep 1
after=$(read_idle)
# The largest growth of idle (plus I/O wait) time wins; ties go to the highest-numbered core.
paste -d" " <(echo "$before") <(echo "$after") | awk '{ d = $4 - $2; if (d >= best) { best = d; core = $1 } } END { print core }'
