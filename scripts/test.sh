#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds everything and runs the whole test suite, then the sanitizer build of the tests and the
# fuzz targets. Each step says how long the run has taken so far.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
step() { echo "== $* (at $(( $(date +%s) - started )) s)"; }
step "system packages"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Optimised lightly and without debug information: the tests do not need more, and CI time counts.
step "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1"
cmake --build build -j "$jobs"
step "normal tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
# The sanitizer and fuzz builds compile several sources of a target as one unit (a unity build):
# they are built from scratch in every run, where that saves much of the compiler's start-up and
# header parsing. The normal build above keeps one unit per file, so a source that compiles only
# beside another still fails there.
step "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVEXA_SANITIZE=ON -DVEXA_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON
cmake --build build-asan -j "$jobs"
step "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/sanitizer/lsan.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
# The fuzz targets (clang, libFuzzer): every corpus replayed, then each target fuzzed briefly.
step "fuzz build"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVEXA_FUZZ=ON \
  -DVEXA_TESTS=OFF -DVEXA_BENCHMARKS=OFF -DVEXA_MANUAL=OFF -DCMAKE_UNITY_BUILD=ON
cmake --build build-fuzz -j "$jobs" --target vexa_fuzzers
step "fuzz corpora and runs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -R '_corpus$'
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -R '_fuzz$'
step "done"
