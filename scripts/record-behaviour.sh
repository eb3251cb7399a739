#!/usr/bin/env bash
# Records what every deliverable of a build does as a host sees it: its description, its sound in several
# block patterns, settings and sample rates, what it tells the host, its chunks, and its editor's pictures
# and gestures (deliverables/tests/record/RecordBehaviour.cpp). A change of structure is checked by recording
# before and after it and comparing the two folders byte for byte:
#   bash scripts/record-behaviour.sh BUILD_DIR OUT_DIR [NAME...]
#   diff -r BEFORE AFTER
set -euo pipefail
build=${1:?usage: record-behaviour.sh BUILD_DIR OUT_DIR [NAME...]}
out=${2:?usage: record-behaviour.sh BUILD_DIR OUT_DIR [NAME...]}
shift 2
cmake --build "$build" --target record_behaviour deliverables_tests >/dev/null
rm -rf "$out"
"$build/deliverables/record_behaviour" "$build" "$out" "$@"
echo "record-behaviour: $(ls "$out" | wc -l) deliverables in $out"
