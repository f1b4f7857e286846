"""rur-s in directories that other users share: class files that belong to
someone else are never written, new class files are no more readable by
others than DATEN, a DATEN that is a pipe (or a link to one) is never
opened, a huge sparse FARBEN.DAT does not delay the first screen, and a
class that fails leaves none of the files this run created for it."""

import os
import pwd
import signal
import subprocess
import sys
import tempfile
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import (CANCELLED, COMPLETION, DISK_FULL, FAILED, NOT_FOUND, PROMPT_HELP, SIZE_LIMITED,
                          Workspace, convert, detached, header, message_of, programs, pupil_records,
                          type_path)
from tmux_harness import TmuxSession

ACCESS_REFUSED = "Suchweg nicht gefunden!"
FOREIGN_PAIR = ("5a___RUR.DAK", "5a___RUR.NAM")


def placeholders(count):
    return (b"\xff" + b"\0" * 185) * count


def two_classes():
    """4a with 2 pupils, 5a with 3; the pupils of 4a."""
    first = invented_pupils(2)
    return DatenLayout().add_class(b"4a   ", first).add_class(b"5a   ", invented_pupils(3, 4)), first


def file_facts(path):
    info = os.lstat(path)
    return info.st_uid, info.st_gid, info.st_mode, info.st_size, info.st_mtime_ns


def set_daten_mode(workspace, mode):
    os.chmod(workspace.daten, mode)
    workspace.before = workspace.outside()
    workspace.daten_before = workspace.daten_state()


def in_shell(*arguments, umask="022"):
    """The program run by a plain sh with the given umask."""
    return ["sh", "-c", f'umask {umask}; exec "$@"', "sh"] + list(arguments)


class ClassFilesOfAnotherUser(unittest.TestCase):
    def plant(self, workspace):
        """Empty class files of 5a, world-writable and owned by nobody, in a
        directory that everyone may write (1777); their facts."""
        os.chmod(workspace.run, 0o1777)
        nobody = pwd.getpwnam("nobody")
        for name in FOREIGN_PAIR:
            path = os.path.join(workspace.run, name)
            open(path, "wb").close()
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
            os.chmod(path, 0o666)
        return {name: file_facts(os.path.join(workspace.run, name)) for name in FOREIGN_PAIR}

    def test_a_planted_pair_stays_empty_and_the_class_is_refused(self):
        if os.geteuid() != 0:
            self.skipTest("planting files of another user needs the superuser")
        layout, first = two_classes()
        whole_4a = {"4a___RUR.DAK": header(b"4a___", 2), "4a___RUR.NAM": pupil_records(first) + placeholders(38)}
        for mode in ("dialog", "batch"):
            with self.subTest(mode):
                workspace = Workspace(self, bytes(layout.build()))
                planted = self.plant(workspace)
                if mode == "dialog":
                    seen, status, screen = convert(self, workspace, in_shell(programs.rur_s))
                    self.assertEqual(seen, [ACCESS_REFUSED])
                    self.assertFalse(any(COMPLETION in row for row in screen), screen)
                else:
                    status, out, err = detached(in_shell(programs.rur_s, "--convert", "../data"), cwd=workspace.run)
                    self.assertEqual(out.decode("utf-8"), "4a___\t2\t4a___RUR.DAK\t4a___RUR.NAM\n")
                    self.assertEqual(err.decode("utf-8"), f"rur-s: {ACCESS_REFUSED} (5a___RUR.DAK)\n")
                self.assertEqual(status, FAILED)
                self.assertEqual({name: file_facts(os.path.join(workspace.run, name)) for name in FOREIGN_PAIR},
                                 planted)
                self.assertEqual(workspace.files(), sorted(list(whole_4a) + list(FOREIGN_PAIR)))
                for name, content in whole_4a.items():
                    self.assertEqual(workspace.read(name), content, name)
                workspace.assert_untouched(self)


class ModesOfNewClassFiles(unittest.TestCase):
    def test_never_more_readable_than_daten_and_always_the_owners_to_rewrite(self):
        layout, _ = two_classes()
        # (mode of DATEN, umask, mode of every new class file)
        cases = [(0o600, "022", 0o600), (0o640, "022", 0o640), (0o444, "022", 0o644),
                 (0o666, "022", 0o644), (0o644, "077", 0o600)]
        for daten_mode, umask, expected in cases:
            for mode in ("batch", "dialog"):
                with self.subTest(f"DATEN {daten_mode:o}, umask {umask}, {mode}"):
                    workspace = Workspace(self, bytes(layout.build()))
                    set_daten_mode(workspace, daten_mode)
                    if mode == "batch":
                        status, _, err = detached(in_shell(programs.rur_s, "--convert", "../data", umask=umask),
                                                  cwd=workspace.run)
                        self.assertEqual((status, err), (0, b""))
                    else:
                        seen, status, screen = convert(self, workspace, in_shell(programs.rur_s, umask=umask))
                        self.assertEqual((seen, status), ([], 0))
                        self.assertTrue(any(COMPLETION in row for row in screen), screen)
                    self.assertEqual(len(workspace.files()), 4)
                    for name in workspace.files():
                        self.assertEqual(os.stat(os.path.join(workspace.run, name)).st_mode & 0o7777, expected, name)
                    workspace.assert_untouched(self)


class DatenThatIsAPipe(unittest.TestCase):
    def waiting_writer(self, fifo):
        """A process that opens `fifo` for writing, which waits until
        someone opens it for reading, and then says so."""
        writer = subprocess.Popen(["sh", "-c", 'exec 3>"$0"; echo opened', fifo], stdout=subprocess.PIPE)

        def release():
            if writer.poll() is None:
                writer.send_signal(signal.SIGKILL)
            writer.wait()
            writer.stdout.close()
        self.addCleanup(release)
        return writer

    def test_a_pipe_or_a_link_to_one_is_never_opened(self):
        for kind in ("pipe", "link to a pipe"):
            for mode in ("dialog", "batch"):
                with self.subTest(f"{kind}, {mode}"):
                    workspace = Workspace(self)
                    fifo = os.path.join(workspace.base, "rohr")
                    os.mkfifo(fifo, 0o666)
                    if kind == "pipe":
                        os.rename(fifo, workspace.daten)
                        fifo = workspace.daten
                    else:
                        os.symlink(fifo, workspace.daten)
                    workspace.before = workspace.outside()
                    writer = self.waiting_writer(fifo)
                    if mode == "dialog":
                        tmux = workspace.start(self, in_shell(programs.rur_s))
                        type_path(tmux)
                        tmux.wait_for(NOT_FOUND)
                        self.assertEqual(message_of(tmux.screen()[23]), NOT_FOUND)
                        tmux.send_keys("Enter")
                        tmux.wait_for(PROMPT_HELP)
                        tmux.send_keys("Escape")
                        self.assertEqual(tmux.wait_exit(), CANCELLED)
                    else:
                        status, _, err = detached(in_shell(programs.rur_s, "--convert", "../data"),
                                                  cwd=workspace.run)
                        self.assertEqual(status, FAILED)
                        self.assertEqual(err.decode("utf-8"), f"rur-s: {NOT_FOUND} (../data)\n")
                    # Had the program opened the pipe, the writer would have got through.
                    self.assertIsNone(writer.poll())
                    self.assertEqual(workspace.files(), [])
                    workspace.assert_untouched(self)


class HugeSparseColourFile(unittest.TestCase):
    def test_the_first_screen_comes_at_once(self):
        workdir = tempfile.TemporaryDirectory()
        self.addCleanup(workdir.cleanup)
        with open(os.path.join(workdir.name, "FARBEN.DAT"), "wb") as f:
            f.truncate(100 << 30)  # 100 GB of zeros that take no room
        pid_file = os.path.join(workdir.name, "pid")
        tmux = TmuxSession(["sh", "-c", 'echo $$ > "$1"; exec "$0"', programs.rur_s, pid_file], cwd=workdir.name)
        self.addCleanup(tmux.kill)

        def end_it():
            # A program still reading the file takes no notice of the tmux server going.
            try:
                with open(pid_file) as f:
                    os.kill(int(f.read()), signal.SIGKILL)
            except (FileNotFoundError, ProcessLookupError, ValueError):
                pass
        self.addCleanup(end_it)

        # The usual start-up takes well under a second; reading the whole
        # file would take minutes.
        tmux.wait_for(PROMPT_HELP, timeout=20)
        # The file's first field is its first 64 KiB of zeros: the number 0,
        # black; nothing follows within them, so the other colours stay.
        top = tmux.cells()[0]
        self.assertEqual(top[0].char, "╔")
        for cell in top:
            self.assertEqual((cell.fg, cell.bg), (0, 4))
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)


class AFailedClassLeavesNoFileOfItsOwn(unittest.TestCase):
    def test_files_created_for_the_class_go_and_older_ones_stay_as_the_write_left_them(self):
        pupils = invented_pupils(3)
        layout = DatenLayout().add_class(b"5a   ", pupils)
        old = b"an older file, written by hand\r\n" * 4
        new_header = header(b"5a___", 3)
        new_records = pupil_records(pupils) + placeholders(37)
        # (case, file-size limit, class files there before, the file the message names, files afterwards)
        cases = [
            ("both new, the name file fails", 4000, {}, "5a___RUR.NAM", {}),
            ("both new, the header fails", 10, {}, "5a___RUR.DAK", {}),
            ("an old header fails", 10, {"5a___RUR.DAK": old}, "5a___RUR.DAK", {"5a___RUR.DAK": new_header[:10]}),
            ("an old name file fails", 4000, {"5a___RUR.NAM": old}, "5a___RUR.NAM",
             {"5a___RUR.NAM": new_records[:4000]}),
        ]
        for case, limit, before, named, after in cases:
            for mode in ("batch", "dialog"):
                with self.subTest(f"{case}, {mode}"):
                    workspace = Workspace(self, bytes(layout.build()))
                    for name, content in before.items():
                        with open(os.path.join(workspace.run, name), "wb") as f:
                            f.write(content)
                    command = in_shell(sys.executable, "-c", SIZE_LIMITED, str(limit), programs.rur_s)
                    if mode == "batch":
                        status, _, err = detached(command + ["--convert", "../data"], cwd=workspace.run)
                        self.assertEqual(err.decode("utf-8"), f"rur-s: {DISK_FULL} ({named})\n")
                    else:
                        seen, status, screen = convert(self, workspace, command)
                        self.assertEqual(seen, [DISK_FULL])
                        self.assertFalse(any(COMPLETION in row for row in screen), screen)
                    self.assertEqual(status, FAILED)
                    self.assertEqual({name: workspace.read(name) for name in workspace.files()}, after)
                    workspace.assert_untouched(self)


if __name__ == "__main__":
    e2e_fixtures.main()
