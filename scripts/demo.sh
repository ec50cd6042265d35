#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds vexa and starts it on a simulated bus: znsim with a few processors on a
# pseudo-terminal, and vexa connected to it through the rs485 module. Without a display it
# runs under Xvfb. Arguments go to vexa.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same configuration as scripts/test.sh, so the two share one build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1"
cmake --build build -j "$(nproc)"

run=$(mktemp -d "${TMPDIR:-/tmp}/vexa-demo.XXXXXX")
bus="$run/bus"
control="$run/control"
# IDs 1 to 3 are found by the start-up scan, 20 and 33 by a scan of 16 to 64 (Ctrl+F);
# device 3 runs hot and device 33 has a shorted output, to show the warning states.
build/dist/znsim --pty "$bus" --devices 1-3,20 --device 33:1030:2.4.0 --control "$control" \
  --no-stdin --baud 115200 >"$run/znsim.out" 2>"$run/znsim.err" &
sim=$!
cleanup() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "$bus" ] && [ -S "$control" ] && break; sleep 0.1; done
[ -e "$bus" ] || { echo "znsim did not start:" >&2; cat "$run/znsim.err" >&2; exit 1; }
for command in "set 3 ch1.temp 95" "set 33 ch2.short 1" "set 1 name Main Left" "set 2 name Main Right"; do
  printf '%s\n' "$command" | socat - "UNIX-CONNECT:$control" >/dev/null
done
echo "Simulated bus on $(cat "$run/znsim.out"); control it with:"
echo "  socat - UNIX-CONNECT:$control    (type help)"

export VEXA_RS485_PORT="$bus"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" build/dist/vexa "$@"
else
  build/dist/vexa "$@"
fi
