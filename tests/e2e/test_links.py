"""rur-s with links planted in the current directory under the names of
class files: it never writes through them. Each planted name gives the
German message of a refused access, no completion screen, and nothing
outside the current directory changes or appears."""

import os
import unittest

import e2e_fixtures
from daten_layout import DatenLayout, invented_pupils
from e2e_fixtures import COMPLETION, FAILED, Workspace, convert, header, pupil_records

ACCESS_REFUSED = "Suchweg nicht gefunden!"
VICTIM = b"root:x:0:0:an invented system file\n" * 200


def placeholders(count):
    return (b"\xff" + b"\0" * 185) * count


class PlantedLinks(unittest.TestCase):
    def test_a_class_file_name_that_is_a_link_is_never_written_through(self):
        first = invented_pupils(2)
        layout = DatenLayout().add_class(b"4a   ", first).add_class(b"5a   ", invented_pupils(3, 4))
        layout.add_class(b"6b   ", invented_pupils(1, 9))
        before = {"4a___RUR.DAK": header(b"4a___", 2), "4a___RUR.NAM": pupil_records(first) + placeholders(38)}
        # (case, planted name, kind of link, whether its target exists, class files afterwards);
        # the header made for 5a before its name file was refused is taken back
        cases = [
            ("symbolic link to a file outside", "5a___RUR.DAK", "symbolic", True, before),
            ("dangling symbolic link", "5a___RUR.DAK", "symbolic", False, before),
            ("symbolic link differing only in case", "5A___rur.dak", "symbolic", True, before),
            ("hard link to a file outside", "5a___RUR.DAK", "hard", True, before),
            ("name file as a symbolic link", "5a___RUR.NAM", "symbolic", True, before),
            ("name file as a dangling link", "5a___RUR.NAM", "symbolic", False, before),
            ("name file as a hard link", "5a___RUR.NAM", "hard", True, before),
        ]
        for case, planted, kind, target_exists, expected in cases:
            with self.subTest(case):
                workspace = Workspace(self, bytes(layout.build()))
                outside = os.path.join(workspace.base, "etc")
                os.mkdir(outside)
                target = os.path.join(outside, "passwd")
                if target_exists:
                    with open(target, "wb") as f:
                        f.write(VICTIM)
                planted_path = os.path.join(workspace.run, planted)
                if kind == "hard":
                    os.link(target, planted_path)
                else:
                    os.symlink(target, planted_path)
                workspace.before = workspace.outside()

                seen, status, screen = convert(self, workspace)
                self.assertEqual(status, FAILED)
                self.assertEqual(seen, [ACCESS_REFUSED])
                self.assertFalse(any(COMPLETION in row for row in screen), screen)
                # The planted name stays as it was planted, and nothing else is there.
                self.assertEqual(workspace.files(), sorted(list(expected) + [planted]))
                for name, content in expected.items():
                    self.assertEqual(workspace.read(name), content, name)
                if kind == "symbolic":
                    self.assertEqual(os.readlink(planted_path), target)
                if target_exists:
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), VICTIM)
                else:
                    self.assertFalse(os.path.lexists(target))
                workspace.assert_untouched(self)


if __name__ == "__main__":
    e2e_fixtures.main()
