"""Real terminal emulators on a private X server (Xvfb), for end-to-end tests.

    with XServer() as x:
        with Emulator(x, "xterm", ["/path/to/keyprobe", "--log", log]) as term:
            term.press("ctrl+Left")          # xdotool key names
            picture = term.screenshot()       # Picture of the window

No window manager runs: the emulator's window gets the input focus from
xdotool, and keys are pressed through the XTEST extension, as a keyboard
would (emulators ignore synthetic key events by default).
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass
from typing import Dict, List, Optional

# How each emulator is started at 80x25 with a title and a command. TERM is
# each emulator's own default.
EMULATORS: Dict[str, dict] = {
    "xterm": {"program": "xterm",
              "command": lambda title, argv: ["xterm", "-geometry", "80x25", "-T", title, "-e", *argv]},
    "urxvt": {"program": "urxvt",
              "command": lambda title, argv: ["urxvt", "-geometry", "80x25", "-title", title, "-e", *argv]},
    "st": {"program": "st",
           "command": lambda title, argv: ["st", "-g", "80x25", "-t", title, "-e", *argv]},
    "alacritty": {"program": "alacritty",
                  "command": lambda title, argv: ["alacritty", "-o", "window.dimensions.columns=80",
                                                  "-o", "window.dimensions.lines=25", "--title", title,
                                                  "-e", *argv],
                  # No GPU under Xvfb: Mesa's software renderer.
                  "environment": {"LIBGL_ALWAYS_SOFTWARE": "1"}},
}


def missing_tools() -> List[str]:
    return [tool for tool in ("Xvfb", "xdotool", "import") if shutil.which(tool) is None]


def _stop(process: subprocess.Popen) -> None:
    """Asks the process to end; after 10 s it is killed."""
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class XServer:
    """A private Xvfb on a display number it picks itself."""

    def __init__(self):
        self.process: Optional[subprocess.Popen] = None
        self.display = ""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as answer:
            number = answer.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        return self

    def environment(self, extra: Optional[dict] = None) -> dict:
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env.setdefault("LC_ALL", "C.UTF-8")
        env.update(extra or {})
        return env

    def run(self, argv: List[str], timeout: float = 20) -> str:
        return subprocess.run(argv, env=self.environment(), capture_output=True, text=True,
                              timeout=timeout, check=True).stdout

    def __exit__(self, *exc):
        if self.process:
            _stop(self.process)


@dataclass
class Picture:
    width: int
    height: int
    pixels: bytes  # RGB, row after row

    def pixel(self, x: int, y: int):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def save_png(self, path: str) -> None:
        rows = b"".join(b"\0" + self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                      + chunk(b"IEND", b""))


def _parse_ppm(data: bytes) -> Picture:
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    return Picture(width, height, data[at:at + width * height * 3])


class Emulator:
    """One emulator window running `argv`; the window has the focus."""

    _count = 0

    def __init__(self, x: XServer, name: str, argv: List[str], cwd: Optional[str] = None,
                 start_timeout: float = 30):
        Emulator._count += 1
        self.x = x
        self.name = name
        self.title = "rur-s-test-%d-%d" % (os.getpid(), Emulator._count)
        self.argv = argv
        self.cwd = cwd
        self.start_timeout = start_timeout
        self.process: Optional[subprocess.Popen] = None
        self.window = ""
        self.output = tempfile.TemporaryFile()

    def __enter__(self):
        emulator = EMULATORS[self.name]
        self.process = subprocess.Popen(emulator["command"](self.title, self.argv), cwd=self.cwd,
                                        env=self.x.environment(emulator.get("environment")),
                                        stdin=subprocess.DEVNULL, stdout=self.output, stderr=self.output)
        deadline = time.monotonic() + self.start_timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                message = self.messages()
                self.output.close()
                raise RuntimeError("%s ended at start: %s" % (self.name, message))
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.title],
                                   env=self.x.environment(), capture_output=True, text=True, timeout=10)
            windows = found.stdout.split()
            if windows:
                self.window = windows[0]
                break
            time.sleep(0.1)
        else:
            self.__exit__()
            raise RuntimeError("%s opened no window in %ss" % (self.name, self.start_timeout))
        self.focus()
        return self

    def messages(self) -> str:
        if self.output.closed:
            return ""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")[-2000:]

    def focus(self) -> None:
        # No window manager: raise the window and give it the keyboard.
        self.x.run(["xdotool", "windowraise", self.window])
        self.x.run(["xdotool", "windowfocus", "--sync", self.window])

    def press(self, key: str) -> None:
        self.x.run(["xdotool", "key", "--clearmodifiers", key])

    def type_text(self, text: str) -> None:
        self.x.run(["xdotool", "type", "--delay", "30", text])

    def geometry(self):
        values = {}
        for line in self.x.run(["xdotool", "getwindowgeometry", "--shell", self.window]).splitlines():
            name, _, value = line.partition("=")
            values[name] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def screenshot(self) -> Picture:
        """The emulator's window as it shows on the screen."""
        left, top, width, height = self.geometry()
        data = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                               "%dx%d+%d+%d" % (width, height, left, top), "+repage", "-depth", "8", "ppm:-"],
                              env=self.x.environment(), capture_output=True, timeout=30, check=True).stdout
        return _parse_ppm(data)

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout: float = 20) -> int:
        assert self.process is not None
        return self.process.wait(timeout=timeout)

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            _stop(self.process)
        self.output.close()
