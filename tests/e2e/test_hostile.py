"""rur-s on hostile DATEN files, through the real terminal: whatever the
file holds, the program ends normally, writes nothing outside the current
directory, leaves DATEN as it was, and tells the user what happened."""

import os
import unittest

import e2e_fixtures
from daten_layout import (GROUP_OFFSET, RECORD, DatenLayout, invented_pupils, offset, ref)
from e2e_fixtures import (COMPLETED, COMPLETION, FAILED, NAM_RECORD, Workspace, assert_not_found_then_cancelled,
                          convert, header, programs, pupil_records, two_classes, type_path, unprivileged)

FIRST_FIFTY = "Nur die ersten 50 Klassen werden konvertiert!"
NO_CLASSES = "Keine Klassen konvertiert!"
BAD_NAME = "Unzulässiger Dateiname!"


def blank_pupil_record():
    """A name-file record of a pupil whose DATEN record could not be read."""
    return b"\0" + b" " * 41 + b"\0" * 144


def beyond_the_end():
    """5a's third pupil and the whole class record of 6b lie past the end."""
    layout = DatenLayout().add_class(b"5a   ", invented_pupils(2)).add_class(b"6b   ", invented_pupils(1, 5))
    data = layout.build()
    group = offset(layout.class_record(0), GROUP_OFFSET + 8)
    data[group:group + 4] = ref(900) + b"  "
    entry = offset(2, 8 + 5)
    data[entry:entry + 2] = ref(800)
    return bytes(data)


def without_end_marker():
    """41 pupils in the class record and junk, not a blank, after them."""
    layout = DatenLayout().add_class(b"5a   ", invented_pupils(41))
    data = layout.build()
    after = offset(layout.class_record(0), GROUP_OFFSET + 4 * 41)
    data[after:after + 4] = ref(layout.pupil_record(0, 0)) + b"  "
    return bytes(data)


def sixty_classes():
    layout = DatenLayout()
    for c in range(60):
        layout.add_class(b"K%02d  " % c, invented_pupils(1, c))
    return bytes(layout.build())


class HostileFiles(unittest.TestCase):
    def run_case(self, daten, status=COMPLETED):
        workspace = Workspace(self, daten)
        seen, ended, screen = convert(self, workspace)
        self.assertEqual(ended, status)
        workspace.assert_untouched(self)
        return workspace, seen, screen

    def test_files_too_short_for_their_directory(self):
        good = bytes(two_classes().build())
        # (case, bytes, messages): the end of the file ends the directory;
        # bytes past it read as zeros everywhere else.
        cases = [
            ("empty", b"", [NO_CLASSES]),
            ("shorter than one record", b"\xff" * 100, [NO_CLASSES]),
            ("directory cut after its second entry", good[:RECORD + 16], []),
            ("directory record but no class records", good[:2 * RECORD], []),
        ]
        for case, daten, messages in cases:
            with self.subTest(case):
                workspace, seen, screen = self.run_case(daten, FAILED if messages == [NO_CLASSES] else COMPLETED)
                self.assertEqual(seen, messages)
                if messages == [NO_CLASSES]:
                    self.assertFalse(any(COMPLETION in row for row in screen), screen)
                    self.assertEqual(workspace.files(), [])
                    continue
                self.assertTrue(any(COMPLETION in row for row in screen), screen)
                # A class record past the end has no end marker: 41 pupils
                # that cannot be read, written as blank records.
                self.assertEqual(workspace.files(), ["5a___RUR.DAK", "5a___RUR.NAM", "6b___RUR.DAK", "6b___RUR.NAM"])
                self.assertEqual(workspace.read("5a___RUR.DAK"), header(b"5a___", 41))
                self.assertEqual(workspace.read("6b___RUR.NAM"), blank_pupil_record() * 41)

    def test_references_beyond_the_end_read_as_zeros(self):
        workspace, seen, screen = self.run_case(beyond_the_end())
        self.assertEqual(seen, [])
        self.assertTrue(any(COMPLETION in row for row in screen), screen)
        self.assertEqual(workspace.read("5a___RUR.DAK"), header(b"5a___", 3))
        zeros = b"\0" + b"\0" * 20 + b" " * 15 + b"\0" * 6 + b"\0" * 144
        placeholders = (b"\xff" + b"\0" * (NAM_RECORD - 1)) * 37
        self.assertEqual(workspace.read("5a___RUR.NAM"), pupil_records(invented_pupils(2)) + zeros + placeholders)
        self.assertEqual(workspace.read("6b___RUR.DAK"), header(b"6b___", 41))
        self.assertEqual(workspace.read("6b___RUR.NAM"), blank_pupil_record() * 41)

    def test_class_record_without_end_marker_gives_41_pupils(self):
        workspace, seen, _ = self.run_case(without_end_marker())
        self.assertEqual(seen, [])
        self.assertEqual(workspace.read("5a___RUR.DAK"), header(b"5a___", 41))
        self.assertEqual(workspace.read("5a___RUR.NAM"), pupil_records(invented_pupils(41)))

    def test_more_than_fifty_classes_converts_the_first_fifty(self):
        workspace, seen, screen = self.run_case(sixty_classes())
        self.assertEqual(seen, [FIRST_FIFTY])
        self.assertTrue(any(COMPLETION in row for row in screen), screen)
        expected = sorted(f"K{c:02d}__RUR.{kind}" for c in range(50) for kind in ("DAK", "NAM"))
        self.assertEqual(workspace.files(), expected)
        self.assertEqual(workspace.read("K49__RUR.NAM")[:NAM_RECORD], pupil_records(invented_pupils(1, 49)))

    def test_unsafe_class_names_stop_the_conversion_and_write_nothing_outside(self):
        # The class before shows control bytes of a pupil's name as glyphs.
        pupil = (b"Es\x1b[2Jc", b"Bel\x07l", b"\x00\x01\x1b]0;")
        for name in (b"../x.", b"..\\x.", b"/tmp/", b"a/b  ", b"C:x  ", b"a\x00b  ", b"\x1b[2J ", b"~/x  "):
            with self.subTest(name=name):
                layout = DatenLayout().add_class(b"5a   ", [pupil]).add_class(name, invented_pupils(1))
                layout.add_class(b"6b   ", invented_pupils(1, 3))
                workspace, seen, screen = self.run_case(bytes(layout.build()), FAILED)
                self.assertEqual(seen, [BAD_NAME])
                self.assertFalse(any(COMPLETION in row for row in screen), screen)
                self.assertEqual(workspace.files(), ["5a___RUR.DAK", "5a___RUR.NAM"])
                self.assertEqual(screen[7].rstrip(), "   5a___ Bel•l Es←[2Jc  ☺←]0;")
                self.assertEqual(screen[8].rstrip(), "   ************* NEUE KLASSE *************")
                self.assertEqual(screen[0][0], "╔")
                self.assertEqual(os.listdir(workspace.home), [])

    def test_dots_and_tilde_alone_are_plain_names_in_the_current_directory(self):
        layout = DatenLayout().add_class(b"..   ", invented_pupils(1)).add_class(b"~    ", invented_pupils(1, 2))
        workspace, seen, screen = self.run_case(bytes(layout.build()))
        self.assertEqual(seen, [])
        self.assertTrue(any(COMPLETION in row for row in screen), screen)
        self.assertEqual(workspace.files(), ["..___RUR.DAK", "..___RUR.NAM", "~____RUR.DAK", "~____RUR.NAM"])
        self.assertEqual(workspace.read("..___RUR.DAK"), header(b"..___", 1))
        self.assertEqual(os.listdir(workspace.home), [])


class DatenNotAFileToRead(unittest.TestCase):
    def assert_not_found_then_prompt(self, workspace, command):
        tmux = workspace.start(self, command)
        type_path(tmux)
        assert_not_found_then_cancelled(self, tmux)
        self.assertEqual(workspace.files(), [])
        workspace.assert_untouched(self)

    def test_a_directory_named_daten(self):
        workspace = Workspace(self)
        os.mkdir(workspace.daten)
        workspace.before = workspace.outside()
        self.assert_not_found_then_prompt(workspace, None)

    def test_unreadable_daten_and_unreadable_directory(self):
        command = unprivileged([programs.rur_s])
        if command is None:
            self.skipTest("neither setpriv nor runuser: cannot run as an unprivileged user")
        for case in ("file", "directory"):
            with self.subTest(case):
                workspace = Workspace(self, bytes(two_classes().build()))
                os.chmod(workspace.daten if case == "file" else workspace.data, 0o000 if case == "file" else 0o700)
                workspace.before = workspace.outside()
                workspace.daten_before = workspace.daten_state()
                self.assert_not_found_then_prompt(workspace, command)


if __name__ == "__main__":
    e2e_fixtures.main()
