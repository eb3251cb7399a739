#!/usr/bin/env bash
# Sets up, builds and runs every test: the release configuration, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# multi-threaded parts under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

# The tree is formatted as .clang-format says.
bash scripts/check-format.sh

# Optimised without debug information: it keeps a clean build short.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

# Unoptimised: sanitizers compile much faster so, and the tests stay short.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=None -DSANITIZE=ON -DWERROR=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The code that runs on several threads.
threaded=(core_tests platform_tests platform_x11_tests plugin_tests plugin_vst_tests gui_window_tests lang_tests lang_model_tests)
cmake -S . -B build/thread -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DSANITIZE_THREAD=ON -DWERROR=ON \
  -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/thread -j"$jobs" --target "${threaded[@]}"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/thread --output-on-failure -j"$jobs" -L "^($(IFS='|'; echo "${threaded[*]}"))\$"
