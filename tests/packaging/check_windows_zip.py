"""Checks the Windows zip as a Windows user unpacks it: exactly rur-s.exe,
LIESMICH.TXT (the German guide), LICENSE.TXT, the README for IT staff and
DEMO\\DATEN in one folder; the two texts with DOS line ends (CR LF) and
UTF-8, each the same text as its source in the repository.

    check_windows_zip.py ZIP SOURCE_DIR
Prints the zip's listing; exits 1 with the reason when something is off."""

import sys
import zipfile

TOP = "rur-s-windows-x86_64/"
FILES = {"rur-s.exe", "LIESMICH.TXT", "LICENSE.TXT", "README.md", "DEMO/DATEN"}
TEXTS = {"LIESMICH.TXT": "doc/ANLEITUNG.md", "LICENSE.TXT": "LICENSE"}


def problems(zip_path, source_dir):
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        for info in archive.infolist():
            print(f"{info.file_size:>10}  {info.filename}")
        files = {n[len(TOP):] for n in names if n.startswith(TOP) and not n.endswith("/")}
        others = [n for n in names if not n.startswith(TOP)]
        if files != FILES or others:
            yield f"files {sorted(files)} and {others} outside {TOP}, not {sorted(FILES)}"
            return
        for name, source in TEXTS.items():
            data = archive.read(TOP + name)
            if b"\n" not in data or data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
                yield f"{name}: not every line ends in CR LF"
            try:
                text = data.decode("utf-8")
            except UnicodeDecodeError as error:
                yield f"{name}: not UTF-8 ({error})"
                continue
            with open(f"{source_dir}/{source}", encoding="utf-8", newline="") as f:
                if text.replace("\r\n", "\n") != f.read().replace("\r\n", "\n"):
                    yield f"{name}: not the text of {source}"
        if len(archive.read(TOP + "DEMO/DATEN")) % 255 != 0:
            yield "DEMO/DATEN: not whole records of 255 bytes"


def main():
    found = list(problems(sys.argv[1], sys.argv[2]))
    for problem in found:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
