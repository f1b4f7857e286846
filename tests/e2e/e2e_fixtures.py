"""What the end-to-end scripts share: the command-line runner and the
built programs, the screen texts and exit statuses, the workspace of a run
with the checks that nothing outside it changed, the waits, and the class
files a DATEN must give. No script imports another script; each imports
this module.

    import e2e_fixtures
    from e2e_fixtures import Workspace, programs, COMPLETION
    ...
    if __name__ == "__main__":
        e2e_fixtures.main()
"""

import argparse
import atexit
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import tmux_harness
from daten_layout import RECORD, DatenLayout, invented_pupils
from tmux_harness import TmuxSession

# The runner.

programs = argparse.Namespace()

def main() -> None:
    """Reads --rur-s, --keyprobe and --make-daten (paths relative to the
    directory the script is started in, or absolute), then runs the script's
    unittest cases. Exits 77 (skipped) when tmux is not installed."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--rur-s", dest="rur_s", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--make-daten", dest="make_daten", required=True)
    arguments, rest = parser.parse_known_args()
    # The tests start the programs from directories of their own.
    vars(programs).update({name: os.path.abspath(path) for name, path in vars(arguments).items()})
    if not tmux_harness.tmux_available():
        print("tmux is not installed; skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


# Screen texts and exit statuses.

COMPLETION = "Sie können nun VELDA PC"
NOT_FOUND = "Datei >DATEN< nicht gefunden!"
PROMPT_HELP = "Kompletter Pfadname"
FIRST_SCREEN = "Im angegebenen Unterverzeichnis"
SECOND_SCREEN = "Die RUR-Klassen enthalten"
DISK_FULL = "Diskette bzw. Festplatte voll!"
PROMPT = "Pfadname"
NAM_RECORD = 186

# Exit statuses, the same with the screen and without.
COMPLETED, FAILED, USAGE, CANCELLED = 0, 1, 2, 3


# The workspace of a run and its checks.

_reachable_copies = {}


def _reachable_by_anyone(program: str) -> str:
    """A copy of `program` that any user may run: the build tree may lie
    below a directory only its owner can enter (a checkout under /root)."""
    if program not in _reachable_copies:
        directory = tempfile.mkdtemp(prefix="rurs-bin-")
        os.chmod(directory, 0o755)
        copy = os.path.join(directory, os.path.basename(program))
        shutil.copy2(program, copy)
        os.chmod(copy, 0o755)
        atexit.register(shutil.rmtree, directory, True)
        _reachable_copies[program] = copy
    return _reachable_copies[program]


def unprivileged(command):
    """`command` run as a user whom file modes bind (root ignores them);
    None when no tool for that exists."""
    if os.geteuid() != 0:
        return list(command)
    command = [_reachable_by_anyone(command[0])] + list(command[1:])
    if shutil.which("setpriv"):
        return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
    if shutil.which("runuser"):
        return ["runuser", "-u", "nobody", "--"] + command
    return None


def message_of(row: str):
    """The text of a message standing on row 24 with its key hint, or None."""
    if row[71:79] != " Taste! ":
        return None
    return row[1:70].strip()


class Workspace:
    """base/run is the current directory of rur-s, base/data holds DATEN,
    base/home is its HOME. Everything but base/run must stay as it was."""

    def __init__(self, test, daten=None):
        self.base = tempfile.mkdtemp(prefix="rurs-hostile-")
        test.addCleanup(self.remove)
        self.run = os.path.join(self.base, "run")
        self.data = os.path.join(self.base, "data")
        self.home = os.path.join(self.base, "home")
        for path in (self.run, self.data, self.home):
            os.mkdir(path)
        # An unprivileged run must reach every directory and write into run.
        os.chmod(self.base, 0o755)
        os.chmod(self.run, 0o777)
        self.daten = os.path.join(self.data, "DATEN")
        if daten is not None:
            with open(self.daten, "wb") as f:
                f.write(daten)
            os.chmod(self.daten, 0o644)
            os.utime(self.daten, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        self.before = self.outside()
        self.daten_before = self.daten_state()

    def remove(self):
        for root, directories, _ in os.walk(self.base):
            for d in directories:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(self.base, ignore_errors=True)

    def outside(self):
        """Every path below base but outside run, with what identifies its content."""
        found = {}
        for root, directories, files in os.walk(self.base):
            if root == self.run:
                directories[:] = []
                continue
            for name in directories + files:
                path = os.path.join(root, name)
                if path == self.run:
                    continue
                info = os.lstat(path)
                found[os.path.relpath(path, self.base)] = (info.st_mode, info.st_size, info.st_mtime_ns)
        return found

    def daten_state(self):
        if not os.path.isfile(self.daten):
            return None
        with open(self.daten, "rb") as f:
            return f.read(), os.stat(self.daten).st_mtime_ns, os.stat(self.daten).st_mode

    def files(self):
        return sorted(os.listdir(self.run))

    def read(self, name):
        with open(os.path.join(self.run, name), "rb") as f:
            return f.read()

    def start(self, test, command=None, width=80, height=25):
        tmux = TmuxSession(command or [programs.rur_s], cwd=self.run, width=width, height=height,
                           env={"HOME": self.home})
        test.addCleanup(tmux.kill)
        return tmux

    def assert_untouched(self, test):
        """Nothing new or changed outside the current directory; DATEN as it was."""
        test.assertEqual(self.outside(), self.before)
        test.assertEqual(self.daten_state(), self.daten_before)


def type_path(tmux, path="..\\DATA"):
    tmux.wait_for(PROMPT_HELP)
    tmux.send_text(path)
    tmux.send_keys("Enter")


def assert_not_found_then_cancelled(test, tmux):
    """The typed path finds no DATEN: the message, after Enter the path
    dialog again with no information screen, and ESC there ends the run."""
    tmux.wait_for(NOT_FOUND)
    test.assertEqual(message_of(tmux.screen()[23]), NOT_FOUND)
    tmux.send_keys("Enter")
    # The path dialog again, its field ready for a new path.
    rows = tmux.wait_for(PROMPT_HELP)
    test.assertNotIn(FIRST_SCREEN, "\n".join(rows))
    tmux.send_keys("Escape")
    test.assertEqual(tmux.wait_exit(), CANCELLED)


def messages_until_exit(test, tmux, last, timeout=10.0):
    """Presses Enter at every new message until the program ends; returns
    the messages in order and the exit status. `last` is the message that
    already stood there and has been answered."""
    seen = []
    deadline = time.monotonic() + timeout
    while True:
        status = tmux.exit_status()
        if status is not None:
            return seen, status
        text = message_of(tmux.screen()[23])
        if text is not None and text != last:
            seen.append(text)
            last = text
            tmux.send_keys("Enter")
        if time.monotonic() > deadline:
            test.fail("program still running:\n" + "\n".join(tmux.screen()))
        time.sleep(0.03)


def convert(test, workspace, command=None):
    """A whole run: the path, Enter at both information screens, Enter at
    every message. Returns (messages after the information screens, exit
    status, the screen at the end)."""
    tmux = workspace.start(test, command)
    type_path(tmux)
    tmux.wait_for(FIRST_SCREEN)
    tmux.send_keys("Enter")
    tmux.wait_for(SECOND_SCREEN)
    tmux.send_keys("Enter")
    seen, status = messages_until_exit(test, tmux, "Taste!")
    return seen, status, tmux.screen()


def pupil_records(pupils):
    return b"".join(b"\0" + s[:20].ljust(20) + f[:15].ljust(15) + d + b"\0" * 144 for s, f, d in pupils)


def header(name: bytes, count: int) -> bytes:
    return name + b"\r\n" + b" %d \r\n" % count


def two_classes():
    return DatenLayout().add_class(b"5a   ", invented_pupils(3)).add_class(b"6b   ", invented_pupils(2, 5))


# Runs and waits.

# Starts a program with a file-size limit and SIGXFSZ ignored, so that a
# write past the limit fails with EFBIG as on a full disk.
SIZE_LIMITED = ("import os, resource, signal, sys\n"
                "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
                "signal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
                "limit = int(sys.argv[1])\n"
                "resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))\n"
                "os.execv(sys.argv[2], sys.argv[2:])\n")


def process_ended(pid):
    """True once `pid` is gone or a zombie (no longer running)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def wait_file(test, path, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not (os.path.exists(path) and os.path.getsize(path) > 0):
        if time.monotonic() > deadline:
            test.fail(f"{path} not written")
        time.sleep(0.02)
    with open(path) as f:
        return f.read().strip()


def detached(arguments, cwd=None, env=None):
    """Runs a program with no terminal at all (a new session, stdin from
    /dev/null); returns (status, stdout, stderr) as bytes."""
    result = subprocess.run(arguments, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True, timeout=20,
                            env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", **(env or {})))
    return result.returncode, result.stdout, result.stderr


def start_rur_s(test, height=25, term="tmux-256color", env=None):
    """rur-s in an empty directory, once it waits at the directory prompt."""
    workdir = tempfile.TemporaryDirectory()
    test.addCleanup(workdir.cleanup)
    tmux = TmuxSession([programs.rur_s], cwd=workdir.name, height=height, term=term, env=env)
    test.addCleanup(tmux.kill)
    tmux.wait_for(PROMPT)
    return tmux


# The class files a DATEN must give, from a reader of its own.

def record(daten: bytes, number: int) -> bytes:
    """Record `number` (from 1), bytes past the end as zeros."""
    chunk = daten[(number - 1) * RECORD:number * RECORD]
    return chunk + bytes(RECORD - len(chunk))


def reference(high: int, low: int) -> int:
    return high * 30 + low - 29


def expected_class_files(daten: bytes) -> dict:
    """{file name (host spelling): bytes} for every class with pupils."""
    classes = []
    for number in range(2, 51):
        rec = record(daten, number)
        ended = False
        for e in range(0, 248, 8):
            if rec[e + 5] == 32:
                ended = True
                break
            classes.append((rec[e:e + 5], reference(rec[e + 5], rec[e + 6])))
        if ended:
            break
    files = {}
    for name, class_number in classes[:50]:
        rec = record(daten, class_number)
        pupils = []
        for g in range(62, 226, 4):
            if rec[g] == 32:
                break
            pupils.append(reference(rec[g], rec[g + 1]))
        if not pupils:
            continue
        name = name.replace(b" ", b"_")
        records = []
        for pupil_number in pupils:
            p = record(daten, pupil_number) if pupil_number >= 1 else None
            text = p[6:] if p else b""
            first_blank = text.find(b" ") if b" " in text else len(text)
            rest = text[first_blank + 1:]
            second_blank = rest.find(b" ") if b" " in rest else len(rest)
            surname, first = text[:first_blank], rest[:second_blank]
            birth = p[59:65] if p else b"      "
            records.append(b"\0" + surname[:20].ljust(20) + first[:15].ljust(15) + birth + bytes(144))
        while len(records) < 40:
            records.append(b"\xff" + bytes(185))
        host = name.decode("cp437")
        files[host + "RUR.DAK"] = name + b"\r\n " + str(len(pupils)).encode() + b" \r\n"
        files[host + "RUR.NAM"] = b"".join(records)
    return files


# Runs under a recording shell, and classes written slowly for a signal to
# arrive in the middle of one.

# What the shell prints once rur-s has gone, in the terminal's own colours.
AFTER = "AFTER-RUR-S"
# Each write of a class file waits this long (microseconds), so that a class
# takes long enough to be written for a signal to arrive in the middle of it.
SLOW_WRITE_US = 20000
CLASSES = [b"5a   ", b"6b   ", b"7c   "]
PUPILS = 12


class ShRun:
    """rur-s (or `wrapped` + rur-s) started by `sh -c` in tmux; that shell
    records `stty -a` before and after, the process id, the exit status as
    sh sees it, and then prints AFTER. It survives Ctrl+C and Ctrl+\\ itself
    (`trap :`, which the program does not inherit); with `ignore_hangup` it
    ignores SIGHUP, which the program does inherit."""

    def __init__(self, test, workdir, wrapped=(), job_control=False, width=80, height=25, ignore_hangup=False):
        self.workdir = workdir
        self.path = lambda name: os.path.join(workdir, ".trace-" + name)
        program = " ".join(shlex.quote(part) for part in wrapped)
        # With job control a stopped program lets the shell go on; it records
        # the stop, then brings the program back with fg.
        jobs = "set -m; " if job_control else ""
        resume = (f"fg; echo $? > {self.path('resumed-status')}; stty -a > {self.path('resumed-after')}; "
                  if job_control else "")
        traps = "trap '' HUP; " if ignore_hangup else ""
        script = (f"{jobs}{traps}trap : INT QUIT; stty -a > {self.path('before')}; "
                  f"{program} sh -c 'echo $$ > {self.path('pid')}; exec \"$0\"' {shlex.quote(programs.rur_s)}; "
                  f"echo $? > {self.path('status')}; stty -a > {self.path('after')}; {resume}echo; printf {AFTER}")
        self.tmux = TmuxSession(["sh", "-c", script], cwd=workdir, width=width, height=height)
        test.addCleanup(self.tmux.kill)
        self.pid = int(wait_file(test, self.path("pid")))

    def status(self, test, timeout=5.0):
        return int(wait_file(test, self.path("status"), timeout))

    def modes(self, test, name):
        return wait_file(test, self.path(name))

    def assert_terminal_given_back(self, test):
        test.assertEqual(self.modes(test, "after"), self.modes(test, "before"))
        test.assertEqual(self.tmux.query("#{cursor_flag}"), "1")
        rows = self.tmux.wait_for(AFTER)
        row = next(i for i, text in enumerate(rows) if AFTER in text)
        column = rows[row].index(AFTER)
        cells = self.tmux.cells()[row][column:column + len(AFTER)]
        test.assertEqual({(cell.fg, cell.bg, cell.bold, cell.blink, cell.reverse) for cell in cells},
                         {(None, None, False, False, False)})

    def files(self):
        return sorted(name for name in os.listdir(self.workdir) if not name.startswith(".trace-"))


def one_class_workspace(test):
    return Workspace(test, bytes(DatenLayout().add_class(b"5a   ", invented_pupils(1)).build()))


def pane_modes(tmux):
    """The pane's terminal modes as seen from outside, while something runs in it."""
    return subprocess.run(["stty", "-a", "-F", tmux.query("#{pane_tty}")], capture_output=True, text=True,
                          check=True).stdout


def slowed(calls="write,pwrite64"):
    """strace delaying every write (or `calls`), so that a class takes a
    while to write."""
    # The leak checker cannot work under a tracer.
    command = ["strace", "-f", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0"]
    return command + ["-e", f"inject={calls}:delay_enter={SLOW_WRITE_US}"]


def workspace_with_classes(test):
    layout = DatenLayout()
    for i, name in enumerate(CLASSES):
        layout.add_class(name, invented_pupils(PUPILS, 1 + i * PUPILS))
    return Workspace(test, bytes(layout.build()))


def stem(name):
    return name.decode().strip().ljust(5, "_") + "RUR"


def wait_for_second_class(test, workspace):
    """Until the second class's header file is there: its pupils are being
    listed now, and its name file follows."""
    path = os.path.join(workspace.run, stem(CLASSES[1]) + ".DAK")
    deadline = time.monotonic() + 30
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            test.fail("the second class was not begun: " + repr(workspace.files()))
        time.sleep(0.002)


def pair_state(workspace, name):
    """'absent' or 'complete', or what is wrong with the class's pair."""
    files = [n for n in workspace.files() if n.startswith(stem(name))]
    if not files:
        return "absent"
    if sorted(files) != [stem(name) + ".DAK", stem(name) + ".NAM"]:
        return f"only {files}"
    dak = workspace.read(stem(name) + ".DAK")
    nam = workspace.read(stem(name) + ".NAM")
    pupils = sum(1 for i in range(0, len(nam), NAM_RECORD) if nam[i:i + 1] == b"\0")
    if len(nam) != 40 * NAM_RECORD or pupils != PUPILS or dak != header(name.strip().ljust(5, b"_"), PUPILS):
        return f"incomplete: {dak!r}, {pupils} pupil records in {len(nam)} bytes"
    return "complete"
