#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The long soak of the bus: the soak test of CTest (tests/bus/busSoakTest.cpp) for 10 minutes
# instead of 20 s: eight processors on znsim with 10% lost, 5% late, 5% garbled replies, stray
# bytes and a cable pull halfway, random edits (gains, mutes, names, dynamics values) through an
# in-process host. It prints the memory
# of the host and of znsim every minute and fails when a device ends with other values than the
# host shows or memory grows.
# Crossover edits go in between: typed frequencies, the filters' on buttons, the crossover switch.
#
#   bench/bus_soak.sh [BUILD_DIR] [SECONDS] [SEED]      (defaults: build, 600, 12)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-600}
seed=${3:-12}
test_binary="$build/tests/bus_soak_tests"
if [[ ! -x "$test_binary" ]]; then
  echo "bus_soak.sh: $test_binary not built (ninja -C $build bus_soak_tests)" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen VEXA_SOAK_SECONDS="$seconds" VEXA_SOAK_SEED="$seed"
exec "$test_binary" --gtest_filter='BusSoak.*'
