#!/usr/bin/env bash
# What an idle quadrell_ms costs beside its peers, in one process on the bench's own Xvfb (Release -O2, as
# scripts/test-all.sh builds), turn by turn (ours, peer, peer, ours), each for 10 s (IDLE_BENCH_SECONDS)
# after 2 s of settling, with the host playing blocks of 256 at 48 kHz in real time: the whole process's CPU
# without an editor (silence) and with the editor open and idled every 40 ms (silence) against DPF 3BandEQ,
# and with the editor open and a sine moving the meters against LSP para-equalizer-x16-ms.
#
# Then the editors while a moving signal plays (bench/gui/EditorWithSoundBench.cpp), on an Xvfb of this
# script's own, turn by turn for 10 s each (EDITOR_SOUND_SECONDS): lumbrae_st's against LSP's
# spectrum-analyzer-x2 (goal: at most 0.8) and the meters' (ostrel_mono, ostrel_st, vimbrel_ms) against LSP's
# phase detector (goal: at most 0.4), as shares of a core, with how often the plug-ins' own threads wake.
# IDLE_BENCH_PARTS=idle or =sound runs one part alone; arguments go to the sound part's benchmark program
# (e.g. --benchmark_filter=Lumbrae). BENCH_CPUS (a taskset list, e.g. 3-4) pins the sound part's Xvfb and
# program to those cores, away from whatever else the machine runs. Installs Debian's lsp-plugins-vst and
# dpf-plugins-vst when they are missing; CI never runs this script.
set -euo pipefail
cd "$(dirname "$0")/.."
parts=${IDLE_BENCH_PARTS:-idle,sound}
pin=()
if [[ -n ${BENCH_CPUS:-} ]]; then
  pin=(taskset -c "$BENCH_CPUS")
fi

bash bench/install-peers.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ $parts == *idle* ]]; then
  cmake --build build/release -j"${JOBS:-$(nproc)}" --target x11_editor_bench
  build/release/platform/x11/x11_editor_bench --gtest_filter='*IdleCost*'
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
if [[ $parts == *sound* ]]; then
  cmake --build build/release -j"${JOBS:-$(nproc)}" --target benchmarks
  displays=$(mktemp)
  "${pin[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displays" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -f "$displays"' EXIT
  for _ in $(seq 100); do
    [ -s "$displays" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$displays")" "${pin[@]}" build/release/bench/benchmarks --benchmark_filter='EditorWithSound' "$@"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
