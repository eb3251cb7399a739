#!/usr/bin/env bash
# Sets up, builds and runs the main job: a sound file through a plug-in.
#   bash scripts/demo.sh [IN.wav [OUT.wav]]
# Without IN, a generated stereo test signal is processed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target vsthost vst_test_effect >/dev/null

host=build/release/tools/vsthost
plugin=build/release/plugin/vst/vst_test_effect.so
mkdir -p out
in=${1:-}
out=${2:-out/processed.wav}
if [ -z "$in" ]; then
  in=out/test-signal.wav
  "$host" tone "$in" --seconds 2
fi
"$host" info "$plugin"
"$host" process "$plugin" "$in" "$out" --param Gain=0.25 --print-outputs
