"""Ctrl+C ends a Windows process of two threads: the console's handler
thread and the program's, which works on. Run many times under wine, in a
terminal of its own each, at moments spread over the work: every run ends
with the status of Ctrl+C, none hangs, and the cursor is shown at the end."""

import argparse
import concurrent.futures
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

RUNS = 240
WORKERS = min(8, 2 * len(os.sched_getaffinity(0)))  # wine starts slowly: more runs than cores
TIMEOUT = 30  # seconds; a run takes well under one
CTRL_C_EXIT = 0xC000013A & 0xFF  # the low byte, as the wine process gives it


def run_once(wine, probe, delay_ms):
    """The exit status and what the terminal was sent; None for a run that hung."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    process = subprocess.Popen([wine, probe, str(delay_ms)], stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    os.close(slave)
    shown = bytearray()
    deadline = time.monotonic() + TIMEOUT
    try:
        while process.poll() is None:
            if time.monotonic() > deadline:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                return None, bytes(shown)
            if select.select([master], [], [], 0.05)[0]:
                try:
                    shown += os.read(master, 65536)
                except OSError:  # every end of the terminal is closed
                    pass
        while select.select([master], [], [], 0.2)[0]:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        return process.returncode, bytes(shown)
    finally:
        os.close(master)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    delays = [5 + (i * 7) % 60 for i in range(RUNS)]  # milliseconds, spread over the work
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda d: run_once(args.wine, args.probe, d), delays))
    faults = []
    for delay, (status, shown) in zip(delays, results):
        if status is None:
            faults.append(f"{delay} ms: still running after {TIMEOUT} s")
        elif status != CTRL_C_EXIT:
            faults.append(f"{delay} ms: exit status {status}, not {CTRL_C_EXIT}")
        elif shown.rfind(b"\x1b[?25h") < shown.rfind(b"\x1b[?25l"):
            faults.append(f"{delay} ms: the cursor was left hidden")
    print(f"{RUNS - len(faults)} of {RUNS} interruptions ended the program as Ctrl+C does")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
