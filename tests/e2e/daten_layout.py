"""Lays out the bytes of a DATEN pupil file for end-to-end tests, from a
list of invented classes, with helpers to spoil it for hostile cases.

    daten = DatenLayout()
    daten.add_class(b"5a   ", [(b"Amsel", b"Anna", b"010280")])
    data = daten.build()                 # bytes of the whole file

Records are 255 bytes, numbered from 1. Record 1 is not read; records 2 to
50 hold the class directory; class records follow from record 51, then the
pupil records. Unused bytes are blanks, so every list ends where its
entries do.
"""

RECORD = 255
DIRECTORY_FIRST = 2
DIRECTORY_LAST = 50
ENTRIES_PER_RECORD = 31
ENTRY = 8
PUPIL_GROUPS = 41
GROUP_OFFSET = 62
NAME_OFFSET = 6
BIRTH_OFFSET = 59
END = 32


def ref(record: int) -> bytes:
    """The two bytes (high, low) naming `record`: high * 30 + low - 29."""
    high, low = divmod(record + 29, 30)
    assert high != END and 0 <= high < 256, record
    return bytes([high, low])


def offset(record: int, at: int = 0) -> int:
    """The file offset of byte `at` of `record`."""
    return (record - 1) * RECORD + at


class DatenLayout:
    def __init__(self):
        self.classes = []   # (name, pupils) with pupils a list of (surname, first name, birth date)

    def add_class(self, name: bytes, pupils=()):
        assert len(name) == 5, name
        self.classes.append((name, list(pupils)))
        return self

    def class_record(self, index: int) -> int:
        """The record of class `index` (0-based)."""
        return DIRECTORY_LAST + 1 + index

    def pupil_record(self, class_index: int, pupil_index: int) -> int:
        before = sum(len(pupils) for _, pupils in self.classes[:class_index])
        return DIRECTORY_LAST + 1 + len(self.classes) + before + pupil_index

    def build(self) -> bytearray:
        records = DIRECTORY_LAST + len(self.classes) + sum(len(p) for _, p in self.classes)
        data = bytearray(b" " * (RECORD * records))
        data[0:RECORD] = bytes(RECORD)
        entries = len(self.classes)
        assert entries < ENTRIES_PER_RECORD * (DIRECTORY_LAST - 1), entries
        for c, (name, pupils) in enumerate(self.classes):
            record = DIRECTORY_FIRST + c // ENTRIES_PER_RECORD
            at = offset(record, (c % ENTRIES_PER_RECORD) * ENTRY)
            data[at:at + ENTRY] = name + ref(self.class_record(c)) + b" "
            assert len(pupils) <= PUPIL_GROUPS
            for p, (surname, first, birth) in enumerate(pupils):
                pupil = self.pupil_record(c, p)
                group = offset(self.class_record(c), GROUP_OFFSET + 4 * p)
                data[group:group + 4] = ref(pupil) + b"  "
                text = surname + b" " + first + b" "
                assert NAME_OFFSET + len(text) <= BIRTH_OFFSET and len(birth) == 6
                data[offset(pupil, NAME_OFFSET):offset(pupil, NAME_OFFSET) + len(text)] = text
                data[offset(pupil, BIRTH_OFFSET):offset(pupil, BIRTH_OFFSET) + 6] = birth
        return data


def invented_pupils(count: int, first: int = 0):
    """`count` invented pupils: (surname, first name, birth date) as bytes."""
    surnames = [b"Amselbach", b"Birkenfels", b"D\x94rrwang", b"Eichstetter", b"Falkenried", b"Gr\x81nhagel",
                b"Holzapfler", b"Ilmberger", b"Kr\x84henb\x81hl", b"Lindw\x94rth", b"Moosleitner"]
    firsts = [b"Anna", b"Bj\x94rn", b"Clara", b"David", b"Elif", b"Felix", b"Greta", b"Hannes", b"Ida"]
    pupils = []
    for n in range(first, first + count):
        birth = b"%02d%02d%02d" % (1 + n * 7 % 28, 1 + n * 5 % 12, 70 + n % 20)
        pupils.append((surnames[n % len(surnames)], firsts[n * 5 % len(firsts)], birth))
    return pupils
