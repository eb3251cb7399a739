#!/usr/bin/env bash
# The equalizers beside their peers in one process (bench/products/EqualizerPeersBench.cpp), Release -O2
# as scripts/test-all.sh builds. Installs Debian's lsp-plugins-vst and dpf-plugins-vst when they are
# missing; CI never runs this script. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
[ -e /usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so ] || missing+=(lsp-plugins-vst)
[ -e /usr/lib/vst/3BandEQ-vst.so ] || missing+=(dpf-plugins-vst)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y "${missing[@]}"
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-$(nproc)}" --target benchmarks
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build/release/bench/benchmarks --benchmark_filter='VersusThreeBandEQ|StVersusLSP|MsVersusLSP|VersusMultiplyAddLimit' \
  --benchmark_counters_tabular=true "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
