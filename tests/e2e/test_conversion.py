"""A whole run of rur-s in a real terminal on the invented demo DATEN: the
path typed in lower case, Enter through both information screens, the
completion screen, the class files byte for byte, DATEN untouched, exit 0.

The expected class files come from a small reader of the DATEN layout
written here in Python, independent of the program's own reader."""

import hashlib
import os
import subprocess
import tempfile
import time
import unittest

import e2e_fixtures
from e2e_fixtures import expected_class_files, programs
from tmux_harness import TmuxSession


class WholeRun(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.TemporaryDirectory()
        self.addCleanup(self.workdir.cleanup)
        self.top = self.workdir.name
        os.mkdir(os.path.join(self.top, "daten"))
        subprocess.run([programs.make_daten, os.path.join(self.top, "daten")], check=True)
        self.daten_path = os.path.join(self.top, "daten", "DATEN")

    def start(self):
        tmux = TmuxSession([programs.rur_s], cwd=self.top)
        self.addCleanup(tmux.kill)
        tmux.wait_for("Pfadname")
        return tmux

    def test_typed_path_to_completion_writes_the_class_files(self):
        with open(self.daten_path, "rb") as f:
            daten = f.read()
        mtime = os.stat(self.daten_path).st_mtime_ns
        expected = expected_class_files(daten)
        self.assertGreaterEqual(len(expected), 4)

        tmux = self.start()
        # The clock runs while the program waits at the field.
        clock = tmux.screen()[20][70:78]
        deadline = time.monotonic() + 3
        while tmux.screen()[20][70:78] == clock and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertNotEqual(tmux.screen()[20][70:78], clock)

        tmux.send_text("c:daten")  # lower case and a drive letter, as a DOS user types
        rows = tmux.wait_for("C:DATEN")
        self.assertEqual(rows[9][9:16], "C:DATEN")
        tmux.send_keys("Enter")
        tmux.wait_for("Im angegebenen Unterverzeichnis muß sich eine Kopie")
        tmux.send_keys("Space")
        tmux.wait_for("Die RUR-Klassen enthalten nur Nachnamen")
        tmux.send_keys("Enter")
        rows = tmux.wait_for("Sie können nun VELDA PC starten")
        self.assertIn("Klasse diese konvertierten `Vorhandenen Namen' übernehmen!", rows[10])
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertEqual(tmux.cursor(), (23, 1))
        self.assertEqual(tmux.screen()[23].strip(), "")

        written = sorted(n for n in os.listdir(self.top) if n != "daten")
        self.assertEqual(written, sorted(expected))
        for name, content in expected.items():
            with open(os.path.join(self.top, name), "rb") as f:
                self.assertEqual(f.read(), content, name)
        with open(self.daten_path, "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).digest(), hashlib.sha256(daten).digest())
        self.assertEqual(os.stat(self.daten_path).st_mtime_ns, mtime)
        self.assertEqual(os.listdir(os.path.join(self.top, "daten")), ["DATEN"])

    def test_wrong_directory_then_esc_leaves_no_files(self):
        tmux = self.start()
        tmux.send_text("nirgends")
        tmux.send_keys("Enter")
        tmux.wait_for("Datei >DATEN< nicht gefunden!")
        tmux.send_keys("Escape")  # sets the abort; the next edit ends the dialog
        tmux.wait_for("Pfadname")
        tmux.send_text("daten")
        tmux.send_keys("Enter")
        self.assertEqual(tmux.wait_exit(), 3)  # cancelled before the conversion began
        self.assertEqual(sorted(os.listdir(self.top)), ["daten"])


if __name__ == "__main__":
    e2e_fixtures.main()
