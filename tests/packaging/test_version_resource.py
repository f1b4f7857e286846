"""The version resource of rur-s.exe, as Explorer's properties show it: the
product's name, its version as the program's version header gives it, a
description and the copyright. Read from the executable's bytes: the
VS_VERSIONINFO tree of blocks (length, value length, type, UTF-16 key,
value, children, each aligned to 4 bytes)."""

import argparse
import re
import struct
import sys
import unittest

arguments = argparse.Namespace()
SIGNATURE = 0xFEEF04BD


def utf16_key(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def aligned(at):
    return (at + 3) & ~3


def parse_block(data, at):
    """(key, value, children) of the block at `at`; a text value as str."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    key, position = utf16_key(data, at + 6)
    position = aligned(position)
    if kind == 1:  # text: the length counts UTF-16 units, the final zero too
        value = data[position:position + 2 * value_length].decode("utf-16-le").rstrip("\0")
        position += 2 * value_length
    else:
        value = data[position:position + value_length]
        position += value_length
    children = []
    position = aligned(position)
    while position < at + length:
        child = parse_block(data, position)
        children.append(child[:3])
        position = aligned(child[3])
    return key, value, children, at + length


def version_info(data):
    marker = "VS_VERSION_INFO\0".encode("utf-16-le")
    found = data.find(marker)
    if found < 6:
        raise AssertionError("no VS_VERSION_INFO in the executable")
    key, fixed, children, _ = parse_block(data, found - 6)
    strings = {}
    for child_key, _, tables in children:
        if child_key == "StringFileInfo":
            for _, _, entries in tables:
                for name, value, _ in entries:
                    strings[name] = value
    return fixed, strings


def header_version(path):
    with open(path, encoding="utf-8") as f:
        return re.search(r'programVersion = "([0-9.]+)"', f.read()).group(1)


class VersionResource(unittest.TestCase):
    def setUp(self):
        with open(arguments.exe, "rb") as f:
            self.fixed, self.strings = version_info(f.read())
        self.version = header_version(arguments.version_header)

    def test_the_texts_that_explorer_shows(self):
        self.assertEqual(self.strings.get("ProductName"), "rur-s")
        self.assertEqual(self.strings.get("FileVersion"), self.version)
        self.assertEqual(self.strings.get("ProductVersion"), self.version)
        self.assertEqual(self.strings.get("LegalCopyright"), "Copyright (c) 2026 the rur-s authors, MIT")
        self.assertIn("VELDA PC", self.strings.get("FileDescription", ""))
        self.assertEqual(self.strings.get("OriginalFilename"), "rur-s.exe")

    def test_the_numbers_of_the_version(self):
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", self.fixed)
        self.assertEqual(signature, SIGNATURE)
        parts = [int(p) for p in self.version.split(".")] + [0, 0, 0]
        expected = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
        self.assertEqual((file_ms, file_ls), expected)
        self.assertEqual((product_ms, product_ls), expected)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version-header", dest="version_header", required=True)
    parsed, rest = parser.parse_known_args()
    vars(arguments).update(vars(parsed))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
