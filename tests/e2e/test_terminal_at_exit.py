"""The terminal is given back at the end even while stop and continue
signals rain on rur-s: a flood of SIGCONT while ESC ends it, and a flood of
SIGTSTP that it lives through. Each run has a plain `sh -c` parent (whose
process group is orphaned, so the kernel drops the stops themselves)."""

import os
import signal
import threading
import time
import unittest

import e2e_fixtures
from e2e_fixtures import CANCELLED, PROMPT_HELP, ShRun, one_class_workspace, pane_modes, process_ended


class Flood:
    """Sends `number` to `pid` as fast as it can, until stopped or the
    process is gone."""

    def __init__(self, pid, number):
        self.pid, self.number = pid, number
        self.running = True
        self.sent = 0
        self.thread = threading.Thread(target=self._send, daemon=True)
        self.thread.start()

    def _send(self):
        while self.running:
            try:
                os.kill(self.pid, self.number)
            except ProcessLookupError:
                return
            self.sent += 1

    def stop(self):
        self.running = False
        self.thread.join(timeout=10)


# The leak checker of a sanitizer build stops the process under its own
# tracer at the exit, and a flood of SIGCONT keeps it stopped there.
NO_LEAK_CHECK = ["env", "ASAN_OPTIONS=detect_leaks=0"]


class FloodAtTheEnd(unittest.TestCase):
    RUNS = 20

    def test_continue_signals_while_esc_ends_the_program(self):
        for attempt in range(self.RUNS):
            with self.subTest(run=attempt):
                run = ShRun(self, one_class_workspace(self).run, NO_LEAK_CHECK)
                run.tmux.wait_for(PROMPT_HELP)
                flood = Flood(run.pid, signal.SIGCONT)
                self.addCleanup(flood.stop)
                time.sleep(0.05)
                run.tmux.send_keys("Escape")
                status = run.status(self, 10)
                flood.stop()
                self.assertEqual(status, CANCELLED)
                self.assertEqual(run.modes(self, "after"), run.modes(self, "before"))


class StopFlood(unittest.TestCase):
    SECONDS = 30

    def test_the_program_lives_through_a_flood_of_stops(self):
        run = ShRun(self, one_class_workspace(self).run, NO_LEAK_CHECK)
        run.tmux.wait_for(PROMPT_HELP)
        flood = Flood(run.pid, signal.SIGTSTP)
        self.addCleanup(flood.stop)
        deadline = time.monotonic() + self.SECONDS
        while time.monotonic() < deadline:
            self.assertFalse(process_ended(run.pid), "the program died during the flood")
            time.sleep(0.5)
        flood.stop()
        self.assertGreater(flood.sent, 1000)
        self.assertFalse(process_ended(run.pid))
        # The program's modes again (raw), its screen redrawn, and it answers.
        deadline = time.monotonic() + 5
        while " -icanon " not in pane_modes(run.tmux):
            if time.monotonic() > deadline:
                self.fail("the terminal not raw after the flood:\n" + pane_modes(run.tmux))
            time.sleep(0.05)
        self.assertIn(" -echo ", pane_modes(run.tmux))
        run.tmux.send_text("X")
        rows = run.tmux.wait_for(PROMPT_HELP)
        deadline = time.monotonic() + 5
        while rows[9][9:10] != "X":
            if time.monotonic() > deadline:
                self.fail("the typed key not shown in the field:\n" + "\n".join(rows))
            time.sleep(0.05)
            rows = run.tmux.screen()
        run.tmux.send_keys("Escape")
        self.assertEqual(run.status(self, 10), CANCELLED)
        run.assert_terminal_given_back(self)


if __name__ == "__main__":
    e2e_fixtures.main()
