"""rur-s on other terminals: 8 colours, monochrome, no UTF-8, too small, none;
and Ctrl+C giving the terminal back as it was."""

import subprocess
import tempfile
import unittest

import e2e_fixtures
from e2e_fixtures import CANCELLED, programs, start_rur_s
from tmux_harness import TmuxSession

YELLOW = 3
BLUE = 4


class OtherTerminals(unittest.TestCase):
    def test_eight_colours_show_bright_as_bold(self):
        tmux = start_rur_s(self, term="screen")
        for cell in tmux.cells()[0]:
            self.assertEqual((cell.fg, cell.bg, cell.bold), (YELLOW, BLUE, True))
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)

    def test_monochrome_terminal_gets_no_colours(self):
        tmux = start_rur_s(self, term="vt100")
        for row in tmux.cells():
            for cell in row:
                self.assertEqual((cell.fg, cell.bg), (None, None))
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)

    def test_outside_a_utf8_locale_lines_are_ascii(self):
        tmux = start_rur_s(self, env={"LANG": "C", "LC_ALL": "C"})
        rows = tmux.screen()
        self.assertEqual(rows[0], "+" + "-" * 78 + "+")
        self.assertTrue(rows[7].startswith("#" * 10))
        self.assertTrue(all(ord(c) < 128 for row in rows for c in row))
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)

    def test_too_small_asks_for_80_by_24_and_the_screen_comes_back(self):
        with TmuxSession([programs.keyprobe], width=60, height=20) as tmux:
            tmux.wait_for("mindestens 80")
            self.assertNotIn("READY", "\n".join(tmux.screen()))
            tmux.resize(80, 24)
            tmux.wait_for("READY")
            tmux.send_keys("Left")
            tmux.wait_for("KEY 0 75")
            tmux.send_keys("q")
            self.assertEqual(tmux.wait_exit(), 0)

    def test_ctrl_c_restores_the_terminal(self):
        with tempfile.TemporaryDirectory() as workdir:
            # The shell survives Ctrl+C (a trap, not an ignore, so the program
            # still gets SIGINT) and records the modes before and after.
            script = f"trap : INT; stty -g > before; '{programs.keyprobe}'; echo status=$?; stty -g > after"
            with TmuxSession(["sh", "-c", script], cwd=workdir) as tmux:
                tmux.wait_for("READY")
                tmux.send_keys("a")
                tmux.wait_for("KEY 97")
                tmux.send_keys("C-c")
                rows = tmux.wait_for("status=")
                self.assertEqual(tmux.wait_exit(), 0)
                self.assertEqual(rows[2].strip(), "status=130")
                with open(f"{workdir}/before") as before, open(f"{workdir}/after") as after:
                    self.assertEqual(after.read(), before.read())

    def test_without_a_terminal_one_line_on_stderr_and_status_1(self):
        result = subprocess.run([programs.rur_s], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("rur-s: braucht ein Terminal (/dev/tty), hat aber keines;"), lines[0])
        for hint in ("--convert", "--help"):
            self.assertIn(hint, lines[0])


if __name__ == "__main__":
    e2e_fixtures.main()
