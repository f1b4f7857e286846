"""rur-s while it works, with its file operations slowed by strace's fault
injection (a delay before chosen system calls on chosen paths): the screen
on the terminal keeps up with the program ("Bitte warten!" during the
directory scan, a class's lines while that class is written), and an ESC
typed while a class is converted stops the conversion before the next."""

import os
import shutil
import time
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import COMPLETION, FIRST_SCREEN, SECOND_SCREEN, Workspace, programs, type_path

CLASSES = [b"5a   ", b"6b   ", b"7c   ", b"8d   "]
PUPILS = 3
WAITING = "Bitte warten!"


def four_classes():
    layout = DatenLayout()
    for index, name in enumerate(CLASSES):
        layout.add_class(name, invented_pupils(PUPILS, index * PUPILS))
    return layout


def file_names(name: bytes):
    stem = name.replace(b" ", b"_").decode("cp437")
    return stem + "RUR.DAK", stem + "RUR.NAM"


def slowed(paths, calls, delay_ms):
    """rur-s under strace, each of `calls` on any of `paths` delayed by `delay_ms`
    before it runs. Paths are given as the program names them and absolute."""
    # LeakSanitizer cannot run under a tracer; a sanitizer build would end with 1.
    command = ["strace", "-f", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0"]
    for path in paths:
        command += ["-P", path]
    command += ["-e", f"inject={','.join(calls)}:delay_enter={delay_ms * 1000}", programs.rur_s]
    return command


def wait_until(test, condition, what, timeout=10.0, tmux=None):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            test.fail(f"{what}:\n" + ("\n".join(tmux.screen()) if tmux else ""))
        time.sleep(0.01)


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class WhileItWorks(unittest.TestCase):
    def class_file_paths(self, workspace):
        paths = []
        for name in CLASSES:
            for file in file_names(name):
                paths += [file, os.path.join(workspace.run, file)]
        return paths

    def start_list(self, workspace, command):
        """The path, then Enter at both information screens."""
        tmux = workspace.start(self, command)
        type_path(tmux)
        tmux.wait_for(FIRST_SCREEN, timeout=10)
        tmux.send_keys("Enter")
        tmux.wait_for(SECOND_SCREEN, timeout=10)
        tmux.send_keys("Enter")
        return tmux

    def test_bitte_warten_is_on_the_terminal_during_the_directory_scan(self):
        workspace = Workspace(self, bytes(four_classes().build()))
        # Each read of DATEN takes half a second.
        command = slowed([workspace.daten], ["pread64", "read"], 500)
        tmux = self.start_list(workspace, command)
        wait_until(self, lambda: any(WAITING in row for row in tmux.screen()), "no " + WAITING, timeout=3, tmux=tmux)
        # It stands there while the scan still runs: no class file yet.
        self.assertEqual(workspace.files(), [])

    def test_a_class_lines_appear_while_the_class_is_written(self):
        workspace = Workspace(self, bytes(four_classes().build()))
        command = slowed(self.class_file_paths(workspace), ["pwrite64", "write"], 300)
        tmux = self.start_list(workspace, command)
        surname, first, _ = invented_pupils(1)[0]
        line = f"5a___ {first.decode('cp437')} {surname.decode('cp437')}"
        nam = os.path.join(workspace.run, file_names(CLASSES[0])[1])

        def pupil_written():
            try:
                with open(nam, "rb") as f:
                    return f.read(21)[1:].startswith(surname)
            except FileNotFoundError:
                return False

        wait_until(self, lambda: any(line in row for row in tmux.screen()) or pupil_written(),
                   "the first pupil neither shown nor written", tmux=tmux)
        self.assertFalse(pupil_written(), "the pupil was written before its line reached the terminal")
        tmux.send_keys("Escape")
        tmux.wait_for(COMPLETION, timeout=30)
        self.assertEqual(tmux.wait_exit(), 0)

    def test_esc_during_the_first_of_four_classes_gives_its_files_only(self):
        workspace = Workspace(self, bytes(four_classes().build()))
        command = slowed(self.class_file_paths(workspace), ["openat", "pwrite64", "write"], 200)
        tmux = self.start_list(workspace, command)
        first = file_names(CLASSES[0])
        wait_until(self, lambda: first[0] in workspace.files(), "class 1 not begun", tmux=tmux)
        tmux.send_keys("Escape")
        tmux.wait_for(COMPLETION, timeout=30)
        self.assertEqual(tmux.wait_exit(), 0)
        self.assertEqual(workspace.files(), sorted(first))
        self.assertEqual(len(workspace.read(first[1])), 40 * 186)
        workspace.assert_untouched(self)


if __name__ == "__main__":
    e2e_fixtures.main()
