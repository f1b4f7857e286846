"""rur-s.exe of the Windows build under wine, in a real terminal: wine's
console draws into the tmux pane. A whole conversion of the demo DATEN
(class files checked against the independent reader of test_conversion and,
when given, against the Linux build's own run), a wrong path, ESC at the
path field, the keys of the field.

wine 8's console has limits: lock keys read 0, no resize event, Home and End
as tmux sends them come without a key code (so ESC [ H and ESC [ F are sent),
and a switch to light grey on an unchanged background loses the background.
These tests assert files, texts and key effects, not colours. Under wine
rur-s is the only process on its console, as after a double click, so it
waits for a key after its last screen."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import e2e_fixtures
from daten_layout import GROUP_OFFSET, DatenLayout, invented_pupils, offset
from e2e_fixtures import CANCELLED, expected_class_files, programs
from tmux_harness import TmuxSession

windows = argparse.Namespace(wine="wine", linux_rur_s=None)
WINE_ENV = {name: os.environ[name] for name in ("WINEPREFIX", "WINEDEBUG") if name in os.environ}


def dos_path(unix_path: str) -> str:
    """The path as a DOS user types it under wine, whose drive Z: is /."""
    return "Z:" + unix_path.replace("/", "\\")


def make_daten(directory: str) -> None:
    subprocess.run([windows.wine, programs.make_daten, "."], cwd=directory, check=True,
                   env=dict(os.environ, **WINE_ENV), stdout=subprocess.DEVNULL, timeout=60)


class UnderWine(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.TemporaryDirectory()
        self.addCleanup(self.workdir.cleanup)
        self.top = self.workdir.name
        self.daten_dir = os.path.join(self.top, "schule")
        os.mkdir(self.daten_dir)
        make_daten(self.daten_dir)
        self.daten_path = os.path.join(self.daten_dir, "DATEN")

    def start(self, cwd=None):
        tmux = TmuxSession([windows.wine, programs.rur_s], cwd=cwd or self.top, env=WINE_ENV)
        self.addCleanup(tmux.kill)
        tmux.wait_for("Pfadname", timeout=20)
        return tmux

    def finish(self, tmux):
        """The last screen stays until a key: the program has its console alone,
        and says so where every other wait for a key does."""
        rows = tmux.wait_for(" Taste! ", timeout=10)
        self.assertEqual(rows[23][71:79], " Taste! ")
        self.assertEqual(rows[23][:71].strip(), "")
        time.sleep(0.3)
        self.assertIsNone(tmux.exit_status())
        tmux.send_keys("Space")
        return tmux.wait_exit(timeout=10)

    def class_files(self, directory):
        return sorted(n for n in os.listdir(directory) if "RUR." in n)

    def test_whole_conversion_gives_the_class_files_of_the_linux_build(self):
        with open(self.daten_path, "rb") as f:
            daten = f.read()
        expected = expected_class_files(daten)
        self.assertGreaterEqual(len(expected), 4)

        tmux = self.start()
        typed = dos_path(self.daten_dir).lower()  # typed in lower case: the field makes it upper case
        tmux.send_text(typed)
        tmux.wait_for("SCHULE")
        tmux.send_keys("Enter")
        tmux.wait_for("Im angegebenen Unterverzeichnis muß sich eine Kopie")
        tmux.send_keys("Space")
        tmux.wait_for("Die RUR-Klassen enthalten nur Nachnamen")
        tmux.send_keys("Enter")
        rows = tmux.wait_for("Sie können nun VELDA PC starten", timeout=10)
        self.assertIn("Klasse diese konvertierten `Vorhandenen Namen' übernehmen!", rows[10])
        self.assertEqual(self.finish(tmux), 0)

        self.assertEqual(self.class_files(self.top), sorted(expected))
        for name, content in expected.items():
            with open(os.path.join(self.top, name), "rb") as f:
                self.assertEqual(f.read(), content, name)
        with open(self.daten_path, "rb") as f:
            self.assertEqual(f.read(), daten)
        self.assertEqual(os.listdir(self.daten_dir), ["DATEN"])

        if windows.linux_rur_s:
            linux_dir = os.path.join(self.top, "linux")
            os.mkdir(linux_dir)
            linux = TmuxSession([windows.linux_rur_s], cwd=linux_dir)
            self.addCleanup(linux.kill)
            linux.wait_for("Pfadname")
            linux.send_text(os.path.relpath(self.daten_dir, linux_dir).replace("/", "\\"))
            linux.send_keys("Enter", "Space", "Enter")
            self.assertEqual(linux.wait_exit(), 0)
            self.assertEqual(self.class_files(linux_dir), self.class_files(self.top))
            for name in self.class_files(linux_dir):
                with open(os.path.join(linux_dir, name), "rb") as a, open(os.path.join(self.top, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name)

    def test_a_wrong_path_shows_the_message_and_asks_again(self):
        tmux = self.start()
        tmux.send_text("Z:\\NIRGENDS\\WO")
        tmux.send_keys("Enter")
        tmux.wait_for("Datei >DATEN< nicht gefunden!")
        tmux.send_keys("Space")
        rows = tmux.wait_for("Kompletter Pfadname")
        self.assertNotIn("nicht gefunden", rows[23])
        tmux.send_keys("Escape")
        self.assertEqual(self.finish(tmux), CANCELLED)
        self.assertEqual(self.class_files(self.top), [])

    def test_esc_at_the_path_field_ends_without_files(self):
        tmux = self.start(cwd=self.daten_dir)
        tmux.send_text("schule")
        # Before ESC: after it the last wait's " Taste! " takes the help line.
        tmux.wait_for("SCHULE")
        tmux.wait_for("Kompletter Pfadname")
        tmux.send_keys("Escape")
        self.assertEqual(self.finish(tmux), CANCELLED)
        self.assertEqual(os.listdir(self.daten_dir), ["DATEN"])

    def test_keys_in_the_field_act_as_on_the_pc(self):
        tmux = self.start()
        tmux.send_text("C:\\ABC")
        tmux.wait_for("C:\\ABC")
        tmux.send_keys("Left", "Left", "Left")
        tmux.send_text("X")
        self.assertEqual(tmux.wait_for("C:\\XBC")[9][9:15], "C:\\XBC")
        # Home and End have no effect in the field: Y types over the B.
        tmux.send_text("\x1b[H")
        tmux.send_text("\x1b[F")
        tmux.send_text("Y")
        self.assertEqual(tmux.wait_for("C:\\XYC")[9][9:15], "C:\\XYC")
        tmux.send_keys("C-Home")  # blanks the field and starts it again
        tmux.send_text("Z")
        rows = tmux.wait_for("Z    ")
        self.assertEqual(rows[9][9:16], "Z      ")
        tmux.send_keys("Escape")
        self.assertEqual(self.finish(tmux), CANCELLED)


    def test_ctrl_c_gives_the_console_back_and_ends_the_program(self):
        tmux = self.start(cwd=self.daten_dir)
        tmux.send_text(".")
        tmux.send_keys("Enter")
        tmux.wait_for("Im angegebenen Unterverzeichnis")
        self.assertEqual(tmux.query("#{cursor_flag}"), "0")  # hidden at the information screen
        tmux.send_keys("C-c")
        # Windows ends a program on Ctrl+C with STATUS_CONTROL_C_EXIT; sh sees its low byte.
        self.assertEqual(tmux.wait_exit(timeout=10), 0xC000013A & 0xFF)
        self.assertEqual(tmux.query("#{cursor_flag}"), "1")
        self.assertEqual(os.listdir(self.daten_dir), ["DATEN"])


    def test_ctrl_c_during_the_list_leaves_only_whole_class_pairs(self):
        # 50 classes of 41 pupils, all naming the same 41 pupil records, so
        # that the list runs long enough to be interrupted in its middle.
        layout = DatenLayout()
        layout.add_class(b"K00  ", invented_pupils(41))
        for c in range(1, 50):
            layout.add_class(b"K%02d  " % c)
        data = layout.build()
        groups = slice(GROUP_OFFSET, GROUP_OFFSET + 4 * 41)
        first = offset(layout.class_record(0))
        for c in range(1, 50):
            at = offset(layout.class_record(c))
            data[at + groups.start:at + groups.stop] = data[first + groups.start:first + groups.stop]
        daten = bytes(data)
        with open(self.daten_path, "wb") as f:
            f.write(daten)
        expected = expected_class_files(daten)
        # Nothing slows the disk under wine, and the whole list takes about a
        # tenth of a second there: a run that ends before the list has been
        # seen on the screen proves nothing and is tried again.
        for attempt in range(5):
            for name in self.class_files(self.daten_dir):
                os.remove(os.path.join(self.daten_dir, name))
            tmux = self.start(cwd=self.daten_dir)
            tmux.send_text(".")
            tmux.send_keys("Enter", "Space")
            tmux.wait_for("Die RUR-Klassen")
            tmux.send_keys("Enter")
            deadline = time.monotonic() + 10
            seen = ""
            while not seen and time.monotonic() < deadline:
                screen = "\n".join(tmux.screen())
                seen = "list" if "NEUE KLASSE" in screen else "end" if "Sie k\u00f6nnen nun" in screen else ""
            if seen == "list":
                break
            tmux.kill()
        self.assertEqual(seen, "list", "the list was never seen before its end")
        tmux.send_keys("C-c")
        self.assertEqual(tmux.wait_exit(timeout=10), 0xC000013A & 0xFF)
        written = self.class_files(self.daten_dir)
        self.assertTrue(written)
        # Each class written has both files, whole: the interruption waited for the pair.
        for name in written:
            partner = name[:-3] + ("NAM" if name.endswith("DAK") else "DAK")
            self.assertIn(partner, written)
            with open(os.path.join(self.daten_dir, name), "rb") as f:
                self.assertEqual(f.read(), expected[name], name)

    def test_help_in_a_console_shows_its_umlauts(self):
        # A console of code page 437 or 850 would show UTF-8 bytes as two signs each.
        tmux = TmuxSession([windows.wine, programs.rur_s, "--help"], cwd=self.top, env=WINE_ENV, height=50)
        self.addCleanup(tmux.kill)
        self.assertEqual(tmux.wait_exit(timeout=30), 0)
        screen = "\n".join(tmux.screen())
        self.assertIn("Wandelt die Schülerdatei DATEN", screen)
        self.assertIn("Laufwerksbuchstaben gelten", screen)
        self.assertNotIn("Ã", screen)

    def test_a_path_with_umlauts_reaches_batch_mode_whole(self):
        # Arguments come as the console typed them, whatever the ANSI code page.
        os.rename(self.daten_dir, os.path.join(self.top, "Schüler"))
        result = subprocess.run([windows.wine, programs.rur_s, "--convert", "Schüler"], cwd=self.top,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True, env=dict(os.environ, **WINE_ENV), timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.class_files(self.top))

    def test_batch_mode_writes_the_same_class_files_without_a_console(self):
        with open(self.daten_path, "rb") as f:
            expected = expected_class_files(f.read())
        result = subprocess.run([windows.wine, programs.rur_s, "--convert", "SCHULE"], cwd=self.top,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True, env=dict(os.environ, **WINE_ENV), timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.class_files(self.top), sorted(expected))
        for name, content in expected.items():
            with open(os.path.join(self.top, name), "rb") as f:
                self.assertEqual(f.read(), content, name)

    def test_a_class_named_like_an_earlier_one_in_other_case_keeps_its_files(self):
        # Windows finds 5A___RUR.DAK in 5a___RUR.DAK: the second class would
        # write over the first one's files.
        layout = DatenLayout().add_class(b"5a   ", invented_pupils(3)).add_class(b"5A   ", invented_pupils(2, 5))
        daten = bytes(layout.build())
        with open(self.daten_path, "wb") as f:
            f.write(daten)
        expected = expected_class_files(daten)
        result = subprocess.run([windows.wine, programs.rur_s, "--convert", "SCHULE"], cwd=self.top,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True, env=dict(os.environ, **WINE_ENV), timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"5a___\t3\t5a___RUR.DAK\t5a___RUR.NAM\r\n")
        self.assertEqual(result.stderr, b"rur-s: Suchweg nicht gefunden! (5A___RUR.DAK)\r\n")
        self.assertEqual(self.class_files(self.top), ["5a___RUR.DAK", "5a___RUR.NAM"])
        for name in ("5a___RUR.DAK", "5a___RUR.NAM"):
            with open(os.path.join(self.top, name), "rb") as f:
                self.assertEqual(f.read(), expected[name], name)

    def test_without_a_console_it_refuses_in_one_line(self):
        result = subprocess.run([windows.wine, programs.rur_s], cwd=self.daten_dir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                                env=dict(os.environ, **WINE_ENV), timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        # A Windows text stream ends its line with CR LF.
        self.assertEqual(result.stderr, b"rur-s: braucht ein Konsolenfenster, hat aber keines; ohne Bildschirm "
                                        b"umwandeln mit rur-s --convert PFAD, Hilfe mit rur-s --help\r\n")
        self.assertEqual(os.listdir(self.daten_dir), ["DATEN"])


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--linux-rur-s", dest="linux_rur_s")
    arguments, rest = parser.parse_known_args()
    # Paths relative to where the script is started; a bare name is looked up on the PATH.
    windows.wine = os.path.abspath(arguments.wine) if os.sep in arguments.wine else arguments.wine
    if arguments.linux_rur_s and os.access(arguments.linux_rur_s, os.X_OK):
        windows.linux_rur_s = os.path.abspath(arguments.linux_rur_s)
    sys.argv = [sys.argv[0]] + rest
    if shutil.which(windows.wine) is None and not os.access(windows.wine, os.X_OK):
        print("wine is not installed; skipped")
        sys.exit(77)
    e2e_fixtures.main()


if __name__ == "__main__":
    main()
