#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then the sanitizer build of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Optimised lightly and without debug information: the tests do not need more, and CI time counts.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVEXA_SANITIZE=ON -DVEXA_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/sanitizer/lsan.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
# The fuzz targets (clang, libFuzzer): every corpus replayed, then each target fuzzed briefly.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVEXA_FUZZ=ON \
  -DVEXA_TESTS=OFF -DVEXA_BENCHMARKS=OFF -DVEXA_MANUAL=OFF
cmake --build build-fuzz -j "$jobs" --target vexa_fuzzers
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -R '_corpus$'
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -R '_fuzz$'
