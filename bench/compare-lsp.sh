#!/usr/bin/env bash
# The products beside LSP's plug-ins, side by side through the project's host (Release -O2, as
# scripts/test-all.sh builds): quadrell_ms and para-equalizer-x16-ms (BM_QuadrellVersusLSP), brenmoor_st
# and compressor-stereo, lumbrae_st and spectrum-analyzer-x2, brenmoor_st's memory and creation time
# (bench/products/DynamicsAnalyzerPeersBench.cpp). Installs Debian's lsp-plugins-vst when it is missing;
# CI never runs this script. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -e /usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so ] ||
  [ ! -e /usr/lib/vst/lsp-plugins/compressor-stereo.so ] ||
  [ ! -e /usr/lib/vst/lsp-plugins/spectrum-analyzer-x2.so ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y lsp-plugins-vst
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-$(nproc)}" --target benchmarks
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build/release/bench/benchmarks --benchmark_filter="${FILTER:-BM_QuadrellVersusLSP|BM_BiquadCascadeKernel|StVersusLSP|Creation}" \
  --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true \
  --benchmark_counters_tabular=true "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
