"""The PC keyboard's keys in real terminal emulators (xterm, rxvt-unicode, st,
alacritty) on a private Xvfb: xdotool presses each key of the measured table
(tests/console/emulator_keys.tsv) and keyprobe logs what the console decoded,
which must be the PC's code, or for a key the emulator cannot tell from
another what the table records. rur-s's title screen in each emulator is kept
as a picture in the build tree (RUR_EMULATOR_SCREENS), must show the blue
screen, and ESC must cancel it with status 3.

Skipped (77) when Xvfb, xdotool or ImageMagick's import is missing; an
emulator that is not installed or cannot start (alacritty without GL) is
skipped with a note."""

import os
import shutil
import sys
import tempfile
import time
import unittest

import e2e_fixtures
from e2e_fixtures import programs
from x_harness import EMULATORS, Emulator, XServer, missing_tools

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "console", "emulator_keys.tsv")
CANCELLED = 3
SENTINEL = "KEY 32"  # space, pressed after each key to mark its end


def read_table():
    """{emulator: [(key, expected lines)]} from the table's rows."""
    rows = {}
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            emulator, key, _measured, _sent, decoded = line.rstrip("\n").split("\t")[:5]
            expected = [] if decoded == "-" else ["KEY " + part.strip() for part in decoded.split(",")]
            rows.setdefault(emulator, []).append((key, expected))
    return rows


def log_lines(path):
    with open(path, encoding="utf-8") as log:
        return [line.rstrip("\n") for line in log]


def wait_for_lines(path, count, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        lines = log_lines(path)
        if len(lines) >= count:
            return lines
        time.sleep(0.01)
    raise TimeoutError("keyprobe logged %d lines, not %d" % (len(log_lines(path)), count))


class EmulatorKeys(unittest.TestCase):
    x = None
    screens = None

    @classmethod
    def setUpClass(cls):
        cls.x = XServer().__enter__()
        cls.screens = os.environ.get("RUR_EMULATOR_SCREENS") or tempfile.mkdtemp(prefix="emulator-screens-")
        os.makedirs(cls.screens, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.x.__exit__(None, None, None)

    def start(self, name, argv, cwd=None):
        """The emulator running argv, or a skip when it cannot run here."""
        if shutil.which(EMULATORS[name]["program"]) is None:
            self.skipTest("%s is not installed" % name)
        for attempt in range(2):
            try:
                return Emulator(self.x, name, argv, cwd=cwd).__enter__()
            except RuntimeError as failure:
                if attempt == 1:
                    self.skipTest("%s cannot start here: %s" % (name, str(failure)[:300]))
        raise AssertionError("unreachable")

    def check_keys(self, name):
        rows = read_table()[name]
        work = tempfile.mkdtemp(prefix="keys-")
        self.addCleanup(shutil.rmtree, work, True)
        log = os.path.join(work, "keys.log")
        open(log, "w").close()
        term = self.start(name, [os.path.abspath(programs.keyprobe), "--log", log])
        self.addCleanup(term.__exit__, None, None, None)
        wait_for_lines(log, 1)
        wrong = []
        seen = 1
        record = []
        for key, expected in rows:
            # The key, then space well after the ESC pause: what came between is the key's.
            self.x.run(["xdotool", "key", "--clearmodifiers", "--delay", "120", key, "space"])
            lines = wait_for_lines(log, seen + 1)
            while lines[-1] != SENTINEL:
                lines = wait_for_lines(log, len(lines) + 1)
            got = lines[seen:-1]
            seen = len(lines)
            record.append("%s\t%s\t%s" % (name, key, ", ".join(line[4:] for line in got) or "-"))
            if got != expected:
                wrong.append("%s: expected %s, decoded %s" % (key, expected or "nothing", got or "nothing"))
        recording = os.environ.get("RUR_EMULATOR_RECORD")
        if recording:
            with open(recording, "a", encoding="utf-8") as out:
                out.write("\n".join(record) + "\n")
        print("%s: %d of %d keys as the table says" % (name, len(rows) - len(wrong), len(rows)), file=sys.stderr)
        self.assertEqual(wrong, [], name)

    def check_title_screen(self, name):
        work = tempfile.mkdtemp(prefix="title-")
        self.addCleanup(shutil.rmtree, work, True)
        status = os.path.join(work, "status")
        term = self.start(name, ["sh", "-c", '"$0"; echo $? > status', os.path.abspath(programs.rur_s)], cwd=work)
        self.addCleanup(term.__exit__, None, None, None)
        # The title screen stands once two pictures a moment apart agree.
        picture, deadline = None, time.monotonic() + 20
        while time.monotonic() < deadline:
            time.sleep(0.5)
            now = term.screenshot()
            if picture is not None and now.pixels == picture.pixels and blue_share(now) > 0.5:
                break
            picture = now
        path = os.path.join(self.screens, "title-%s.png" % name)
        picture.save_png(path)
        self.assertGreater(blue_share(picture), 0.5, "%s: no blue screen in %s" % (name, path))
        term.press("Escape")
        deadline = time.monotonic() + 10
        while not os.path.exists(status) or not open(status).read().strip():
            self.assertLess(time.monotonic(), deadline, "%s: rur-s did not end after ESC" % name)
            time.sleep(0.05)
        self.assertEqual(int(open(status).read()), CANCELLED)

    def test_xterm_keys(self):
        self.check_keys("xterm")

    def test_urxvt_keys(self):
        self.check_keys("urxvt")

    def test_st_keys(self):
        self.check_keys("st")

    def test_alacritty_keys(self):
        self.check_keys("alacritty")

    def test_title_screens(self):
        for name in EMULATORS:
            with self.subTest(emulator=name):
                self.check_title_screen(name)


def blue_share(picture):
    """The share of the window's pixels that are clearly blue (the screen's background)."""
    blue = 0
    step = 4
    total = 0
    for y in range(0, picture.height, step):
        for x in range(0, picture.width, step):
            r, g, b = picture.pixel(x, y)
            total += 1
            if b > r + 40 and b > g + 20:
                blue += 1
    return blue / max(total, 1)


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("emulator tests skipped: %s not installed" % ", ".join(missing))
        sys.exit(77)
    e2e_fixtures.main()
