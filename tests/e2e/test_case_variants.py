"""A case variant of the user's DATEN or class files, planted by someone else
in a directory that all may write (mode 1777), is never converted: the
dialog (whose field shows capitals only) finds nothing where a name has
several spellings; batch mode takes only the exact spelling given and
names the entries that clash; a class file beside a variant of its name is
refused. Control bytes of a name never reach the terminal raw."""

import os
import shutil
import subprocess
import tempfile
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import (COMPLETED, COMPLETION, FAILED, FIRST_SCREEN, PROMPT_HELP, SECOND_SCREEN,
                          assert_not_found_then_cancelled, messages_until_exit, programs, pupil_records)
from tmux_harness import TmuxSession

ACCESS_REFUSED = "Suchweg nicht gefunden!"
USERS_PUPILS = invented_pupils(3)
PLANTED_PUPILS = invented_pupils(2, 6)


def daten_of(pupils):
    return bytes(DatenLayout().add_class(b"5a   ", pupils).build())


class Shared:
    """base/shared (mode 1777) holds the user's DATEN and the planted one;
    base/run is the current directory."""

    def __init__(self, test, users, planted):
        self.base = tempfile.mkdtemp(prefix="rurs-case-")
        test.addCleanup(shutil.rmtree, self.base, True)
        self.shared = os.path.join(self.base, "shared")
        self.run = os.path.join(self.base, "run")
        os.mkdir(self.shared)
        os.chmod(self.shared, 0o1777)
        os.mkdir(self.run)
        for path, pupils in ((users, USERS_PUPILS), (planted, PLANTED_PUPILS)):
            full = os.path.join(self.shared, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(daten_of(pupils))

    def files(self):
        return sorted(os.listdir(self.run))

    def written_from(self):
        """Whose pupils the class's name file holds, if it was written."""
        path = os.path.join(self.run, "5a___RUR.NAM")
        if not os.path.exists(path):
            return "nothing"
        with open(path, "rb") as f:
            records = f.read()
        if records.startswith(pupil_records(USERS_PUPILS)):
            return "user's"
        if records.startswith(pupil_records(PLANTED_PUPILS)):
            return "planted"
        return "neither"


def batch(cwd, path):
    """rur-s --convert PATH under a plain sh, no terminal; (status, out, err)."""
    result = subprocess.run(["sh", "-c", '"$@"', "sh", programs.rur_s, "--convert", path], cwd=cwd,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=20, env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
    return result.returncode, result.stdout, result.stderr


def start_dialog(test, cwd, path):
    tmux = TmuxSession([programs.rur_s], cwd=cwd)
    test.addCleanup(tmux.kill)
    tmux.wait_for(PROMPT_HELP)
    tmux.send_text(path)
    tmux.send_keys("Enter")
    return tmux


# (the user's DATEN, the planted one, typed, the dialog finds it, batch mode's
# standard error: empty when it converts the user's DATEN)
CASES = [
    ("daten/DATEN", "DATEN/DATEN", "../shared/daten", False, ""),
    ("daten/DATEN", "DATEN/DATEN", "../shared/Daten", False,
     "rur-s: Name nicht eindeutig: ../shared/Daten (DATEN, daten)\n"),
    ("DATEN/DATEN", "daten/DATEN", "..\\shared\\DATEN", False, ""),
    ("DATEN/DATEN", "daten/DATEN", "..\\shared\\daTEN", False,
     "rur-s: Name nicht eindeutig: ../shared/daTEN (DATEN, daten)\n"),
    ("Daten/DATEN", "dAten/DATEN", "../shared/Daten", False, ""),
    ("Daten/DATEN", "dAten/DATEN", "../shared/DATEN", False,
     "rur-s: Name nicht eindeutig: ../shared/DATEN (Daten, dAten)\n"),
    ("daten/DATEN", "daten/Daten", "../shared/daten/daten", False,
     "rur-s: Name nicht eindeutig: ../shared/daten/daten (DATEN, Daten)\n"),
    # One spelling only: found whatever the case typed.
    ("Daten/DATEN", "anders/DATEN", "../shared/daten", True, ""),
]


class PlantedDaten(unittest.TestCase):
    def test_the_dialog_finds_no_name_with_several_spellings(self):
        for users, planted, typed, finds, _ in CASES:
            with self.subTest(users=users, planted=planted, typed=typed):
                shared = Shared(self, users, planted)
                tmux = start_dialog(self, shared.run, typed)
                if finds:
                    tmux.wait_for(FIRST_SCREEN)
                    tmux.send_keys("Enter")
                    tmux.wait_for(SECOND_SCREEN)
                    tmux.send_keys("Enter")
                    seen, status = messages_until_exit(self, tmux, "Taste!")
                    self.assertEqual((seen, status), ([], COMPLETED))
                    self.assertEqual(shared.written_from(), "user's")
                    continue
                assert_not_found_then_cancelled(self, tmux)
                self.assertEqual(shared.files(), [])

    def test_batch_mode_takes_the_exact_spelling_or_names_the_clash(self):
        for users, planted, typed, _, errors in CASES:
            with self.subTest(users=users, planted=planted, typed=typed):
                shared = Shared(self, users, planted)
                status, out, err = batch(shared.run, typed)
                self.assertEqual(err.decode("utf-8"), errors)
                if errors:
                    self.assertEqual((status, out), (FAILED, b""))
                    self.assertEqual(shared.files(), [])
                else:
                    self.assertEqual(status, COMPLETED)
                    self.assertEqual(out, b"5a___\t3\t5a___RUR.DAK\t5a___RUR.NAM\n")
                    self.assertEqual(shared.written_from(), "user's")


class PlantedClassFiles(unittest.TestCase):
    """The current directory is shared too: a name that differs from a class
    file's only in case refuses that class, in both modes."""

    VARIANTS = [["5a___rur.dak"], ["5A___RUR.DAK", "5a___rur.DAK"], ["5a___RUR.nam"]]

    def plant(self, names):
        shared = Shared(self, "daten/DATEN", "anders/DATEN")
        os.chmod(shared.run, 0o1777)
        for name in names:
            with open(os.path.join(shared.run, name), "wb") as f:
                f.write(b"fremd\r\n")
        return shared

    def assert_planted_unchanged(self, shared, names):
        for name in names:
            with open(os.path.join(shared.run, name), "rb") as f:
                self.assertEqual(f.read(), b"fremd\r\n")
        self.assertEqual(shared.written_from(), "nothing")

    def test_batch_mode(self):
        for names in self.VARIANTS:
            with self.subTest(names=names):
                shared = self.plant(names)
                refused = "5a___RUR.NAM" if names[0].endswith("nam") else "5a___RUR.DAK"
                status, out, err = batch(shared.run, "../shared/daten")
                self.assertEqual((status, out), (FAILED, b""))
                self.assertEqual(err.decode("utf-8"), f"rur-s: {ACCESS_REFUSED} ({refused})\n")
                self.assert_planted_unchanged(shared, names)
                self.assertNotIn(refused, shared.files())

    def test_dialog(self):
        for names in self.VARIANTS:
            with self.subTest(names=names):
                shared = self.plant(names)
                tmux = start_dialog(self, shared.run, "..\\shared\\daten")
                tmux.wait_for(FIRST_SCREEN)
                tmux.send_keys("Enter")
                tmux.wait_for(SECOND_SCREEN)
                tmux.send_keys("Enter")
                seen, status = messages_until_exit(self, tmux, "Taste!")
                self.assertEqual((seen, status), ([ACCESS_REFUSED], FAILED))
                self.assertFalse(any(COMPLETION in row for row in tmux.screen()))
                self.assert_planted_unchanged(shared, names)


class ControlBytes(unittest.TestCase):
    def test_control_bytes_of_a_path_reach_standard_error_escaped(self):
        run = tempfile.mkdtemp(prefix="rurs-case-")
        self.addCleanup(shutil.rmtree, run, True)
        status, out, err = batch(run, "x\x1b]0;Titel\x07\x1b[2J")
        self.assertEqual((status, out), (FAILED, b""))
        self.assertEqual(err, b"rur-s: Datei >DATEN< nicht gefunden! (x\\x1b]0;Titel\\x07\\x1b[2J)\n")
        self.assertNotIn(b"\x1b", err)


if __name__ == "__main__":
    e2e_fixtures.main()
