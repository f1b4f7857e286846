"""rur-s when the world fails it: a full disk and a refused class file
(the German message, never the completion screen), the terminal going away
(it ends at once and leaves no process), SIGTERM and SIGINT at every screen
(the terminal given back as it was), and a terminal too small or resized."""

import os
import sys
import tempfile
import time
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import (COMPLETION, DISK_FULL, FAILED, FIRST_SCREEN, NOT_FOUND, PROMPT_HELP, SECOND_SCREEN,
                          SIZE_LIMITED, ShRun, Workspace, convert, header, one_class_workspace, process_ended,
                          programs, pupil_records, type_path, unprivileged)

# A refused permission is error 75, and that is the text of 75.
ACCESS_REFUSED = "Suchweg nicht gefunden!"
TOO_SMALL = "mindestens 80"
CLOCK_ROW = 20  # row 21, counted from 0; it changes every second
NO_LEAK_CHECK = ("env", "ASAN_OPTIONS=detect_leaks=0")


def placeholders(count):
    return (b"\xff" + b"\0" * 185) * count


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except FileNotFoundError:
        return 0.0


class FullDisk(unittest.TestCase):
    def test_a_write_past_the_file_size_limit_shows_disk_full_and_no_completion(self):
        # (what fails, the limit in bytes, the classes, the class files that must be whole)
        small = invented_pupils(3)
        cases = [
            ("header file", 10, [(b"5a   ", small)], {}),
            ("placeholders", 4000, [(b"5a   ", small)], {}),
            ("pupil records", 7500, [(b"5a   ", small), (b"8a   ", invented_pupils(41, 3))],
             {"5a___RUR.DAK": header(b"5a___", 3), "5a___RUR.NAM": pupil_records(small) + placeholders(37)}),
        ]
        for case, limit, classes, whole in cases:
            with self.subTest(case):
                layout = DatenLayout()
                for name, pupils in classes:
                    layout.add_class(name, pupils)
                workspace = Workspace(self, bytes(layout.build()))
                command = [sys.executable, "-c", SIZE_LIMITED, str(limit), programs.rur_s]
                seen, status, screen = convert(self, workspace, command)
                self.assertEqual(status, FAILED)
                self.assertEqual(seen, [DISK_FULL])
                self.assertFalse(any(COMPLETION in row for row in screen), screen)
                self.assertEqual(screen[23].strip(), "")
                # The class that failed leaves none of the files made for it.
                self.assertEqual({name: workspace.read(name) for name in workspace.files()}, whole)
                workspace.assert_untouched(self)


class RefusedClassFile(unittest.TestCase):
    def test_a_class_file_that_may_not_be_written(self):
        command = unprivileged([programs.rur_s])
        if command is None:
            self.skipTest("neither setpriv nor runuser: cannot run as an unprivileged user")
        first = invented_pupils(2)
        layout = DatenLayout().add_class(b"4a   ", first).add_class(b"5a   ", invented_pupils(1, 4))
        layout.add_class(b"6b   ", invented_pupils(1, 6))
        written = {"4a___RUR.DAK": header(b"4a___", 2), "4a___RUR.NAM": pupil_records(first) + placeholders(38)}
        # (case, read-only file in the current directory or None for the directory itself, files afterwards)
        cases = [
            ("header file", "5a___RUR.DAK", dict(written)),
            ("header file spelled in other case", "5A___rur.dak", dict(written)),
            # The header made for the class before its name file was refused is taken back.
            ("name file", "5a___RUR.NAM", dict(written)),
            ("current directory", None, {}),
        ]
        for case, refused, expected in cases:
            with self.subTest(case):
                workspace = Workspace(self, bytes(layout.build()))
                if refused:
                    old = b"written by hand\r\n"
                    with open(os.path.join(workspace.run, refused), "wb") as f:
                        f.write(old)
                    os.chmod(os.path.join(workspace.run, refused), 0o444)
                    expected[refused] = old
                else:
                    os.chmod(workspace.run, 0o555)
                seen, status, screen = convert(self, workspace, command)
                self.assertEqual(status, FAILED)
                self.assertEqual(seen, [ACCESS_REFUSED])
                self.assertFalse(any(COMPLETION in row for row in screen), screen)
                self.assertEqual({name: workspace.read(name) for name in workspace.files()}, expected)
                workspace.assert_untouched(self)


class TerminalGoesAway(unittest.TestCase):
    def start_waiting(self, where, ignore_hangup=False):
        """rur-s waiting for a key at `where`: the prompt or a message."""
        workdir = tempfile.TemporaryDirectory()
        self.addCleanup(workdir.cleanup)
        # The sanitizer build's leak check at exit takes a second of CPU and
        # more on a loaded machine: here only the program's own end counts.
        traced = ShRun(self, workdir.name, wrapped=NO_LEAK_CHECK, ignore_hangup=ignore_hangup)
        traced.tmux.wait_for(PROMPT_HELP)
        if where == "message":
            traced.tmux.send_text("NOWHERE")
            traced.tmux.send_keys("Enter")
            traced.tmux.wait_for(NOT_FOUND)
        return traced

    def assert_ends_within_a_second(self, traced):
        deadline = time.monotonic() + 1.0
        while not process_ended(traced.pid):
            if time.monotonic() > deadline:
                self.fail(f"rur-s still there after 1 s, {cpu_seconds(traced.pid):.2f} s of CPU used")
            time.sleep(0.02)

    def test_sighup_while_waiting(self):
        for where in ("prompt", "message"):
            with self.subTest(where):
                traced = self.start_waiting(where)
                os.kill(traced.pid, 1)
                self.assert_ends_within_a_second(traced)
                self.assertEqual(traced.status(self, 1.0), 128 + 1)

    def test_terminal_closed_while_waiting(self):
        for where in ("prompt", "message"):
            with self.subTest(where):
                traced = self.start_waiting(where)
                traced.tmux.kill()
                self.assert_ends_within_a_second(traced)

    def test_end_of_input_with_hangup_ignored(self):
        # No signal comes: the program must see the terminal's end itself.
        for where in ("prompt", "message"):
            with self.subTest(where):
                traced = self.start_waiting(where, ignore_hangup=True)
                traced.tmux.kill()
                self.assert_ends_within_a_second(traced)
                self.assertEqual(traced.status(self, 1.0), 1)


class SignalsAtEveryScreen(unittest.TestCase):
    def reach(self, tmux, screen):
        if screen == "too small":
            tmux.wait_for(TOO_SMALL)
            return
        if screen == "prompt":
            tmux.wait_for(PROMPT_HELP)
            return
        if screen == "message":
            type_path(tmux, "NOWHERE")
            tmux.wait_for(NOT_FOUND)
            return
        type_path(tmux)
        tmux.wait_for(FIRST_SCREEN)
        if screen == "second information screen":
            tmux.send_keys("Enter")
            tmux.wait_for(SECOND_SCREEN)

    def test_sigterm_and_sigint_give_the_terminal_back(self):
        screens = ["prompt", "first information screen", "second information screen", "message", "too small"]
        for screen in screens:
            for signal_number, name in ((15, "SIGTERM"), (2, "SIGINT")):
                with self.subTest(screen=screen, signal=name):
                    workspace = one_class_workspace(self)
                    width, height = (60, 20) if screen == "too small" else (80, 25)
                    traced = ShRun(self, workspace.run, width=width, height=height)
                    self.reach(traced.tmux, screen)
                    os.kill(traced.pid, signal_number)
                    self.assertEqual(traced.status(self), 128 + signal_number)
                    self.assertTrue(process_ended(traced.pid))
                    self.assertEqual(traced.modes(self, "after"), traced.modes(self, "before"))
                    self.assertEqual(traced.tmux.query("#{cursor_flag}"), "1")
                    self.assertEqual([name for name in workspace.files() if not name.startswith(".trace-")], [])


class SmallAndResizedTerminal(unittest.TestCase):
    def daten_workspace(self):
        return Workspace(self, bytes(DatenLayout().add_class(b"5a   ", invented_pupils(3)).build()))

    def finish(self, workspace, tmux):
        """Enter at both information screens; the completion screen and the files."""
        tmux.wait_for(FIRST_SCREEN)
        tmux.send_keys("Enter")
        tmux.wait_for(SECOND_SCREEN)
        tmux.send_keys("Enter")
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertTrue(any(COMPLETION in row for row in tmux.screen()), tmux.screen())
        self.assertEqual(workspace.read("5a___RUR.DAK"), header(b"5a___", 3))
        workspace.assert_untouched(self)

    def test_80_by_24_runs_the_whole_conversion(self):
        workspace = self.daten_workspace()
        tmux = workspace.start(self, height=24)
        type_path(tmux)
        self.finish(workspace, tmux)

    def test_too_small_at_the_start_then_made_large_enough(self):
        workspace = self.daten_workspace()
        tmux = workspace.start(self, width=60, height=20)
        rows = tmux.wait_for(TOO_SMALL)
        self.assertNotIn("V E L D A", "\n".join(rows))
        tmux.resize(80, 25)
        rows = tmux.wait_for(PROMPT_HELP)
        self.assertIn("V E L D A", rows[2])
        type_path(tmux)
        self.finish(workspace, tmux)

    def test_resized_during_the_run_the_screen_comes_back(self):
        workspace = self.daten_workspace()
        tmux = workspace.start(self)
        type_path(tmux)
        tmux.wait_for(FIRST_SCREEN)
        before = tmux.screen()
        for width, height in ((60, 20), (100, 30), (80, 25)):
            tmux.resize(width, height)
            if width < 80:
                tmux.wait_for(TOO_SMALL)
                self.assertNotIn(FIRST_SCREEN, "\n".join(tmux.screen()))
                continue
            self.wait_for_screen(tmux, before)
        self.finish(workspace, tmux)

    def test_keys_typed_while_the_window_is_too_small_are_not_acted_on(self):
        workspace = self.daten_workspace()
        tmux = workspace.start(self)
        before = tmux.wait_for(PROMPT_HELP)
        tmux.resize(60, 20)
        tmux.wait_for(TOO_SMALL)
        # Typed blind: letters for the field, and ESC, which would end the run.
        tmux.send_text("XYZ")
        tmux.send_keys("Escape")
        time.sleep(0.5)
        tmux.resize(80, 25)
        self.wait_for_screen(tmux, before)
        time.sleep(0.3)
        self.assertIsNone(tmux.exit_status())
        self.assertEqual(tmux.screen()[9][9:12], "   ")
        type_path(tmux)
        self.finish(workspace, tmux)

    def wait_for_screen(self, tmux, expected):
        """The first 80 columns of the first 25 rows as `expected`, the clock aside."""
        def shown():
            rows = tmux.screen()[:25]
            return [row[:80] for i, row in enumerate(rows) if i != CLOCK_ROW]
        wanted = [row[:80] for i, row in enumerate(expected) if i != CLOCK_ROW]
        deadline = time.monotonic() + 5
        while shown() != wanted:
            if time.monotonic() > deadline:
                self.assertEqual(shown(), wanted)
            time.sleep(0.05)


if __name__ == "__main__":
    e2e_fixtures.main()
