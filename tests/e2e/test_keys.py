"""The key mapping through a real terminal: tmux presses keys, keyprobe shows
what the console's pollKey returned for each; and rur-s itself given keys
that terminals send as sequences (Alt+X, F12)."""

import time
import unittest

import e2e_fixtures
from e2e_fixtures import (CANCELLED, COMPLETION, FIRST_SCREEN, PROMPT_HELP, SECOND_SCREEN, Workspace,
                          programs, two_classes)
from tmux_harness import TmuxSession

# (how tmux presses it, what pollKey returns)
KEYS = [
    ("Left", "KEY 0 75"),
    ("Right", "KEY 0 77"),
    ("Up", "KEY 0 72"),
    ("Down", "KEY 0 80"),
    ("Home", "KEY 0 71"),
    ("End", "KEY 0 79"),
    ("PPage", "KEY 0 73"),
    ("NPage", "KEY 0 81"),
    ("IC", "KEY 0 82"),
    ("DC", "KEY 0 83"),
    ("C-Home", "KEY 0 119"),
    ("F1", "KEY 0 59"),
    ("F5", "KEY 0 63"),
    ("F10", "KEY 0 68"),
    ("Escape", "KEY 27"),
    ("BSpace", "KEY 8"),
    ("Enter", "KEY 13"),
    ("Tab", "KEY 9"),
    ("x", "KEY 120"),
    ("M-x", "KEY 0 45"),
    ("M-q", "KEY 0 16"),
    ("M-1", "KEY 0 120"),
    ("M-=", "KEY 0 131"),
    ("F11", "KEY 0 133"),
    ("F12", "KEY 0 134"),
    ("S-F1", "KEY 0 84"),
    ("C-F1", "KEY 0 94"),
    ("M-F1", "KEY 0 104"),
    ("S-F12", "KEY 0 136"),
    ("BTab", "KEY 0 15"),
    ("C-Left", "KEY 0 115"),
    ("C-Right", "KEY 0 116"),
    ("C-End", "KEY 0 117"),
    ("C-NPage", "KEY 0 118"),
    ("C-PPage", "KEY 0 132"),
    ("M-Up", "KEY 0 152"),
    ("C-j", "KEY 10"),
    ("C-\\", "KEY 28"),
]

# (typed as UTF-8, what pollKey returns)
TEXT = [("ä", "KEY 132"), ("Ä", "KEY 142"), ("ß", "KEY 225"), ("§", "KEY 21"), ("é", "KEY 130")]


def key_lines(tmux):
    return [row.strip() for row in tmux.screen() if row.startswith("KEY")]


class KeysThroughTheTerminal(unittest.TestCase):
    def test_keys_arrive_as_pc_keys(self):
        with TmuxSession([programs.keyprobe]) as tmux:
            tmux.wait_for("READY")
            shown = []
            for key, expected in KEYS + TEXT:
                if (key, expected) in TEXT:
                    tmux.send_text(key)
                else:
                    tmux.send_keys(key)
                shown.append(expected)
                # One key at a time, so that ESC stands alone; the line before
                # must still be the last key's, so nothing came in between.
                self.wait_until(lambda: key_lines(tmux)[-2:] == shown[-2:], tmux, key)
            lines = key_lines(tmux)
            self.assertGreater(len(lines), 20)
            self.assertEqual(lines, shown[-len(lines):])
            tmux.send_keys("q")
            self.assertEqual(tmux.wait_exit(), 0)

    def wait_until(self, condition, tmux, key):
        deadline = time.monotonic() + 5
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"after {key}:\n" + "\n".join(tmux.screen()))
            time.sleep(0.02)


class SequenceKeysInRurS(unittest.TestCase):
    def field(self, tmux):
        return tmux.screen()[9][9:69].rstrip()

    def test_alt_x_in_the_path_field_is_refused_and_ends_nothing(self):
        workspace = Workspace(self, bytes(two_classes().build()))
        tmux = workspace.start(self)
        tmux.wait_for(PROMPT_HELP)
        tmux.send_text("..")
        tmux.send_keys("M-x")
        tmux.send_text("\\DATA")
        deadline = time.monotonic() + 5
        while self.field(tmux) != "..\\DATA":
            if time.monotonic() > deadline:
                self.fail("\n".join(tmux.screen()))
            time.sleep(0.02)
        self.assertIsNone(tmux.exit_status())
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)
        self.assertEqual(workspace.files(), [])

    def test_f12_and_alt_x_end_the_key_waits_without_the_abort(self):
        workspace = Workspace(self, bytes(two_classes().build()))
        tmux = workspace.start(self)
        tmux.wait_for(PROMPT_HELP)
        tmux.send_text("..\\DATA")
        tmux.send_keys("Enter")
        tmux.wait_for(FIRST_SCREEN)
        tmux.send_keys("F12")
        tmux.wait_for(SECOND_SCREEN)
        tmux.send_keys("M-x")
        tmux.wait_for(COMPLETION)
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertEqual(len(workspace.files()), 4)


if __name__ == "__main__":
    e2e_fixtures.main()
