"""Builds installers for the end-to-end tests with pqpack."""
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PQPACK = ROOT / "build" / "native" / "tools" / "pqpack" / "pqpack"
WIN64 = ROOT / "build" / "win64"
STUB = WIN64 / "setup" / "pqinst.exe"
FIXTURES = WIN64 / "tests" / "fixtures"
SAMPLE_LIBRARY = WIN64 / "sample" / "TalvoRes" / "TalvoRes.dll"
SAMPLE_TEXTS = ROOT / "sample" / "TalvoRes" / "texts.txt"


def pqpack(*args):
    return subprocess.run([str(PQPACK), *map(str, args)], capture_output=True, text=True)


def build_installer(out, entries, license_text=None, library=None, stub=STUB):
    """entries: (destination name, bytes, flags) in order. Returns the installer path."""
    out = pathlib.Path(out)
    work = pathlib.Path(tempfile.mkdtemp(prefix="pq-pkg-", dir=out.parent))
    lines = []
    for index, (name, data, flags) in enumerate(entries):
        source = work / f"f{index}"
        source.write_bytes(data)
        lines.append(f"{name} | {source.name} | {flags}")
    manifest = work / "manifest.txt"
    manifest.write_text("\n".join(lines) + "\n", encoding="utf-8")
    args = ["build", "--stub", stub, "--out", out, "--manifest", manifest]
    if license_text is not None:
        (work / "license.txt").write_bytes(license_text)
        args += ["--license", work / "license.txt"]
    if library is not None:
        args += ["--library", library]
    result = pqpack(*args)
    assert result.returncode == 0, result.stderr
    return out


def sample_library(out_dir, texts=None, extra_lines=()):
    """The sample resource library with the default texts, or with `texts` (str)."""
    out_dir = pathlib.Path(out_dir)
    text_file = SAMPLE_TEXTS
    if texts is not None or extra_lines:
        text_file = out_dir / "texts.txt"
        body = texts if texts is not None else SAMPLE_TEXTS.read_text(encoding="utf-8")
        text_file.write_text(body + "\n" + "\n".join(extra_lines) + "\n", encoding="utf-8")
    pictures = ROOT / "build" / "win64" / "sample" / "TalvoRes"
    out = out_dir / "TalvoRes.dll"
    result = pqpack("library", "--prebuilt", SAMPLE_LIBRARY, "--texts", text_file, "--pictures", pictures,
                    "--out", out)
    assert result.returncode == 0, result.stderr
    return out
