#!/usr/bin/env bash
# quadrell_ms's editor beside LSP para-equalizer-x16-ms's in the project's X11 host, A-B-B-A, each for 10 s
# (EDITOR_BENCH_SECONDS) with sound playing and the host's 40 ms idle, on the bench's own Xvfb (Release -O2,
# as scripts/test-all.sh builds): the time from effEditOpen to the first complete frame and the editor's CPU
# per second, then the ratios ours / LSP (goals: at most 0.5 each). Installs the peers when they are missing
# (bench/install-peers.sh); CI never runs this script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash bench/install-peers.sh
peer=/usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-$(nproc)}" --target x11_editor_bench
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
EDITOR_BENCH_PEER="$peer" build/release/platform/x11/x11_editor_bench --gtest_filter='*OursVersusPeer*' "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
