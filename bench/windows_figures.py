#!/usr/bin/env python3
"""Figures of the Windows build's rur-s.exe under wine in a real terminal (a
private tmux server, where wine's console draws), printed as a Markdown
table. Builds nothing; takes the Windows build tree:

    bench/windows_figures.py --build build/windows \\
        [--make-max-daten build/bench/bench/make-max-daten]

- the size of rur-s.exe as built and as the zip holds it (stripped);
- start-up: from the start of wine to the first complete screen, with the
  prefix's wine server running and with none (cold);
- CPU of rur-s.exe and of wine's console while waiting at the path field, 10 s;
- a whole run from Enter at the second information screen to the completion
  screen, on the demo DATEN and, when given, on the maximal DATEN.

The wine prefix is the build tree's own (as `ctest --preset windows` uses
it); the script stops its server at the end. Times include the tmux client
and the polling of the screen (a few milliseconds)."""

import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "tests", "e2e", "tmux_harness.py")
_spec = importlib.util.spec_from_file_location("tmux_harness", HARNESS)
tmux_harness = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tmux_harness)
TmuxSession = tmux_harness.TmuxSession


def ticks(pid: int):
    """utime + stime of a process, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except FileNotFoundError:
        return None
    return int(fields[11]) + int(fields[12])


def pid_of(name: str) -> int:
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as f:
                    if f.read().strip() == name:
                        return int(entry)
            except OSError:
                pass
    raise RuntimeError(f"{name} not running")


class Wine:
    def __init__(self, build: str):
        self.env = {"WINEPREFIX": os.path.abspath(os.path.join(build, "wineprefix")), "WINEDEBUG": "-all"}
        self.run_env = dict(os.environ, **self.env)

    def start_server(self):
        subprocess.run(["wineserver", "-p"], env=self.run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.run_env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop_server(self):
        subprocess.run(["wineserver", "-k"], env=self.run_env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.run_env, stderr=subprocess.DEVNULL)


def first_screen(wine: Wine, exe: str, cwd: str) -> float:
    start = time.monotonic()
    with TmuxSession(["wine", exe], cwd=cwd, env=wine.env) as tmux:
        while not any("Pfadname" in row for row in tmux.screen()):
            if time.monotonic() - start > 30:
                raise TimeoutError("no first screen")
            time.sleep(0.002)
        return time.monotonic() - start


def whole_run(wine: Wine, exe: str, top: str) -> float:
    with TmuxSession(["wine", exe], cwd=top, env=wine.env) as tmux:
        tmux.wait_for("Pfadname", timeout=30)
        tmux.send_text("DATEN")
        tmux.send_keys("Enter")
        tmux.wait_for("Im angegebenen Unterverzeichnis")
        tmux.send_keys("Space")
        tmux.wait_for("Die RUR-Klassen")
        start = time.monotonic()
        tmux.send_keys("Enter")
        tmux.wait_for("Sie können nun VELDA PC starten", timeout=60)
        elapsed = time.monotonic() - start
        tmux.send_keys("Space")
        tmux.wait_exit(timeout=10)
        return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--make-max-daten", dest="make_max_daten")
    args = parser.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "rur-s.exe"))
    make_demo = os.path.abspath(os.path.join(args.build, "tools", "make_daten", "make-demo-daten.exe"))
    package = os.path.join(args.build, "rur-s-windows-x86_64.zip")
    wine = Wine(args.build)
    rows = [("rur-s.exe as built", f"{os.path.getsize(exe) / 1024:.0f} KiB (static, no DLLs)")]
    if os.path.exists(package):
        with zipfile.ZipFile(package) as z:
            packed = [i for i in z.infolist() if i.filename.endswith("rur-s.exe")][0]
        rows.append(("rur-s.exe in the zip (stripped)", f"{packed.file_size / 1024:.0f} KiB"))

    with tempfile.TemporaryDirectory() as top:
        wine.stop_server()
        cold = []
        for _ in range(3):
            cold.append(first_screen(wine, exe, top))
            wine.stop_server()
        wine.start_server()
        warm = [first_screen(wine, exe, top) for _ in range(5)]
        rows.append(("Start-up to the first complete screen, wine server running",
                     f"{statistics.median(warm) * 1000:.0f} ms (median of 5)"))
        rows.append(("… no wine server running (cold)", f"{statistics.median(cold) * 1000:.0f} ms (median of 3)"))

        with TmuxSession(["wine", exe], cwd=top, env=wine.env) as tmux:
            tmux.wait_for("Pfadname", timeout=30)
            time.sleep(1)
            pids = {name: pid_of(name) for name in ("rur-s.exe", "conhost.exe")}
            before = {name: ticks(pid) for name, pid in pids.items()}
            time.sleep(10)
            after = {name: ticks(pid) for name, pid in pids.items()}
            # A process found by its name may belong to another prefix and end meanwhile.
            used = {name: after[name] - before[name] for name in pids
                    if before[name] is not None and after[name] is not None}
        hz = os.sysconf("SC_CLK_TCK")
        rows.append(("CPU while waiting at the path field, 10 s",
                     ", ".join(f"{name} {used[name] / hz / 10 * 100:.2f} % of a core" for name in used)
                     or "not measured: the processes were not found"))

        os.mkdir(os.path.join(top, "DATEN"))
        subprocess.run(["wine", make_demo, "."], cwd=os.path.join(top, "DATEN"), env=wine.run_env, check=True,
                       stdout=subprocess.DEVNULL)
        demo = [whole_run(wine, exe, top) for _ in range(5)]
        rows.append(("Whole run, demo DATEN: Enter at the 2nd information screen → completion screen",
                     f"{statistics.median(demo) * 1000:.0f} ms (median of 5)"))
        if args.make_max_daten:
            subprocess.run([args.make_max_daten, os.path.join(top, "DATEN")], check=True, stdout=subprocess.DEVNULL)
            maximal = [whole_run(wine, exe, top) for _ in range(5)]
            rows.append(("… maximal DATEN (50 classes of 41 pupils)",
                         f"{statistics.median(maximal) * 1000:.0f} ms (median of 5)"))
        wine.stop_server()

    print("| Figure | Value |")
    print("|---|---|")
    for name, value in rows:
        print(f"| {name} | {value} |")


if __name__ == "__main__":
    main()
