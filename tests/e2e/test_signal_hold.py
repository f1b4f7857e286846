"""Every signal that would end rur-s waits while a class's two files are
written, with the screen and in batch mode: both files of every class
written are complete, and then the program dies of that signal. SIGXFSZ
never ends it: a write past the file-size limit is a full disk. Each run
has a plain `sh -c` parent."""

import os
import shlex
import shutil
import signal
import subprocess
import unittest

import e2e_fixtures
from e2e_fixtures import (CLASSES, COMPLETED, COMPLETION, DISK_FULL, FAILED, FIRST_SCREEN, SECOND_SCREEN,
                          ShRun, message_of, pair_state, process_ended, programs, slowed, type_path,
                          wait_file, wait_for_second_class, workspace_with_classes)

# Every signal whose default ends the process and that can wait: not the
# program's own faults (SEGV, BUS, FPE, ILL, SYS, TRAP), which cannot.
HELD_SIGNALS = ["INT", "TERM", "HUP", "QUIT", "ABRT", "PIPE", "ALRM", "USR1", "USR2", "XCPU", "VTALRM", "PROF",
                "IO", "PWR", "STKFLT"]
HELD_SIGNALS = [(name, getattr(signal, "SIG" + name)) for name in HELD_SIGNALS if hasattr(signal, "SIG" + name)]
HELD_SIGNALS += [("RTMIN", signal.SIGRTMIN), ("RTMIN+3", signal.SIGRTMIN + 3), ("RTMAX", signal.SIGRTMAX)]


def start_dialog(test, workspace, wrapped):
    run = ShRun(test, workspace.run, wrapped)
    type_path(run.tmux)
    run.tmux.wait_for(FIRST_SCREEN)
    run.tmux.send_keys("Enter")
    run.tmux.wait_for(SECOND_SCREEN)
    run.tmux.send_keys("Enter")
    return run


class Batch:
    """rur-s --convert under `sh -c`, which records its status."""

    def __init__(self, test, workspace, wrapped=(), limit=None):
        self.workspace = workspace
        self.path = lambda name: os.path.join(workspace.run, ".trace-" + name)
        program = " ".join(shlex.quote(part) for part in wrapped)
        ulimit = f"ulimit -f {limit}; " if limit else ""
        script = (f"{ulimit}{program} sh -c 'echo $$ > {self.path('pid')}; exec \"$0\" --convert ..\\\\DATA' "
                  f"{shlex.quote(programs.rur_s)} > {self.path('out')} 2> {self.path('err')}; "
                  f"echo $? > {self.path('status')}")
        self.process = subprocess.Popen(["sh", "-c", script], cwd=workspace.run, stdin=subprocess.DEVNULL,
                                        start_new_session=True)
        test.addCleanup(self.process.kill)
        self.pid = int(wait_file(test, self.path("pid")))

    def status(self, test, timeout=30.0):
        self.process.wait(timeout=timeout)
        return int(wait_file(test, self.path("status")))

    def errors(self):
        with open(self.path("err"), "rb") as f:
            return f.read().decode()


class SignalsWaitForThePair(unittest.TestCase):
    def setUp(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed: cannot slow the writes")

    def start_slowed_in_second_class(self, mode):
        """A run with slowed writes, in the dialog or in batch mode, once the
        second of its three classes is being written."""
        workspace = workspace_with_classes(self)
        if mode == "dialog":
            run = start_dialog(self, workspace, slowed())
        else:
            run = Batch(self, workspace, slowed())
        wait_for_second_class(self, workspace)
        return workspace, run

    def assert_pairs_whole(self, workspace):
        states = [pair_state(workspace, name) for name in CLASSES]
        self.assertEqual(states[:2], ["complete", "complete"])
        self.assertEqual(states[2], "absent")

    def test_each_signal_waits_until_the_class_is_complete(self):
        for mode in ("dialog", "batch"):
            for name, number in HELD_SIGNALS:
                with self.subTest(mode=mode, signal=name):
                    workspace, run = self.start_slowed_in_second_class(mode)
                    os.kill(run.pid, number)
                    self.assertEqual(run.status(self, 30), 128 + number)
                    self.assertTrue(process_ended(run.pid))
                    self.assert_pairs_whole(workspace)
                    if mode == "dialog":
                        run.assert_terminal_given_back(self)

    def test_a_file_size_signal_sent_during_a_class_ends_nothing(self):
        for mode in ("dialog", "batch"):
            with self.subTest(mode=mode):
                workspace, run = self.start_slowed_in_second_class(mode)
                os.kill(run.pid, signal.SIGXFSZ)
                if mode == "dialog":
                    run.tmux.wait_for(COMPLETION, timeout=30)
                self.assertEqual(run.status(self, 30), COMPLETED)
                self.assertEqual([pair_state(workspace, name) for name in CLASSES], ["complete"] * 3)


class FileSizeLimit(unittest.TestCase):
    # In blocks of 512 bytes as sh counts them: 2,048 bytes, less than one
    # name file (40 records of 186 bytes).
    LIMIT = 4

    def test_a_limit_below_one_name_file_is_a_full_disk(self):
        for mode in ("dialog", "batch"):
            with self.subTest(mode=mode):
                workspace = workspace_with_classes(self)
                if mode == "dialog":
                    limited = ["sh", "-c", f'ulimit -f {self.LIMIT}; exec "$@"', "sh"]
                    run = start_dialog(self, workspace, limited)
                    rows = run.tmux.wait_for(DISK_FULL, timeout=15)
                    self.assertEqual(message_of(rows[23]), DISK_FULL)
                    run.tmux.send_keys("Enter")
                    self.assertEqual(run.status(self, 15), FAILED)
                    self.assertFalse(any(COMPLETION in row for row in run.tmux.screen()))
                    run.assert_terminal_given_back(self)
                else:
                    run = Batch(self, workspace, limit=self.LIMIT)
                    self.assertEqual(run.status(self), FAILED)
                    self.assertIn(DISK_FULL, run.errors())
                self.assertEqual(pair_state(workspace, CLASSES[1]), "absent")
                for name in workspace.files():
                    if not name.startswith(".trace-"):
                        self.assertLessEqual(len(workspace.read(name)), 512 * self.LIMIT, name)


if __name__ == "__main__":
    e2e_fixtures.main()
