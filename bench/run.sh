#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmarks (Release), runs every benchmark of bench/ and the measured runs of the
# whole program (start-up and peak memory of vexa against a bare Qt main window), and writes
# docs/performance.md with every figure against its goal and the machine it ran on. Each
# figure is the median of several runs. Not part of CI: a whole run takes 15 to 30 minutes.
#
#   bench/run.sh [--build DIR] [--flags "CXXFLAGS"] [--repetitions N] [--quick] [--no-build]
#                [--only benchmarks|program] [--page FILE]
#
#   --build DIR        build folder (default build-bench)
#   --flags F          optimisation flags of the Release build (default -O2)
#   --repetitions N    runs of each benchmark, median reported (default 5)
#   --quick            3 runs, fewer start-ups, and without the 5-minute firmware update
#   --no-build         measure what DIR holds
#   --only PART        measure only the benchmarks or only the program; the other part's
#                      figures of the last run stay
#   --page FILE        the page written (default docs/performance.md)
#
# Needs: the packages of scripts/setup.sh, Xvfb and xdotool (installed here when missing and
# run as root), python3.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
flags=-O2
repetitions=5
startup_runs=15
memory_runs=3
skip_long=
do_build=1
only=
page=docs/performance.md
while [[ $# -gt 0 ]]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --flags) flags=$2; shift 2 ;;
        --repetitions) repetitions=$2; shift 2 ;;
        --quick) repetitions=3; startup_runs=7; memory_runs=1; skip_long=--skip-long; shift ;;
        --no-build) do_build=; shift ;;
        --only) only=$2; shift 2 ;;
        --page) page=$2; shift 2 ;;
        -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        if [[ $(id -u) -eq 0 ]]; then
            apt-get install -y xvfb xdotool >/dev/null
        else
            echo "run.sh: $tool is missing (apt-get install xvfb xdotool)" >&2
            exit 2
        fi
    fi
done

if [[ -n $do_build ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
        -DVEXA_BENCHMARKS=ON "${launcher[@]}" >/dev/null
    cmake --build "$build" --target benchmarks -j "$(nproc)"
fi

results=$build/bench/results
mkdir -p "$results"
python3 bench/measure.py --build "$build" --results "$results" --repetitions "$repetitions" \
    --startup-runs "$startup_runs" --memory-runs "$memory_runs" $skip_long ${only:+--only "$only"}
python3 bench/performancePage.py --results "$results/results.json" --page "$page"
echo "run.sh: $page written (figures in $results/results.json)"
