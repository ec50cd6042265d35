#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes docs/performance.md from the figures of bench/measure.py (results.json): every
benchmark against its goal, the whole program against a bare Qt main window, the machine, and
the result of the last workspace soak (bench/workspace_soak.sh), which is kept from the page
as it stood when no new soak result is given."""
import argparse
import json
import re
from pathlib import Path

# Goals, from the benchmarks' own comments and their issues. Each row: the program, a pattern
# of the benchmark's name, what it measures, the figure ("time" or a counter), the goal as
# (comparison, value, unit), where it comes from, and why it is missed where it is known.
GOALS = [
    ("widgets_bench", r"^KnobDragMove", "knob drag: one move with layer redraw and repaint", "time",
     ("<", 2, "ms"), "issue 6", None),
    ("widgets_bench", r"^BlockWindowRepaint", "a whole block window repainted", "time", None, "issue 6", None),
    ("widgets_bench", r"^KnobSetValue", "a knob set to a value", "time", None, "issue 6", None),
    ("blocks_bench", r"KnobDrag", "block knob drag with update tick and repaint", "time", ("<", 1, "ms"),
     "issue 16", None),
    ("equaliser_bench", r"^CurveMathBothChannels", "curve math alone, both channels", "time",
     ("<", 0.2, "ms"), "issue 15 (part of the recomputation)", None),
    ("equaliser_bench", r"^CurveRecomputationBothChannels", "curve recomputation, both channels, drawn",
     "time", ("<", 0.2, "ms"), "issue 15", None),
    ("equaliser_bench", r"^FaderMoveWithGraphRedraw", "band fader move with update tick and graph redraw",
     "time", ("<", 1, "ms"), "issue 15", None),
    ("framework_bench", r"", "message protocol and encoder", "time", None, "issue 4", None),
    ("host_bench", r"^BM_PollTick", "host poll tick, 254 idle instances", "time", ("<", 1, "ms"),
     "issue 3 (far below 1 ms)", None),
    ("host_bench", r"^BM_UpdateTick", "host update tick, 254 idle instances", "time", ("<", 1, "ms"),
     "issue 3 (far below 1 ms)", None),
    ("host_bench", r"^BM_ReceiveSetReply", "routing one short reply", "time", None, "issue 3", None),
    ("processor_bench", r"^BM_HostPollTick254OnlineProcessors", "host poll tick, 254 online processors",
     "time", ("<", 2, "ms"), "issue 18 (whole tick; issue 3: far below 1 ms)", None),
    ("processor_bench", r"^BM_InstancePollWhileLearningPresetNames",
     "an edit held back while preset names are learnt (request periods)", "held polls", ("<=", 1, ""),
     "issue 17", None),
    ("processor_bench", r"^BM_SettingsSaveAndLoad$", "DEVICE_SAVE + DEVICE_LOAD of one full instance",
     "time", ("<", 0.3, "ms"), "issue 13", None),
    ("processor_bench", r"^BM_Settings", "settings text, parts of the above", "time", None, "issue 13", None),
    ("processor_bench", r"^BM_InstancePoll", "one instance's poll and buffer", "time", None, "issue 7", None),
    ("project_files_bench", r"^BM_SaveProject", "save a project of 254 full processors", "time",
     ("<", 100, "ms"), "issue 14", None),
    ("project_files_bench", r"^BM_LoadProject254ProcessorsLayoutAndData",
     "load it, layout and data (windows created and shown)", "time", ("<", 100, "ms"), "issue 14",
     "About half of it is creating and showing the 254 channel-controls windows the project opens "
     "(Qt widgets, their bitmaps and the two gain boxes each), about a sixth the fan-out of signal 2 "
     "the format asks for (each window shown activates its device, and every activation is told to "
     "all 254 instances). Rename boxes are already made on first use; below 100 ms on a loaded "
     "machine would take drawing the gain boxes without a QLineEdit until they get the focus, or "
     "showing the windows over several update ticks."),
    ("project_files_bench", r"^BM_LoadProject254ProcessorsDataOnly", "load it, data only", "time",
     ("<", 100, "ms"), "issue 14", None),
    ("project_files_bench", r"^BM_UnsavedChangesCheck", "check for unsaved changes, 254 full processors",
     "time", ("<", 30, "ms"), "issue 28 (1 % of the 3 s check interval)", None),
    ("project_files_bench_host", r"^BM_UnsavedChangesCheck", "the same, host's part (idle module)", "time",
     None, "issue 28", None),
    ("project_files_bench_host", r"^BM_SaveProject", "host's part of the save (idle module)", "time",
     ("<", 100, "ms"), "issue 14", None),
    ("project_files_bench_host", r"^BM_LoadProject", "host's part of the load (idle module)", "time",
     ("<", 100, "ms"), "issue 14", None),
    ("bus_throughput", r"latency_ms:1/", "rs485 alone against the wire limit", "efficiency_pct",
     (">=", 95, "%"), "issue 12",
     "At 115200 baud the adapter's 1 ms latency timer is a large share of a short exchange: about "
     "0.44 ms per scan exchange and 0.94 ms per edit exchange are spent waiting for it, while the "
     "master itself reacts in 0.13 ms (issue 12's note). A half-duplex master cannot overlap "
     "exchanges; the goal needs an adapter that passes bytes on at once (latency 0) or longer "
     "exchanges."),
    ("bus_throughput", r"latency_ms:16/", "rs485 alone, 16 ms adapter timer", "efficiency_pct", None,
     "issue 12 (no goal at 16 ms)", None),
    ("bus_host_scan", r"", "scan through the host and rs485 against the wire limit", "efficiency_pct",
     (">=", 90, "%"), "issue 5",
     "At 115200 baud the adapter's 1 ms timer already costs the bus alone its share (see `bus_throughput`'s "
     "scan at the same speed); the host's part of each exchange (scan reply routed, device allocated, the "
     "next request queued) comes on top. Not profiled yet; the adapter's share is the larger one."),
    ("bus_fader_latency", r"", "fader move to the record's last byte on the wire, median", "median_ms",
     ("<=", "goal_ms", "ms"), "issue 12 (a poll period plus the record's wire time)",
     "With a 16 ms adapter timer at 38400 baud every exchange queued ahead of the gain record (the open "
     "window's meter request, the device's five status requests every five seconds, the background "
     "scan) waits for the timer as well, and the record waits for all of them after waiting for its "
     "poll tick. Within the goal would take sending an edit as soon as it is made (see the 99th "
     "percentile)."),
    ("bus_fader_latency", r"", "the same, 99th percentile", "p99_ms", ("<=", "goal_ms", "ms"),
     "issue 12",
     "The goal leaves no room for any other exchange: a move waits up to one poll period (75 ms) for "
     "the tick that queues its record, so at the 99th percentile the record meets the exchange on the "
     "wire (a scan of an empty ID waits twice the slowest recent answer plus 20 ms, a meter or status "
     "request its reply) and is late by about that much. Within the goal would take sending an edit "
     "as soon as it is made instead of at the next poll tick, which the module boundary does not "
     "offer (the host polls each instance on its tick)."),
    ("group_bench", r"^BM_HostPollTickWithGroups/everyBand:0", "host's whole tick: 250 processors, 4 "
     "groups of 64 sends, a linked fader move on every group", "time", ("<", 2, "ms"), "issue 18", None),
    ("group_bench", r"^BM_HostPollTickWithGroups/everyBand:1", "the same with every band of every "
     "control (each group's equaliser switched in that tick)", "time", ("<", 2, "ms"), "issue 18",
     "The longest group texts the limits allow, four at once: the tick reads each group's text (every "
     "band of 8 controls for 64 sends) and turns it into band records for 250 processors. It happens "
     "only when the equaliser switch of all four groups changes in the same 75 ms tick; within 2 ms "
     "would take handing processors band records instead of the text the group format specifies."),
    ("group_bench", r"^BM_HostPollTickWithIdleGroups", "host's whole tick, the same rig idle", "time",
     ("<", 2, "ms"), "issue 18", None),
    ("group_bench", r"^BM_(Split|Processors|OneGroup)", "one group text split by processor, read by its "
     "processors, and (for comparison) handed whole to every processor", "time", None, "issue 18", None),
    ("group_settings_bench", r"^BM_GroupSettingsSaveAndLoad", "DEVICE_SAVE + DEVICE_LOAD of an octalink "
     "with 64 sends, every band", "time", ("<", 1, "ms"), "issue 19", None),
    ("group_settings_bench", r"^BM_GroupSettings(Save|Load)$", "the same, parts", "time", None, "issue 19",
     None),
    ("firmware_update_bench", r"", "whole firmware update, measured against the wire time", "ratio", None,
     "issue 8 (ratio recorded, no bound)", None),
]

# Goals whose benchmark does not exist yet: shown as not measured.
EXPECTED = [
    (r"octalink|duolink|Group", "host's whole tick with every group's 64 sends set, 254 processors",
     "< 2 ms", "issue 18", "the group modules are not built yet"),
    (r"octalink|duolink|Group", "DEVICE_SAVE + DEVICE_LOAD of an octalink with 64 sends, every band",
     "< 1 ms", "issue 19", "the group modules are not built yet"),
    (r"Dynamics.*KnobDrag|Dynamic.*Drag", "dynamics knob drag with redraw", "< 1 ms", "issue 16",
     "no benchmark yet"),
    (r"Crossover.*Drag|Xover.*Drag", "crossover knob drag with redraw", "< 1 ms", "issue 16", "no benchmark yet"),
]

# Where a soak loses edits: what earlier runs were traced to, and where to look first.
SOAK_LOSSES = (
    "**Workspace soak, edits lost** (issue 20): each lost edit is a line of `soak.log` (host and "
    "device values). Earlier runs lost edits to two causes, both mended: a device's older answer to "
    "the channel-name question replaced a project's names in the window, and with 254 devices the "
    "first instances of each poll tick took the whole bus so the others never sent. Look first at "
    "whether the lost edits belong to devices that never came online (status \"check\"), and whether "
    "the 120 s the soak waits at its end are enough for the bus to drain: with 254 devices the line "
    "is backed up by the devices' own status polling, and an edit waits for its instance's turn.")

SOAK_BEGIN = "<!-- workspace soak: written by bench/workspace_soak.sh -->"
SOAK_END = "<!-- end of workspace soak -->"


def time_ms(f):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[f.get("time_unit", "ns")]
    return f["real_time"] * scale


def show_ms(ms):
    if ms < 0.01:
        return f"{ms * 1000:.2f} µs"
    if ms < 1:
        return f"{ms * 1000:.1f} µs"
    if ms < 1000:
        return f"{ms:.1f} ms"
    return f"{ms / 1000:.2f} s"


def compare(value, op, goal):
    return {"<": value < goal, "<=": value <= goal, ">=": value >= goal}[op]


def verdict(ok):
    return "met" if ok else "**missed**"


def short_name(name):
    return re.sub(r"/(iterations:\d+|real_time|manual_time)", "", name)


def figure_of(program, name, f, what):
    """(value, shown text, goal value from the run or None)."""
    c = f.get("counters", {})
    if what == "time":
        ms = time_ms(f)
        return ms, show_ms(ms)
    if what == "ratio":
        if c.get("wire_s"):
            r = c["measured_s"] / c["wire_s"]
            return r, f"{c['measured_s']:.1f} s against {c['wire_s']:.1f} s wire time: {r:.3f}×"
        return None, f"{c.get('measured_s', 0):.2f} s (no pacing)"
    if what not in c:
        return None, "—"
    v = c[what]
    unit = "%" if what.endswith("pct") else " ms" if what.endswith("_ms") else ""
    return v, f"{v:.1f}{unit}" if unit else f"{v:g}"


def benchmark_rows(results):
    rows, used = [], set()
    benches = results.get("benchmarks", {})
    for program, r in benches.items():
        figures = r.get("figures", {})
        for name, f in figures.items():
            matched = None   # the first row that fits, and the rows of the same pattern after it
            for g_program, pattern, what, figure, goal, source, why in GOALS:
                if g_program != program or not re.search(pattern, name) or matched not in (None, pattern):
                    continue
                matched = pattern
                if "error" in f:
                    rows.append((program, name, what, f"error: {f['error']}", "", "", source, None))
                    break
                value, shown = figure_of(program, name, f, figure)
                goal_text, ok = "—", None
                if goal:
                    op, target, unit = goal
                    if isinstance(target, str):
                        target = f.get("counters", {}).get(target)
                    if target is not None and value is not None:
                        shown_target = f"{target:g}" if float(target).is_integer() else f"{target:.1f}"
                        goal_text = f"{op} {shown_target}{(' ' + unit) if unit and unit != '%' else unit}"
                        ok = compare(value, op, target)
                runs = f.get("median_of", 1)
                rows.append((program, name, what, shown, goal_text, "" if ok is None else verdict(ok), source,
                             why if ok is False else None, runs))
                used.add((program, pattern, figure))
            if matched is None:
                if "error" in f:
                    rows.append((program, name, "", f"error: {f['error']}", "", "", "", None, 1))
                else:
                    rows.append((program, name, "", show_ms(time_ms(f)), "—", "", "no goal set", None,
                                 f.get("median_of", 1)))
    return rows


def ratio_row(what, vexa, bare, goal, unit):
    if vexa is None or bare is None:
        return f"| {what} | not measured | | | ≤ {goal}× | |"
    r = vexa / bare
    return f"| {what} | {vexa:.{1 if unit == 'MB' else 0}f} {unit} | {bare:.{1 if unit == 'MB' else 0}f} {unit} | " \
           f"{r:.2f}× | ≤ {goal}× | {verdict(r <= goal)} |"


def program_section(results):
    out = []
    s, m = results.get("startup"), results.get("memory")
    if not s:
        return ["Not measured in this run."], []
    bare_ms = s["bare"]["median_seconds"] * 1000
    vexa_ms = s["vexa"]["median_seconds"] * 1000
    bare_mb = s["bare"]["median_max_rss_kib"] / 1024
    missed = []
    out += ["| What | vexa | bare Qt main window | ratio | goal | |", "|---|---|---|---|---|---|",
            ratio_row("cold start to the first painted main window (median)", vexa_ms, bare_ms, 1.5, "ms")]
    if vexa_ms / bare_ms > 1.5:
        missed.append("start-up")
    for devices, goal in (("16", 1.5), ("254", 2.5)):
        mem = (m or {}).get(devices, {})
        v = mem.get("median_max_rss_kib")
        out.append(ratio_row(f"peak memory (max RSS), {devices} devices online (median)",
                             v / 1024 if v else None, bare_mb, goal, "MB"))
        if v and v / 1024 / bare_mb > goal:
            missed.append(f"memory-{devices}")
    out.append("")
    v16, v254 = ((m or {}).get(d, {}).get("median_max_rss_kib") for d in ("16", "254"))
    per_device = (v254 - v16) / 238 if v16 and v254 else 0
    MISSED_PROGRAM["memory-254"] = MISSED_PROGRAM["memory-254"].format(per_device=per_device)
    runs = len(s["vexa"]["seconds"])
    out.append(f"Start-up: {runs} runs of each after two warm-up runs, alternating; all start-up times (ms): "
               f"vexa {', '.join(f'{t * 1000:.0f}' for t in s['vexa']['seconds'])}; "
               f"bare {', '.join(f'{t * 1000:.0f}' for t in s['bare']['seconds'])}.")
    for devices in ("16", "254"):
        mem = (m or {}).get(devices)
        if not mem:
            continue
        parts = [f"{r['max_rss_kib'] / 1024:.1f} MB ({r['online_devices']} online after {r['online_seconds']} s"
                 f"{', crashed' if r['crashed'] else ''})" for r in mem["runs"]]
        out.append(f"Memory with {devices} devices, each run: {'; '.join(parts)}; read "
                   f"{mem['settle_seconds']:g} s after the last device came online.")
    return out, missed


# Why the program's goals are missed, as far as measured (strace of one start-up each; the soak's
# memory with few windows open).
MISSED_PROGRAM = {
    "start-up": "**Start-up.** vexa loads four module libraries (the processor, two group modules, the "
                "bus) and runs their PLUGIN_INIT, and builds a main window with menus, status fields and "
                "hidden windows, on top of what the bare window does. The module skins are only opened at "
                "start and decoded for a module's first instance. Within 1.5× on a slower start would "
                "take building the hidden windows (device list, scan, wizard, module windows, About) on "
                "first use.",
    "memory-16": "**Memory, 16 devices.** The module libraries and their Qt libraries, the processor's "
                 "decoded skin and the host's windows come on top of the bare window once (the group "
                 "modules decode their skins only for a first group); each of the 16 processors adds its "
                 "instance and its open channel-controls window (see the 254-device line for the size of "
                 "one).",
    "memory-254": "**Memory, 254 devices.** The growth is per device: {per_device:.0f} KB a processor "
                  "between 16 and 254 devices, each with its channel-controls window open as a scan "
                  "opens it: the instance with its nine blocks, its window's layers, each drawing into "
                  "an ARGB32 bitmap of its own (every label layer 200 × 17 pixels, every knob its "
                  "own), the two gain boxes, and the backing store of a shown window. Rename boxes are "
                  "already made on first use. Within 2.5× would take fewer private bitmaps per window "
                  "(labels and knobs drawing straight into the window's bitmap); where the rest goes "
                  "is not profiled yet.",
}


def machine_section(results):
    mc, b = results["machine"], results["build"]
    loads = [results["load_start"], *results.get("load_samples", []), results["load_end"]]
    peak = max(l[0] for l in loads)
    out = ["| | |", "|---|---|",
           f"| CPU | {mc.get('cpu', '?')}{' (' + mc['hypervisor'] + ' guest)' if mc.get('hypervisor') else ''} |",
           f"| cores | {mc['cores']} |", f"| memory | {mc['memory_gib']} GiB |",
           f"| kernel | {mc['kernel']} |", f"| system | {mc['os']} |", f"| Qt | {b['qt']} |",
           f"| compiler | {b['compiler']} |", f"| build | {b['build_type']}, `{b['cxx_flags']}` |",
           f"| load average (1 min) | {results['load_start'][0]:.1f} at the start, up to {peak:.1f}, "
           f"{results['load_end'][0]:.1f} at the end |",
           f"| run | {results['started']} to {results['finished']} |", ""]
    if peak > mc["cores"] * 0.5:
        out.append(f"**Taken under load**: the 1-minute load average reached {peak:.1f} on {mc['cores']} cores, "
                   "so other work shared the processor; times are pessimistic and noisy, ratios less so. "
                   "Rerun `bench/run.sh` on a quiet machine for figures to hold against the goals.")
        out.append("")
    return out


def page(results, soak):
    out = ["# Performance", "",
           "Every benchmark of `bench/` against its goal, and the whole program against a bare Qt main "
           "window, measured in one run by `bench/run.sh` (which builds, runs and writes this page; "
           "`bench/measure.py` measures, `bench/performancePage.py` writes). Each figure is the median of "
           "several runs; the goals come from the benchmarks' comments and their issues.", "",
           "## Machine", ""]
    out += machine_section(results)

    program, missed_program = program_section(results)
    out += ["## The whole program against a bare Qt main window", "",
            "Both programs are built by the same build and run on a private Xvfb display (xcb, as on a "
            "desktop) with warm file caches; `VEXA_EXIT_AFTER_FIRST_PAINT=1` ends each right after its "
            "main window's first paint, and the start-up time is the process's whole life, measured "
            "by the runner. vexa starts on znsim with 16 processors. Peak memory is the kernel's max RSS "
            "of the process: the bare window's over its life, vexa's from its start until every device "
            "is online (16: the start-up scan; 254: \"Scan\" from 1 to 254, worked with xdotool) and "
            "has been polled a while. znsim runs without wire time and turnaround there: memory does "
            "not depend on them, and 254 devices come online in seconds.", ""]
    out += program + [""]

    rows = benchmark_rows(results)
    out += ["## Benchmarks", "",
            "Medians of the runs shown; bus and firmware benchmarks carry their own samples and run "
            "fewer times. Figures are the real (wall) time per iteration unless a counter is named.", "",
            "| Program | Benchmark | What | Figure | Goal | | Source | Runs |",
            "|---|---|---|---|---|---|---|---|"]
    for program, name, what, shown, goal, ok, source, why, *runs in rows:
        out.append(f"| {program} | `{short_name(name)}` | {what} | {shown} | {goal} | {ok} | {source} | "
                   f"{runs[0] if runs else ''} |")
    failures = [(p, n, r) for p, r in results.get("benchmarks", {}).items() if r.get("status")
                for n in [r.get("error", "")]]
    if failures:
        out.append("")
        for p, err, r in failures:
            out.append(f"- `{p}` ended with status {r['status']}: {err.strip().splitlines()[-1] if err.strip() else ''}")
    out += ["", "Not measured yet:", ""]
    names = " ".join(n for r in results.get("benchmarks", {}).values() for n in r.get("figures", {}))
    for pattern, what, goal, source, why in EXPECTED:
        if not re.search(pattern, names):
            out.append(f"- {what} ({goal}, {source}): {why}.")
    out.append("")

    out += ["## Goals missed: why, and what it would take", ""]
    reasons = []
    for key in missed_program:
        reasons.append(MISSED_PROGRAM[key])
    seen = set()
    for program, name, what, shown, goal, ok, source, why, *_ in rows:
        if ok == "**missed**":
            key = why or f"{program} {what}"
            text = f"**{what}** (`{program}`, {source})"
            if key in seen:
                continue
            seen.add(key)
            reasons.append(f"{text}: {why}" if why else f"{text}: no known reason yet; rerun on a quiet "
                                                         "machine before looking for one.")
    lost = re.search(r"\| edits lost \| (\d+) of", soak or "")
    if lost and int(lost.group(1)) > 0:
        reasons.append(SOAK_LOSSES)
    out += [f"- {r}" for r in reasons] or ["None in this run."]
    out += ["", "## Workspace soak", "", soak.strip() if soak else
            SOAK_BEGIN + "\nNot run yet: `bench/workspace_soak.sh`.\n" + SOAK_END, ""]
    return "\n".join(out)


def soak_from(existing):
    if not existing.exists():
        return None
    text = existing.read_text()
    if SOAK_BEGIN in text and SOAK_END in text:
        return text[text.index(SOAK_BEGIN):text.index(SOAK_END) + len(SOAK_END)]
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", type=Path, help="results.json of bench/measure.py")
    parser.add_argument("--soak", type=Path, help="a soak summary in Markdown to put into the page")
    parser.add_argument("--page", type=Path, required=True)
    args = parser.parse_args()
    soak = soak_from(args.page)
    if args.soak:
        soak = SOAK_BEGIN + "\n" + args.soak.read_text().strip() + "\n" + SOAK_END
    if args.results:
        text = page(json.loads(args.results.read_text()), soak)
    else:
        # Only the soak changes: the rest of the page stays as it is.
        if not args.page.exists():
            raise SystemExit("no page yet: run bench/run.sh first")
        text = args.page.read_text()
        old = soak_from(args.page)
        text = text.replace(old, soak) if old else text.rstrip() + "\n\n## Workspace soak\n\n" + soak + "\n"
    args.page.write_text(text.rstrip() + "\n")


if __name__ == "__main__":
    main()
