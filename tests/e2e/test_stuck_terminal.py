"""rur-s on a terminal that has stopped reading (a hung remote session): a
signal that comes while a class is written still ends the program as soon as
the class's two files are complete, and the terminal's modes are given back.
The terminal is a pseudo-terminal whose reader stops and whose output
buffer is full; rur-s runs under a plain `sh -c` parent."""

import fcntl
import os
import pty
import shlex
import shutil
import signal
import struct
import subprocess
import termios
import threading
import time
import unittest
import e2e_fixtures
from e2e_fixtures import (CLASSES, pair_state, process_ended, programs, slowed, stem, wait_file,
                          wait_for_second_class, workspace_with_classes)


class PtyRun:
    """rur-s started by `sh -c` on a fresh pseudo-terminal of 80 x 25; a
    thread reads the terminal's output until stop_reading()."""

    def __init__(self, test, workspace, wrapped):
        self.test = test
        self.workspace = workspace
        self.master, self.slave = pty.openpty()
        test.addCleanup(os.close, self.master)
        test.addCleanup(os.close, self.slave)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        self.path = lambda name: os.path.join(workspace.run, ".trace-" + name)
        program = " ".join(shlex.quote(part) for part in wrapped)
        # strace's own words would wait for the full terminal: they go nowhere.
        script = (f"{program} sh -c 'echo $$ > {self.path('pid')}; exec \"$0\"' {shlex.quote(programs.rur_s)} "
                  f"2> /dev/null; "
                  f"echo $? > {self.path('status')}")
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=workspace.home)
        self.process = subprocess.Popen(["sh", "-c", script], cwd=workspace.run, env=env, stdin=self.slave,
                                        stdout=self.slave, stderr=self.slave, start_new_session=True,
                                        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        test.addCleanup(self.kill)
        self.output = bytearray()
        self.reading = True
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.pid = int(wait_file(test, self.path("pid")))

    def _read(self):
        while self.reading:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def wait_for(self, text, timeout=15.0):
        deadline = time.monotonic() + timeout
        while True:
            with self.lock:
                found = self.output.find(text.encode())
                if found >= 0:
                    del self.output[:found + len(text.encode())]
                    return
            if time.monotonic() > deadline:
                self.test.fail(f"{text!r} not shown")
            time.sleep(0.01)

    def type(self, text):
        os.write(self.master, text.encode())

    def stop_reading(self):
        """The reader stops, and the terminal's output buffer is filled up,
        so that the program's next write finds no room."""
        self.reading = False
        self.reader.join(timeout=5)
        filler = os.open(os.ttyname(self.slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
        try:
            # The kernel moves output on to the reader's side for a while
            # after the buffer first fills: full is when nothing more goes in
            # for several rounds.
            idle_rounds = 0
            while idle_rounds < 5:
                taken = 0
                while True:
                    try:
                        taken += os.write(filler, b"x" * 512)
                    except BlockingIOError:
                        break
                idle_rounds = idle_rounds + 1 if taken == 0 else 0
                time.sleep(0.02)
        finally:
            os.close(filler)

    def kill(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


class StuckTerminal(unittest.TestCase):
    def setUp(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed: cannot slow the writes")

    def test_a_signal_during_a_class_ends_the_program_once_the_pair_is_complete(self):
        workspace = workspace_with_classes(self)
        # Reads slowed too, so that the class's pupils are listed in several
        # frames after the terminal has stopped reading.
        run = PtyRun(self, workspace, slowed(calls="write,pwrite64,read,pread64"))
        run.wait_for("Kompletter Pfadname")
        run.type("..\\DATA\r")
        run.wait_for("Schulverwaltung")
        run.wait_for("Taste!")
        run.type("\r")
        run.wait_for("ESC-Taste (Eing")
        run.type("\r")
        wait_for_second_class(self, workspace)
        run.stop_reading()
        os.kill(run.pid, signal.SIGTERM)
        deadline = time.monotonic() + 20
        while not process_ended(run.pid):
            if time.monotonic() > deadline:
                self.fail("SIGTERM did not end the program while its terminal was not read")
            time.sleep(0.005)
        ended = time.time_ns()
        self.assertEqual(int(wait_file(self, run.path("status"))), 128 + signal.SIGTERM)
        states = [pair_state(workspace, name) for name in CLASSES]
        self.assertEqual(states[:2], ["complete", "complete"])
        self.assertIn(states[2], ("absent", "complete"))
        last = max(os.stat(os.path.join(workspace.run, stem(name) + ".NAM")).st_mtime_ns
                   for name, state in zip(CLASSES, states) if state == "complete")
        # Generous: the slowed writes after the last name file are few.
        self.assertLess((ended - last) / 1e9, 5.0)
        self.assertEqual(termios.tcgetattr(run.slave), run.modes_before)


if __name__ == "__main__":
    e2e_fixtures.main()
