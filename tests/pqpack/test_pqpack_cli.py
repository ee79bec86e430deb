"""Runs the built pqpack on real files and checks its output with an
independent reading of the installer layout written here, and against xz."""

import json
import os
import pty
import random
import struct
import subprocess
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("PQ_BUILD_NATIVE", "/work/main/build/native"))
PQPACK = BUILD / "tools" / "pqpack" / "pqpack"

TRAILER_SIZE = 44
MAGIC = "varnoxle".encode("utf-16-le")
ENTRY_SIZE = 310
ENTRY_COUNT = 151
DIRECTORY_SIZE = ENTRY_SIZE * ENTRY_COUNT
TRAILER_FIELDS = ("payloadOffset", "payloadSize", "unpackedSize", "licenseOffset", "licenseSize",
                  "libraryOffset", "librarySize")


def run(*args, **kwargs):
    return subprocess.run([str(PQPACK), *map(str, args)], capture_output=True, **kwargs)


def parse_trailer(installer: bytes) -> dict:
    raw = installer[-TRAILER_SIZE:]
    assert raw[28:] == MAGIC
    return dict(zip(TRAILER_FIELDS, struct.unpack("<7i", raw[:28])))


def make_directory(entries) -> bytes:
    """entries: (name, flags, offset, size)"""
    directory = bytearray(DIRECTORY_SIZE)
    for index, (name, flags, offset, size) in enumerate(entries):
        at = index * ENTRY_SIZE
        struct.pack_into("<ii", directory, at, offset, size)
        encoded = name.encode("utf-16-le")
        directory[at + 8:at + 8 + len(encoded)] = encoded
        directory[at + 134] = flags
    return bytes(directory)


def parse_directory(directory: bytes):
    entries = []
    for index in range(ENTRY_COUNT):
        slot = directory[index * ENTRY_SIZE:(index + 1) * ENTRY_SIZE]
        offset, size = struct.unpack_from("<ii", slot)
        units = slot[8:134]
        end = next((i for i in range(0, len(units), 2) if units[i:i + 2] == b"\0\0"), len(units))
        if end == 0:
            assert slot == bytes(ENTRY_SIZE), f"slot {index} after the last entry is not all zeros"
            continue
        entries.append({"index": index, "name": units[:end].decode("utf-16-le"), "flags": slot[134],
                        "offset": offset, "size": size})
    return entries


def lzma_with_xz(data: bytes) -> bytes:
    return subprocess.run(["xz", "--format=lzma", "--lzma1=preset=6,lc=0,lp=0,pb=2", "-c"], input=data,
                          capture_output=True, check=True).stdout


def assemble_installer(stub: bytes, stream: bytes, unpacked: int, library=b"", license_=b"") -> bytes:
    """stub, payload stream, library, license, trailer: as the installer expects them."""
    payload_offset = len(stub)
    library_offset = payload_offset + len(stream)
    license_offset = library_offset + len(library)
    trailer = struct.pack("<7i", payload_offset, len(stream), unpacked, license_offset, len(license_),
                          library_offset, len(library)) + MAGIC
    return stub + stream + library + license_ + trailer


class Package:
    """A built installer and what went into it."""

    def __init__(self, folder: Path):
        rng = random.Random(7)
        self.folder = folder
        self.stub = b"MZ" + bytes(rng.randrange(256) for _ in range(3000))
        self.license = "Terms of use\r\nSecond line \u00e9\n".encode()
        self.library = bytes(rng.randrange(256) for _ in range(777))
        block = bytes(rng.randrange(256) for _ in range(4096))
        # name, source path relative to the manifest, flags, bytes; the large
        # one spans the encoder's and decoder's 1 MiB chunks.
        self.files = [
            ("$setupdir\\bin\\tool.exe", "bin/tool.exe", 0, block * 330),
            ("$setupdir\\My Docs\\read me.txt", "docs/read me.txt", 4, b"plain text\n" * 50),
            ("$windir:\\empty.dat", "empty.dat", 0, b""),
            ("$setupdir\\donn\u00e9es\\\u00fc\U0001F600.ini", "odd|name.ini", 255, b"[x]\n"),
        ]
        for _, source, _, data in self.files:
            (folder / source).parent.mkdir(parents=True, exist_ok=True)
            (folder / source).write_bytes(data)
        (folder / "stub.exe").write_bytes(self.stub)
        (folder / "license.txt").write_bytes(self.license)
        (folder / "res.dll").write_bytes(self.library)
        lines = ["# test package", ""] + [f"  {name} | {source} | {flags}" for name, source, flags, _ in self.files]
        (folder / "manifest.txt").write_text("\r\n".join(lines), encoding="utf-8")
        self.out = folder / "out" / "setup.exe"
        self.out.parent.mkdir()

    def build_args(self):
        f = self.folder
        return ["build", "--stub", f / "stub.exe", "--out", self.out, "--manifest", f / "manifest.txt",
                "--license", f / "license.txt", "--library", f / "res.dll"]

    def expected_entries(self):
        entries = [("license", 0, self.license)] + [(name, flags, data) for name, _, flags, data in self.files]
        result, offset = [], 0
        for index, (name, flags, data) in enumerate(entries):
            result.append({"index": index, "name": name, "flags": flags, "offset": offset, "size": len(data)})
            offset += len(data)
        return result

    def expected_files_bytes(self) -> bytes:
        return self.license + b"".join(data for *_, data in self.files)


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    package = Package(tmp_path_factory.mktemp("pkg"))
    result = run(*package.build_args())
    assert result.returncode == 0, result.stderr.decode()
    assert result.stderr == b"", "no progress output when stderr is not a terminal"
    return package


def test_build_lays_out_every_part(built):
    installer = built.out.read_bytes()
    trailer = parse_trailer(installer)
    assert installer.startswith(built.stub)
    assert trailer["payloadOffset"] == len(built.stub)
    assert trailer["libraryOffset"] == trailer["payloadOffset"] + trailer["payloadSize"]
    assert installer[trailer["libraryOffset"]:][:trailer["librarySize"]] == built.library
    assert trailer["licenseOffset"] == trailer["libraryOffset"] + len(built.library)
    assert installer[trailer["licenseOffset"]:][:trailer["licenseSize"]] == built.license
    assert trailer["licenseOffset"] + trailer["licenseSize"] + TRAILER_SIZE == len(installer)
    assert trailer["unpackedSize"] == len(built.expected_files_bytes()) + DIRECTORY_SIZE
    header = installer[trailer["payloadOffset"]:][:13]
    properties, dictionary, unpacked = struct.unpack("<BIQ", header)
    assert (properties, dictionary, unpacked) == (0x5A, 8 << 20, trailer["unpackedSize"])
    assert sorted(os.listdir(built.out.parent)) == ["setup.exe"]


def test_list_json_shows_trailer_and_entries(built):
    result = run("list", built.out, "--json")
    assert result.returncode == 0, result.stderr.decode()
    listing = json.loads(result.stdout)
    installer = built.out.read_bytes()
    assert listing["trailer"] == {"offset": len(installer) - TRAILER_SIZE, **parse_trailer(installer)}
    assert listing["entries"] == built.expected_entries()


def test_list_table_names_every_entry(built):
    result = run("list", built.out)
    assert result.returncode == 0, result.stderr.decode()
    text = result.stdout.decode()
    for entry in built.expected_entries():
        row = next(line for line in text.splitlines() if line.endswith("  " + entry["name"]))
        assert row.split()[:4] == [str(entry[k]) for k in ("index", "flags", "offset", "size")]


def test_verify_accepts_the_build(built):
    result = run("verify", built.out)
    assert result.returncode == 0, result.stdout.decode() + result.stderr.decode()
    assert result.stdout.startswith(b"OK ")


def test_payload_is_the_files_then_the_directory(built, tmp_path):
    out = tmp_path / "payload.bin"
    result = run("payload", built.out, out)
    assert result.returncode == 0, result.stderr.decode()
    payload = out.read_bytes()
    files = built.expected_files_bytes()
    assert payload[:len(files)] == files
    assert len(payload) == len(files) + DIRECTORY_SIZE
    assert parse_directory(payload[len(files):]) == built.expected_entries()


def test_xz_decodes_what_pqpack_writes(built):
    installer = built.out.read_bytes()
    trailer = parse_trailer(installer)
    stream = installer[trailer["payloadOffset"]:][:trailer["payloadSize"]]
    decoded = subprocess.run(["xz", "--format=lzma", "-dc"], input=stream, capture_output=True, check=True).stdout
    files = built.expected_files_bytes()
    assert decoded[:len(files)] == files
    assert parse_directory(decoded[len(files):]) == built.expected_entries()


def test_pqpack_decodes_what_xz_writes(tmp_path):
    files = [b"first file\n" * 1000, bytes(range(256)) * 20]
    entries = [("$setupdir\\a.txt", 0, 0, len(files[0])), ("$setupdir\\b.bin", 4, len(files[0]), len(files[1]))]
    payload = b"".join(files) + make_directory(entries)
    stream = lzma_with_xz(payload)
    assert stream[13:] and stream[5:13] == b"\xff" * 8, "xz writes an unknown size and an end marker"
    installer = tmp_path / "xz.exe"
    installer.write_bytes(assemble_installer(b"stub", stream, len(payload), library=b"LIB", license_=b"LICENSE"))

    out = tmp_path / "payload.bin"
    assert run("payload", installer, out).returncode == 0
    assert out.read_bytes() == payload
    assert run("verify", installer).returncode == 0
    listed = json.loads(run("list", installer, "--json").stdout)["entries"]
    assert [(e["name"], e["flags"], e["offset"], e["size"]) for e in listed] == entries


def test_verify_finds_the_trailer_of_a_signed_installer(built, tmp_path):
    # A PE32 header whose certificate table is appended after the trailer,
    # too far from the end for the plain backward search.
    installer = bytearray(built.out.read_bytes())
    pe_at, optional_header = 0x80, 0x80 + 4 + 20
    struct.pack_into("<I", installer, 0x3C, pe_at)
    installer[pe_at:pe_at + 4] = b"PE\0\0"
    struct.pack_into("<HI", installer, optional_header, 0x10B, 0)
    security_entry = optional_header + 96 + 4 * 8
    struct.pack_into("<I", installer, optional_header + 92, 16)
    certificate = b"\x30\x82" + bytes(12000)
    struct.pack_into("<II", installer, security_entry, len(installer), len(certificate))
    signed = tmp_path / "signed.exe"
    signed.write_bytes(bytes(installer) + certificate)

    result = run("verify", signed)
    assert result.returncode == 0, result.stdout.decode() + result.stderr.decode()
    listed = json.loads(run("list", signed, "--json").stdout)
    assert listed["trailer"]["offset"] == len(installer) - TRAILER_SIZE


def write_xz_installer(path: Path, entries, files_size: int):
    payload = bytes(files_size) + make_directory(entries)
    path.write_bytes(assemble_installer(b"stub", lzma_with_xz(payload), len(payload)))


@pytest.mark.parametrize("damage, reason", [
    (lambda p: write_xz_installer(p, [("a\\b", 0, 10, 11)], 20), b"entry 0 'a\\b': its data (bytes 10..21)"),
    (lambda p: write_xz_installer(p, [("a\\b", 0, 0, 1), ("", 0, 0, 0), ("c\\d", 0, 0, 1)], 20),
     b"directory slot 2 follows the last entry"),
    (lambda p: p.write_bytes(assemble_installer(b"stub", b"\x5a" + bytes(40), 50000)), b"cannot decode"),
    (lambda p: p.write_bytes(b"no trailer here" * 100), b"no package trailer"),
])
def test_verify_and_payload_refuse_damaged_installers(tmp_path, damage, reason):
    installer = tmp_path / "damaged.exe"
    damage(installer)
    result = run("verify", installer)
    assert result.returncode == 1
    assert reason in result.stdout + result.stderr
    if b"entry" in reason or b"slot" in reason:
        return  # the payload itself decodes
    out = tmp_path / "out" / "payload.bin"
    out.parent.mkdir()
    assert run("payload", installer, out).returncode == 1
    assert list(out.parent.iterdir()) == [], "no payload file, temporary or not, after a failed decode"


def refusal_cases():
    ok = "$setupdir\\a.txt|a.txt|0\n"
    many = "".join(f"$setupdir\\f{i}|a.txt|0\n" for i in range(152))
    return [
        ("missing stub", ok, {"--stub": "missing.exe"}, b"stub "),
        ("152 entries", many, {}, b"152 entries"),
        ("flags", "$setupdir\\a.txt|a.txt|256\n", {}, b"line 1: flags '256'"),
        ("no folder", ok + "a.txt|a.txt|0\n", {}, b"line 2: the name 'a.txt' has no folder part"),
        ("missing source", ok + "$setupdir\\b|nothere.txt|0\n", {}, b"nothere.txt"),
        ("missing license", ok, {"--license": "nolicense.txt"}, b"license "),
    ]


@pytest.mark.parametrize("what, manifest, overrides, culprit", refusal_cases(), ids=[c[0] for c in refusal_cases()])
def test_refusals_exit_1_and_leave_no_file(tmp_path, what, manifest, overrides, culprit):
    (tmp_path / "a.txt").write_bytes(b"alpha")
    (tmp_path / "stub.exe").write_bytes(b"MZ")
    (tmp_path / "m.txt").write_text(manifest)
    out_dir = tmp_path / "out"
    out_dir.mkdir()
    options = {"--stub": "stub.exe", "--out": str(out_dir / "setup.exe"), "--manifest": "m.txt", **overrides}
    result = run("build", *[x for pair in options.items() for x in pair], cwd=tmp_path)
    assert result.returncode == 1, what
    assert culprit in result.stderr, result.stderr.decode()
    assert list(out_dir.iterdir()) == []


@pytest.mark.parametrize("args", [
    ["build", "--stub", "s", "--out", "o", "--manifest", "m", "--bogus"],
    ["build", "--stub", "s", "--manifest", "m"],
    ["list"],
    ["list", "a.exe", "--json=yes"],
    ["frobnicate"],
    [],
])
def test_bad_command_lines_exit_2_with_usage(args):
    result = run(*args)
    assert result.returncode == 2
    assert b"usage: pqpack" in result.stderr


@pytest.mark.parametrize("args", [["--help"], ["build", "--help"], ["list", "-h"], ["verify", "--help"],
                                  ["payload", "--help"]])
def test_help_goes_to_stdout(args):
    result = run(*args)
    assert result.returncode == 0
    assert result.stdout.startswith(b"usage: pqpack")


def test_progress_is_shown_on_a_terminal(built, tmp_path):
    master, slave = pty.openpty()
    args = [str(a) for a in built.build_args()]
    args[args.index(str(built.out))] = str(tmp_path / "tty.exe")
    process = subprocess.Popen([str(PQPACK), *args], stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    shown = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal closes when pqpack exits
            break
        if not chunk:
            break
        shown += chunk
    os.close(master)
    assert process.wait() == 0
    assert b"\r" in shown and b"100%" in shown, shown
