#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Runs every benchmark of a build and the measured runs of the whole program, and writes the
figures as JSON for bench/performancePage.py. Called by bench/run.sh; see there.

Measured runs, each repeated and reported as the median:
  - start-up: vexa and the bare Qt main window, both ended by VEXA_EXIT_AFTER_FIRST_PAINT=1 at
    their first paint, from the process start to its end (a private Xvfb display, warm file
    cache);
  - peak memory (max RSS from the kernel's rusage): the bare window at its first paint, and vexa
    on znsim with N processors once all N are online (16: the start-up scan; 254: the scan
    window from 1 to 254, worked with xdotool) and have been polled for a while.
"""
import argparse
import json
import os
import platform
import re
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Repetitions per benchmark program where the default does not fit: the bus and firmware
# benchmarks carry their own samples and take seconds to minutes per run.
REPETITIONS = {
    "bus_fader_latency": 1,
    "bus_host_scan": 3,
    "bus_throughput": 3,
    "firmware_update_bench": 1,
}
# Benchmarks too long to repeat; run once after the others (filter, what it leaves out).
LONG_RUNS = {
    "firmware_update_bench": "firmwareUpdate/2000/19200",
}


def log(text):
    print(f"measure: {text}", flush=True)


def load_average():
    return [float(x) for x in Path("/proc/loadavg").read_text().split()[:3]]


def machine():
    facts = {"kernel": platform.release(), "cores": os.cpu_count(), "hostname": platform.node()}
    try:
        lscpu = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        model = re.search(r"Model name:\s*(.+)", lscpu)
        facts["cpu"] = model.group(1).strip() if model else platform.processor()
        hyp = re.search(r"Hypervisor vendor:\s*(.+)", lscpu)
        if hyp:
            facts["hypervisor"] = hyp.group(1).strip()
    except OSError:
        facts["cpu"] = platform.processor()
    meminfo = Path("/proc/meminfo").read_text()
    facts["memory_gib"] = round(int(re.search(r"MemTotal:\s*(\d+)", meminfo).group(1)) / 1024 / 1024, 1)
    try:
        release = Path("/etc/os-release").read_text()
        facts["os"] = re.search(r'PRETTY_NAME="([^"]+)"', release).group(1)
    except (OSError, AttributeError):
        facts["os"] = platform.platform()
    return facts


def build_facts(build):
    cache = (build / "CMakeCache.txt").read_text()

    def value(name):
        m = re.search(rf"^{name}:[A-Z]+=(.*)$", cache, re.M)
        return m.group(1) if m else ""

    build_type = value("CMAKE_BUILD_TYPE")
    compiler = value("CMAKE_CXX_COMPILER")
    version = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout.splitlines()
    qt = ""
    qt_dir = value("Qt6_DIR")
    if qt_dir:
        config = Path(qt_dir) / "Qt6ConfigVersionImpl.cmake"
        if config.exists():
            m = re.search(r'PACKAGE_VERSION "([^"]+)"', config.read_text())
            qt = m.group(1) if m else ""
    return {
        "build_type": build_type,
        "cxx_flags": (value("CMAKE_CXX_FLAGS") + " " + value(f"CMAKE_CXX_FLAGS_{build_type.upper()}")).strip(),
        "compiler": version[0] if version else compiler,
        "qt": qt,
    }


# ---------------------------------------------------------------------------------------------
# Google Benchmark programs


def run_benchmark(program, out, repetitions, extra=(), timeout=3600):
    command = [str(program), "--benchmark_format=json", f"--benchmark_out={out}", "--benchmark_out_format=json",
               "--benchmark_counters_tabular=true", *extra]
    if repetitions > 1:
        command += [f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    started = time.monotonic()
    # A session of its own: what the benchmark starts (znsim) and leaves behind ends with it.
    with open(f"{out}.log", "w") as errors:
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors, start_new_session=True)
        try:
            status = process.wait(timeout)
            error = "" if status == 0 else f"ended with status {status}"
        except subprocess.TimeoutExpired:
            status, error = -1, f"timed out after {timeout} s"
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    seconds = time.monotonic() - started
    entries = []
    if Path(out).exists() and Path(out).stat().st_size > 0:
        try:
            entries = json.loads(Path(out).read_text()).get("benchmarks", [])
        except json.JSONDecodeError:
            # Cut off by a crash: the entries before it still count.
            text = Path(out).read_text()
            cut = text.rfind("\n    }")
            try:
                entries = json.loads(text[:cut + 6] + "\n  ]\n}").get("benchmarks", []) if cut > 0 else []
            except json.JSONDecodeError:
                entries = []
            error += " (output cut off)"
    return {"status": status, "error": error, "seconds": round(seconds, 1), "entries": entries,
            "repetitions": repetitions}


def benchmark_figures(entries):
    """One figure set per benchmark: the median of the repetitions, or the single run."""
    figures = {}
    keep = ("real_time", "cpu_time", "time_unit", "iterations")
    for e in entries:
        if e.get("error_occurred"):
            figures[e.get("run_name", e["name"])] = {"error": e.get("error_message", "error")}
            continue
        aggregate = e.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        name = e.get("run_name", e["name"])
        f = {k: e[k] for k in keep if k in e}
        f["counters"] = {k: v for k, v in e.items()
                         if isinstance(v, (int, float)) and k not in keep and k not in (
                             "family_index", "per_family_instance_index", "repetitions", "repetition_index",
                             "threads")}
        f["median_of"] = e.get("repetitions", 1) if aggregate == "median" else 1
        figures[name] = f
    return figures


def run_benchmarks(build, results, default_repetitions, skip_long, only_programs=()):
    listing = build / "bench" / "benchmarks.txt"
    programs = [Path(p) for p in listing.read_text().split() if p]
    if only_programs:
        programs = [p for p in programs if p.name in only_programs]
    out = {}
    for program in programs:
        name = program.name
        if not program.exists():
            out[name] = {"status": -1, "error": "not built", "figures": {}}
            continue
        repetitions = REPETITIONS.get(name, default_repetitions)
        extra = []
        if name in LONG_RUNS:
            extra = [f"--benchmark_filter=-{LONG_RUNS[name]}"]
        log(f"{name} ({repetitions} run{'s' if repetitions > 1 else ''}), load {load_average()[0]:.1f}")
        r = run_benchmark(program, results / f"{name}.json", repetitions, extra)
        if name in LONG_RUNS and not skip_long:
            log(f"{name} {LONG_RUNS[name]} (once)")
            long = run_benchmark(program, results / f"{name}-long.json", 1, [f"--benchmark_filter={LONG_RUNS[name]}/"])
            r["entries"] += long["entries"]
            r["seconds"] += long["seconds"]
            if long["status"] != 0:
                r["status"], r["error"] = long["status"], long["error"]
        r["figures"] = benchmark_figures(r.pop("entries"))
        r["load_after"] = load_average()
        out[name] = r
    return out


# ---------------------------------------------------------------------------------------------
# The whole program: start-up and memory


class Znsim:
    """znsim with N processors on a pseudo-terminal, driven through its control socket."""

    def __init__(self, program, folder, devices, extra=()):
        self.folder = Path(folder)
        self.link = self.folder / "bus"
        self.control_path = self.folder / "znsim.control"
        self.process = subprocess.Popen(
            [str(program), "--pty", str(self.link), "--devices", f"1-{devices}", "--control", str(self.control_path),
             "--no-stdin", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("pty "):
            raise RuntimeError(f"znsim did not start: {line!r}")
        for _ in range(100):
            if self.control_path.exists():
                break
            time.sleep(0.05)
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.connect(str(self.control_path))
        self.stream = self.socket.makefile("rw")

    def command(self, line):
        self.stream.write(line + "\n")
        self.stream.flush()
        return self.stream.readline().strip()

    def stop(self):
        try:
            self.socket.close()
        except OSError:
            pass
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Display:
    """A private Xvfb display: both programs are measured as on a desktop (xcb), and the scan
    window of vexa is worked with the keyboard through xdotool."""

    def __init__(self):
        number = 90 + os.getpid() % 100
        while Path(f"/tmp/.X11-unix/X{number}").exists() or Path(f"/tmp/.X{number}-lock").exists():
            number += 1
        self.name = f":{number}"
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if Path(f"/tmp/.X11-unix/X{number}").exists():
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb did not start")

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.name), capture_output=True,
                              text=True, timeout=30).stdout.split()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def program_environment(home, port, display):
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="xcb", DISPLAY=display.name, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
               VEXA_RS485_PORT=str(port))
    (home / "config").mkdir(parents=True, exist_ok=True)
    return env


def timed_run(command, env, timeout=60):
    """Wall time from the start to the end of the process, and its max RSS in KiB."""
    started = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = started + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.perf_counter() > deadline:
            process.kill()
            pid, status, usage = os.wait4(process.pid, 0)
            raise RuntimeError(f"{command[0]} did not end within {timeout} s")
        time.sleep(0.0005)
    seconds = time.perf_counter() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss, process.returncode


def measure_startup(build, work, display, runs):
    """vexa on znsim with 16 devices (its start-up scan has a bus to talk to) and the bare
    window, both ended at their first paint."""
    vexa = build / "dist" / "vexa"
    bare = build / "bench" / "bare_main_window"
    sim = Znsim(build / "dist" / "znsim", work, 16)
    try:
        env = program_environment(work / "home", sim.link, display)
        env["VEXA_EXIT_AFTER_FIRST_PAINT"] = "1"
        env["VEXA_DIALOGS"] = "auto"
        samples = {"vexa": [], "bare": []}
        # Two warm-up runs each (file cache, vexa.conf written), then alternating runs, so
        # a change of the machine's load meets both alike.
        for _ in range(2):
            timed_run([str(vexa)], env)
            timed_run([str(bare)], env)
        for i in range(runs):
            for name, program in (("vexa", vexa), ("bare", bare)) if i % 2 == 0 else (("bare", bare), ("vexa", vexa)):
                seconds, rss, status = timed_run([str(program)], env)
                if status != 0:
                    raise RuntimeError(f"{program.name} ended with {status} at its first paint")
                samples[name].append((seconds, rss))
    finally:
        sim.stop()
    out = {}
    for name, s in samples.items():
        out[name] = {"seconds": [round(t, 4) for t, _ in s], "max_rss_kib": [r for _, r in s],
                     "median_seconds": statistics.median(t for t, _ in s),
                     "median_max_rss_kib": statistics.median(r for _, r in s)}
    return out


def online_count(sim, devices):
    """Devices that went online: each instance reads its device back (command 4) when it does."""
    count = 0
    for i in range(1, devices + 1):
        answer = sim.command(f"count {i} 4")
        count += answer.startswith("ok ") and int(answer[3:]) >= 1
    return count


def wait_online(sim, devices, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if online_count(sim, devices) == devices:
            return True
        time.sleep(1)
    return False


def scan_all_ids(display, pid):
    """Devices > 16 are found as a user finds them: "Scan" (Ctrl+F), from 1 to 254, start."""
    windows = display.xdotool("search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", ".")
    display.xdotool("windowfocus", "--sync", windows[0])
    time.sleep(0.3)
    display.xdotool("key", "ctrl+f")
    display.xdotool("search", "--sync", "--onlyvisible", "--name", "^Find devices$")
    time.sleep(0.3)
    display.xdotool("key", "--delay", "100", "Home", "Tab", "End", "Tab", "space")


def rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def measure_memory(build, work, display, devices, runs, settle_seconds):
    """vexa on znsim with N devices (no wire time: memory does not depend on it), from its start
    until every device is online and has been polled for settle_seconds more."""
    vexa = build / "dist" / "vexa"
    samples = []
    for run in range(runs):
        folder = work / f"memory-{devices}-{run}"
        folder.mkdir(parents=True)
        sim = Znsim(build / "dist" / "znsim", folder, devices, ["--baud", "0", "--turnaround", "0"])
        try:
            env = program_environment(folder / "home", sim.link, display)
            started = time.monotonic()
            process = subprocess.Popen([str(vexa)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if devices > 16:
                scan_all_ids(display, process.pid)
            online = wait_online(sim, devices, timeout=60 + devices)
            online_seconds = time.monotonic() - started
            time.sleep(settle_seconds)
            crashed = process.poll() is not None
            current = 0 if crashed else rss_kib(process.pid)
            process.send_signal(signal.SIGTERM)
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = 0
            samples.append({"online": online, "online_devices": online_count(sim, devices),
                            "online_seconds": round(online_seconds, 1), "crashed": crashed,
                            "max_rss_kib": usage.ru_maxrss, "rss_at_end_kib": current})
        finally:
            sim.stop()
    good = [s for s in samples if s["online"] and not s["crashed"]]
    return {"runs": samples, "settle_seconds": settle_seconds,
            "median_max_rss_kib": statistics.median(s["max_rss_kib"] for s in good) if good else None}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--results", required=True, type=Path)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--startup-runs", type=int, default=15)
    parser.add_argument("--memory-runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=10, help="seconds online before memory is read")
    parser.add_argument("--skip-long", action="store_true", help="leave out the full-size firmware update")
    parser.add_argument("--only", choices=["benchmarks", "program"], help="measure only this part")
    parser.add_argument("--programs", nargs="+", default=[],
                        help="run only these benchmark programs; the others keep their figures of the last run")
    args = parser.parse_args()

    build = args.build.resolve()
    args.results.mkdir(parents=True, exist_ok=True)
    results = {"started": time.strftime("%Y-%m-%d %H:%M:%S %Z"), "machine": machine(), "build": build_facts(build),
               "load_start": load_average(), "load_samples": []}
    with tempfile.TemporaryDirectory(prefix="vexa-measure-") as tmp:
        work = Path(tmp)
        if args.only in (None, "program"):
            display = Display()
            try:
                log(f"start-up ({args.startup_runs} runs each), load {load_average()[0]:.1f}")
                (work / "startup").mkdir()
                results["startup"] = measure_startup(build, work / "startup", display, args.startup_runs)
                results["load_samples"].append(load_average())
                results["memory"] = {}
                for devices in (16, 254):
                    log(f"memory with {devices} devices online ({args.memory_runs} runs), load {load_average()[0]:.1f}")
                    results["memory"][str(devices)] = measure_memory(build, work, display, devices, args.memory_runs,
                                                                     args.settle)
                    results["load_samples"].append(load_average())
            finally:
                display.stop()
        if args.only in (None, "benchmarks"):
            results["benchmarks"] = run_benchmarks(build, args.results, args.repetitions, args.skip_long,
                                                   args.programs)
    results["load_end"] = load_average()
    results["finished"] = time.strftime("%Y-%m-%d %H:%M:%S %Z")
    out = args.results / "results.json"
    if (args.only or args.programs) and out.exists():
        # One part measured again: the other part's figures stay, and so do the other programs'.
        earlier = json.loads(out.read_text())
        keep = ("benchmarks",) if args.only == "program" else ("startup", "memory")
        results.update({k: earlier[k] for k in keep if k in earlier})
        if args.programs and args.only != "program":
            results["benchmarks"] = {**earlier.get("benchmarks", {}), **results.get("benchmarks", {})}
        for k in ("machine", "build", "started", "load_start"):
            results[k] = earlier.get(k, results[k])
        results["load_samples"] = earlier.get("load_samples", []) + [load_average()]
    out.write_text(json.dumps(results, indent=1))
    log(f"figures in {out}")


if __name__ == "__main__":
    sys.exit(main())
