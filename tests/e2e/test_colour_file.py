"""rur-s with a FARBEN.DAT of several gigabytes: the colours of its first
five numbers stand on the screen at the usual start-up, and the program's
peak memory stays that of a small file, because only the file's start is
read."""

import os
import tempfile
import unittest

import e2e_fixtures
from e2e_fixtures import CANCELLED, programs
from tmux_harness import TmuxSession

PROMPT = "Pfadname"
WHITE = 15  # PC colour 15, SGR 97
BLUE = 4    # PC colour 1, SGR 44
PEAK_MEMORY_LIMIT_KB = 8 * 1024
# What a huge file may cost beyond a small one: a few blocks, not the file.
EXTRA_MEMORY_LIMIT_KB = 512


def sanitized(pid):
    """Whether the program runs under a sanitizer, which has memory of its own."""
    with open(f"/proc/{pid}/maps") as f:
        return any("libasan" in line or "libubsan" in line for line in f)


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM for rur-s")


def start_with_colour_file(test, size):
    """rur-s at its prompt in a directory whose FARBEN.DAT holds the
    numbers 15,11,13,7,1 and is `size` bytes long; its tmux session and pid."""
    workdir = tempfile.TemporaryDirectory()
    test.addCleanup(workdir.cleanup)
    with open(os.path.join(workdir.name, "FARBEN.DAT"), "wb") as f:
        f.write(b"15,11,13,7,1\r\n")
        # Sparse: zeros that take no room on the disk.
        f.truncate(size)
    pid_file = os.path.join(workdir.name, "pid")
    command = ["sh", "-c", 'echo $$ > "$1"; exec "$0"', programs.rur_s, pid_file]
    tmux = TmuxSession(command, cwd=workdir.name)
    test.addCleanup(tmux.kill)
    tmux.wait_for(PROMPT)
    with open(pid_file) as f:
        return tmux, int(f.read())


class HugeColourFile(unittest.TestCase):
    def test_only_the_numbers_at_its_start_are_read(self):
        small, small_pid = start_with_colour_file(self, 14)
        small_peak = peak_memory_kb(small_pid)
        tmux, pid = start_with_colour_file(self, 6 << 30)
        peak = peak_memory_kb(pid)
        self.assertLess(peak, small_peak + EXTRA_MEMORY_LIMIT_KB)
        if not sanitized(pid):
            self.assertLess(peak, PEAK_MEMORY_LIMIT_KB)
        top = tmux.cells()[0]
        self.assertEqual(top[0].char, "╔")
        for cell in top:
            self.assertEqual((cell.fg, cell.bg), (WHITE, BLUE))

        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)
        small.send_keys("Escape")
        self.assertEqual(small.wait_exit(), CANCELLED)


if __name__ == "__main__":
    e2e_fixtures.main()
