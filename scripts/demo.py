"""Builds the sample package and installs it silently under Wine, then shows
what landed where. Run through scripts/demo.sh, which builds first."""
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from packages import FIXTURES, PQPACK, SAMPLE_TEXTS, pqpack  # noqa: E402
from suite import replace_tools  # noqa: E402
from wine import Prefix  # noqa: E402

DEMO = ROOT / "build" / "demo"
SETUP = r"C:\setup\setup.exe"
RESULT = r"C:\setup\result.ini"
PRODUCT = "Varnoxle Family Guard"


def check(result):
    if result.returncode != 0:
        sys.exit(f"pqpack failed: {result.stderr.strip()}")
    return result


def make_package(preset):
    built = ROOT / "build" / preset
    out = DEMO / preset
    out.mkdir(parents=True, exist_ok=True)
    library = out / "TalvoRes.dll"
    check(pqpack("library", "--prebuilt", built / "sample" / "TalvoRes" / "TalvoRes.dll", "--texts", SAMPLE_TEXTS,
                 "--pictures", built / "sample" / "TalvoRes", "--out", library))
    installer = out / "setup.exe"
    check(pqpack("build", "--stub", built / "setup" / "pqinst.exe", "--out", installer,
                 "--manifest", built / "sample" / "demo_suite" / "manifest.txt",
                 "--library", library, "--license", ROOT / "sample" / "license.txt"))
    check(pqpack("verify", installer))
    return installer


def section(title):
    print(f"\n== {title}")


def show_tree(prefix, folder):
    root = prefix.host(folder)
    if not root.exists():
        print(f"  {folder}: (missing)")
        return
    for path in sorted(p for p in root.rglob("*") if p.is_file()):
        print(f"  {folder}\\{str(path.relative_to(root)).replace('/', chr(92))}  ({path.stat().st_size} bytes)")


def show_key(prefix, key, view32=True):
    values = prefix.reg_values(key, view32)
    if values is None:
        print(f"  {key}: (missing)")
        return
    print(f"  {key}")
    for name, data in sorted(values.items()):
        print(f"      {name or '(default)'} = {data}")


def show_links(prefix, folder):
    root = prefix.host(folder)
    for link in sorted(root.glob("*.lnk")) if root.exists() else []:
        windows_link = folder + "\\" + link.name
        out = r"C:\link.txt"
        prefix.run(str(FIXTURES / "read_link.exe"), windows_link, out)
        fields = prefix.host(out).read_text(encoding="utf-8-sig").splitlines() + [""] * 5
        print(f"  {windows_link}\n      target {fields[0]}  arguments '{fields[1]}'  icon {fields[3]},{fields[4]}")


def main():
    if not PQPACK.exists():
        sys.exit("pqpack is not built; run scripts/demo.sh")
    product = make_package("win32")
    installer = make_package("win64")
    section("packages")
    print(f"  product installer (32-bit, for Windows): {product}")
    print(f"  test installer (64-bit build, run here under Wine): {installer}")
    print(subprocess.run([str(PQPACK), "list", str(installer)], capture_output=True, text=True).stdout)

    prefix_dir = DEMO / "prefix"
    if prefix_dir.exists():
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env={"WINEPREFIX": str(prefix_dir)},
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(prefix_dir)
    prefix = Prefix(prefix_dir)
    try:
        prefix.put(SETUP, installer)
        # Wine's own cacls, Icacls and netsh do nothing; recorders in their place
        # in the system folder show which commands the installer started.
        replace_tools(prefix)
        section(f"silent install: {SETUP} -s -f2{RESULT}")
        code = prefix.run(SETUP, "-s", "-f2" + RESULT)
        print(f"  exit code {code}")
        print("  result file: " + repr(prefix.host(RESULT).read_bytes()) if prefix.host(RESULT).exists() else
              "  no result file")

        setup_dir = prefix.reg_values(r"HKLM\SOFTWARE\varnoxle").get(PRODUCT, r"C:\Program Files (x86)\varnoxle")
        section("files")
        show_tree(prefix, setup_dir)
        show_tree(prefix, r"C:\Program Files (x86)\qmrbrowser")
        print(r"  C:\windows\tlvassist.exe" + ("" if prefix.host(r"C:\windows\tlvassist.exe").exists() else " (missing)"))
        section("shortcuts")
        show_links(prefix, rf"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\{PRODUCT}")
        show_links(prefix, r"C:\users\Public\Desktop")
        section("registry (32-bit view)")
        for key in (r"HKLM\SOFTWARE\varnoxle", rf"HKLM\SOFTWARE\varnoxle\{PRODUCT}", r"HKLM\SOFTWARE\TalvoEye",
                    rf"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\uninstall\{PRODUCT}",
                    r"HKCR\QMRHTML\Application", r"HKCR\QMRHTML\shell\open\command",
                    r"HKLM\SOFTWARE\Clients\StartMenuInternet\qmrbrowser\Capabilities\FileAssociations",
                    r"HKLM\SOFTWARE\Clients\StartMenuInternet\qmrbrowser\Capabilities\URLAssociations",
                    r"HKLM\SOFTWARE\RegisteredApplications"):
            show_key(prefix, key)
        section("services")
        for name in ("varnoxleService", "tlvFS", "tlvwr", "tlvNokl", "tlvPS"):
            show_key(prefix, rf"HKLM\SYSTEM\CurrentControlSet\Services\{name}", view32=False)
        for mode in ("Minimal", "Network"):
            show_key(prefix, rf"HKLM\SYSTEM\CurrentControlSet\Control\SafeBoot\{mode}\varnoxleService", view32=False)
        log = prefix.host(setup_dir + r"\tlvsrv.log")
        print("  service log: " + (log.read_text().replace("\n", " ") if log.exists() else "(none)"))
        section("commands the installer started")
        for folder in (r"C:\windows\system32", setup_dir):
            for name in ("commands.log", "update.log"):
                path = prefix.host(folder + "\\" + name)
                if path.exists():
                    for line in path.read_text(encoding="utf-8").splitlines():
                        print(f"  {line}")
        print(f"\nThe prefix stays in {prefix_dir} for a closer look (WINEPREFIX={prefix_dir}).")
        return 0 if code == 0 else 1
    finally:
        prefix.close()


if __name__ == "__main__":
    sys.exit(main())
