"""Every message the program can show stands in the user's guide and in the
manual page.

The messages are taken from the program's sources, not from a list kept
here: the file-error texts, what the dialog shows on the message line, what
batch mode writes to standard error, the usage errors, the window-too-small
line and the no-terminal line. A new message that the documents do not name
fails this check. The few messages named below must be found in the sources
too, so that a change in how the sources are written cannot make the scan
find nothing and pass.

Screen texts in the sources are C literals in code page 437; the
window-too-small line is UTF-8 (the terminal's) or UTF-16 (the Windows
console's). The manual page is roff: its escapes are undone before the
search. Runs of white space count as one blank in both documents.
"""

import argparse
import os
import re
import sys

# Messages that a scan of the sources must find; a missing one means the
# scan no longer understands the sources.
ANCHORS = [
    "Suchweg nicht gefunden!",
    "Systemfehler Nr.",
    "Datei >DATEN< nicht gefunden!",
    "Keine Klassen konvertiert!",
    "Nur die ersten 50 Klassen werden konvertiert!",
    "Fenster zu klein",
    "braucht ein Terminal",
    "unbekannte Option",
]

LITERAL = re.compile(r'(u8|u|L)?"((?:[^"\\\n]|\\.)*)"')


def c_literal_bytes(body: str) -> bytes:
    """The bytes of one narrow C string literal's body."""
    out = bytearray()
    i = 0
    simple = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7, "b": 8, "f": 12, "v": 11}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif n in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        else:
            out.append(simple[n])
            i += 2
    return bytes(out)


def wide_literal_text(body: str) -> str:
    """The text of a u"" literal: \\u escapes and plain characters."""
    return re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), body)


def literals_after(source: str, start: int):
    """The adjacent string literals from `start` on, joined, and where they end."""
    pieces = []
    prefix = None
    at = start
    while True:
        gap = re.match(r"\s*", source[at:])
        m = LITERAL.match(source, at + gap.end())
        if not m:
            break
        prefix = m.group(1) or prefix
        pieces.append(m.group(2))
        at = m.end()
    return prefix, pieces, at


def text_of(prefix, pieces, encoding: str) -> str:
    if prefix == "u":
        return "".join(wide_literal_text(p) for p in pieces)
    # Only texts of the encoding are messages; others are searched for nothing.
    return b"".join(c_literal_bytes(p) for p in pieces).decode(encoding, errors="replace")


def strip_comments(source: str) -> str:
    source = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    return re.sub(r"//[^\n]*", " ", source)


def function_body(source: str, name: str):
    """The body of the function defined as `... name(...) {`, or None."""
    m = re.search(r"\b" + re.escape(name) + r"\s*\([^;{)]*\)\s*\{", source)
    if not m:
        return None
    depth = 0
    for i in range(m.end() - 1, len(source)):
        if source[i] == "{":
            depth += 1
        elif source[i] == "}":
            depth -= 1
            if depth == 0:
                return source[m.end():i]
    return None


def program_messages(src: str):
    """(where, text) of every message found in the sources under `src`."""
    found = []
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                source = strip_comments(f.read())
            where = os.path.relpath(path, src)

            # The file-error texts: every literal of the function that chooses them.
            body = function_body(source, "fileErrorText")
            if body is not None:
                for m in LITERAL.finditer(body):
                    found.append((where, text_of(m.group(1), [m.group(2)], "cp437")))

            # The message line (dialog), standard error (batch), usage errors:
            # the literal that stands as the text argument.
            for call, encoding in (("showMessage", "cp437"), ("tell", "cp437"), ("usageError", "utf-8")):
                for m in re.finditer(r"\b" + call + r"\s*\(", source):
                    args = source[m.end():]
                    # The text is the first literal among the arguments.
                    lit = re.match(r'[^;"]*?(?=(u8|u|L)?")', args)
                    if not lit:
                        continue
                    prefix, pieces, _ = literals_after(args, lit.end())
                    if pieces:
                        found.append((where, text_of(prefix, pieces, encoding)))

            # The window-too-small line and the no-terminal line.
            for m in LITERAL.finditer(source):
                prefix, pieces, _ = literals_after(source, m.start())
                text = text_of(prefix, pieces, "utf-8")
                if text.startswith("Fenster zu klein") and "×" in text:
                    found.append((where, text))
            for m in re.finditer(r"\bnoConsoleText\s*=", source):
                prefix, pieces, _ = literals_after(source, m.end())
                found.append((where, text_of(prefix, pieces, "utf-8")))

    messages = []
    for where, text in found:
        # Standard error's lines begin with the program's name.
        text = " ".join(text.split()).removeprefix("rur-s:").strip()
        # A text joined to a value at run time is searched for up to the value.
        if text and (where, text) not in messages:
            messages.append((where, text))
    return messages


ROFF_NAMED = {
    ":a": "ä", ":o": "ö", ":u": "ü", ":A": "Ä", ":O": "Ö", ":U": "Ü", "ss": "ß", "mu": "×",
    "Bq": "„", "lq": "“", "rq": "”", "oq": "‘", "cq": "’", "bu": "•", "em": "—", "en": "–",
    "aq": "'", "dq": '"', "ha": "^", "ga": "`", "ti": "~", "at": "@", "rs": "\\",
}


def roff_text(page: str) -> str:
    """The running text of a manual page: requests dropped, escapes undone."""
    lines = []
    for line in page.splitlines():
        if line.startswith(('.\\"', "'\\\"")):
            continue
        if line.startswith("."):
            parts = line.split(None, 1)
            line = parts[1] if len(parts) > 1 else ""
            # Macro arguments in double quotes are one argument each.
            line = re.sub(r'"([^"]*)"', r"\1", line)
        lines.append(line)
    text = "\n".join(lines)
    text = re.sub(r"\\\((..)", lambda m: ROFF_NAMED.get(m.group(1), m.group(0)), text)
    text = re.sub(r"\\\[([^\]]+)\]", lambda m: ROFF_NAMED.get(m.group(1), m.group(0)), text)
    text = re.sub(r"\\f(\[[^\]]*\]|\(..|.)", "", text)
    text = text.replace("\\&", "").replace("\\-", "-").replace("\\e", "\\").replace("\\ ", " ")
    text = text.replace("\\~", " ").replace("\\:", "").replace("\\%", "")
    return text


def normalized(text: str) -> str:
    return " ".join(text.split())


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--src", required=True, help="the program's source folder")
    parser.add_argument("--guide", required=True, help="doc/ANLEITUNG.md")
    parser.add_argument("--manual", required=True, help="doc/rur-s.1.in")
    parser.add_argument("--drop", action="append", default=[],
                        help="remove this text from both documents first (to see the check fail)")
    arguments = parser.parse_args()

    with open(arguments.guide, encoding="utf-8") as f:
        guide = normalized(f.read())
    with open(arguments.manual, encoding="utf-8") as f:
        manual = normalized(roff_text(f.read()))
    for dropped in arguments.drop:
        guide = guide.replace(dropped, "")
        manual = manual.replace(dropped, "")

    messages = program_messages(arguments.src)
    problems = []
    for anchor in ANCHORS:
        if not any(anchor in text for _, text in messages):
            problems.append(f"the sources yield no message with {anchor!r}: the scan needs updating")
    for where, text in messages:
        for document, content in (("doc/ANLEITUNG.md", guide), ("doc/rur-s.1.in", manual)):
            if text not in content:
                problems.append(f"{document} lacks the message {text!r} ({where})")

    for where, text in messages:
        print(f"  {where}: {text}")
    print(f"{len(messages)} messages from the sources")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
