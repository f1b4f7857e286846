"""rur-s and the signals that can reach it, run under a plain `sh -c` parent
(an interactive shell would repair the terminal and hide a fault): every
signal that ends it gives the terminal back (modes as `stty -a` showed them
before, cursor visible, colours reset) and ends it by that signal; Ctrl+\\ is
an ordinary key; Ctrl+C interrupts and Ctrl+Z stops; and a signal that comes
while a class's two files are written waits until both are complete."""

import os
import shlex
import shutil
import signal
import subprocess
import time
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import (AFTER, CANCELLED, FIRST_SCREEN, NAM_RECORD, PROMPT_HELP, SECOND_SCREEN,
                          SLOW_WRITE_US, ShRun, Workspace, header, one_class_workspace, pane_modes,
                          process_ended, programs, type_path, wait_file)
from tmux_harness import TmuxSession


# Each signal whose default ends the process: the ones a user sends, timers
# and limits, and the program's own faults. SIGXFSZ is not among them: the
# program ignores it, so that a file-size limit is a full disk
# (test_signal_hold.py).
ENDING_SIGNALS = ["INT", "TERM", "HUP", "QUIT", "ABRT", "PIPE", "ALRM", "USR1", "USR2", "XCPU",
                  "VTALRM", "PROF", "SEGV", "BUS", "FPE", "ILL", "SYS", "TRAP", "IO", "PWR", "STKFLT",
                  "RTMIN", "RTMAX"]
ENDING_SIGNALS = [name for name in ENDING_SIGNALS if hasattr(signal, "SIG" + name)]


class EndingSignals(unittest.TestCase):
    def test_each_ending_signal_gives_the_terminal_back_and_ends_by_that_signal(self):
        for name in ENDING_SIGNALS:
            for screen in ("prompt", "information screen"):
                with self.subTest(signal=name, screen=screen):
                    workspace = one_class_workspace(self)
                    run = ShRun(self, workspace.run)
                    if screen == "prompt":
                        run.tmux.wait_for(PROMPT_HELP)
                    else:
                        type_path(run.tmux)
                        run.tmux.wait_for(FIRST_SCREEN)
                    number = getattr(signal, "SIG" + name)
                    os.kill(run.pid, number)
                    self.assertEqual(run.status(self), 128 + number)
                    self.assertTrue(process_ended(run.pid))
                    run.assert_terminal_given_back(self)
                    self.assertEqual(run.files(), [])

    def test_an_ignored_signal_stays_ignored(self):
        workspace = one_class_workspace(self)
        run = ShRun(self, workspace.run, ["env", "--ignore-signal=USR1"])
        run.tmux.wait_for(PROMPT_HELP)
        os.kill(run.pid, signal.SIGUSR1)
        time.sleep(0.2)
        self.assertFalse(process_ended(run.pid))
        run.tmux.send_keys("Escape")
        self.assertEqual(run.status(self), CANCELLED)
        run.assert_terminal_given_back(self)


class SignalKeys(unittest.TestCase):
    def test_ctrl_backslash_is_an_ordinary_key(self):
        workspace = one_class_workspace(self)
        run = ShRun(self, workspace.run)
        before = run.tmux.wait_for(PROMPT_HELP)
        # Refused in the field: nothing typed, nothing ended.
        run.tmux.send_keys("C-\\")
        run.tmux.send_text("X")
        rows = run.tmux.wait_for("X")
        self.assertEqual(rows[9][9:12], "X  ")
        self.assertFalse(process_ended(run.pid))
        run.tmux.send_keys("BSpace")
        run.tmux.wait_for(before[9])
        type_path(run.tmux)
        run.tmux.wait_for(FIRST_SCREEN)
        # At "Taste!" it is a key like any other, and not ESC.
        run.tmux.send_keys("C-\\")
        run.tmux.wait_for(SECOND_SCREEN)
        run.tmux.send_keys("Escape")
        self.assertEqual(run.status(self), CANCELLED)
        run.assert_terminal_given_back(self)
        self.assertEqual(run.files(), [])

    def test_ctrl_c_still_interrupts(self):
        workspace = one_class_workspace(self)
        run = ShRun(self, workspace.run)
        run.tmux.wait_for(PROMPT_HELP)
        run.tmux.send_keys("C-c")
        self.assertEqual(run.status(self), 128 + signal.SIGINT)
        run.assert_terminal_given_back(self)

    def test_ctrl_z_stops_with_the_modes_given_back_and_continues_raw(self):
        # Under a shell with job control: without it the kernel drops the stop.
        workspace = one_class_workspace(self)
        run = ShRun(self, workspace.run, job_control=True)
        run.tmux.wait_for(PROMPT_HELP)
        run.tmux.send_keys("C-z")
        self.assertEqual(run.status(self), 128 + signal.SIGTSTP)
        self.assertEqual(run.modes(self, "after"), run.modes(self, "before"))
        self.assertEqual(run.tmux.query("#{cursor_flag}"), "1")
        # fg: raw again (no echo, no line editing, Ctrl+\ no signal key), and the program goes on.
        deadline = time.monotonic() + 5
        while " -icanon " not in pane_modes(run.tmux):
            if time.monotonic() > deadline:
                self.fail("the terminal not raw again after fg:\n" + pane_modes(run.tmux))
            time.sleep(0.02)
        raw = pane_modes(run.tmux)
        self.assertIn(" -echo ", raw)
        self.assertIn("quit = <undef>;", raw)
        run.tmux.wait_for(PROMPT_HELP)
        run.tmux.send_keys("Escape")
        self.assertEqual(int(wait_file(self, run.path("resumed-status"))), CANCELLED)
        self.assertEqual(run.modes(self, "resumed-after"), run.modes(self, "before"))
        run.tmux.wait_for(AFTER)


class SignalWhileAClassIsWritten(unittest.TestCase):
    CLASSES = [b"5a   ", b"6b   ", b"7c   ", b"8d   "]
    PUPILS = 30

    def setUp(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed: cannot slow the writes")

    def class_pair_state(self, workspace, name):
        """'absent' or 'complete', or what is wrong with the pair."""
        stem = name.decode().strip().ljust(5, "_") + "RUR"
        files = [n for n in workspace.files() if n.startswith(stem)]
        if not files:
            return "absent"
        if sorted(files) != [stem + ".DAK", stem + ".NAM"]:
            return f"only {files}"
        dak = workspace.read(stem + ".DAK")
        nam = workspace.read(stem + ".NAM")
        records = [nam[i:i + NAM_RECORD] for i in range(0, len(nam), NAM_RECORD)]
        pupils = sum(1 for record in records if record[:1] == b"\0")
        if len(nam) != 40 * NAM_RECORD or dak != header(name.strip().ljust(5, b"_"), pupils):
            return f"inconsistent: {dak!r}, {pupils} pupil records in {len(nam)} bytes"
        return "complete"

    def test_a_signal_during_a_class_takes_effect_once_its_pair_is_complete(self):
        for name in ("INT", "TERM", "HUP", "QUIT"):
            with self.subTest(signal=name):
                layout = DatenLayout()
                for i, class_name in enumerate(self.CLASSES):
                    layout.add_class(class_name, invented_pupils(self.PUPILS, 1 + i * self.PUPILS))
                workspace = Workspace(self, bytes(layout.build()))
                slowed = ["strace", "-f", "-o", "/dev/null",
                          "-e", f"inject=write,pwrite64:delay_enter={SLOW_WRITE_US}"]
                run = ShRun(self, workspace.run, slowed)
                type_path(run.tmux, "..\\DATA")
                run.tmux.wait_for(FIRST_SCREEN)
                run.tmux.send_keys("Enter")
                run.tmux.wait_for(SECOND_SCREEN)
                run.tmux.send_keys("Enter")
                # The second class has begun: its name file is there, not yet whole.
                second = os.path.join(workspace.run, "6b___RUR.NAM")
                deadline = time.monotonic() + 20
                while not (os.path.exists(second) and os.path.getsize(second) > 40 * NAM_RECORD // 2):
                    if time.monotonic() > deadline:
                        self.fail("the second class was not begun: " + repr(workspace.files()))
                    time.sleep(0.005)
                number = getattr(signal, "SIG" + name)
                os.kill(run.pid, number)
                self.assertEqual(run.status(self, 20), 128 + number)
                states = [self.class_pair_state(workspace, c) for c in self.CLASSES]
                self.assertEqual(states[:2], ["complete", "complete"])
                self.assertIn(states[2], ("absent", "complete"))
                self.assertEqual(states[3], "absent")
                run.assert_terminal_given_back(self)


    def test_in_batch_mode_the_lines_printed_name_the_complete_pairs(self):
        layout = DatenLayout()
        for i, class_name in enumerate(self.CLASSES):
            layout.add_class(class_name, invented_pupils(self.PUPILS, 1 + i * self.PUPILS))
        workspace = Workspace(self, bytes(layout.build()))
        out_path = os.path.join(workspace.run, ".batch-out")
        pid_path = os.path.join(workspace.run, ".batch-pid")
        script = (f"echo $$ > {shlex.quote(pid_path)}; exec {shlex.quote(programs.rur_s)} --convert '..\\DATA' "
                  f"> {shlex.quote(out_path)}")
        slowed = ["strace", "-f", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0",
                  "-e", f"inject=write,pwrite64:delay_enter={SLOW_WRITE_US}"]
        process = subprocess.Popen(slowed + ["sh", "-c", script], cwd=workspace.run, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        self.addCleanup(process.kill)
        pid = int(wait_file(self, pid_path))
        second = os.path.join(workspace.run, "6b___RUR.DAK")
        deadline = time.monotonic() + 20
        while not os.path.exists(second):
            if time.monotonic() > deadline:
                self.fail("the second class was not begun: " + repr(workspace.files()))
            time.sleep(0.005)
        os.kill(pid, signal.SIGTERM)
        process.wait(timeout=20)
        self.assertTrue(process_ended(pid))
        states = {c: self.class_pair_state(workspace, c) for c in self.CLASSES}
        complete = [c.decode().strip().ljust(5, "_") for c in self.CLASSES if states[c] == "complete"]
        self.assertTrue(all(state in ("absent", "complete") for state in states.values()), states)
        self.assertGreaterEqual(len(complete), 1)
        with open(out_path, "rb") as f:
            printed = [line.split(b"\t")[0].decode() for line in f.read().splitlines()]
        # Every class whose files are whole has said so, whatever came after.
        self.assertEqual(printed, complete)


if __name__ == "__main__":
    e2e_fixtures.main()
