#!/usr/bin/env bash
# Where each product's processing time goes beside its peer, from the peer benchmarks of
# bench/compare-peers.sh (Release -O2):
#   perf       (the default) samples a run with `perf record` on one idle core and lists the product's
#              own functions by their share of the product's samples;
#   callgrind  counts instructions (repeatable whatever the load) inside the host's processing calls
#              only, two seconds of audio a turn, and prints the product's and the peer's instructions per
#              stereo frame, then the product's functions.
# Usage: bash bench/profile-products.sh [perf|callgrind] [PRODUCT...] (products: quadrell_ms quadrell_st
# brenmoor_st lumbrae_st ternvale_st; all by default). Blocks: BLOCKS (default "64 512"). Output in
# build/profiles/. Needs linux-perf or valgrind; bench/compare-peers.sh installs the peers.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=perf
if [ "${1:-}" = perf ] || [ "${1:-}" = callgrind ]; then
  mode=$1
  shift
fi
products=("$@")
[ ${#products[@]} -gt 0 ] || products=(quadrell_ms quadrell_st brenmoor_st lumbrae_st ternvale_st)

declare -A filters=(
  [quadrell_ms]='QuadrellMsVersusLSP/block:BLOCK/independent:1'
  [quadrell_st]='QuadrellStVersusLSP/block:BLOCK/'
  [brenmoor_st]='BrenmoorStVersusLSP/block:BLOCK/'
  [lumbrae_st]='LumbraeStVersusLSP/block:BLOCK/'
  [ternvale_st]='TernvaleStVersusThreeBandEQ/block:BLOCK/'
)
# A stereo frame's share of a turn's instructions: every turn plays the same audio.
frames_per_turn=$((2 * 48000))

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"${JOBS:-4}" --target benchmarks >/dev/null
mkdir -p build/profiles
core=$(bash bench/idle-core.sh)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); core $core"
for product in "${products[@]}"; do
  [ -n "${filters[$product]:-}" ] || { echo "unknown product: $product" >&2; exit 2; }
  for block in ${BLOCKS:-64 512}; do
    filter=${filters[$product]//BLOCK/$block}
    out=build/profiles/$product-$block
    echo "== $product, block $block ($mode)"
    if [ "$mode" = perf ]; then
      PEERS_TURN_SECONDS=${PEERS_TURN_SECONDS:-20} perf record -q -F 4000 -o "$out.perf" \
        taskset -c "$core" build/release/bench/benchmarks --benchmark_filter="$filter" >/dev/null 2>&1
      perf report -i "$out.perf" --dsos "$product.so" --percentage relative --sort sym --stdio \
        --percent-limit 1 2>/dev/null | grep '%' | head -25
    else
      PEERS_TURN_SECONDS=2 taskset -c "$core" valgrind --tool=callgrind --callgrind-out-file="$out.callgrind" \
        --toggle-collect='CPluginHost::ProcessBlock*' build/release/bench/benchmarks --benchmark_filter="$filter" >/dev/null 2>&1
      # Warm-up and five pairs: eleven turns each.
      callgrind_annotate --inclusive=no --threshold=100 "$out.callgrind" 2>/dev/null |
        awk -v frames=$((11 * frames_per_turn)) -v ours="$product.so" '
          /^ *[0-9,]+ .*\[/ {
            n = $1; gsub(",", "", n)
            if (index($0, "/" ours "]") > 0) { own += n; if (shown < 15) { lines[++shown] = $0 } }
            else if (index($0, "lsp-plugins") > 0 || index($0, "-vst.so]") > 0) { peer += n }
            else { other += n }
          }
          END {
            printf "instructions per stereo frame: ours %.1f, peer %.1f (libraries of both: %.1f)\n",
              own / frames, peer / frames, other / frames
            for (i = 1; i <= shown; ++i) print lines[i]
          }'
    fi
  done
done
