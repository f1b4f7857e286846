"""Runs a terminal program alone in a private tmux server, for end-to-end tests.

    with TmuxSession(["/path/to/rur-s"], cwd=workdir) as tmux:
        tmux.wait_for("Taste!")          # text on the screen, or TimeoutError
        tmux.send_keys("Enter")          # tmux key names: Left, C-Home, F1, Escape
        tmux.send_text("C:\\RUR")        # literal text, sent as UTF-8
        status = tmux.wait_exit()        # the program's exit status
        rows = tmux.screen()             # the 25 rows as text, also after exit
        cell = tmux.cells()[0][0]        # Cell(char, fg, bg, bold, ...), 0-based
        row, column = tmux.cursor()      # 1-based, as the program counts

Each session has its own server socket (tmux -L) and configuration, so tests
never touch the user's tmux and can run side by side. The pane stays after
the program ends, exactly as the program left the terminal (cursor and all):
a small sh wrapper records the exit status and then sleeps until kill(). (tmux
itself hides a dead pane's cursor and does not always reap a pane's process
in time to report #{pane_dead_status}.) A program killed by a signal reports
128 + the signal number, as in sh.
kill() (or leaving the with block) ends the server.
"""

import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass
from typing import Optional

_counter = itertools.count()

# Cells change colours through SGR sequences in capture-pane -e output.
_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|.)")


def tmux_available() -> bool:
    return shutil.which("tmux") is not None


@dataclass(frozen=True)
class Cell:
    """One screen cell as tmux shows it. fg/bg: ANSI colour 0-15 (bright
    colours 8-15, from SGR 90-97), 0-255 for 256-colour ones, None for the
    terminal's default."""
    char: str
    fg: Optional[int] = None
    bg: Optional[int] = None
    bold: bool = False
    underline: bool = False
    blink: bool = False
    reverse: bool = False


def _apply_sgr(style: dict, parameters: str) -> None:
    numbers = [int(p) if p else 0 for p in re.split(r"[;:]", parameters)] if parameters else [0]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            style.update(fg=None, bg=None, bold=False, underline=False, blink=False, reverse=False)
        elif n == 1:
            style["bold"] = True
        elif n == 4:
            style["underline"] = True
        elif n == 5:
            style["blink"] = True
        elif n == 7:
            style["reverse"] = True
        elif n == 22:
            style["bold"] = False
        elif n == 24:
            style["underline"] = False
        elif n == 25:
            style["blink"] = False
        elif n == 27:
            style["reverse"] = False
        elif 30 <= n <= 37:
            style["fg"] = n - 30
        elif n == 39:
            style["fg"] = None
        elif 40 <= n <= 47:
            style["bg"] = n - 40
        elif n == 49:
            style["bg"] = None
        elif 90 <= n <= 97:
            style["fg"] = n - 90 + 8
        elif 100 <= n <= 107:
            style["bg"] = n - 100 + 8
        elif n in (38, 48) and i + 2 < len(numbers) and numbers[i + 1] == 5:
            style["fg" if n == 38 else "bg"] = numbers[i + 2]
            i += 2
        i += 1


def parse_capture(text: str, width: int) -> list:
    """The rows of `capture-pane -p -e -N` output as lists of Cells, each row
    padded with blanks to `width`. Attributes carry over from row to row, as
    tmux writes them only where they change."""
    style = dict(fg=None, bg=None, bold=False, underline=False, blink=False, reverse=False)
    rows = []
    for line in text.split("\n"):
        row = []
        position = 0
        while position < len(line):
            if line[position] == "\x1b":
                sgr = _SGR.match(line, position)
                if sgr:
                    _apply_sgr(style, sgr.group(1))
                    position = sgr.end()
                    continue
                other = _OTHER_ESCAPE.match(line, position)
                position = other.end() if other else position + 1
                continue
            row.append(Cell(line[position], **style))
            position += 1
        while len(row) < width:
            row.append(Cell(" ", **style))
        rows.append(row)
    return rows


class TmuxSession:
    """`command` (a list of arguments) running in a private tmux server, in a
    window of width x height, in `cwd`, with LANG and LC_ALL C.UTF-8 unless
    `env` says otherwise. `term` becomes the program's TERM."""

    def __init__(self, command, cwd=None, width=80, height=25, env=None, term="tmux-256color"):
        self.width = width
        self.height = height
        self.socket = f"rurs-e2e-{os.getpid()}-{next(_counter)}"
        self._dir = tempfile.TemporaryDirectory(prefix="rurs-tmux-")
        config = os.path.join(self._dir.name, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g remain-on-exit on\n")
            f.write('set -g remain-on-exit-format ""\n')
            f.write(f"set -g default-terminal {term}\n")
            f.write("set -g status off\n")
            f.write("set -sg escape-time 0\n")
            f.write("set -g history-limit 0\n")
        self._client_env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self._client_env.pop("TMUX", None)
        program_env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        program_env.update(env or {})
        arguments = ["new-session", "-d", "-s", "e2e", "-x", str(width), "-y", str(height),
                     "-c", cwd or os.getcwd()]
        for name, value in program_env.items():
            arguments += ["-e", f"{name}={value}"]
        # The wrapper survives Ctrl+C (a trap, which the program does not
        # inherit) so that it still writes the status of a program it killed.
        self._status_file = os.path.join(self._dir.name, "status")
        wrapper = ["sh", "-c", 'trap : INT; "$@"; echo $? > "$0"; exec sleep 3600', self._status_file] + [str(p) for p in command]
        arguments.append(shlex.join(wrapper))
        self._tmux(["-f", config] + arguments)

    def _tmux(self, arguments, check=True) -> str:
        result = subprocess.run(["tmux", "-u", "-L", self.socket] + arguments, env=self._client_env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(arguments)} failed: {result.stderr.strip()}")
        return result.stdout

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()

    def pipe_output(self, path: str) -> None:
        """Appends every byte the program writes to the terminal to `path`."""
        self._tmux(["pipe-pane", "-t", "e2e", "-o", "cat >> " + shlex.quote(path)])

    def send_keys(self, *keys) -> None:
        """Presses keys by tmux name (Left, C-Home, F1, BSpace, Enter, a ...)."""
        self._tmux(["send-keys", "-t", "e2e"] + list(keys))

    def send_text(self, text: str) -> None:
        """Types `text` literally, as UTF-8."""
        self._tmux(["send-keys", "-t", "e2e", "-l", text])

    def capture(self) -> str:
        """The screen with SGR sequences (capture-pane -p -e -N)."""
        return self._tmux(["capture-pane", "-p", "-e", "-N", "-t", "e2e"]).rstrip("\n")

    def screen(self) -> list:
        """The rows of the screen as plain text, trailing blanks kept."""
        rows = self._tmux(["capture-pane", "-p", "-N", "-t", "e2e"]).rstrip("\n").split("\n")
        return rows + [""] * (self.height - len(rows))

    def cells(self) -> list:
        """The screen as rows of Cells (0-based), `height` rows of `width`."""
        rows = parse_capture(self.capture(), self.width)
        while len(rows) < self.height:
            rows.append([Cell(" ")] * self.width)
        return rows[: self.height]

    def query(self, fmt: str) -> str:
        """A tmux format of the pane, e.g. '#{alternate_on}'."""
        return self._tmux(["display-message", "-p", "-t", "e2e", fmt]).strip()

    def cursor(self) -> tuple:
        """The cursor as (row, column), counted from 1."""
        x, y = self.query("#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def resize(self, width: int, height: int) -> None:
        self._tmux(["resize-window", "-t", "e2e", "-x", str(width), "-y", str(height)])
        self.width, self.height = width, height

    def wait_for(self, text: str, timeout: float = 5.0) -> list:
        """Waits until `text` is on the screen; returns the screen rows."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            if any(text in row for row in rows):
                return rows
            if time.monotonic() > deadline:
                raise TimeoutError(f"{text!r} not on screen:\n" + "\n".join(rows))
            time.sleep(0.05)

    def exit_status(self):
        """The exit status once the program has ended, else None."""
        try:
            with open(self._status_file) as f:
                status = f.read().strip()
        except FileNotFoundError:
            return None
        return int(status) if status else None

    def wait_exit(self, timeout: float = 5.0) -> int:
        """Waits until the program has ended; returns its exit status."""
        deadline = time.monotonic() + timeout
        while True:
            status = self.exit_status()
            if status is not None:
                return status
            if time.monotonic() > deadline:
                raise TimeoutError("program still running:\n" + "\n".join(self.screen()))
            time.sleep(0.05)

    def kill(self) -> None:
        """Ends the tmux server and the program with it."""
        self._tmux(["kill-server"], check=False)
        self._dir.cleanup()
