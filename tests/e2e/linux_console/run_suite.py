"""rur-s on the real Linux console of an emulated PC: the title screen's
cells and colours, the lock-key letters, keys in the path field, the keys
as the program receives them, and the tone of a message.

One boot runs the scenarios one after another; the screen is read from the
VGA text memory, keys are pressed through the QEMU monitor and the PC
speaker is recorded. Exit status 77 (skipped) when QEMU is not installed.

    run_suite.py --rur-s PATH --keyprobe PATH --make-daten PATH --cache DIR --work DIR
"""

import argparse
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

import machine
from machine import Machine, ScreenTimeout

# The default colours as VGA attributes (background * 16 + foreground).
TEXT = 0x1E        # 14 on 1
HIGHLIGHT = 0x1A   # 10 on 1
CAPTION = 0x20     # 0 on 10, shown as 0 on 2
PATTERN = 0x30     # 0 on 3
MESSAGE = 0x0C     # 12 on 0

CAPTION_TEXT = b"  V E L D A   P C  "
HEAD_LINE = "Konvertierung der Daten aus der Brenk-Version (DOS) der Bayer. Sch\u00fclerdatei".encode("cp437")
HELP_LINE = b"Kompletter Pfadname (Laufw.: + Unterverzeichnis) der Datei >DATEN< ESC=Abbr"
NOT_FOUND = b" Datei >DATEN< nicht gefunden! "

FIELD_ROW, FIELD_FIRST, FIELD_LAST = 10, 10, 69
STATUS_ROW, SCROLL_COLUMN, NUM_COLUMN, CAPS_COLUMN = 21, 65, 66, 67


class Checks:
    """Collects the outcome of every check; a failing one does not stop the
    scenario's later checks."""

    def __init__(self):
        self.results = []

    def check(self, name: str, passed: bool, detail: str = ""):
        self.results.append((name, passed, detail))
        print(("PASS " if passed else "FAIL ") + name + ("" if passed or not detail else "\n     " + detail.replace("\n", "\n     ")))
        sys.stdout.flush()

    def expect_screen(self, pc: Machine, name: str, condition, timeout=machine.KEY_TIMEOUT):
        """The check passes once the screen shows what `condition` wants."""
        try:
            screen = pc.wait_screen(condition, timeout)
            self.check(name, True)
            return screen
        except ScreenTimeout as timeout_error:
            self.check(name, False, str(timeout_error))
            return timeout_error.screen

    @property
    def failed(self):
        return [r for r in self.results if not r[1]]


def title_shown(screen) -> bool:
    return screen.chars(3, 31, 49) == CAPTION_TEXT and screen.cell(FIELD_ROW, FIELD_FIRST - 2)[0] == 0xBA


def type_text(pc: Machine, text: str):
    for character in text:
        pc.send_key({"/": "slash", ".": "dot", " ": "spc"}.get(character, character))


# ------------------------------------------------------------- scenarios

def scenario_title_and_field(pc: Machine, checks: Checks):
    """The title screen, the lock letters with Scroll Lock among them, and
    the path field: typing, Ctrl+Home, ESC."""
    pc.run("rur-s")
    screen = checks.expect_screen(pc, "title screen shown with the path field", title_shown, 60)
    checks.check("caption cells and colours (black on green)",
                 screen.chars(3, 31, 49) == CAPTION_TEXT and screen.attributes(3, 31, 49) == {CAPTION},
                 f"{screen.chars(3, 31, 49)!r} {screen.attributes(3, 31, 49)}")
    checks.check("head frame in code page 437, yellow on blue",
                 screen.cell(1, 1) == (0xC9, TEXT) and screen.cell(1, 80) == (0xBB, TEXT)
                 and screen.cell(5, 1) == (0xCC, TEXT) and screen.cell(5, 80) == (0xB9, TEXT)
                 and screen.chars(1, 2, 79) == b"\xcd" * 78,
                 f"{screen.cell(1, 1)} {screen.cell(1, 80)} {screen.cell(5, 1)} {screen.cell(5, 80)}")
    checks.check("head line with its umlaut, light green on blue",
                 screen.chars(6, 3, 77) == HEAD_LINE and screen.attributes(6, 3, 77) == {HIGHLIGHT},
                 f"{screen.text(6)!r} {screen.attributes(6, 3, 77)}")
    checks.check("pattern row 8: character 177 in black on cyan",
                 screen.chars(8) == b"\xb1" * 80 and screen.attributes(8) == {PATTERN},
                 f"{screen.chars(8)!r} {screen.attributes(8)}")
    checks.check("no lock letter at the start",
                 screen.chars(STATUS_ROW, SCROLL_COLUMN, CAPS_COLUMN) == b"   ",
                 repr(screen.chars(STATUS_ROW, SCROLL_COLUMN, CAPS_COLUMN)))

    def letters(expected: bytes):
        return lambda s: (s.chars(STATUS_ROW, SCROLL_COLUMN, CAPS_COLUMN) == expected
                          and s.attributes(STATUS_ROW, SCROLL_COLUMN, CAPS_COLUMN) == {HIGHLIGHT})

    pc.send_key("caps_lock")
    checks.expect_screen(pc, "Caps Lock shows C", letters(b"  C"))
    pc.send_key("num_lock")
    checks.expect_screen(pc, "Num Lock shows N", letters(b" NC"))
    pc.send_key("scroll_lock")
    checks.expect_screen(pc, "Scroll Lock shows S", letters(b"SNC"))
    pc.send_key("a")
    checks.expect_screen(pc, "the screen stays live while Scroll Lock is on (a typed shows A)",
                         lambda s: s.cell(FIELD_ROW, FIELD_FIRST) == (ord("A"), HIGHLIGHT))
    pc.send_key("scroll_lock")
    checks.expect_screen(pc, "Scroll Lock again takes the S away", letters(b" NC"))
    pc.send_key("caps_lock")
    pc.send_key("num_lock")
    checks.expect_screen(pc, "Caps Lock and Num Lock again take C and N away", letters(b"   "))

    type_text(pc, "bc")
    checks.expect_screen(pc, "typed letters enter the field in capitals, light green on blue",
                         lambda s: s.chars(FIELD_ROW, FIELD_FIRST, FIELD_FIRST + 2) == b"ABC"
                         and s.attributes(FIELD_ROW, FIELD_FIRST, FIELD_FIRST + 2) == {HIGHLIGHT})
    pc.send_key("ctrl-home", hold_ms=300)
    checks.expect_screen(pc, "Ctrl+Home blanks the field (columns 9 to 69)",
                         lambda s: s.chars(FIELD_ROW, FIELD_FIRST - 1, FIELD_LAST) == b" " * 61
                         and s.attributes(FIELD_ROW, FIELD_FIRST - 1, FIELD_LAST) == {HIGHLIGHT})
    pc.send_key("x")
    checks.expect_screen(pc, "after Ctrl+Home typing starts again at column 10",
                         lambda s: s.chars(FIELD_ROW, FIELD_FIRST, FIELD_FIRST + 2) == b"X  ")
    pc.send_key("esc")
    try:
        status = pc.wait_program()
        checks.check("ESC in the field ends the program as cancelled (status 3)", status == 3, f"status {status}")
    except TimeoutError as error:
        checks.check("ESC in the field ends the program as cancelled (status 3)", False, str(error))
        pc.kill_program()


def scenario_message_tone(pc: Machine, checks: Checks):
    """A path without DATEN: the message on row 24 with its tone."""
    pc.run("rur-s")
    checks.expect_screen(pc, "title screen shown again", title_shown, 60)
    type_text(pc, "nix")
    pc.send_key("ret")
    started = time.monotonic()
    checks.expect_screen(
        pc, "the message and ' Taste! ' in light red on black on row 24",
        lambda s: s.chars(24, 2, 1 + len(NOT_FOUND)) == NOT_FOUND and s.chars(24, 72, 79) == b" Taste! "
        and s.attributes(24, 2, 1 + len(NOT_FOUND)) == {MESSAGE} and s.attributes(24, 72, 79) == {MESSAGE})
    # The tone is over long before a person reads the message.
    time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
    pc.send_key("spc")
    checks.expect_screen(pc, "a key takes the message away and the help line is back",
                         lambda s: NOT_FOUND not in s.chars(24) and HELP_LINE in s.chars(24))
    pc.send_key("esc")
    try:
        pc.wait_program()
    except TimeoutError:
        pc.kill_program()


def scenario_signal_while_held(pc: Machine, checks: Checks):
    """SIGTERM that comes while Scroll Lock holds the console, before the
    program could let go of the hold: the program still ends of it, and the
    console takes the output of what comes after."""
    pc.run("rur-s")
    checks.expect_screen(pc, "title screen shown before the hold", title_shown, 60)
    # Stopped, the program cannot let go of the hold that Scroll Lock makes.
    pc.signal_program("STOP")
    pc.send_key("scroll_lock")
    time.sleep(1.0)  # a key takes up to 30 ms here, many times that when the host is busy
    pc.signal_program("TERM")
    pc.signal_program("CONT")
    status = pc.wait_program()
    checks.check("SIGTERM while the console is held ends the program (status 143)", status == 143, f"status {status}")
    pc.mark("FREI")
    try:
        checks.expect_screen(pc, "after the program the console is held no more (a later text shows)",
                             lambda s: s.chars(1, 1, 4) == b"FREI")
    finally:
        if pc.screen().chars(1, 1, 4) != b"FREI":
            pc.send_key("scroll_lock")  # the next scenario needs the console
            pc.wait_screen(lambda s: s.chars(1, 1, 4) == b"FREI")


# The PC's codes for keys of the grey block with and without modifiers, and
# Pause, which gives a program no key at all. QEMU name -> expected line(s).
PROBED_KEYS = [
    ("home", ["KEY 0 71"]), ("ctrl-home", ["KEY 0 119"]),
    ("end", ["KEY 0 79"]), ("ctrl-end", ["KEY 0 117"]),
    ("left", ["KEY 0 75"]), ("ctrl-left", ["KEY 0 115"]),
    ("right", ["KEY 0 77"]), ("ctrl-right", ["KEY 0 116"]),
    ("up", ["KEY 0 72"]), ("ctrl-up", ["KEY 0 141"]),
    ("down", ["KEY 0 80"]), ("ctrl-down", ["KEY 0 145"]),
    ("pgup", ["KEY 0 73"]), ("ctrl-pgup", ["KEY 0 132"]),
    ("pgdn", ["KEY 0 81"]), ("ctrl-pgdn", ["KEY 0 118"]),
    ("insert", ["KEY 0 82"]), ("ctrl-insert", ["KEY 0 146"]),
    ("delete", ["KEY 0 83"]), ("ctrl-delete", ["KEY 0 147"]),
    ("shift-home", ["KEY 0 71"]),
    ("tab", ["KEY 9"]), ("shift-tab", ["KEY 0 15"]),
    ("pause", []),
]
# Keys the console's keymap sends nothing for: shown in the table, not
# checked (no program can tell they were pressed).
UNSENT_KEYS = [("ctrl-tab", ["KEY 0 148"])]
# Two markers in turn, so that the last line names the marker just sent.
MARKERS = (("x", "KEY 120"), ("y", "KEY 121"))


def probe_lines(screen) -> list:
    rows = [screen.text(r).rstrip() for r in range(1, 25)]
    return [r for r in rows if r]


def scenario_probed_keys(pc: Machine, checks: Checks) -> list:
    """Each key, then a marker key: the lines between the marker before and
    this one are what the program received for the key."""
    pc.run("keyprobe")
    checks.expect_screen(pc, "keyprobe ready", lambda s: "READY" in s.text(1), 60)
    table = []
    for index, (key, expected) in enumerate(PROBED_KEYS + UNSENT_KEYS):
        marker_key, marker = MARKERS[index % 2]
        other = MARKERS[(index + 1) % 2][1]
        pc.send_key(key, hold_ms=300)
        pc.send_key(marker_key)
        try:
            screen = pc.wait_screen(lambda s: probe_lines(s)[-1:] == [marker])
            lines = probe_lines(screen)[:-1]
            starts = [i for i, line in enumerate(lines) if line == other or line.startswith("READY")]
            got = lines[starts[-1] + 1:] if starts else lines
        except ScreenTimeout:
            got = ["(no marker)"]
        table.append((key, expected, got))
        if (key, expected) not in UNSENT_KEYS:
            checks.check(f"{key}: {' '.join(expected) or 'no key'}", got == expected, f"received {got}")
    pc.send_key("q")
    try:
        pc.wait_program()
    except TimeoutError:
        pc.kill_program()
    return table


# ------------------------------------------------------------------- main

def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--rur-s", dest="rur_s", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--make-daten", dest="make_daten", required=True)
    parser.add_argument("--cache", required=True, help="where the kernel package is kept between runs")
    parser.add_argument("--work", required=True, help="scratch directory of this run")
    arguments = parser.parse_args()

    if not machine.qemu_available():
        print(f"{machine.QEMU} is not installed (Debian: qemu-system-x86); skipped")
        return 77
    for tool in ("apt-get", "apt-cache", "dpkg-deb", "cpio"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed; skipped")
            return 77

    suite_started = time.monotonic()
    work = Path(arguments.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    kernel = machine.fetch_kernel(Path(arguments.cache).resolve())
    daten = work / "daten"
    daten.mkdir()
    subprocess.run([arguments.make_daten, str(daten)], check=True, stdout=subprocess.DEVNULL)
    initrd = machine.build_initramfs(work, kernel, {"rur-s": arguments.rur_s, "keyprobe": arguments.keyprobe},
                                     daten)
    print(f"kernel {kernel.version}, modules {[m.name for m in kernel.modules]}")

    checks = Checks()
    table = []
    pc = Machine(work, kernel, initrd)
    try:
        pc.start()
        print(f"booted in {pc.boot_seconds:.1f} s")
        for scenario in (scenario_title_and_field, scenario_message_tone, scenario_probed_keys,
                         scenario_signal_while_held):
            try:
                result = scenario(pc, checks)
                if scenario is scenario_probed_keys:
                    table = result
            except Exception:  # noqa: BLE001 - one broken scenario must not hide the others
                checks.check(f"{scenario.__name__} ran to its end", False, traceback.format_exc())
                try:
                    pc.kill_program()
                except Exception:  # noqa: BLE001
                    pass
    finally:
        pc.stop()

    tones = machine.find_tones(pc.wav_path)
    for tone in tones:
        print(f"tone at {tone.start:.2f} s: {tone.frequency:.1f} Hz for {tone.seconds:.3f} s")
    one = tones[0] if len(tones) == 1 else None
    checks.check("the message sounded exactly one tone", one is not None, f"{len(tones)} tones")
    checks.check("the tone is 100 Hz", one is not None and abs(one.frequency - 100) <= 5,
                 f"{one.frequency:.1f} Hz" if one else "")
    checks.check("the tone lasts 4 timer ticks (0.22 s)", one is not None and abs(one.seconds - 0.22) <= 0.04,
                 f"{one.seconds:.3f} s" if one else "")

    if table:
        print("key          expected      received")
        for key, expected, got in table:
            print(f"{key:12} {' '.join(expected) or '-':13} {' '.join(got) or '-'}")
    failed = len(checks.failed)
    print(f"boot {pc.boot_seconds or 0:.1f} s, suite {time.monotonic() - suite_started:.1f} s")
    print(f"linux_console: {len(checks.results) - failed} passed, {failed} failed")
    if failed:
        print(f"serial log: {pc.serial_log}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
