#!/usr/bin/env bash
# Every product beside its peer in one process, Release -O2 as scripts/test-all.sh builds: the
# equalizers (bench/products/EqualizerPeersBench.cpp), brenmoor_st and lumbrae_st, and brenmoor_st's memory
# and creation time (bench/products/DynamicsAnalyzerPeersBench.cpp), at blocks of 64 and 512. Installs
# Debian's lsp-plugins-vst and dpf-plugins-vst when they are missing; CI never runs this script. Extra
# arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash bench/install-peers.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-$(nproc)}" --target benchmarks
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build/release/bench/benchmarks --benchmark_filter='VersusThreeBandEQ|StVersusLSP|MsVersusLSP|VersusMultiplyAddLimit|Creation' \
  --benchmark_counters_tabular=true "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
