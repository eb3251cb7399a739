#!/usr/bin/env bash
# Sets up, builds and runs the main job: a sound file through quadrell_ms,
# the mid/side parametric equalizer.
#   bash scripts/demo.sh [IN.wav [OUT.wav]]
# Without IN, a generated stereo test signal is processed. The result goes to
# OUT (default out/processed.wav) and the plug-in's output values (peak,
# compression, clip) are printed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 >/dev/null
cmake --build build/release -j"$(nproc)" --target vsthost quadrell_ms >/dev/null

host=build/release/tools/vsthost
plugin=build/release/deliverables/quadrell_ms.so
mkdir -p out
in=${1:-}
out=${2:-out/processed.wav}
if [ -z "$in" ]; then
  in=out/test-signal.wav
  "$host" tone "$in" --seconds 2
fi
# Parameter values are normalised to 0..1 over each parameter's range:
# band 1 of the mid channel at 1 kHz (20..20000 Hz) +6 dB (-40..40 dB),
# a low shelf on the side channel at +3 dB, and the limiter on.
"$host" process "$plugin" "$in" "$out" \
  --param "Band 1 Active (M)=1" --param "Freq 1 (M)=0.049049" --param "Gain 1 (M)=0.575" \
  --param "Low Active (S)=1" --param "Low Gain (S)=0.5375" \
  --param "Limiter=1" \
  --print-outputs
