#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fuzzes one target for a number of executions or seconds, whichever ends first, at the lowest
# priority: fuzz/campaign.sh BUILD_DIR NAME RUNS SECONDS. New inputs go to BUILD_DIR/fuzz/work/NAME,
# findings to BUILD_DIR/fuzz/findings/, the log appended to BUILD_DIR/fuzz/logs/NAME.log.
set -euo pipefail
build=$1 name=$2 runs=$3 seconds=$4
source=$(cd "$(dirname "$0")" && pwd)
out=$build/fuzz
maxLen=$(sed -n "s/^vexa_add_fuzzer($name MAX_LEN \([0-9]*\).*/\1/p" "$source/CMakeLists.txt")
mkdir -p "$out/work/$name" "$out/findings" "$out/logs"
echo "== $(date -u +%FT%TZ) runs=$runs seconds=$seconds" >> "$out/logs/$name.log"
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$source/lsan.supp \
  nice -n 19 "$out/${name}_fuzzer" -max_len="$maxLen" -dict="$source/dict/$name.dict" \
  -artifact_prefix="$out/findings/$name-" -timeout=30 -runs="$runs" -max_total_time="$seconds" \
  -print_final_stats=1 "$out/work/$name" "$source/corpus/$name" 2>&1 | tee -a "$out/logs/$name.log" | grep -E "^#[0-9]+.*(pulse|DONE|NEW)|ERROR|SUMMARY|stat::" | grep -vE "NEW" || true
