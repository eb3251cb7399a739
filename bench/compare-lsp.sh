#!/usr/bin/env bash
# quadrell_ms against LSP's para-equalizer-x16-ms, side by side through the
# project's host (Release -O2, as scripts/test-all.sh builds). Installs
# Debian's lsp-plugins-vst when it is missing; CI never runs this script.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -e /usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y lsp-plugins-vst
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"$(nproc)" --target benchmarks
build/release/bench/benchmarks --benchmark_filter='BM_QuadrellVersusLSP|BM_BiquadCascadeKernel' \
  --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true "$@"
