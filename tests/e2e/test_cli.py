"""rur-s as a command: --help and --version without a terminal, usage errors
(exit 2, no screen drawn), the batch mode --convert (the same class files as
the dialog, one line per class, German messages on stderr with the file's
name), the exit statuses of both modes, the path of DATEN itself, and the
options of make-demo-daten."""

import os
import subprocess
import sys
import tempfile
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import (CANCELLED, COMPLETED, COMPLETION, DISK_FULL, FAILED, FIRST_SCREEN, PROMPT_HELP,
                          SECOND_SCREEN, SIZE_LIMITED, Workspace, detached, programs, unprivileged)
from tmux_harness import TmuxSession

USAGE = 2
DEMO_CLASSES = [  # (class as shown, pupils) of make-demo-daten's DATEN, in directory order
    ("5a___", 12), ("6b___", 10), ("8a___", 41), ("10_B_", 7), ("Übg__", 3)]


def demo_directory(test):
    """A fresh directory with make-demo-daten's DATEN in daten/."""
    top = tempfile.mkdtemp(prefix="rurs-cli-")
    test.addCleanup(subprocess.run, ["rm", "-rf", top])
    os.mkdir(os.path.join(top, "daten"))
    subprocess.run([programs.make_daten, os.path.join(top, "daten")], check=True, stdout=subprocess.DEVNULL)
    return top


def class_files(directory):
    """{name: bytes} of the class files in `directory`."""
    found = {}
    for name in sorted(os.listdir(directory)):
        if name.endswith(("RUR.DAK", "RUR.NAM")):
            with open(os.path.join(directory, name), "rb") as f:
                found[name] = f.read()
    return found


def interactive(test, cwd, path, keys_after_path=("Enter", "Enter")):
    """rur-s in tmux: the path typed, then a key at each information screen;
    returns (exit status, screen)."""
    tmux = TmuxSession([programs.rur_s], cwd=cwd)
    test.addCleanup(tmux.kill)
    tmux.wait_for(PROMPT_HELP)
    tmux.send_text(path)
    tmux.send_keys("Enter")
    for screen, key in zip((FIRST_SCREEN, SECOND_SCREEN), keys_after_path):
        tmux.wait_for(screen)
        tmux.send_keys(key)
    status = tmux.wait_exit()
    return status, tmux.screen()


class HelpAndVersion(unittest.TestCase):
    def test_help_and_version_need_no_terminal(self):
        for option in ("--help", "-h"):
            with self.subTest(option):
                status, out, err = detached([programs.rur_s, option])
                self.assertEqual((status, err), (0, b""))
                text = out.decode("utf-8")
                self.assertTrue(text.startswith("Aufruf: rur-s\n"), text)
                for piece in ("--convert PFAD", "Rückgabewert:", "  3      vor Beginn der Umwandlung abgebrochen"):
                    self.assertIn(piece, text)
        for option in ("--version", "-V"):
            with self.subTest(option):
                status, out, err = detached([programs.rur_s, option])
                self.assertEqual((status, out, err), (0, b"rur-s 5.5\nLizenz: MIT (siehe LICENSE)\n", b""))

    def test_a_usage_error_draws_no_screen_and_exits_2(self):
        cases = [
            (["--bogus"], "rur-s: unbekannte Option '--bogus'"),
            (["daten"], "rur-s: überzähliges Argument 'daten'"),
            (["--convert"], "rur-s: --convert braucht einen Pfad"),
            (["--convert", "daten", "mehr"], "rur-s: überzähliges Argument 'mehr'"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments):
                status, out, err = detached([programs.rur_s] + arguments)
                self.assertEqual((status, out), (USAGE, b""))
                lines = err.decode("utf-8").splitlines()
                self.assertEqual(lines[0], message)
                self.assertEqual(lines[1], "Aufruf: rur-s [--convert PFAD | --help | --version]")
                # In a real terminal, too: the message and nothing of the screen.
                with TmuxSession([programs.rur_s] + arguments) as tmux:
                    self.assertEqual(tmux.wait_exit(), USAGE)
                    rows = tmux.screen()
                    self.assertEqual(rows[0].rstrip(), message)
                    self.assertNotIn("╔", "\n".join(rows))


class BatchMode(unittest.TestCase):
    def test_the_same_files_as_the_dialog_and_one_line_per_class(self):
        top = demo_directory(self)
        batch = os.path.join(top, "batch")
        dialog = os.path.join(top, "dialog")
        os.mkdir(batch)
        os.mkdir(dialog)
        status, out, err = detached([programs.rur_s, "--convert", "../daten"], cwd=batch)
        self.assertEqual((status, err), (COMPLETED, b""))
        self.assertEqual(out.decode("utf-8"), "".join(f"{name}\t{count}\t{name}RUR.DAK\t{name}RUR.NAM\n"
                                                      for name, count in DEMO_CLASSES))
        status, screen = interactive(self, dialog, "..\\daten")
        self.assertEqual(status, COMPLETED)
        self.assertTrue(any(COMPLETION in row for row in screen), screen)
        written = class_files(batch)
        self.assertEqual(len(written), 2 * len(DEMO_CLASSES))
        self.assertEqual(written, class_files(dialog))
        # The class with an umlaut: UTF-8 on the host, code page 437 inside.
        self.assertEqual(written["Übg__RUR.DAK"][:5], b"\x9abg__")

    def test_the_file_itself_in_both_modes(self):
        top = demo_directory(self)
        status, out, _ = detached([programs.rur_s, "--convert", "daten/daten"], cwd=top)
        self.assertEqual(status, COMPLETED)
        self.assertEqual(len(out.splitlines()), len(DEMO_CLASSES))
        from_batch = class_files(top)
        for name in from_batch:
            os.remove(os.path.join(top, name))
        status, _ = interactive(self, top, "daten\\DATEN")
        self.assertEqual(status, COMPLETED)
        self.assertEqual(class_files(top), from_batch)

    def test_failures_exit_1_with_the_german_message_and_the_file(self):
        empty = DatenLayout()
        one_class = DatenLayout().add_class(b"5a   ", invented_pupils(3))
        size_limited = [sys.executable, "-c", SIZE_LIMITED, "4000", programs.rur_s]
        # (case, DATEN, typed path, command before the options, the message)
        cases = [
            ("no DATEN there", one_class, "../nirgends", None,
             "rur-s: Datei >DATEN< nicht gefunden! (../nirgends)"),
            ("no class", empty, "..\\DATA", None, "rur-s: Keine Klassen konvertiert!"),
            ("disk full", one_class, "../data/DATEN", size_limited, f"rur-s: {DISK_FULL} (5a___RUR.NAM)"),
        ]
        for case, layout, path, command, message in cases:
            with self.subTest(case):
                workspace = Workspace(self, bytes(layout.build()))
                status, out, err = detached((command or [programs.rur_s]) + ["--convert", path], cwd=workspace.run)
                self.assertEqual((status, out), (FAILED, b""))
                self.assertEqual(err.decode("utf-8"), message + "\n")
                workspace.assert_untouched(self)

    def test_a_full_standard_output_is_reported_and_the_class_files_are_complete(self):
        top = demo_directory(self)
        status, out, err = detached([programs.rur_s, "--convert", "daten"], cwd=top)
        self.assertEqual((status, err), (COMPLETED, b""))
        complete = class_files(top)
        for name in complete:
            os.remove(os.path.join(top, name))
        # Under a plain sh, as a script would run it.
        status, out, err = detached(["sh", "-c", 'exec "$0" --convert daten > /dev/full', programs.rur_s], cwd=top)
        self.assertEqual(status, FAILED)
        self.assertEqual(err.decode("utf-8"), f"rur-s: Standardausgabe: {DISK_FULL}\n")
        self.assertEqual(class_files(top), complete)

    def test_a_refused_current_directory_names_the_class_file(self):
        command = unprivileged([programs.rur_s])
        if command is None:
            self.skipTest("neither setpriv nor runuser: cannot run as an unprivileged user")
        workspace = Workspace(self, bytes(DatenLayout().add_class(b"5a   ", invented_pupils(2)).build()))
        os.chmod(workspace.run, 0o555)
        status, out, err = detached(command + ["--convert", "../DATA"], cwd=workspace.run)
        self.assertEqual((status, out), (FAILED, b""))
        self.assertEqual(err.decode("utf-8"), "rur-s: Suchweg nicht gefunden! (5a___RUR.DAK)\n")
        self.assertEqual(workspace.files(), [])

    def test_more_than_fifty_classes_note_on_stderr(self):
        layout = DatenLayout()
        for c in range(55):
            layout.add_class(b"K%02d  " % c, invented_pupils(1, c))
        workspace = Workspace(self, bytes(layout.build()))
        status, out, err = detached([programs.rur_s, "--convert", "../data"], cwd=workspace.run)
        self.assertEqual(status, COMPLETED)
        self.assertEqual(err.decode("utf-8"), "rur-s: Nur die ersten 50 Klassen werden konvertiert!\n")
        self.assertEqual(len(out.splitlines()), 50)
        # No pupil's name is printed, only classes and files.
        self.assertNotIn(invented_pupils(1, 0)[0][0], out)


class InteractiveExitStatus(unittest.TestCase):
    def test_esc_at_an_information_screen_is_a_cancel(self):
        for keys in (("Escape",), ("Enter", "Escape")):
            with self.subTest(keys):
                top = demo_directory(self)
                status, screen = interactive(self, top, "daten", keys)
                self.assertEqual(status, CANCELLED)
                self.assertFalse(any(COMPLETION in row for row in screen), screen)
                self.assertEqual(class_files(top), {})


class DemoScript(unittest.TestCase):
    def test_the_readme_demo_runs_the_built_program_to_its_end(self):
        # tools/run-demo.sh as the README's first command starts it, on the
        # build tree of the programs under test; its demo goes elsewhere.
        build = os.path.dirname(os.path.abspath(programs.rur_s))
        demo = tempfile.mkdtemp(prefix="rurs-demo-")
        self.addCleanup(subprocess.run, ["rm", "-rf", demo])
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "run-demo.sh")
        tmux = TmuxSession(["sh", "-c", f"exec {script}"], env={"RUR_BUILD_DIR": build, "RUR_DEMO_DIR": demo})
        self.addCleanup(tmux.kill)
        tmux.wait_for(PROMPT_HELP, timeout=10)
        tmux.send_text("daten")
        tmux.send_keys("Enter")
        tmux.wait_for(FIRST_SCREEN)
        tmux.send_keys("Space")
        tmux.wait_for(SECOND_SCREEN)
        tmux.send_keys("Space")
        self.assertEqual(tmux.wait_exit(timeout=10), COMPLETED)
        self.assertTrue(any(COMPLETION in row for row in tmux.screen()))
        self.assertEqual(sorted(n for n in os.listdir(demo) if "RUR." in n),
                         sorted(f"{c}RUR.{e}" for c, _ in DEMO_CLASSES for e in ("DAK", "NAM")))


    def script(self):
        return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "run-demo.sh")

    def test_it_tells_what_to_type_in_the_readme_s_words(self):
        # Without a terminal rur-s ends at once; what the script said stays on its output.
        build = os.path.dirname(os.path.abspath(programs.rur_s))
        demo = tempfile.mkdtemp(prefix="rurs-demo-")
        self.addCleanup(subprocess.run, ["rm", "-rf", demo])
        status, out, err = detached(["sh", "-c", 'exec "$0"', self.script()],
                                    env={"RUR_BUILD_DIR": build, "RUR_DEMO_DIR": demo})
        told = out.decode("utf-8").splitlines()[-1]
        self.assertTrue(told.startswith("At the prompt type daten"), out)
        readme_path = os.path.join(os.path.dirname(self.script()), "..", "README.md")
        with open(readme_path, encoding="utf-8") as f:
            readme = " ".join(f.read().replace("`", "").split())
        self.assertIn(told, readme)

    def test_before_a_build_it_says_which_command_builds_the_program(self):
        empty = tempfile.mkdtemp(prefix="rurs-demo-")
        self.addCleanup(subprocess.run, ["rm", "-rf", empty])
        status, out, err = detached(["sh", "-c", 'exec "$0"', self.script()],
                                    env={"RUR_BUILD_DIR": os.path.join(empty, "build"),
                                         "RUR_DEMO_DIR": os.path.join(empty, "demo")})
        self.assertEqual((status, out), (1, b""))
        self.assertIn(b"cmake --preset release && cmake --build --preset release", err)
        self.assertNotIn(b"No such file", err)
        self.assertEqual(os.listdir(empty), [])


class MakeDemoDaten(unittest.TestCase):
    def test_help_and_refused_options(self):
        workdir = tempfile.mkdtemp(prefix="rurs-cli-")
        self.addCleanup(subprocess.run, ["rm", "-rf", workdir])
        status, out, err = detached([programs.make_daten, "--help"], cwd=workdir)
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"usage: make-demo-daten DIRECTORY\n"), out)
        for arguments in (["--bogus"], [], ["a", "b"]):
            with self.subTest(arguments):
                status, out, err = detached([programs.make_daten] + arguments, cwd=workdir)
                self.assertEqual((status, out), (2, b""))
                self.assertTrue(err.startswith(b"usage: make-demo-daten"), err)
        self.assertEqual(os.listdir(workdir), [])


if __name__ == "__main__":
    e2e_fixtures.main()
