"""An emulated PC that runs rur-s on the real Linux console, for end-to-end tests.

    kernel = fetch_kernel(cache_dir)                  # Debian's, cached
    initrd = build_initramfs(work_dir, kernel, programs, daten_dir)
    with Machine(work_dir, kernel, initrd) as pc:
        pc.run("rur-s")                               # on tty1, TERM=linux
        pc.wait_screen(lambda s: "VELDA" in s.text(3))
        pc.send_key("ctrl-home")                      # QEMU's key names
        cell = pc.screen().cell(21, 65)               # (char byte, attribute)
        pc.end_program()
    tones = find_tones(pc.wav_path)                   # after the machine is off

The screen is read from the VGA text memory at 0xB8000 (two bytes a cell:
the code page 437 character, then the attribute), keys are pressed through
the QEMU monitor, and the PC speaker is recorded into a WAV file.
"""

import array
import gzip
import math
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import wave
from dataclasses import dataclass
from pathlib import Path

QEMU = "qemu-system-x86_64"

# Emulated without KVM: a boot takes 6-15 s here, a key 10-30 ms.
BOOT_TIMEOUT = 180.0
KEY_TIMEOUT = 5.0
PROGRAM_TIMEOUT = 30.0


def qemu_available() -> bool:
    return shutil.which(QEMU) is not None


# ---------------------------------------------------------------- the kernel

@dataclass
class Kernel:
    image: Path      # vmlinuz
    modules: list    # pcspkr.ko and what it needs, in load order
    version: str


def _module_depends(module: Path) -> list:
    """The module names in the 'depends=' field of a .ko's .modinfo."""
    data = module.read_bytes()
    found = re.search(rb"(?:^|\x00)depends=([^\x00]*)\x00", data)
    if not found or not found.group(1):
        return []
    return found.group(1).decode().split(",")


def fetch_kernel(cache_dir: Path) -> Kernel:
    """Debian's current amd64 kernel package, downloaded with apt-get and
    unpacked once into `cache_dir`."""
    cache_dir.mkdir(parents=True, exist_ok=True)
    depends = subprocess.run(["apt-cache", "depends", "linux-image-amd64"], check=True,
                             capture_output=True, text=True).stdout
    names = re.findall(r"Depends:\s*(linux-image-[0-9][^\s]*-amd64)\b", depends)
    if not names:
        raise RuntimeError("apt-cache names no linux-image-*-amd64 for linux-image-amd64:\n" + depends)
    package = names[0]
    unpacked = cache_dir / package
    if not (unpacked / "done").exists():
        shutil.rmtree(unpacked, ignore_errors=True)
        download = cache_dir / "download"
        shutil.rmtree(download, ignore_errors=True)
        download.mkdir()
        fetched = subprocess.run(["apt-get", "download", "-q", package], cwd=download,
                                 capture_output=True, text=True)
        if fetched.returncode != 0:
            raise RuntimeError(f"apt-get download {package} failed:\n{fetched.stdout}{fetched.stderr}")
        debs = list(download.glob("*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"apt-get download {package} gave {debs}")
        subprocess.run(["dpkg-deb", "-x", str(debs[0]), str(unpacked)], check=True)
        shutil.rmtree(download)
        (unpacked / "done").write_text(package + "\n")
    images = sorted((unpacked / "boot").glob("vmlinuz-*"))
    if not images:
        raise RuntimeError(f"no vmlinuz in {package}")
    version = images[0].name[len("vmlinuz-"):]
    module_root = unpacked / "lib" / "modules" / version
    by_name = {}
    for ko in module_root.rglob("*.ko*"):
        by_name[ko.name.split(".ko")[0].replace("-", "_")] = ko
    order = []

    def add(name):
        name = name.replace("-", "_")
        if name in (m[0] for m in order):
            return
        ko = by_name.get(name)
        if ko is None:
            raise RuntimeError(f"module {name} is not in {package}")
        for dependency in _module_depends(_plain_module(ko)):
            add(dependency)
        order.append((name, ko))

    add("pcspkr")
    return Kernel(images[0], [_plain_module(ko) for _, ko in order], version)


def _plain_module(ko: Path) -> Path:
    """The module uncompressed (busybox insmod takes plain .ko files)."""
    if ko.suffix == ".ko":
        return ko
    plain = ko.with_name(ko.name.split(".ko")[0] + ".ko")
    if not plain.exists():
        if ko.suffix == ".xz":
            subprocess.run(["xz", "-dk", str(ko)], check=True)
        elif ko.suffix == ".zst":
            subprocess.run(["zstd", "-dq", str(ko), "-o", str(plain)], check=True)
        else:
            raise RuntimeError(f"cannot unpack {ko}")
    return plain


# ------------------------------------------------------------ the initramfs

def _libraries(program: Path) -> list:
    """The shared libraries `program` loads, as ldd resolves them here."""
    out = subprocess.run(["ldd", str(program)], capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        match = re.search(r"(/\S+)\s+\(0x", line)
        if match:
            found.append(Path(match.group(1)))
    return found


def _copy(source: Path, root: Path, target: str) -> None:
    destination = root / target.lstrip("/")
    destination.parent.mkdir(parents=True, exist_ok=True)
    if source.is_dir():
        shutil.copytree(source, destination, symlinks=False, dirs_exist_ok=True)
    else:
        shutil.copy2(source.resolve(), destination)


def _terminfo(name: str) -> Path:
    for base in ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"):
        candidate = Path(base) / name[0] / name
        if candidate.exists():
            return candidate
    raise RuntimeError(f"no terminfo entry {name} on this machine")


def build_initramfs(work_dir: Path, kernel: Kernel, programs: dict, daten_dir: Path) -> Path:
    """A gzipped newc cpio with busybox, the programs (name -> path) and the
    libraries they link, the linux terminfo entry, the C.UTF-8 locale, the
    speaker module and the DATEN of `daten_dir` under /scratch/daten."""
    root = work_dir / "root"
    shutil.rmtree(root, ignore_errors=True)
    root.mkdir(parents=True)
    busybox = Path("/bin/busybox")
    if not busybox.exists():
        raise RuntimeError("busybox-static is not installed (/bin/busybox)")
    _copy(busybox, root, "/bin/busybox")
    _copy(Path(__file__).with_name("init.sh"), root, "/init")
    os.chmod(root / "init", 0o755)
    for name, program in programs.items():
        _copy(Path(program), root, "/" + name)
        for library in _libraries(Path(program)):
            _copy(library, root, str(library))
    linker = Path("/lib64/ld-linux-x86-64.so.2")
    if linker.exists():
        _copy(linker, root, str(linker))
    _copy(_terminfo("linux"), root, "/usr/share/terminfo/l/linux")
    for locale in ("/usr/lib/locale/C.utf8", "/usr/lib/locale/C.UTF-8"):
        if Path(locale).is_dir():
            _copy(Path(locale), root, locale)
    for module in kernel.modules:
        _copy(module, root, "/modules/" + module.name)
    _copy(daten_dir, root, "/scratch/daten")
    for directory in ("dev", "proc", "sys", "tmp", "root"):
        (root / directory).mkdir(exist_ok=True)
    listing = subprocess.run(["find", "."], cwd=root, check=True, capture_output=True).stdout
    archive = subprocess.run(["cpio", "--quiet", "-o", "-H", "newc", "-R", "0:0"], cwd=root, input=listing,
                             check=True, capture_output=True).stdout
    initrd = work_dir / "initrd.gz"
    initrd.write_bytes(gzip.compress(archive, compresslevel=1))
    shutil.rmtree(root)
    return initrd


# ---------------------------------------------------------------- the screen

class Screen:
    """80 x 25 cells of the VGA text memory; rows and columns count from 1."""

    def __init__(self, memory: bytes):
        self.memory = memory

    def cell(self, row: int, column: int):
        """(character byte, attribute byte)."""
        at = ((row - 1) * 80 + (column - 1)) * 2
        return self.memory[at], self.memory[at + 1]

    def chars(self, row: int, first: int = 1, last: int = 80) -> bytes:
        return bytes(self.cell(row, c)[0] for c in range(first, last + 1))

    def attributes(self, row: int, first: int = 1, last: int = 80) -> set:
        return {self.cell(row, c)[1] for c in range(first, last + 1)}

    def text(self, row: int, first: int = 1, last: int = 80) -> str:
        return self.chars(row, first, last).decode("cp437")

    def dump(self) -> str:
        return "\n".join(f"{r:2} {self.text(r)}" for r in range(1, 26))


# --------------------------------------------------------------- the machine

class _Serial(threading.Thread):
    """Reads the serial console into lines; the init's answers start with '@@ '."""

    def __init__(self, sock: socket.socket, log: Path):
        super().__init__(daemon=True)
        self.sock = sock
        self.log = log.open("wb")
        self.lines = []
        self.condition = threading.Condition()

    def run(self):
        pending = b""
        while True:
            try:
                data = self.sock.recv(4096)
            except OSError:
                data = b""
            if not data:
                break
            self.log.write(data)
            self.log.flush()
            pending += data
            *complete, pending = pending.split(b"\n")
            with self.condition:
                self.lines.extend(line.decode("utf-8", "replace").rstrip("\r") for line in complete)
                self.condition.notify_all()
        with self.condition:
            self.lines.append("@@ closed")
            self.condition.notify_all()

    def send(self, line: str):
        self.sock.sendall(line.encode() + b"\n")


class Machine:
    def __init__(self, work_dir: Path, kernel: Kernel, initrd: Path):
        self.work_dir = work_dir.resolve()
        self.kernel = kernel
        self.initrd = initrd
        self.wav_path = work_dir / "speaker.wav"
        self.serial_log = work_dir / "serial.log"
        self.process = None
        self.monitor = None
        self.serial = None
        self.sockets = None
        self.boot_seconds = None

    # --- start and stop

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.wav_path.unlink(missing_ok=True)
        # A socket's path must be short; the build tree's may not be.
        self.sockets = Path(tempfile.mkdtemp(prefix="rur-qemu-"))
        monitor = self.sockets / "monitor"
        serial = self.sockets / "serial"
        append = " ".join([
            "console=ttyS0", "vga=normal", "nomodeset",
            # The visible screen stays at the start of the text memory.
            "no-scroll", "consoleblank=0", "rdinit=/init", "panic=-1", "quiet", "loglevel=4",
        ])
        command = [
            QEMU, "-machine", "pc,pcspk-audiodev=snd0", "-accel", "tcg", "-m", "256", "-smp", "1",
            "-nodefaults", "-vga", "std", "-display", "none", "-no-reboot",
            "-kernel", str(self.kernel.image), "-initrd", str(self.initrd), "-append", append,
            "-audiodev", f"wav,id=snd0,path={self.wav_path}",
            "-chardev", f"socket,id=ser0,path={serial},server=on,wait=off", "-serial", "chardev:ser0",
            "-monitor", f"unix:{monitor},server=on,wait=off",
        ]
        started = time.monotonic()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, cwd=self.work_dir)
        self.monitor = self._connect(monitor)
        self.monitor.settimeout(KEY_TIMEOUT * 4)
        self._monitor_read()
        self.serial = _Serial(self._connect(serial), self.serial_log)
        self.serial.start()
        self._wait_line("ready", BOOT_TIMEOUT)
        self.boot_seconds = time.monotonic() - started

    def _connect(self, path: Path) -> socket.socket:
        deadline = time.monotonic() + 30
        while True:
            if self.process.poll() is not None:
                raise RuntimeError("qemu ended: " + self.process.stdout.read().decode(errors="replace"))
            try:
                sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sock.connect(str(path))
                return sock
            except OSError:
                sock.close()
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            try:
                if self.serial is None:
                    raise OSError("no serial line")
                self.serial.send("off")
                self.process.wait(timeout=30)
            except (OSError, subprocess.TimeoutExpired):
                try:
                    self.command("quit")
                except OSError:
                    pass
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        self.process.stdout.close()
        if self.monitor is not None:
            self.monitor.close()
        shutil.rmtree(self.sockets, ignore_errors=True)
        self.process = None

    # --- the serial line and the programs on tty1

    def _wait_line(self, word: str, timeout: float) -> str:
        """The next line '@@ word ...' of the init, without the '@@ '."""
        deadline = time.monotonic() + timeout
        with self.serial.condition:
            while True:
                for index, line in enumerate(self.serial.lines):
                    if line.startswith("@@ " + word) or line == "@@ closed":
                        del self.serial.lines[: index + 1]
                        if line == "@@ closed":
                            raise RuntimeError("the machine's serial line closed")
                        return line[3:]
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise TimeoutError(f"no '{word}' from the machine's init in {timeout} s")
                self.serial.condition.wait(remaining)

    def run(self, name: str):
        """Starts /name on tty1 with a fresh screen."""
        self.serial.send(f"run {name}")
        self._wait_line("started", PROGRAM_TIMEOUT)

    def wait_program(self, timeout: float = PROGRAM_TIMEOUT) -> int:
        self.serial.send("wait")
        return int(self._wait_line("ended", timeout).split()[1])

    def kill_program(self):
        self.serial.send("kill")
        self._wait_line("killed", PROGRAM_TIMEOUT)

    def signal_program(self, name: str):
        """Sends the program signal `name` (STOP, TERM, CONT, ...)."""
        self.serial.send(f"signal {name}")
        self._wait_line("signalled", PROGRAM_TIMEOUT)

    def mark(self, text: str):
        """Clears tty1 and writes `text` there, as the shell after the program would."""
        self.serial.send(f"mark {text}")
        self._wait_line("marked", PROGRAM_TIMEOUT)

    def program_output(self) -> list:
        """What the programs wrote to stderr (it goes to the serial line)."""
        return self.serial_log.read_text(errors="replace").splitlines()

    # --- the monitor

    def _monitor_read(self) -> str:
        data = b""
        while not data.endswith(b"(qemu) "):
            chunk = self.monitor.recv(65536)
            if not chunk:
                raise RuntimeError("the QEMU monitor closed")
            data += chunk
        return data.decode(errors="replace")

    def command(self, line: str) -> str:
        self.monitor.sendall(line.encode() + b"\n")
        return self._monitor_read()

    def send_key(self, key: str, hold_ms: int = 150):
        """Presses a key as QEMU names it ('a', 'shift-a', 'ctrl-home',
        'scroll_lock'), held for `hold_ms`."""
        self.command(f"sendkey {key} {hold_ms}")

    def screen(self) -> Screen:
        dump = self.work_dir / "vga.bin"
        dump.unlink(missing_ok=True)
        self.command(f"pmemsave 0xb8000 4000 \"{dump}\"")
        return Screen(dump.read_bytes())

    def wait_screen(self, condition, timeout: float = KEY_TIMEOUT) -> Screen:
        """The screen once `condition(screen)` holds, or TimeoutError with the
        last screen in its message."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if condition(screen):
                return screen
            if time.monotonic() > deadline:
                raise ScreenTimeout(screen)
            time.sleep(0.02)


class ScreenTimeout(TimeoutError):
    def __init__(self, screen: Screen):
        super().__init__("the screen did not change as expected:\n" + screen.dump())
        self.screen = screen


# ----------------------------------------------------------------- the tone

@dataclass
class Tone:
    start: float       # seconds into the recording
    seconds: float
    frequency: float   # Hz, from the zero crossings


def find_tones(path: Path, gap: float = 0.03) -> list:
    """The stretches of the recording where the speaker sounds. A square
    wave holds its level for half a period, so a stretch is where the signal
    is away from silence, bridged over gaps up to `gap` seconds."""
    with wave.open(str(path), "rb") as recording:
        rate = recording.getframerate()
        channels = recording.getnchannels()
        width = recording.getsampwidth()
        frames = recording.readframes(recording.getnframes())
    if width == 2:
        samples = array.array("h", frames)
        silence, level = 0, 1000
    elif width == 1:
        samples = array.array("B", frames)
        silence, level = 128, 8
    else:
        samples = array.array("i", frames)
        silence, level = 0, 1 << 20
    mono = samples[::channels]
    active = [abs(s - silence) > level for s in mono]
    tones = []
    index = 0
    limit = int(gap * rate)
    while index < len(mono):
        if not active[index]:
            index += 1
            continue
        first = index
        last = index
        quiet = 0
        index += 1
        while index < len(mono) and quiet <= limit:
            if active[index]:
                last = index
                quiet = 0
            else:
                quiet += 1
            index += 1
        piece = mono[first: last + 1]
        mean = sum(piece) / len(piece)
        crossings = sum(1 for a, b in zip(piece, piece[1:]) if (a - mean) * (b - mean) < 0)
        seconds = (last + 1 - first) / rate
        tones.append(Tone(first / rate, seconds, crossings / 2 / seconds if seconds > 0 else math.nan))
    return tones
