#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A whole firmware update with the real flashtool against the real znsim in its firmware-loader
# mode, over a pseudo-terminal, with znsim modelling the wire time (10 bits a byte) and its
# turnaround. flashtool has no unattended start, so it runs on a private Xvfb display and the
# start button is pressed with xdotool (keyboard focus chain). The end is the success message
# in flashtool's diagnostic log.
#
# Usage: bench/firmware_update_znsim.sh [BUILD_DIR] [RECORDS] [BAUD] [TURNAROUND_MS]
#   defaults: build-meas 2000 19200 2
# Needs: Xvfb, xdotool, python3; BUILD_DIR/dist/flashtool and BUILD_DIR/dist/znsim (or
# wherever the build puts them: the script searches BUILD_DIR).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-meas}
records=${2:-2000}
baud=${3:-19200}
turnaround=${4:-2}

find_program() { find "$build" -type f -name "$1" -perm -u+x | head -n 1; }
flashtool=$(find_program flashtool)
znsim=$(find_program znsim)
[[ -x "$flashtool" && -x "$znsim" ]] || { echo "build flashtool and znsim in $build first" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The package: a header record (identifier 0x1230, version 1.8.3) and records that write and
# read back 128 or (every fifth) 17 data bytes, with every byte value the framing stuffs.
python3 - "$work/bench.fwpak" "$records" <<'EOF'
import sys
path, count = sys.argv[1], int(sys.argv[2])
size, data_size = 133, 128
out = bytearray(size * count)
header = [0, 0, 5, 0, 0, 0x12, 0x30, 1, 8, 3]
out[0:len(header)] = bytes(header)
for i in range(1, count):
    at = i * size
    out[at:at + 5] = bytes([0x50, 0x51, 17 if i % 5 == 0 else data_size, (i >> 8) & 0xFF, i & 0xFF])
    for k in range(data_size):
        out[at + 5 + k] = ((i * 31 + k * 7) ^ (0xF0 if k % 3 == 0 else 0xFF)) & 0xFF
total = sum(out[:131]) + sum(out[size:])
stored = total % 65537
if stored > 0xFFFF:
    sys.exit("checksum remainder 65536 cannot be stored; choose another record count")
out[131], out[132] = stored >> 8, stored & 0xFF
open(path, "wb").write(out)
EOF

# znsim as the device's firmware loader (ID 1) on a pty, wire modelled at $baud.
"$znsim" --firmware-loader 1 --pty "$work/port" --baud "$baud" --turnaround "$turnaround" \
    --no-stdin --control "$work/control" --log >"$work/znsim.out" 2>"$work/znsim.log" &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/znsim.out" ]] && break; sleep 0.1; done
pty=$(sed -n 's/^pty //p' "$work/znsim.out")
[[ -n "$pty" ]] || { echo "znsim printed no pty" >&2; exit 1; }

control() {
    python3 - "$work/control" "$1" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
print(s.makefile().readline().strip())
EOF
}
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/home"
DISPLAY=$display VEXA_LOG=$work/flashtool.log HOME=$work/home XDG_CONFIG_HOME=$work/home/config \
    "$flashtool" -port "$work/bench.fwpak" "$pty" >/dev/null 2>&1 &
pids+=($!)

# The connection check (device information) has been answered.
for _ in $(seq 100); do
    [[ "$(control loader-stats | field requests)" -ge 1 ]] 2>/dev/null && break
    sleep 0.1
done
sleep 1
if [[ -s "$work/flashtool.log" ]]; then
    echo "flashtool reported: $(cat "$work/flashtool.log")" >&2
    exit 1
fi
checks=$(control loader-stats | field requests)
control reset-stats >/dev/null

# Press "start firmware update": focus runs adapter list, manual ports, device ID, status,
# package file, load file, start.
window=$(DISPLAY=$display xdotool search --sync --name "firmware update tool" | head -n 1)
DISPLAY=$display xdotool windowfocus --sync "$window"
sleep 0.3
DISPLAY=$display xdotool key --delay 50 Tab Tab Tab Tab Tab Tab
start=$(date +%s.%N)
DISPLAY=$display xdotool key space

done_text="Your firmware update has successfully finished!"
for _ in $(seq 2000000); do
    if [[ -s "$work/flashtool.log" ]]; then break; fi
    sleep 0.02
done
end=$(date +%s.%N)
sleep 0.5
log=$(cat "$work/flashtool.log")
stats=$(control stats)
loader=$(control loader-stats)

requests=$(( $(echo "$loader" | field requests) - checks ))
writes=$(echo "$loader" | field writes)
wire_ms=$(echo "$stats" | field wire_ms)
# From znsim's log: the first request byte of the update to the last reply byte it delivered.
span=$(awk -v skip="$checks" '
    $2 == ">" && replies >= skip && first == "" { first = $1 }
    $2 == "<" { ++replies; last = $1 }
    END { if (first != "") printf "%.3f", last - first; else print "?" }' "$work/znsim.log")

python3 - "$records" "$baud" "$turnaround" "$requests" "$writes" "$wire_ms" "$start" "$end" "$span" "$log" <<'EOF'
import sys
records, baud, turnaround, requests, writes, wire_ms = (float(x) for x in sys.argv[1:7])
start, end, span, log = float(sys.argv[7]), float(sys.argv[8]), sys.argv[9], sys.argv[10]
wire = wire_ms / 1000
model = wire + requests * turnaround / 1000
measured = end - start
print(f"flashtool: {log.strip()}")
print(f"records {records:.0f}, baud {baud:.0f}, requests {requests:.0f}, writes {writes:.0f}")
print(f"wire time (znsim, 10 bits a byte)   {wire:8.2f} s")
print(f"+ turnaround {turnaround:g} ms x {requests:.0f}      {model:8.2f} s")
print(f"measured, start press to message   {measured:8.2f} s   ratio {measured / model:.3f}")
print(f"znsim log, first request to last reply {span} s")
EOF
