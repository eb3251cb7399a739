#!/usr/bin/env bash
# Every product beside its peer in one process, Release -O2 as scripts/test-all.sh builds: the
# equalizers (bench/products/EqualizerPeersBench.cpp), brenmoor_st and lumbrae_st, and brenmoor_st's memory
# and creation time (bench/products/DynamicsAnalyzerPeersBench.cpp), at blocks of 16, 32, 64, 512 and 2048
# frames and 48 kHz. Each comparison takes turns of 120 seconds of audio (PEERS_TURN_SECONDS sets another
# length), ours and the peer alternating (ours, peer, peer, ours), five pairs of them, and reports the
# medians: process CPU time of the processing calls only. The whole run is pinned to the core that was
# idlest over a second before it starts (CORE=n pins it to core n); the load average is printed before and
# after. DSP_MAX_VECTOR_BITS=256 runs our kernels as on a processor without AVX-512 (128: without AVX2);
# the run names the vector width it ran with. The summary at the end gives each product's ratio at each
# block and its figure, the worst of them, beside its goal.
# Installs Debian's lsp-plugins-vst and dpf-plugins-vst when they are missing; CI never runs this script.
# Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash bench/install-peers.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-4}" --target benchmarks
core=$(bash bench/idle-core.sh)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); pinned to core $core"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# The context (with the vector width) goes to the error stream: kept for the summary too.
taskset -c "$core" build/release/bench/benchmarks \
  --benchmark_filter='VersusThreeBandEQ|StVersusLSP|MsVersusLSP|VersusMultiplyAddLimit|Creation' \
  --benchmark_counters_tabular=true "$@" 2>&1 | tee "$output"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# The summary: ratio = ours / peer at each block, the product's figure the worst of them.
awk '
  function keep(product, goal) {
    if (!(product in goals)) { order[++count] = product; goals[product] = goal }
    block = $1; sub(/.*block:/, "", block); sub(/\/.*/, "", block)
    ratios[product, block] = $NF
    if (!((product) in worst) || $NF + 0 > worst[product] + 0) { worst[product] = $NF }
  }
  /^vector width:/ { width = $0 }
  /^BM_QuadrellMsVersusLSP\/.*independent:1/ { keep("quadrell_ms", 0.30) }
  /^BM_QuadrellMsVersusLSP\/.*independent:0/ { keep("quadrell_ms, same signal on both", "") }
  /^BM_QuadrellStVersusLSP\// { keep("quadrell_st", 0.25) }
  /^BM_BrenmoorStVersusLSP\// { keep("brenmoor_st", 0.40) }
  /^BM_LumbraeStVersusLSP\// { keep("lumbrae_st", 0.50) }
  /^BM_TernvaleStVersusThreeBandEQ\// { keep("ternvale_st", 0.90) }
  END {
    split("16 32 64 512 2048", blocks, " ")
    printf "\n%s\n%-34s", width, "product"
    for (b = 1; b <= 5; ++b) { printf " %10s", "block " blocks[b] }
    printf " %8s %6s\n", "figure", "goal"
    for (i = 1; i <= count; ++i) {
      p = order[i]; g = goals[p]
      verdict = g == "" ? "" : (worst[p] + 0 <= g + 0 ? "  met" : "  over")
      printf "%-34s", p
      for (b = 1; b <= 5; ++b) {
        key = p SUBSEP blocks[b]
        if (key in ratios) { printf " %10.3f", ratios[key] } else { printf " %10s", "" }
      }
      printf " %8.3f %6s%s\n", worst[p], g, verdict
    }
  }' "$output"
