#!/usr/bin/env bash
# What an idle quadrell_ms costs beside its peers, in one process on the bench's own Xvfb (Release -O2, as
# scripts/test-all.sh builds), turn by turn (ours, peer, peer, ours), each for 10 s (IDLE_BENCH_SECONDS)
# after 2 s of settling, with the host playing blocks of 256 at 48 kHz in real time: the whole process's CPU
# without an editor (silence) and with the editor open and idled every 40 ms (silence) against DPF 3BandEQ,
# and with the editor open and a sine moving the meters against LSP para-equalizer-x16-ms. Installs
# Debian's lsp-plugins-vst and dpf-plugins-vst when they are missing; CI never runs this script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash bench/install-peers.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-$(nproc)}" --target x11_editor_bench
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build/release/platform/x11/x11_editor_bench --gtest_filter='*IdleCost*' "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
