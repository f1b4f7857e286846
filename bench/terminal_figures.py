#!/usr/bin/env python3
"""Figures of rur-s in a real terminal (a private tmux server), printed as
a Markdown table. Builds nothing; takes the programs as arguments:

    bench/terminal_figures.py --rur-s build/bench/rur-s \\
        --make-demo-daten build/bench/tools/make_daten/make-demo-daten \\
        --make-max-daten build/bench/bench/make-max-daten

- waiting at the path field: CPU of the process over 10 s (utime + stime
  from /proc/<pid>/stat, and the exact run time from /proc/<pid>/schedstat),
  its wake-ups, and the bytes it sends to the terminal per second;
- start-up: from exec to the first complete screen (as tmux shows it), and
  the size of that first frame;
- peak memory (VmHWM) while waiting and over a whole run;
- the whole run from Enter at the second information screen to the
  completion screen, on the maximal DATEN (50 classes of 41 pupils) and on
  the demo DATEN: wall time and bytes sent to the terminal.

What the program writes is counted with `tmux pipe-pane -o 'cat >> file'`.
Times include the tmux client that sends the key and the polling of the
screen (a few milliseconds)."""

import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "tests", "e2e", "tmux_harness.py")

_spec = importlib.util.spec_from_file_location("tmux_harness", HARNESS)
tmux_harness = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tmux_harness)
TmuxSession = tmux_harness.TmuxSession

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
CLOCK_ROW, CLOCK_COLUMNS = 20, slice(70, 78)  # row 21, columns 71-78, from 0
FIRST_INFORMATION = "Im angegebenen Unterverzeichnis mu\u00df sich eine Kopie"
SECOND_INFORMATION = "Die RUR-Klassen enthalten nur Nachnamen"
COMPLETION = "Sie k\u00f6nnen nun VELDA PC starten"


# --- the process behind the pane -------------------------------------------

def program_pid(tmux, name: str, timeout: float = 5.0) -> int:
    """The pid of `name` among the descendants of the pane's shell."""
    deadline = time.monotonic() + timeout
    pane = int(tmux.query("#{pane_pid}"))
    while True:
        pending = [pane]
        while pending:
            pid = pending.pop()
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == name[:15]:
                        return pid
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    pending += [int(c) for c in f.read().split()]
            except (FileNotFoundError, ProcessLookupError):
                pass
        if time.monotonic() > deadline:
            raise TimeoutError(f"{name} not found under pane pid {pane}")
        time.sleep(0.005)


def cpu_ticks(pid: int) -> int:
    """utime + stime in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of the whole line


def cpu_nanoseconds(pid: int) -> int:
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def status_value(pid: int, key: str) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise KeyError(key)


def start_pipe(tmux, path: str) -> None:
    """Copies everything the program writes to the pane into `path`."""
    tmux.pipe_output(path)


def file_size(path: str) -> int:
    try:
        return os.stat(path).st_size
    except FileNotFoundError:
        return 0


def settled_size(path: str, quiet: float = 0.3) -> int:
    """The size of `path` once it has not grown for `quiet` seconds."""
    size = file_size(path)
    while True:
        time.sleep(quiet)
        now = file_size(path)
        if now == size:
            return size
        size = now


def masked(rows: list) -> list:
    """The screen without the clock, which may tick between two looks."""
    rows = list(rows)
    if len(rows) > CLOCK_ROW:
        row = rows[CLOCK_ROW]
        rows[CLOCK_ROW] = row[:CLOCK_COLUMNS.start] + row[CLOCK_COLUMNS.stop:]
    return rows


def appeared(tmux, text: str, started: float, timeout: float) -> float:
    """Seconds from `started` until `text` is on the screen, looking as often
    as tmux answers (its own wait_for looks only every 50 ms)."""
    while True:
        now = time.monotonic()
        if any(text in row for row in tmux.screen()):
            return now - started
        if now - started > timeout:
            raise TimeoutError(f"{text!r} not on screen")


class MemoryWatch(threading.Thread):
    """Reads VmHWM of a process until it ends; the last value is its peak."""

    def __init__(self, pid: int):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak_kib = 0
        self.cpu_ns = 0  # run time as last seen
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            try:
                self.peak_kib = max(self.peak_kib, status_value(self.pid, "VmHWM"))
                self.cpu_ns = cpu_nanoseconds(self.pid)
            except (FileNotFoundError, ProcessLookupError, KeyError):
                return
            time.sleep(0.002)


class FirstByteWatch(threading.Thread):
    """The time from `started` until `path` first holds a byte."""

    def __init__(self, path: str):
        super().__init__(daemon=True)
        self.path = path
        self.started = 0.0
        self.seen = float("nan")

    def run(self):
        while time.monotonic() - self.started < 1.5:
            if file_size(self.path) > 0:
                self.seen = time.monotonic() - self.started
                return
            time.sleep(0.0002)


# --- the measurements -------------------------------------------------------

def gated_session(rur_s: str, workdir: str):
    """rur-s in tmux, held before exec until release() writes to a fifo, so
    that pipe-pane is in place and the clock starts at the exec."""
    fifo = os.path.join(workdir, "gate")
    os.mkfifo(fifo)
    command = ["sh", "-c", 'read _ < "$0"; exec "$@"', fifo, rur_s]
    tmux = TmuxSession(command, cwd=workdir)

    def release() -> float:
        started = time.monotonic()
        descriptor = os.open(fifo, os.O_WRONLY)
        os.write(descriptor, b"\n")
        os.close(descriptor)
        return started

    return tmux, release


def start_up(rur_s: str) -> dict:
    """One start: time to the first complete screen, time to the first byte,
    the first frame's size."""
    with tempfile.TemporaryDirectory(prefix="rurs-bench-") as workdir:
        tmux, release = gated_session(rur_s, workdir)
        with tmux:
            tmux.wait_for("", timeout=2)  # the server is up
            pipe = os.path.join(workdir, "pipe")
            start_pipe(tmux, pipe)
            time.sleep(0.2)
            first_byte = FirstByteWatch(pipe)
            samples = []
            started = release()
            first_byte.started = started
            first_byte.start()
            while time.monotonic() - started < 1.5:
                rows = tmux.screen()
                samples.append((time.monotonic() - started, masked(rows)))
            first_byte.join()
            # The screen as it stands once the program waits at the field.
            final = samples[-1][1]
            if not any("Pfadname" in row for row in final):
                raise RuntimeError("no path field on the screen:\n" + "\n".join(final))
            complete = next(t for t, rows in samples if rows == final)
            return {"complete_s": complete, "first_look_s": samples[0][0], "first_byte_s": first_byte.seen,
                    "frame_bytes": settled_size(pipe)}


def waiting(rur_s: str, seconds: float) -> dict:
    """CPU, wake-ups, terminal bytes and memory while the program waits at
    the path field."""
    with tempfile.TemporaryDirectory(prefix="rurs-bench-") as workdir:
        tmux = TmuxSession([rur_s], cwd=workdir)
        with tmux:
            tmux.wait_for("Pfadname")
            pid = program_pid(tmux, os.path.basename(rur_s))
            pipe = os.path.join(workdir, "pipe")
            start_pipe(tmux, pipe)
            time.sleep(1.0)
            bytes_before = file_size(pipe)
            ticks_before, ns_before = cpu_ticks(pid), cpu_nanoseconds(pid)
            switches_before = status_value(pid, "voluntary_ctxt_switches")
            started = time.monotonic()
            time.sleep(seconds)
            elapsed = time.monotonic() - started
            ticks, ns = cpu_ticks(pid) - ticks_before, cpu_nanoseconds(pid) - ns_before
            switches = status_value(pid, "voluntary_ctxt_switches") - switches_before
            time.sleep(0.1)  # let cat catch up
            with open(pipe, "rb") as f:
                idle_bytes = f.read()[bytes_before:]
            # One update of the clock, for the reader to see what goes out.
            hide = b"\x1b[?25l"
            updates = [hide + u for u in idle_bytes.split(hide) if u]
            sample = updates[len(updates) // 2] if updates else b""
            return {
                "elapsed_s": elapsed,
                "cpu_percent_ticks": 100.0 * ticks / TICKS_PER_SECOND / elapsed,
                "cpu_percent": 100.0 * ns / 1e9 / elapsed,
                "wakeups_per_s": switches / elapsed,
                "bytes_per_s": len(idle_bytes) / elapsed,
                "sample": sample,
                "hwm_kib": status_value(pid, "VmHWM"),
                "rss_kib": status_value(pid, "VmRSS"),
            }


def whole_run(rur_s: str, make_daten: str) -> dict:
    """From Enter at the second information screen to the completion screen."""
    with tempfile.TemporaryDirectory(prefix="rurs-bench-") as workdir:
        os.mkdir(os.path.join(workdir, "daten"))
        subprocess.run([make_daten, os.path.join(workdir, "daten")], check=True, stdout=subprocess.DEVNULL)
        tmux = TmuxSession([rur_s], cwd=workdir)
        with tmux:
            tmux.wait_for("Pfadname")
            pid = program_pid(tmux, os.path.basename(rur_s))
            memory = MemoryWatch(pid)
            memory.start()
            pipe = os.path.join(workdir, "pipe")
            start_pipe(tmux, pipe)
            tmux.send_text("daten")
            tmux.send_keys("Enter")
            tmux.wait_for(FIRST_INFORMATION)
            tmux.send_keys("Space")
            tmux.wait_for(SECOND_INFORMATION)
            before = settled_size(pipe)
            cpu_before = cpu_nanoseconds(pid)
            started = time.monotonic()
            tmux.send_keys("Enter")
            elapsed = appeared(tmux, COMPLETION, started, timeout=30)
            status = tmux.wait_exit(timeout=10)
            memory.done.set()
            memory.join()
            sent = settled_size(pipe) - before
            class_files = [n for n in os.listdir(workdir) if n.endswith(("RUR.DAK", "RUR.NAM"))]
            if status != 0:
                raise RuntimeError(f"rur-s ended with {status}")
            return {"elapsed_s": elapsed, "bytes": sent, "class_files": len(class_files),
                    "hwm_kib": memory.peak_kib, "cpu_s": (memory.cpu_ns - cpu_before) / 1e9}


# --- the report ------------------------------------------------------------

def median(values):
    return statistics.median(values)


def spread(values, scale=1.0, digits=0):
    return f"{min(values) * scale:.{digits}f}\u2013{max(values) * scale:.{digits}f}"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rur-s", dest="rur_s", required=True)
    parser.add_argument("--make-demo-daten", dest="make_demo_daten", required=True)
    parser.add_argument("--make-max-daten", dest="make_max_daten", required=True)
    parser.add_argument("--runs", type=int, default=5, help="repetitions of start-up and whole runs")
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    arguments = parser.parse_args()
    if not tmux_harness.tmux_available():
        print("tmux is not installed", file=sys.stderr)
        return 1
    rur_s = os.path.abspath(arguments.rur_s)

    idle = waiting(rur_s, arguments.idle_seconds)
    starts = [start_up(rur_s) for _ in range(arguments.runs)]
    full = [whole_run(rur_s, os.path.abspath(arguments.make_max_daten)) for _ in range(arguments.runs)]
    demo = [whole_run(rur_s, os.path.abspath(arguments.make_demo_daten)) for _ in range(arguments.runs)]

    n = arguments.runs
    print(f"| Figure (tmux {subprocess.run(['tmux', '-V'], capture_output=True, text=True).stdout.split()[-1]},"
          f" {os.cpu_count()} CPUs visible) | Median | Range ({n} runs) |")
    print("|---|---|---|")
    print(f"| CPU while waiting at the path field, {idle['elapsed_s']:.0f} s (schedstat) "
          f"| {idle['cpu_percent']:.3f} % | utime+stime: {idle['cpu_percent_ticks']:.2f} % |")
    print(f"| Wake-ups while waiting | {idle['wakeups_per_s']:.1f} /s | |")
    print(f"| Bytes to the terminal while waiting | {idle['bytes_per_s']:.1f} B/s | |")
    # A screen complete at the first look says only that it took no longer.
    at_most = "\u2264 " if all(s["complete_s"] == s["first_look_s"] for s in starts) else ""
    print(f"| Start-up to the first complete screen (as tmux shows it) "
          f"| {at_most}{median([s['complete_s'] for s in starts]) * 1000:.0f} ms "
          f"| {spread([s['complete_s'] for s in starts], 1000)} ms |")
    print(f"| Start-up to the first byte on the terminal | "
          f"{median([s['first_byte_s'] for s in starts]) * 1000:.0f} ms "
          f"| {spread([s['first_byte_s'] for s in starts], 1000)} ms |")
    print(f"| Bytes of the first screen | {median([s['frame_bytes'] for s in starts]):.0f} B | |")
    print(f"| Peak memory (VmHWM) waiting at the path field | {idle['hwm_kib']} KiB | VmRSS {idle['rss_kib']} KiB |")
    for label, runs in (("maximal DATEN (50 \u00d7 41)", full), ("demo DATEN", demo)):
        print(f"| Whole run, {label}: Enter to completion screen | "
              f"{median([r['elapsed_s'] for r in runs]) * 1000:.0f} ms "
              f"| {spread([r['elapsed_s'] for r in runs], 1000)} ms |")
        print(f"| Whole run, {label}: bytes to the terminal | {median([r['bytes'] for r in runs]):.0f} B "
              f"| {spread([r['bytes'] for r in runs])} B |")
        print(f"| Whole run, {label}: CPU of rur-s in it (at least: read every 2 ms) | {median([r['cpu_s'] for r in runs]) * 1000:.0f} ms "
              f"| {spread([r['cpu_s'] for r in runs], 1000)} ms |")
        print(f"| Whole run, {label}: peak memory (VmHWM) | {median([r['hwm_kib'] for r in runs]):.0f} KiB "
              f"| {runs[0]['class_files']} class files |")
    print()
    print("One clock update while waiting:", repr(idle["sample"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
