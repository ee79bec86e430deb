"""The demo suite packaged with the sample library, placed in a prefix the
way the tests and the demo install it."""
import time

from packages import FIXTURES, SAMPLE_TEXTS, WIN64, pqpack, sample_library

SETUP = r"C:\setup\setup.exe"
RESULT = r"C:\setup\result.ini"
PRODUCT = "Varnoxle Family Guard"
SETUP_DIR = r"C:\Program Files (x86)\varnoxle"
BROWSER_DIR = r"C:\Program Files (x86)\qmrbrowser"
GROUP_DIR = rf"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\{PRODUCT}"
DESKTOP_DIR = r"C:\users\Public\Desktop"
DEMO_MANIFEST = WIN64 / "sample" / "demo_suite" / "manifest.txt"
RECORDED_COMMANDS = ("cacls.exe", "Icacls.exe", "netsh.exe")
# The installer starts those tools from the system folder; the recorders replace them there.
TOOLS = r"C:\windows\system32"


def sample_texts(replace=()):
    """The sample texts with lines replaced: (old line, new line or None to drop)."""
    lines = SAMPLE_TEXTS.read_text(encoding="utf-8").splitlines()
    for old, new in replace:
        assert old in lines, old
        lines = [new if line == old else line for line in lines if not (line == old and new is None)]
    return "\n".join(lines)


def demo_installer(tmp_path, texts=None, drop=()):
    """The demo package, without the files named in `drop`."""
    manifest = DEMO_MANIFEST
    if drop:
        kept = []
        for line in DEMO_MANIFEST.read_text(encoding="utf-8").splitlines():
            if "|" not in line or line.lstrip().startswith("#"):
                continue
            name, rest = line.split("|", 1)
            source, flags = rest.rsplit("|", 1)
            if not any(name.strip().endswith("\\" + dropped) for dropped in drop):
                kept.append(f"{name.strip()} | {DEMO_MANIFEST.parent / source.strip()} | {flags.strip()}")
        manifest = tmp_path / "manifest.txt"
        manifest.write_text("\n".join(kept) + "\n", encoding="utf-8")
    out = tmp_path / "setup.exe"
    result = pqpack("build", "--stub", WIN64 / "setup" / "pqinst.exe", "--out", out, "--manifest", manifest,
                    "--library", sample_library(tmp_path, texts=texts))
    assert result.returncode == 0, result.stderr
    return out


def replace_tools(wine, names=RECORDED_COMMANDS):
    """Recorders in place of the system's tools. Wine runs its own copy of a
    program in the system folder unless told to take the file there."""
    for name in names:
        wine.put(TOOLS + "\\" + name, FIXTURES / "recorder.exe")
    wine.env["WINEDLLOVERRIDES"] += ";" + ",".join(name.lower() for name in names) + "=n"


def place(wine, installer):
    wine.put(SETUP, installer)
    replace_tools(wine)


def recorded(wine, folder=TOOLS):
    log = wine.host(folder + r"\commands.log")
    return log.read_text(encoding="utf-8").splitlines() if log.exists() else []


def wait_recorded(wine, prefix, count, folder=TOOLS, timeout=60):
    """The recorded commands once `count` of them begin with `prefix`: commands
    started without waiting may still be on their way."""
    deadline = time.time() + timeout
    while len([c for c in recorded(wine, folder) if c.startswith(prefix)]) < count and time.time() < deadline:
        time.sleep(0.2)
    return recorded(wine, folder)


def service(wine, name):
    return wine.reg_values(rf"HKLM\SYSTEM\CurrentControlSet\Services\{name}", view32=False)


def service_state(wine, name):
    """The service's current state (1 stopped, 4 running), or None when it does not exist."""
    code = wine.run(str(FIXTURES / "svc_control.exe"), name, "state")
    return None if code == 2 else code


def read_link(wine, link):
    out = r"C:\link.txt"
    assert wine.run(str(FIXTURES / "read_link.exe"), link, out) == 0
    target, arguments, folder, icon, index = wine.host(out).read_text(encoding="utf-8-sig").splitlines()[:5]
    return {"target": target, "arguments": arguments, "folder": folder, "icon": icon, "index": int(index)}
