#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The workspace soak (not in CI): the host with the real modules on znsim with 254 processors
# behind a faulty line, with scripted edits, for an hour or as long as asked
# (bench/workspaceSoak.cpp says what it does). Reports edits lost (goal 0), the memory of the
# host and znsim over time (goal flat) and crashes (goal 0); a crashed run is started again for
# the time left. The summary goes to BUILD/bench/results/soak.md and into docs/performance.md.
#
#   bench/workspace_soak.sh [--build DIR] [--seconds S] [--devices N] [--shown N] [--groups N]
#                           [--seed N] [--faults "KIND ARG;..."] [--no-page] [--summary-only]
#
#   --build DIR     build folder holding bench/workspace_soak (default build-bench; bench/run.sh
#                   builds it, or: ninja -C DIR workspace_soak)
#   --seconds S     length of the edit phase (default 3600)
#   --devices N     simulated processors 1 to N (default 254)
#   --shown N       of them, the first N with their channel-controls window open (default 8)
#   --groups N      octalink groups added to the rig (default 0); skipped with a message when no
#                   group module is installed
#   --seed N        seed of the edits and faults (default 1)
#   --faults F      znsim faults for every device, ";" between them
#                   (default "lose 5%;late 250 2%;garble 2%;stray 2%")
#   --no-page       leave docs/performance.md alone
#   --summary-only  summarise the last run's log again (BUILD/bench/results/soak.log) without
#                   running; give the same --seconds and --faults as that run
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
seconds=3600
devices=254
shown=8
groups=0
seed=1
faults="lose 5%;late 250 2%;garble 2%;stray 2%"
page=docs/performance.md
summary_only=
while [[ $# -gt 0 ]]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --devices) devices=$2; shift 2 ;;
        --shown) shown=$2; shift 2 ;;
        --groups) groups=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --faults) faults=$2; shift 2 ;;
        --no-page) page=; shift ;;
        --summary-only) summary_only=1; shift ;;
        -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "workspace_soak.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done

program=$build/bench/workspace_soak
if [[ -z $summary_only && ! -x $program ]]; then
    echo "workspace_soak.sh: $program not built (ninja -C $build workspace_soak)" >&2
    exit 2
fi
plugins=$build/dist/system/plugins
if [[ $groups -gt 0 ]] && ! ls "$plugins"/octalink*.so >/dev/null 2>&1; then
    echo "workspace_soak.sh: groups skipped: no group module (octalink) is installed in $plugins"
    groups_note="$groups groups asked for, skipped: no group module installed"
    groups=0
fi

results=$build/bench/results
mkdir -p "$results"
log=$results/soak.log
[[ -z $summary_only ]] && : >"$log"
export QT_QPA_PLATFORM=offscreen VEXA_SOAK_DEVICES=$devices VEXA_SOAK_SHOWN=$shown VEXA_SOAK_GROUPS=$groups \
    VEXA_SOAK_FAULTS=$faults
started=$(date +%s)
[[ -z $summary_only ]] && echo "soak: load at the start $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >>"$log"
crashes=0
run=0
left=$seconds
[[ -n $summary_only ]] && left=0
# A crash ends one run: the next takes the time left, with another seed.
while [[ $left -gt 0 ]]; do
    run=$((run + 1))
    echo "soak: run $run, $left s of edits" | tee -a "$log"
    status=0
    VEXA_SOAK_SECONDS=$left VEXA_SOAK_SEED=$((seed + run - 1)) "$program" 2>>"$results/soak-debug.log" \
        | tee -a "$log" | grep --line-buffered -E '^soak: (memory|result|[0-9]+ of)' || status=${PIPESTATUS[0]}
    if grep -q "^soak: result" <(tail -n 20 "$log") && [[ $status -eq 0 ]]; then
        break
    fi
    crashes=$((crashes + 1))
    echo "soak: run $run ended with status $status" | tee -a "$log"
    [[ $crashes -ge 5 ]] && break
    left=$((seconds - ($(date +%s) - started)))
done

[[ -z $summary_only ]] && echo "soak: load at the end $(cut -d' ' -f1-3 /proc/loadavg)" >>"$log"
summary=$results/soak.md
python3 - "$log" "$summary" "$seconds" "$crashes" "$faults" "${groups_note:-}" <<'EOF'
import re, sys, time
log, out, seconds, crashes, faults, groups_note = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
text = open(log).read()
memory = [(int(m[0]), float(m[1]), float(m[2]), int(m[3]), m[4]) for m in
          re.findall(r"^soak: memory t=(\d+) s host=([\d.]+) MB znsim=([\d.]+) MB edits=(\d+) \((.*)\)$", text, re.M)]
memory = list(dict.fromkeys(memory))   # the last line may come twice
results = [dict(kv.split("=") for kv in m.split()) for m in re.findall(r"^soak: result (.*)$", text, re.M)]
lost_lines = re.findall(r"^soak: lost: (.*)$", text, re.M)
before_lines = re.findall(r"^soak: differs before edits: (.*)$", text, re.M)
online = re.findall(r"^soak: (\d+) online after ([\d.]+) s", text, re.M)
znsim = re.findall(r"^soak: znsim (requests=.*)$", text, re.M)
lines = [f"Run on {time.strftime('%Y-%m-%d')} by `bench/workspace_soak.sh --seconds {seconds}`"
         f"{' (shorter than the hour the goal asks for)' if seconds < 3600 else ''}: "
         f"{results[-1]['devices'] if results else '?'} simulated processors, the first "
         f"{results[-1]['shown'] if results else '?'} with their channel-controls window open, znsim faults "
         f"`{faults}` on every device, adapter latency 1 ms, 115200 baud."]
loads = re.findall(r"^soak: load at the (start|end) ([\d.]+) .*?(?: on (\d+) cores)?$", text, re.M)
if loads:
    lines.append("Load average (1 min): " + ", ".join(f"{l[1]} at the {l[0]}" for l in loads)
                 + (f" on {loads[0][2]} cores" if loads[0][2] else "") + ".")
if groups_note:
    lines.append(f"Groups: {groups_note}.")
elif results:
    lines.append(f"Groups: {results[-1]['groups']}.")
lines.append("")
edits = sum(int(r["edits"]) for r in results)
lost = sum(int(r["lost"]) for r in results)
grown = None
if memory:
    warm = [m for m in memory if m[0] >= seconds / 4] or memory
    grown = max(m[1] for m in warm) - warm[0][1]
lines += ["| | figure | goal | |", "|---|---|---|---|",
          f"| edits lost | {lost} of {edits} | 0 | {'met' if lost == 0 and results else '**missed**'} |",
          f"| crashes | {crashes} | 0 | {'met' if crashes == 0 else '**missed**'} |"]
if grown is not None:
    lines.append(f"| host memory after the first quarter | {warm[0][1]:.1f} → {max(m[1] for m in warm):.1f} MB "
                 f"(+{grown:.1f}) | flat | {'met' if grown < 16 else '**missed**'} |")
lines.append("")
if online:
    lines.append(f"Devices online after the scan: {online[-1][0]} (after {online[-1][1]} s).")
if znsim:
    lines.append(f"Bus (znsim): {znsim[-1]}.")
if memory:
    step = max(1, len(memory) // 12)
    lines += ["", "| time | host | znsim | edits | device status |", "|---|---|---|---|---|"]
    for m in memory[::step] + ([memory[-1]] if (len(memory) - 1) % step else []):
        lines.append(f"| {m[0]} s | {m[1]:.1f} MB | {m[2]:.1f} MB | {m[3]} | {m[4]} |")
if before_lines:
    lines += ["", f"Already different before the first edit ({len(before_lines)}; counted among the lost when "
              "they last to the end):", ""]
    lines += [f"- {l}" for l in before_lines[:10]]
    if len(before_lines) > 10:
        lines.append(f"- … and {len(before_lines) - 10} more (in soak.log)")
if lost_lines:
    kinds = {}
    for l in lost_lines:
        m = re.match(r"device (\d+) (\S+):", l)
        if m:
            kind = re.sub(r"^ch\d\.", "channel ", m.group(2))
            kinds.setdefault(kind, []).append(int(m.group(1)))
    lines += ["", "Lost by kind: " + "; ".join(f"{k} {len(ids)} (devices {min(ids)} to {max(ids)})"
                                             for k, ids in sorted(kinds.items())) + "."]
    lines += ["", f"Edits lost ({len(lost_lines)}; the host shows one thing, the device holds another):", ""]
    lines += [f"- {l}" for l in lost_lines[:20]]
    if len(lost_lines) > 20:
        lines.append(f"- … and {len(lost_lines) - 20} more (in soak.log)")
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
EOF
if [[ -n $page ]]; then
    python3 bench/performancePage.py --soak "$summary" --page "$page"
    echo "workspace_soak.sh: the soak's result is in $page"
fi
