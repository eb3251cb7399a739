#!/usr/bin/env bash
# Sets up, builds and runs every test: the release configuration, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# programs that start threads under ThreadSanitizer. Each phase prints its
# wall time, and the run ends with all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh

phase "set-up" bash scripts/setup.sh
jobs=$(nproc)

# Ninja starts a process per compilation and link and none to keep its
# books, where Make's generated files start several per target.
export CMAKE_GENERATOR=Ninja

# A compiler cache outside the clone (ccache's own folder, keyed on the
# compiler, its options and every file a compilation reads, so a missing
# package still fails the build) lets a run skip what an earlier run compiled
# alike. The paths are taken relative to the clone, so any clone shares it;
# CCACHE_DISABLE=1 runs without it.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  # The precompiled header is a file the cache hashes too; a fresh clone's
  # sources are all new, which must not send every compilation round the
  # preprocessor.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The tree is formatted as .clang-format says.
phase "format check" bash scripts/check-format.sh

# A test program runs its cases in a few processes (shards), one ctest test
# each; a failing one prints its output, which names the failing cases.
run_tests() {
  ctest --test-dir "$1" --output-on-failure --no-tests=error -j"$jobs" "${@:2}"
}

# Optimised without debug information: it keeps a clean build short. Also
# builds the benchmarks, so that they never rot. Its tests include the include
# boundary checks.
phase "release: configure" \
  cmake -S . -B build/release "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DWERROR=ON >/dev/null
phase "release: build" cmake --build build/release -j"$jobs"
phase "release: tests" run_tests build/release

# The sanitizer builds link the release build's cascade kernels, the longest
# compilations of the tree, instead of compiling them twice more
# (plugin/dsp/filters/CMakeLists.txt says why that is sound).
kernels=(-DKERNEL_OBJECTS_FROM="$PWD/build/release")

# Unoptimised, as unity builds: sanitizers compile much faster so. The signal
# processing (project_optimize) is optimised all the same, or its tests run for
# minutes. Only the test programs and what their tests load are built.
phase "sanitize: configure" \
  cmake -S . -B build/sanitize "${launcher[@]}" "${kernels[@]}" -DCMAKE_BUILD_TYPE=None -DSANITIZE=ON -DWERROR=ON \
  -DBUILD_BENCHMARKS=OFF >/dev/null
phase "sanitize: build" cmake --build build/sanitize -j"$jobs" --target test_programs
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/testing/lsan-suppressions.txt" \
  phase "sanitize: tests" run_tests build/sanitize

# The test programs whose build file marks them THREADED (ctest label "threaded"),
# at -O1 but for the test programs' own code (cmake/ProjectHelpers.cmake).
phase "thread: configure" \
  cmake -S . -B build/thread "${launcher[@]}" "${kernels[@]}" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DSANITIZE_THREAD=ON -DWERROR=ON \
  -DBUILD_BENCHMARKS=OFF >/dev/null
phase "thread: build" cmake --build build/thread -j"$jobs" --target threaded_test_programs
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  phase "thread: tests" run_tests build/thread -L '^threaded$'
