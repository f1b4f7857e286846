"""The key mapping through a real terminal: tmux presses keys, keyprobe shows
what the console's pollKey returned for each."""

import time
import unittest

import e2e_args
from e2e_args import programs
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


if __name__ == "__main__":
    e2e_args.main()
